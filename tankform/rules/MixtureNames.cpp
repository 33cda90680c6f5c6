#include "MixtureNames.h"

#include <algorithm>

namespace tankform::rules {

std::vector<MixtureName> tankMixtures(db::Database &client, long tankId)
{
    std::vector<MixtureName> out;
    auto rs = client.openDynaset(
        QStringLiteral("SELECT [MIX ID], [MIX NAME], rowid FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"),
        {qlonglong(tankId)});
    for (; !rs->eof(); rs->moveNext())
        out.push_back({int(db::nzDouble(rs->value(0))), db::nzText(rs->value(1)), db::Bookmark(rs->value(2).toLongLong())});
    return out;
}

bool nameTakenByOther(const std::vector<MixtureName> &mixtures, int mixId, const QString &name)
{
    return std::any_of(mixtures.begin(), mixtures.end(),
                       [&](const MixtureName &m) { return m.mixId != mixId && m.name == name; });
}

bool nameTakenByAnotherRow(const std::vector<MixtureName> &mixtures, std::optional<db::Bookmark> shownRow,
                           const QString &name)
{
    return std::any_of(mixtures.begin(), mixtures.end(),
                       [&](const MixtureName &m) { return m.row != shownRow && m.name == name; });
}

} // namespace tankform::rules
