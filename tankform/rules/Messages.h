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

} // namespace tankform::msg
