// Value conversions with the program's rules, and the conversion of a value for a field's type.
#include "DbInternal.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <limits>

namespace db {

namespace {

bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool parseNumber(const QString &text, double *out)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        *out = d;
        return true;
    }
    return false;
}

[[noreturn]] void typeMismatch(const QString &what)
{
    throw DbError(ErrTypeMismatch, QStringLiteral("Type mismatch: %1").arg(what));
}

[[noreturn]] void invalidNull() { throw DbError(ErrInvalidNull, QStringLiteral("Invalid use of Null")); }

} // namespace

double toDouble(const QVariant &v)
{
    if (isNull(v))
        invalidNull();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (isNumberType(v))
        return v.toDouble();
    double d = 0;
    if (parseNumber(v.toString(), &d))
        return d;
    typeMismatch(QStringLiteral("\"%1\" is not a number").arg(v.toString()));
}

long toLong(const QVariant &v)
{
    const double d = toDouble(v);
    const double r = std::nearbyint(d); // the default rounding mode rounds half to even
    if (!(r >= double(std::numeric_limits<qint32>::min()) && r <= double(std::numeric_limits<qint32>::max())))
        throw DbError(6, QStringLiteral("Overflow"));
    return long(r);
}

QString toText(const QVariant &v)
{
    if (isNull(v))
        invalidNull();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
        return s;
    }
    default:
        return v.toString();
    }
}

bool toBool(const QVariant &v)
{
    if (isNull(v))
        invalidNull();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumberType(v))
        return v.toDouble() != 0.0;
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0)
        return false;
    double d = 0;
    if (parseNumber(s, &d))
        return d != 0.0;
    typeMismatch(QStringLiteral("\"%1\" is not a Yes/No value").arg(s));
}

QString quoteName(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + q + QLatin1Char(']');
}

} // namespace db

namespace db::detail {

namespace {

// A value already of the field's stored kind converts to itself.
bool storedAs(const QVariant &v, FieldType type)
{
    switch (type) {
    case FieldType::Double:
        return v.typeId() == QMetaType::Double;
    case FieldType::Text:
    case FieldType::Memo:
        return v.typeId() == QMetaType::QString;
    case FieldType::Long:
    case FieldType::Counter: {
        if (v.typeId() != QMetaType::LongLong)
            return false;
        const qlonglong n = v.toLongLong();
        return n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
    }
    case FieldType::YesNo:
        return v.typeId() == QMetaType::LongLong && (v.toLongLong() == 0 || v.toLongLong() == -1);
    case FieldType::DateTime:
        return false;
    }
    return false;
}

} // namespace

QVariant coerce(const QVariant &v, FieldType type, const QString &fieldName)
{
    if (isNull(v))
        return QVariant();
    if (storedAs(v, type))
        return v;
    try {
        switch (type) {
        case FieldType::Long:
        case FieldType::Counter:
            if (v.typeId() == QMetaType::Bool)
                return QVariant(qlonglong(v.toBool() ? -1 : 0));
            return QVariant(qlonglong(toLong(v)));
        case FieldType::Double:
            return QVariant(toDouble(v));
        case FieldType::YesNo:
            return QVariant(qlonglong(toBool(v) ? -1 : 0));
        case FieldType::Text:
        case FieldType::Memo:
            if (v.typeId() == QMetaType::QByteArray)
                return QVariant(QString::fromUtf8(v.toByteArray()));
            return QVariant(toText(v));
        case FieldType::DateTime:
            if (v.typeId() == QMetaType::QDate)
                return QVariant(v.toDate().startOfDay().toString(Qt::ISODate));
            if (v.typeId() == QMetaType::QDateTime)
                return QVariant(v.toDateTime().toString(Qt::ISODate));
            if (v.typeId() == QMetaType::QString) {
                const QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
                if (!dt.isValid())
                    typeMismatch(QStringLiteral("\"%1\" is not a date").arg(v.toString()));
                return QVariant(dt.toString(Qt::ISODate));
            }
            return v;
        }
    } catch (const DbError &e) {
        throw DbError(e.number(), e.description() + QStringLiteral(" (field '%1')").arg(fieldName));
    }
    return v;
}

QVariant readAs(const QVariant &stored, FieldType type)
{
    if (type == FieldType::DateTime && stored.typeId() == QMetaType::QString) {
        const QDateTime dt = QDateTime::fromString(stored.toString(), Qt::ISODate);
        if (dt.isValid())
            return QVariant(dt);
    }
    return stored;
}

QVariant readColumn(sqlite3_stmt *stmt, int col, FieldType type)
{
    if (type == FieldType::DateTime)
        return readAs(columnValue(stmt, col), type);
    return columnValue(stmt, col);
}

const char *sqlType(FieldType type)
{
    switch (type) {
    case FieldType::Long:
    case FieldType::Counter:
    case FieldType::YesNo:
        return "INTEGER";
    case FieldType::Double:
        return "DOUBLE";
    case FieldType::Text:
    case FieldType::Memo:
        return "TEXT";
    case FieldType::DateTime:
        return "DATETIME";
    }
    return "TEXT";
}

QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Long: return QStringLiteral("Long");
    case FieldType::Double: return QStringLiteral("Double");
    case FieldType::Text: return QStringLiteral("Text");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::YesNo: return QStringLiteral("YesNo");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Counter: return QStringLiteral("Counter");
    }
    return QStringLiteral("Text");
}

FieldType typeFromName(const QString &name, bool *ok)
{
    static const FieldType all[] = {FieldType::Long, FieldType::Double, FieldType::Text, FieldType::Memo,
                                    FieldType::YesNo, FieldType::DateTime, FieldType::Counter};
    for (FieldType t : all) {
        if (typeName(t).compare(name, Qt::CaseInsensitive) == 0) {
            if (ok)
                *ok = true;
            return t;
        }
    }
    if (ok)
        *ok = false;
    return FieldType::Text;
}

QString sqlLiteral(const QVariant &v)
{
    if (isNull(v))
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(v.toDouble(), 'g', 17);
        if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
            s += QStringLiteral(".0"); // keeps the value a REAL
        return s;
    }
    default: {
        QString s = v.toString();
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

} // namespace db::detail
