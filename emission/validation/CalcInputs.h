#pragma once
// The stored values a loss calculation will read, checked before it runs. A tank that passed its
// validation can still hold values no form accepts (imported, typed in an older version, edited
// outside the program): a composition or speciation option the calculation cannot place, a tank
// type it does not know, an empty value it needs, text in a number field, a negative quantity or
// a value beyond what it can physically be. Each becomes an error row naming the record and the
// field, so that the calculation never turns it into a zero, a negative loss or an error box.
#include "emission/common/CalcContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>

namespace emission {

// Texts of the rows (after "Mixture: " and the mixture's name for the first two).
QString compositionText();   // "  Single or Multi-Component Liquid must be specified."
QString speciationText();    // "  Speciation Option must be specified."
QString tankTypeText();      // "Tank type is not valid."

// The periods a tank is computed for ("Annual" or month names), given its number of mixtures and
// whether every one of them is stored all year: the report run's rule.
using PeriodRule = std::function<QStringList(int mixtureCount, bool everyMixtureAllYear)>;

// Checks what the calculation of a tank reads, for one report run.
class CalcInputCheck {
public:
    explicit CalcInputCheck(CalcContext &ctx);
    ~CalcInputCheck();
    CalcInputCheck(const CalcInputCheck &) = delete;
    CalcInputCheck &operator=(const CalcInputCheck &) = delete;

    // Records one error row per problem of the tank; sets ctx.bTankErrors and returns false when it
    // recorded any, leaves it alone and returns true otherwise.
    bool check(long tankId, const PeriodRule &periods);

    struct Columns;

private:
    CalcContext &m_ctx;
    std::unique_ptr<Columns> m_columns;
};

// Calls `record` with one text for every value of the tank's records (tank, station, mixtures,
// components, fittings) that is text in a number field; returns how many.
int recordTextInNumberFields(CalcContext &ctx, long tankId, const std::function<void(const QString &)> &record);

// The texts of the number fields of the chemical `name` that hold text: its vapour pressure cannot be
// computed from them. Empty when the chemical table does not hold the name.
QStringList chemicalTextInNumberFields(CalcContext &ctx, const QString &name);

// After the losses of `tanks` were computed: every loss that came out negative, or above what one
// tank can lose (kMaxMonthlyLossLb a month), is recorded as an error row, and the emission rows of
// its tank are deleted so that none of them is taken for a result. Returns the tanks refused; sets
// ctx.bTankErrors when there is one.
// The row texts after "<record>  The computed <LOSS> for <period>".
QString negativeLossText(const QString &what, double v);
QString excessiveLossText(const QString &what, double v, double most);

std::set<long> CheckComputedLosses(CalcContext &ctx, const std::set<long> &tanks);

} // namespace emission
