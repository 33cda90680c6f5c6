#include "EditorRules.h"

#include "platform/format/NumberFormat.h"

namespace reference {

double boxNumber(const QString &text) { return ox::format::toNumber(text).value_or(0.0); }

int countOtherRows(db::Database &database, const QString &table, const QString &keyColumn, const QVariant &exceptKey,
                   const std::function<bool(db::Recordset &)> &matches)
{
    auto rs = database.openTable(table);
    int n = 0;
    if (rs->bof() && rs->eof())
        return 0;
    const bool hasKey = !db::isNull(exceptKey);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        if (hasKey && !db::isNull(rs->value(keyColumn)) && db::toLong(rs->value(keyColumn)) == db::toLong(exceptKey))
            continue;
        if (matches(*rs))
            ++n;
    }
    return n;
}

bool fieldEquals(db::Recordset &rs, const QString &field, const QString &text)
{
    const QVariant v = rs.value(field);
    return !db::isNull(v) && db::toText(v) == text;
}

} // namespace reference
