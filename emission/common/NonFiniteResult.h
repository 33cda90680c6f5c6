#pragma once
// A loss or factor of an emission run that comes out infinite or not a number. Within a run it
// is no result to store and no reason for an error box: the run records it as an error row of the
// tank and leaves the tank without results, as it does for a negative loss.
#include "Arith.h"
#include "CalcContext.h"

namespace emission {

// A problem of one tank's data met by its calculation: no result to store and no reason for an
// error box. The run records it as an error row of the tank.
class TankCalcProblem : public CalcError {
public:
    using CalcError::CalcError;
    // The error row's text for the mixture and period being computed.
    virtual QString rowText(const QString &mixName, const QString &period) const = 0;
};

class NonFiniteResult : public TankCalcProblem {
public:
    // `what` names the stored field or the formula that overflowed.
    explicit NonFiniteResult(const QString &what);
    const QString &subject() const { return m_what; }
    QString rowText(const QString &mixName, const QString &period) const override;

private:
    QString m_what;
};

// Identified components of a partly speciated mixture whose shares add up to more than the
// whole: the unidentified remainder would be a negative loss.
class ComponentsExceedWhole : public TankCalcProblem {
public:
    // `share` is the identified components' liquid or vapour share of the mixture (1 = all).
    ComponentsExceedWhole(bool vapour, double share);
    QString rowText(const QString &mixName, const QString &period) const override;

private:
    bool m_vapour;
    double m_share;
};

// While one lives (a loss calculation), a formula's overflow is raised as a NonFiniteResult and
// any other failure is passed on to the calculation's owner, instead of being reported in a box
// and taken as 0.
class NonFiniteAsErrorRow {
public:
    NonFiniteAsErrorRow();
    ~NonFiniteAsErrorRow();
    NonFiniteAsErrorRow(const NonFiniteAsErrorRow &) = delete;
    NonFiniteAsErrorRow &operator=(const NonFiniteAsErrorRow &) = delete;
    static bool active();
};

// The error row of the tank for the mixture and period, naming what went wrong.
void recordNonFiniteResult(CalcContext &ctx, long tankId, long mixId, const QString &period, const TankCalcProblem &e);

QString nonFiniteResultErrorText(const QString &mixName, const QString &what, const QString &period);

} // namespace emission
