#pragma once
// The tank form's own message texts.
#include <QString>

namespace tankform::msg {

inline const QString kNoIdentification = QStringLiteral("Please enter an Identification Number for this record.");
inline const QString kNoMixtureName = QStringLiteral("Please enter a mixture name.");
inline const QString kNotUnique = QStringLiteral(
    "Warning: This is not a unique User Identification Number.  Having two records with the same ID will cause "
    "errors. Please change this ID.");
inline const QString kSaveChanges = QStringLiteral("Save Changes?");
inline const QString kSaveTitle = QStringLiteral("Save?");
inline const QString kMixtureNameNull = QStringLiteral(
    "Mixture name cannot be null.  Please correct this error on the previous tab.  Delete this mixture if you do "
    "not wish to save it.");
inline const QString kDuplicateMixtureName = QStringLiteral("Duplicate Mixture Name");
inline const QString kEnterNumber = QStringLiteral("Please enter a number.");

} // namespace tankform::msg
