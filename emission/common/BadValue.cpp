/*
 * Builds the errors and sentences that tell a user which record and field hold an empty or
 * unusable value. recordLabel picks identifying columns of the current row by table name, and
 * raiseEmpty stores that label in a BadValue. rowText later forms the sentence from the stored
 * strings alone, so it does not need the recordset to be still on that row.
 */
#include "BadValue.h"

#include "platform/db/Database.h"

namespace emission {

namespace {

QString text(const db::Recordset &rs, const char *field)
{
    const QVariant v = rs.value(QString::fromLatin1(field));
    return db::isNull(v) ? QString() : v.toString();
}

} // namespace

// The kind fixes the error number, so a handler that looks only at the number sees the same
// invalid-Null and type-mismatch codes that the plain conversions raise.
BadValue::BadValue(BadValueKind kind, const QString &record, const QString &field, const QString &value,
                   const QString &description)
    : db::DbError(kind == BadValueKind::Empty ? db::ErrInvalidNull : db::ErrTypeMismatch, description),
      m_kind(kind), m_record(record), m_field(field), m_value(value)
{
}

QString BadValue::rowText() const
{
    return m_kind == BadValueKind::Empty ? emptyValueText(m_record, m_field) : notNumberText(m_record, m_field, m_value);
}

QString recordLabel(const db::Recordset &rs)
{
    // Lower case serves the comparisons only; the fallback at the end prints the name as the
    // recordset gives it.
    const QString table = rs.tableName().toLower();
    try {
        if (table == QLatin1String("met"))
            return QStringLiteral("Station: ") + text(rs, "CTYST");
        if (table == QLatin1String("tank")) {
            const QString id = text(rs, "USER ID");
            // A user ID of blanks counts as missing, but one that is used keeps its spaces.
            if (!id.trimmed().isEmpty())
                return QStringLiteral("Tank: ") + id;
            // Without its identification the tank is found by its record number and description.
            const QString desc = text(rs, "DESC");
            // ID 7 with description North gives "Tank: record 7 (North)"; a blank description
            // drops the parentheses.
            return QStringLiteral("Tank: record ") + text(rs, "ID") +
                   (desc.trimmed().isEmpty() ? QString() : QStringLiteral(" (") + desc + QLatin1Char(')'));
        }
        if (table == QLatin1String("mixtures"))
            return QStringLiteral("Mixture: ") + text(rs, "MIX NAME");
        // The mixture appears by its ID, as the components row is read without looking up the
        // mixture's name.
        if (table == QLatin1String("components"))
            return QStringLiteral("Component: ") + text(rs, "NAME") + QStringLiteral(" of mixture ") + text(rs, "MIX ID");
        if (table == QLatin1String("fittings")) {
            const QString cover = text(rs, "COVR_TYPE");
            return QStringLiteral("Fitting: ") + text(rs, "FIT_TYPE") +
                   (cover.isEmpty() ? QString() : QStringLiteral(" (") + cover + QLatin1Char(')'));
        }
        if (table == QLatin1String("chemical"))
            return QStringLiteral("Chemical: ") + text(rs, "NAME");
        if (table == QLatin1String("rimseal")) {
            const QVariant welded = rs.value(QStringLiteral("WELDED"));
            // Null counts as not welded, so the label then says riveted.
            const bool isWelded = !db::isNull(welded) && welded.toDouble() != 0.0;
            return QStringLiteral("Rim seal: ") + text(rs, "PRIM_SEAL") + QStringLiteral(" / ") + text(rs, "SECND_SEAL") +
                   (isWelded ? QStringLiteral(" (welded)") : QStringLiteral(" (riveted)"));
        }
        if (table == QLatin1String("deckseam"))
            return QStringLiteral("Deck seam: ") + text(rs, "NAME");
    } catch (const std::exception &) {
        // No current record or no such column: the table alone still says where to look.
    }
    // Reached for a table not listed above as well as after a failed column read.
    return QStringLiteral("Table ") + rs.tableName();
}

QString emptyValueText(const QString &record, const QString &field)
{
    return record + QStringLiteral("  The field ") + field + QStringLiteral(" must be specified.");
}

QString notNumberText(const QString &record, const QString &field, const QString &value)
{
    return record + QStringLiteral("  The field ") + field + QStringLiteral(" holds \"") + value +
           QStringLiteral("\", which is not a number.");
}

QString unknownKeyText(const QString &record, const QString &field, const QString &value, const QString &what)
{
    // The caller's phrase completes the sentence, so it brings its own article and no full stop:
    // "a known seal" ends it as "which is not a known seal."
    return record + QStringLiteral("  The field ") + field + QStringLiteral(" holds \"") + value +
           QStringLiteral("\", which is not ") + what + QLatin1Char('.');
}

void raiseEmpty(const db::Recordset &rs, const QString &field)
{
    // The value is left empty because the sentence for this kind names only the record and the
    // field.
    throw BadValue(BadValueKind::Empty, recordLabel(rs), field, QString(),
                   QStringLiteral("Invalid use of Null: the field %1 of %2 is empty").arg(field, rs.tableName()));
}

} // namespace emission
