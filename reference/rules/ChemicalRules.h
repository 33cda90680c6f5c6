#pragma once
// What makes a chemical row saveable: category, name, molecular weights, density and one
// complete vapour-pressure option.
#include <QString>
#include <array>

namespace reference {

inline const QString kChemicalIncomplete = QStringLiteral(
    "Record cannot be saved. The chemical name, category, molecular weights, and density must be filled in along "
    "with one of the 4 bottom sections.");
inline const QString kChemicalDuplicate = QStringLiteral("Duplicate chemical name.");

// The box texts of a chemical row as the editor shows them.
struct ChemicalBoxes {
    QString category, name;
    QString liquidDensity, liquidMolWeight, vapourMolWeight;
    std::array<QString, 7> vp;  // 40 F .. 100 F
    QString antoineCA, antoineCB, antoineCC; // option 2 (deg C)
    QString antoineKA, antoineKB;            // option 3 (K)
    QString reid, astmSlope;                 // option 4
};

// The three categories, as the category list offers them.
const std::array<QString, 3> &chemicalCategories();
bool chemicalComplete(const ChemicalBoxes &c);

// A chemical name box shows, or was left with, a text the look-up never took (no chemical of the
// list has it): it is not stored, so the row keeps its earlier chemical or none.
QString untakenNameMessage(const QString &typed);
// The same for a CAS number box.
QString untakenCasMessage(const QString &typed);

} // namespace reference
