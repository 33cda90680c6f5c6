#pragma once
// Number texts of the report files.
#include <QString>

namespace report {

// "#,##0.00" (2), "#,##0.0000" (4), "#,##0" (0): thousands grouped, fixed decimals, with the
// separators of the user's locale.
QString fmtFixed(double v, int decimals);
// The same through the general pattern formatter (what fmtFixed must always agree with).
QString fmtFixedReference(double v, int decimals);
// While one lives on a thread, fmtFixed on that thread uses the separators of the default locale
// as it was when the scope began, instead of looking the default up for every number: a report
// makes thousands of numbers, and the default does not change while it is being made.
class FixedLocaleScope {
public:
    FixedLocaleScope();
    ~FixedLocaleScope();
    FixedLocaleScope(const FixedLocaleScope &) = delete;
    FixedLocaleScope &operator=(const FixedLocaleScope &) = delete;
};
inline QString fmt2(double v) { return fmtFixed(v, 2); }
inline QString fmt4(double v) { return fmtFixed(v, 4); }
inline QString fmt0(double v) { return fmtFixed(v, 0); }

// The plain number text of a stored value: point as decimal sign, no grouping, at most 15
// significant digits, no trailing zeros, no zero before the point (.5, -.25).
QString plainNumber(double v);
// A number as a plain decimal with a point, no grouping, no trailing zeros, keeping the zero
// before the point (1.5, 0.5, 2).
QString plainDecimal(double v);

} // namespace report
