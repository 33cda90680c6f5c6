#pragma once
// The stored values a tank's validation and loss calculation will read, checked before either does
// any arithmetic on them. A tank can hold values no form accepts (imported, typed in an older
// version, edited outside the program): a composition or speciation option the calculation cannot
// place, a tank type it does not know, an empty value it needs, text in a number field, a key that
// names no station or chemical, or a number outside its limits (InputLimits.h). Each becomes an
// error row naming the record and the field, so that the calculation never turns it into a zero,
// an absurd or negative loss or an error box.
#include "emission/common/CalcContext.h"

#include "platform/db/Database.h"

#include <QHash>
#include <QSet>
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

// The values the input check of one tank refused. The validation that follows it still makes
// every check, but not one that reads a refused value: that check's row says it could not be made.
class InputFindings {
public:
    void refuse(const db::Recordset &rs, const QString &field);
    bool refused(const db::Recordset &rs, const QString &field) const;
    bool refused(const QString &table, db::Bookmark row, const QString &field) const;
    // The first value of the current row of `rs` refused, by its field's name; empty for none.
    QString refusedField(const db::Recordset &rs) const;
    void clear();

private:
    QSet<QString> m_values;          // "table|row|FIELD"
    QHash<QString, QString> m_rows;  // "table|row": its first refused field
};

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
    // What the last check refused.
    const InputFindings &findings() const { return m_findings; }

    struct Columns;

private:
    CalcContext &m_ctx;
    std::unique_ptr<Columns> m_columns;
    InputFindings m_findings;
};

// Calls `record` with one text for every value of the tank's records (tank, station, mixtures,
// components, fittings) that is text in a number field; returns how many.
int recordTextInNumberFields(CalcContext &ctx, long tankId, const std::function<void(const QString &)> &record);

// Why a value a check needs cannot be used, as the check's row says it.
QString emptyCause(const QString &record, const QString &field);
QString notNumberCause(const QString &record, const QString &field, const QString &value);
QString refusedCause(const QString &record, const QString &field);

// Why the chemical `name`'s vapour pressure cannot be computed (text in one of its number fields),
// one cause per such field. Empty when the chemical table does not hold the name.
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
