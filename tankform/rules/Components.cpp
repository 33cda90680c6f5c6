#include "Components.h"

#include "platform/format/NumberFormat.h"

namespace tankform::rules {

QString componentNotDeleted(const QString &name)
{
    const QString trimmed = name.trimmed();
    return (trimmed.isEmpty() ? QStringLiteral("the component") : QStringLiteral("component ") + trimmed)
           + QStringLiteral(" was not deleted");
}

namespace {
QVariantList keys(long tankId, long mixId) { return {qlonglong(tankId), qlonglong(mixId)}; }
const QString kWhereMixture = QStringLiteral(" WHERE ID = ? AND [MIX ID] = ?");
} // namespace

QString amountField(EntryMode mode)
{
    switch (mode) {
    case EntryMode::RelativeWeight: return QStringLiteral("WEIGHT");
    case EntryMode::VaporPercent: return QStringLiteral("VP_FRACT");
    case EntryMode::LiquidPercent: break;
    }
    return QStringLiteral("WT_FRACT");
}

ModeCaptions captionsOf(EntryMode mode, const QString &specOption)
{
    const bool full = specOption == QLatin1String("Full Speciation");
    switch (mode) {
    case EntryMode::RelativeWeight:
        return {QStringLiteral("Weight (lbs)"), QStringLiteral("Pounds Specified:"), QString(),
                QStringLiteral("Use Percent of Weight")};
    case EntryMode::VaporPercent:
        return {QStringLiteral("Percent of Total Vapor Weight"), QStringLiteral("Percent Specified:"),
                QStringLiteral("Vapor"), QString()};
    case EntryMode::LiquidPercent: break;
    }
    return {QStringLiteral("Percent of Total Liquid Weight"), QStringLiteral("Percent Specified:"),
            QStringLiteral("Liquid"), full ? QStringLiteral("Use Relative Weight") : QString()};
}

double ComponentRow::amount(EntryMode mode) const
{
    switch (mode) {
    case EntryMode::RelativeWeight: return weight;
    case EntryMode::VaporPercent: return vpFract;
    case EntryMode::LiquidPercent: break;
    }
    return wtFract;
}

std::vector<ComponentRow> mixtureComponents(db::Database &client, long tankId, long mixId)
{
    auto rs = client.openDynaset(QStringLiteral("SELECT [COMP ID], NAME, WT_FRACT, VP_FRACT, WEIGHT FROM components")
                                     + kWhereMixture + QStringLiteral(" ORDER BY [COMP ID]"),
                                 keys(tankId, mixId));
    std::vector<ComponentRow> rows;
    for (; !rs->eof(); rs->moveNext()) {
        ComponentRow r;
        r.compId = db::isNull(rs->value(0)) ? 0 : db::toLong(rs->value(0));
        r.name = db::nzText(rs->value(1));
        r.wtFract = db::nzDouble(rs->value(2));
        r.vpFract = db::nzDouble(rs->value(3));
        r.weight = db::nzDouble(rs->value(4));
        rows.push_back(r);
    }
    return rows;
}

QString untakenProfileMessage(const QString &typed)
{
    return QStringLiteral("\"") + typed +
           QStringLiteral("\" is not a profile of the list.  Type a profile's whole name or pick it from the list.");
}

bool entryAccepted(const QString &amountText, const QString &name)
{
    if (name.isEmpty())
        return false;
    const std::optional<double> amount = ox::format::toNumber(amountText);
    // Shares are amounts of the liquid or vapour: a negative one makes the totals meaningless.
    return amount && *amount > 0;
}

bool duplicateName(const std::vector<ComponentRow> &rows, const QString &name, long currentCompId)
{
    for (const ComponentRow &r : rows)
        if (r.compId != currentCompId && r.name == name)
            return true;
    return false;
}

EntryMode chooseMode(const QString &specOption, const std::vector<ComponentRow> &rows)
{
    if (specOption == QLatin1String("Vapor Weight Speciation"))
        return EntryMode::VaporPercent;
    if (specOption != QLatin1String("Full Speciation"))
        return EntryMode::LiquidPercent;
    // Decided from every row, so that a first component without an amount never hides the others'.
    for (const ComponentRow &r : rows)
        if (r.wtFract > 0)
            return EntryMode::LiquidPercent;
    for (const ComponentRow &r : rows)
        if (r.weight > 0)
            return EntryMode::RelativeWeight;
    return EntryMode::LiquidPercent;
}

double totalOf(const std::vector<ComponentRow> &rows, EntryMode mode)
{
    double total = 0;
    for (const ComponentRow &r : rows)
        total += r.amount(mode);
    return total;
}

void addComponent(db::Database &client, long tankId, long mixId, long compId)
{
    auto rs = client.openTable(QStringLiteral("components"));
    rs->addNew();
    rs->setValue(QStringLiteral("ID"), qlonglong(tankId));
    rs->setValue(QStringLiteral("MIX ID"), qlonglong(mixId));
    rs->setValue(QStringLiteral("COMP ID"), qlonglong(compId));
    rs->update();
}

void deleteComponent(db::Database &client, long tankId, long mixId, long compId)
{
    db::Transaction tx(client.engine());
    client.execute(QStringLiteral("DELETE FROM components") + kWhereMixture + QStringLiteral(" AND [COMP ID] = ?"),
                   {qlonglong(tankId), qlonglong(mixId), qlonglong(compId)});
    auto rs = client.openTable(QStringLiteral("components"));
    rs->setIndex(QStringLiteral("IDMIX"));
    rs->seek(QStringLiteral("="), keys(tankId, mixId));
    std::vector<db::Bookmark> rows;
    for (; !rs->noMatch() && rs->hasCurrent(); rs->moveNext()) {
        if (db::isNull(rs->value(QStringLiteral("ID"))) || db::toLong(rs->value(QStringLiteral("ID"))) != tankId
            || db::isNull(rs->value(QStringLiteral("MIX ID")))
            || db::toLong(rs->value(QStringLiteral("MIX ID"))) != mixId)
            break;
        rows.push_back(rs->bookmark());
    }
    long k = 1;
    for (db::Bookmark b : rows) {
        rs->setBookmark(b);
        rs->edit();
        rs->setValue(QStringLiteral("COMP ID"), qlonglong(k++));
        rs->update();
    }
    tx.commit();
}

void deleteAllComponents(db::Database &client, long tankId, long mixId)
{
    db::Transaction tx(client.engine());
    client.execute(QStringLiteral("DELETE FROM components") + kWhereMixture, keys(tankId, mixId));
    addComponent(client, tankId, mixId, 1);
    tx.commit();
}

void clearModeField(db::Database &client, long tankId, long mixId, EntryMode leaving)
{
    db::Transaction tx(client.engine());
    client.execute(QStringLiteral("UPDATE components SET %1 = 0").arg(amountField(leaving)) + kWhereMixture,
                   keys(tankId, mixId));
    tx.commit();
}

QString profileTypeFor(const QString &specOption)
{
    if (specOption == QLatin1String("Full Speciation"))
        return QStringLiteral("Full");
    if (specOption == QLatin1String("Partial Speciation"))
        return QStringLiteral("Partial");
    if (specOption == QLatin1String("Vapor Weight Speciation"))
        return QStringLiteral("Vapor");
    return QString();
}

QStringList profileNames(db::Database &tankData, const QString &type)
{
    QStringList names;
    if (type.isEmpty())
        return names;
    auto rs = tankData.openTable(QStringLiteral("profile names"));
    for (rs->moveFirst(); rs->hasCurrent(); rs->moveNext()) {
        const QVariant t = rs->value(QStringLiteral("Type"));
        const QVariant name = rs->value(QStringLiteral("Profile Name"));
        // Type compared exactly; a nameless profile cannot be picked.
        if (!db::isNull(t) && db::toText(t) == type && !db::isNull(name))
            names << db::toText(name);
    }
    return names;
}

namespace {
// A number of the named chemical, 0 when there is no such chemical or no such number.
double chemicalNumber(db::Recordset &chemical, const QString &name, const QString &field)
{
    if (name.isEmpty())
        return 0.0;
    chemical.seek(QStringLiteral("="), {name});
    return chemical.noMatch() ? 0.0 : db::nzDouble(chemical.value(field));
}
} // namespace

bool copyProfile(db::Database &client, db::Database &tankData, long tankId, long mixId, const QString &profileName,
                 const std::function<void(int copied)> &afterRow)
{
    auto header = tankData.openTable(QStringLiteral("profile names"));
    header->setIndex(QStringLiteral("Profile Name"));
    header->seek(QStringLiteral("="), {profileName});
    if (header->noMatch())
        return false;
    const long specId = db::toLong(header->value(QStringLiteral("Spec ID")));

    auto source = tankData.openDynaset(QStringLiteral("SELECT * FROM [profile components] WHERE [spec id] = ?"),
                                       {qlonglong(specId)});
    auto chemical = tankData.openTable(QStringLiteral("chemical"));
    chemical->setIndex(QStringLiteral("chemname"));
    db::Transaction tx(client.engine());
    client.execute(QStringLiteral("DELETE FROM components") + kWhereMixture, keys(tankId, mixId));
    auto target = client.openTable(QStringLiteral("components"));
    int copied = 0;
    for (; !source->eof(); source->moveNext()) {
        target->addNew();
        target->setValue(QStringLiteral("ID"), qlonglong(tankId));
        target->setValue(QStringLiteral("MIX ID"), qlonglong(mixId));
        target->setValue(QStringLiteral("COMP ID"), qlonglong(++copied));
        target->setValue(QStringLiteral("NAME"), db::nzText(source->value(QStringLiteral("Name"))));
        target->setValue(QStringLiteral("CAS"), db::nzText(source->value(QStringLiteral("CAS"))));
        target->setValue(QStringLiteral("WT_FRACT"), db::nzDouble(source->value(QStringLiteral("WT_FRACT"))));
        target->setValue(QStringLiteral("VP_FRACT"), db::nzDouble(source->value(QStringLiteral("VP_FRACT"))));
        target->setValue(QStringLiteral("WEIGHT"), db::nzDouble(source->value(QStringLiteral("Weight"))));
        // A weight the profile leaves out is the chemical's, as a pick of the name in the editor
        // gives: a 0 would stop the mixture's property calculation on a division by zero.
        for (const QString &field : {QStringLiteral("MOLWT"), QStringLiteral("VP_MOLWT")}) {
            double weight = db::nzDouble(source->value(field));
            if (weight <= 0.0)
                weight = chemicalNumber(*chemical, db::nzText(source->value(QStringLiteral("Name"))), field);
            target->setValue(field, weight);
        }
        // A profile carries no density; the property calculation fills it from the chemical.
        target->setValue(QStringLiteral("L_DENS"), 0.0);
        target->update();
        if (afterRow)
            afterRow(copied);
    }
    tx.commit();
    return true;
}

} // namespace tankform::rules
