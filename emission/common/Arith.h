#pragma once
// Checked arithmetic and value conversions for the emission formulas. A calculation that divides
// by zero, overflows, takes the root of a negative number or uses an empty (Null) field raises an
// error with a number, which the procedure that owns the calculation reports and turns into 0.
#include "platform/db/DbError.h"

#include <QString>
#include <QVariant>
#include <cmath>
#include <optional>

namespace db {
class Recordset;
}

namespace emission {

enum CalcErrorNumber : int {
    ErrInvalidArgument = 5, // root of a negative number, log of a non-positive number
    ErrOverflow = 6,
    ErrDivisionByZero = 11,
};

// Raised by the checked operations below. A db::DbError so that one handler serves both kinds.
class CalcError : public db::DbError {
public:
    using db::DbError::DbError;
};

[[noreturn]] void raiseCalc(int number);

// Result check: an infinite or NaN result is an overflow.
inline double checked(double v)
{
    if (!std::isfinite(v))
        raiseCalc(ErrOverflow);
    return v;
}
inline double fdiv(double a, double b)
{
    if (b == 0.0)
        raiseCalc(ErrDivisionByZero);
    return checked(a / b);
}
inline double fsqrt(double v)
{
    if (v < 0.0)
        raiseCalc(ErrInvalidArgument);
    return std::sqrt(v);
}
inline double flog(double v)
{
    if (v <= 0.0)
        raiseCalc(ErrInvalidArgument);
    return std::log(v);
}
inline double fexp(double v) { return checked(std::exp(v)); }
inline double fpow(double base, double e)
{
    if (base < 0.0 && e != std::floor(e))
        raiseCalc(ErrInvalidArgument);
    if (base == 0.0 && e < 0.0)
        raiseCalc(ErrDivisionByZero);
    return checked(std::pow(base, e));
}

// -- field values

inline bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }
// A field's number, or nothing for Null. A text that is not a number raises 13.
std::optional<double> optNumber(const QVariant &v);
// A field's number; Null raises 94 ("Invalid use of Null").
double number(const QVariant &v);
double number(const std::optional<double> &v);
// A field's number; Null raises 94 naming the empty field, so the user can see what to fill in.
double fieldNumber(const db::Recordset &rs, const QString &field);
// Null-tolerant reads with the calculations' start values.
inline double numberOr(const QVariant &v, double fallback = 0.0)
{
    auto n = optNumber(v);
    return n ? *n : fallback;
}
QString textOr(const QVariant &v, const QString &fallback = QString());
// A Yes/No field: non-zero is True; Null gives nothing.
std::optional<bool> optFlag(const QVariant &v);

// Rounds to `decimals` places as a decimal text of that precision would hold the value.
double roundDecimals(double v, int decimals);

} // namespace emission
