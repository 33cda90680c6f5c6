#include "ChemicalRules.h"

#include "EditorRules.h"

namespace reference {

const std::array<QString, 3> &chemicalCategories()
{
    static const std::array<QString, 3> c = {QStringLiteral("Organic Liquids"), QStringLiteral("Petroleum Distillates"),
                                             QStringLiteral("Crude Oils")};
    return c;
}

QString untakenNameMessage(const QString &typed)
{
    return QStringLiteral("\"") + typed +
           QStringLiteral("\" is not a chemical of the list.  Type a chemical's whole name or pick it from the list, or "
                          "add it to the chemical database first.");
}

QString untakenCasMessage(const QString &typed)
{
    return QStringLiteral("\"") + typed +
           QStringLiteral("\" is not the CAS number of a chemical of the list.  Type the whole number or pick it from "
                          "the list.");
}

bool chemicalComplete(const ChemicalBoxes &c)
{
    const bool crude = c.category == QStringLiteral("Crude Oils");
    const bool distillate = c.category == QStringLiteral("Petroleum Distillates");
    const bool category = crude || distillate || c.category == QStringLiteral("Organic Liquids");
    const bool properties = filledIn(c.liquidDensity) && filledIn(c.liquidMolWeight) && filledIn(c.vapourMolWeight);
    bool option1 = true;
    for (const QString &v : c.vp)
        option1 = option1 && filledIn(v);
    const bool option2 = filledIn(c.antoineCA) && filledIn(c.antoineCB) && filledIn(c.antoineCC);
    const bool option3 = filledIn(c.antoineKA) && filledIn(c.antoineKB);
    // Option 4 (Reid vapour pressure) serves petroleum liquids only; distillates also need the slope.
    const bool option4 = (crude && filledIn(c.reid)) || (distillate && filledIn(c.reid) && filledIn(c.astmSlope));
    return category && properties && !c.name.isEmpty() && (option1 || option2 || option3 || option4);
}

} // namespace reference
