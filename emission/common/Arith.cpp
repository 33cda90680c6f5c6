/*
 * Turns database variants into doubles and flags for the emission formulas, and throws numbered
 * errors where no number can be had. Conversion runs through optNumber, which gives nothing for
 * Null and throws a type mismatch for unreadable text. The number overloads turn nothing into an
 * invalid-Null error, optFlag passes it on, and fieldNumber turns both failures into errors that
 * carry the record and field.
 */
#include "Arith.h"

#include "BadValue.h"
#include "platform/db/Database.h"

namespace emission {

void raiseCalc(int number)
{
    switch (number) {
    case ErrInvalidArgument:
        throw CalcError(number, QStringLiteral("Invalid procedure call or argument"));
    case ErrOverflow:
        throw CalcError(number, QStringLiteral("Overflow"));
    case ErrDivisionByZero:
        throw CalcError(number, QStringLiteral("Division by zero"));
    // An unlisted number is still carried by the error; only its text is general.
    default:
        throw CalcError(number, QStringLiteral("Calculation error"));
    }
}

std::optional<double> optNumber(const QVariant &v)
{
    // Numbers as the database hands them over, read in place (the calculations read thousands).
    if (v.typeId() == QMetaType::Double)
        return *static_cast<const double *>(v.constData());
    if (v.typeId() == QMetaType::LongLong)
        return double(*static_cast<const qlonglong *>(v.constData()));
    if (isNullValue(v))
        return std::nullopt;
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok) {
        if (v.typeId() == QMetaType::QString) {
            // Texts of the display formats carry thousands separators.
            QString s = v.toString().trimmed();
            // "1,234.5" fails the first conversion, then becomes "1234.5" and yields 1234.5.
            s.remove(QLatin1Char(','));
            d = s.toDouble(&ok);
        }
        if (!ok)
            throw db::DbError(db::ErrTypeMismatch, QStringLiteral("Type mismatch"));
    }
    return d;
}

double number(const QVariant &v)
{
    auto n = optNumber(v);
    if (!n)
        throw db::DbError(db::ErrInvalidNull, QStringLiteral("Invalid use of Null"));
    return *n;
}

double number(const std::optional<double> &v)
{
    if (!v)
        throw db::DbError(db::ErrInvalidNull, QStringLiteral("Invalid use of Null"));
    return *v;
}

double fieldNumber(const db::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    std::optional<double> n;
    // Only the conversion is guarded. The empty-field error is raised after the catch, which would
    // otherwise relabel it as not a number.
    try {
        n = optNumber(v);
    } catch (const db::DbError &e) {
        throw BadValue(BadValueKind::NotNumber, recordLabel(rs), field, v.toString(), e.description());
    }
    if (!n)
        raiseEmpty(rs, field);
    return *n;
}

QString textOr(const QVariant &v, const QString &fallback)
{
    return isNullValue(v) ? fallback : v.toString();
}

std::optional<bool> optFlag(const QVariant &v)
{
    auto n = optNumber(v);
    if (!n)
        return std::nullopt;
    return *n != 0.0;
}

double roundDecimals(double v, int decimals)
{
    if (!std::isfinite(v))
        return v;
    // Rounding sees the binary value, so 2.675, stored slightly below that, gives 2.67 at two
    // decimals.
    return QString::number(v, 'f', decimals).toDouble();
}

} // namespace emission
