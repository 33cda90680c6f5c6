#pragma once
// A deck seam's name and default seam length factor, derived from its construction, its
// dimensions and its API certification number.
#include <QString>
#include <optional>

namespace reference {

inline const QString kDeckSeamIncomplete = QStringLiteral(
    "Record cannot be saved. Construction must be either 'Sheet' or 'Panel', and the applicable lengths and widths "
    "must be specified.");
inline const QString kDeckSeamDuplicate = QStringLiteral("Duplicate deck seam.");

struct DeckSeamBoxes {
    QString construction, sheetWidth, panelWidth, panelLength, apiCert;
};

// "Panel: 5 x 12 ft" / "Sheet: 5 ft Wide", then " (API number)" when there is one. Dimension
// texts are used as shown.
QString buildDeckSeamName(const DeckSeamBoxes &d);
// The default factor as the box shows it ("0.28"): (w + l) / (w * l) for a panel deck, 1 / w for
// any other construction. Nothing when a dimension it needs is not a number or is 0.
std::optional<QString> calcDefaultSD(const DeckSeamBoxes &d);
// "Panel" with both panel dimensions, or "Sheet" with the sheet width.
bool deckSeamComplete(const DeckSeamBoxes &d);

} // namespace reference
