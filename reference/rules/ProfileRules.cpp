#include "ProfileRules.h"

namespace reference {

ShareMode shareMode(const QString &type, bool relativeMode)
{
    if (type == QStringLiteral("Partial"))
        return ShareMode::Liquid;
    if (type == QStringLiteral("Vapor"))
        return ShareMode::Vapour;
    if (type == QStringLiteral("Full"))
        return relativeMode ? ShareMode::Relative : ShareMode::Liquid;
    return ShareMode::None;
}

QString checkProfileHeader(const QString &name, const QString &type)
{
    const bool typeOk = type == QStringLiteral("Partial") || type == QStringLiteral("Full") || type == QStringLiteral("Vapor");
    return name.isEmpty() || !typeOk ? kProfileHeader : QString();
}

QString checkComponent(const QString &chemicalName, ShareMode mode, double activeShare, bool forSave)
{
    if (chemicalName.isEmpty())
        return forSave ? kProfileNoChemical : kComponentNoChemical;
    if (activeShare != 0.0)
        return {};
    switch (mode) {
    case ShareMode::Liquid: return forSave ? kProfileLiquidZero : kComponentLiquidZero;
    case ShareMode::Vapour: return forSave ? kProfileVapourZero : kComponentVapourZero;
    case ShareMode::Relative: return forSave ? kProfileRelativeZero : kComponentRelativeZero;
    case ShareMode::None: break;
    }
    return {};
}

QString checkProfileSums(const QString &type, bool relativeMode, const std::vector<ComponentShares> &components)
{
    const bool full = type == QStringLiteral("Full");
    if (full && relativeMode) {
        for (const ComponentShares &c : components)
            if (!(c.relativeWeight > 0))
                return kProfileRelativeNotPositive;
        return {};
    }
    double sum = 0;
    for (const ComponentShares &c : components)
        sum += type == QStringLiteral("Vapor") ? c.vapourPercent : c.liquidPercent;
    if (!full && sum > 100.1)
        return kProfileOver100;
    if (full && (sum > 100.1 || sum < 99.9))
        return kProfileFullNot100;
    return {};
}

QString saveChangesQuestion(const QString &typed, const QString &stored, const QString &caption)
{
    QString name = typed;
    if (name.trimmed().isEmpty())
        name = stored.trimmed();
    if (name.isEmpty())
        name = caption;
    return QStringLiteral("Save changes to ") + name + QStringLiteral("?");
}

} // namespace reference
