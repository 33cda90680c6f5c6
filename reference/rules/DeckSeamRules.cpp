#include "DeckSeamRules.h"

#include "EditorRules.h"

#include "platform/format/NumberFormat.h"

namespace reference {

namespace {
bool isPanel(const DeckSeamBoxes &d) { return d.construction == QStringLiteral("Panel"); }
}

QString buildDeckSeamName(const DeckSeamBoxes &d)
{
    QString name = isPanel(d) ? d.construction + QStringLiteral(": ") + d.panelWidth + QStringLiteral(" x ") +
                                    d.panelLength + QStringLiteral(" ft")
                              : d.construction + QStringLiteral(": ") + d.sheetWidth + QStringLiteral(" ft Wide");
    if (!d.apiCert.isEmpty())
        name += QStringLiteral(" (") + d.apiCert + QStringLiteral(")");
    return name;
}

std::optional<QString> calcDefaultSD(const DeckSeamBoxes &d)
{
    if (isPanel(d)) {
        const double w = boxNumber(d.panelWidth), l = boxNumber(d.panelLength);
        if (w == 0 || l == 0)
            return std::nullopt;
        return ox::format::formatNumber((w + l) / (w * l), QStringLiteral("Fixed"));
    }
    const double w = boxNumber(d.sheetWidth);
    if (w == 0)
        return std::nullopt;
    return ox::format::formatNumber(1.0 / w, QStringLiteral("Fixed"));
}

bool deckSeamComplete(const DeckSeamBoxes &d)
{
    if (isPanel(d))
        return filledIn(d.panelWidth) && filledIn(d.panelLength);
    return d.construction == QStringLiteral("Sheet") && filledIn(d.sheetWidth);
}

} // namespace reference
