/*
 * Reads reference chemicals from one database and maintains a tank's mixture and component rows in
 * another. The chemical look-ups share one indexed seek and differ only in the index they name.
 * Deleting a mixture closes the gap in the tank's numbering, and the old and new numbers it
 * returns are what afterDelete needs to bring a list held in memory into line with the tables.
 * Nothing is kept between calls.
 */
#include "Contents.h"
#include "MixtureNames.h"

#include "platform/db/DbError.h"

#include <algorithm>

namespace tankform::rules {

// The comparison is exact, so "crude oils" in small letters gets two empty texts like any unknown
// category.
LookupSources chemicalLookupSources(const QString &category)
{
    // Only the three categories of the list reach the query text, so it can hold the value.
    if (category != QLatin1String("Organic Liquids") && category != QLatin1String("Petroleum Distillates")
        && category != QLatin1String("Crude Oils"))
        return {};
    return {QStringLiteral("SELECT DISTINCTROW chemical.NAME AS chem FROM chemical WHERE chemical.CATEGORY = '%1' "
                           "ORDER BY chemical.NAME;").arg(category),
            QStringLiteral("SELECT DISTINCT chemical.CAS FROM chemical WHERE chemical.CATEGORY = '%1' AND "
                           "chemical.CAS Is Not Null AND chemical.CAS <> '' ORDER BY chemical.CAS;").arg(category)};
}

namespace {
// An empty key is answered before the table is opened; a key without a match gives nothing as
// well.
std::optional<ChemicalFacts> seekChemical(db::Database &tankData, const QString &index, const QString &key)
{
    if (key.isEmpty())
        return std::nullopt;
    auto rs = tankData.openTable(QStringLiteral("chemical"));
    // The seek runs on the current index, so the index has to be chosen first.
    rs->setIndex(index);
    rs->seek(QStringLiteral("="), {key});
    if (rs->noMatch())
        return std::nullopt;
    // A Null name or CAS becomes empty text, while the other four values are passed on as read and
    // may be Null.
    return ChemicalFacts{db::nzText(rs->value(QStringLiteral("NAME"))), db::nzText(rs->value(QStringLiteral("CAS"))),
                         rs->value(QStringLiteral("MOLWT")), rs->value(QStringLiteral("VP_MOLWT")),
                         rs->value(QStringLiteral("L_DENS")), rs->value(QStringLiteral("USER_DEF"))};
}
} // namespace

std::optional<ChemicalFacts> chemicalByName(db::Database &tankData, const QString &name)
{
    return seekChemical(tankData, QStringLiteral("chemname"), name);
}

std::optional<ChemicalFacts> chemicalByCas(db::Database &tankData, const QString &cas)
{
    return seekChemical(tankData, QStringLiteral("zCAS"), cas);
}

int mixtureCount(db::Database &client, long tankId)
{
    auto rs = client.openDynaset(QStringLiteral("SELECT COUNT(*) FROM mixtures WHERE ID = ?"), {qlonglong(tankId)});
    return rs->eof() ? 0 : int(db::nzDouble(rs->value(0)));
}

void deleteMixtureComponents(db::Database &client, long tankId, int mixId)
{
    db::Transaction tx(client.engine());
    client.execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = ?"), {qlonglong(tankId), mixId});
    tx.commit();
}

std::optional<int> firstMixtureId(db::Database &client, long tankId)
{
    auto rs = client.openDynaset(QStringLiteral("SELECT MIN([MIX ID]) FROM mixtures WHERE ID = ?"), {qlonglong(tankId)});
    // MIN over no rows still yields one row, holding Null, so testing for the end alone would not
    // detect a tank without mixtures.
    if (rs->eof() || db::isNull(rs->value(0)))
        return std::nullopt;
    return int(db::toDouble(rs->value(0)));
}

bool mixtureExists(db::Database &client, long tankId, int mixId)
{
    auto rs = client.openDynaset(QStringLiteral("SELECT COUNT(*) FROM mixtures WHERE ID = ? AND [MIX ID] = ?"),
                                 {qlonglong(tankId), mixId});
    return !rs->eof() && db::nzDouble(rs->value(0)) > 0;
}

// With mixtures 1, 2, 3 and 5, deleting 2 returns 1→1, 3→2 and 5→3. A number the tank does not
// have deletes no mixture, but stray components still go and gaps still close.
std::vector<Renumbered> deleteMixture(db::Database &client, long tankId, int mixId)
{
    db::Transaction tx(client.engine());
    const QVariantList key{qlonglong(tankId), mixId};
    client.execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] = ?"), key);
    client.execute(QStringLiteral("DELETE FROM mixtures WHERE ID = ? AND [MIX ID] = ?"), key);
    // This must come before the renumbering: stray components under 2 would otherwise join mixture
    // 3 when it becomes 2.
    client.execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND [MIX ID] NOT IN "
                                  "(SELECT [MIX ID] FROM mixtures WHERE ID = ?)"),
                   {qlonglong(tankId), qlonglong(tankId)});
    std::vector<Renumbered> out;
    {
        // The whole list is read before the updates below change the column it is ordered by.
        auto rs = client.openDynaset(QStringLiteral("SELECT [MIX ID] FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"),
                                     {qlonglong(tankId)});
        for (; !rs->eof(); rs->moveNext())
            out.push_back({int(db::nzDouble(rs->value(0))), int(out.size()) + 1});
    }
    // In rising order each new number is at most the old one and already free: the mixtures
    // before it have moved below it, those after it stand above it.
    for (const Renumbered &r : out) {
        // Mixtures ahead of the first gap keep their number and need no update.
        if (r.oldId == r.newId)
            continue;
        const QVariantList move{r.newId, qlonglong(tankId), r.oldId};
        // The mixture and its components move under the same pair of numbers; a stop between the
        // two updates would part them, hence the shared transaction.
        client.execute(QStringLiteral("UPDATE mixtures SET [MIX ID] = ? WHERE ID = ? AND [MIX ID] = ?"), move);
        client.execute(QStringLiteral("UPDATE components SET [MIX ID] = ? WHERE ID = ? AND [MIX ID] = ?"), move);
    }
    tx.commit();
    return out;
}

// Known 1, 2, 3 with 2 deleted and numbers 1→1, 3→2 gives 1, 2, the second being the former 3. The
// order of `known` is kept.
std::vector<MixtureName> afterDelete(const std::vector<MixtureName> &known, int deletedMixId,
                                     const std::vector<Renumbered> &numbers)
{
    std::vector<MixtureName> kept;
    for (MixtureName m : known) {
        // Tested on the old number, before any renumbering, because another mixture may now carry
        // the deleted one's number.
        if (m.mixId == deletedMixId)
            continue;
        const auto found = std::find_if(numbers.begin(), numbers.end(),
                                        [&](const Renumbered &r) { return r.oldId == m.mixId; });
        // A mixture that is not in `numbers` stays in the list under the number it had.
        if (found != numbers.end())
            m.mixId = found->newId;
        kept.push_back(m);
    }
    return kept;
}

} // namespace tankform::rules
