#pragma once
// A number as the tank form writes it into a box for the user to edit: general form, no
// grouping, up to 15 significant digits, no trailing zeros. One rule for every box the form
// fills from a calculation or from the reference data.
#include <QString>
#include <QVariant>

namespace tankform::rules {

QString plainText(double x);
// A stored number as plain text. A Null raises error 94 ("Invalid use of Null"): the caller
// reports it, so a chemical lacking a value is named rather than shown as 0.
QString plainValue(const QVariant &value);

} // namespace tankform::rules
