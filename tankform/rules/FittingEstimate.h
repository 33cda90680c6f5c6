#pragma once
// The fittings editor's "Estimate Quantity": the typical number of a fitting for the tank's
// diameter and roof or deck type, or the fitting type's default quantity when no rule counts it.
#include <QString>
#include <QVariant>

namespace tankform::rules {

struct FittingEstimateInput {
    QString tankType;       // the form's type text
    QString fitType, coverType; // of the reference row found
    QVariant defaultQuantity;   // that row's QUANTITY
    double diameter = 0;        // ft, of the tank type's frame
    QString roofOrDeckType;     // external: roof type; internal: deck type
};

// Throws std::runtime_error when the rule needs the default quantity and the row has none.
long estimateFittingQuantity(const FittingEstimateInput &in);

inline const QString kFittingNotFound =
    QStringLiteral("Fitting was not found.  Please make sure you have specified a fitting and status.");
inline const QString kEstimateTitle = QStringLiteral("Number of Fittings");
inline QString estimateQuestion(long n)
{
    return QStringLiteral("Estimated number of fittings is ") + QString::number(n) + QStringLiteral(" .  Use this Estimate?");
}

} // namespace tankform::rules
