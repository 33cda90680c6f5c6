#pragma once
// Message texts of the tank chooser, the copy dialog and the delete dialog.
#include <QString>

namespace tankform::msg {

inline const QString kSureToDelete = QStringLiteral("Are you sure you want to delete these tanks?");
// "There are no other " + type + " tanks."
inline QString noOtherTanks(const QString &tankType)
{
    return QStringLiteral("There are no other ") + tankType + QStringLiteral(" tanks.");
}
// Deleting the tank the form shows would let the form's Close put its rows back as orphans.
inline QString tankIsOpen(const QString &userId)
{
    return QStringLiteral("Tank \"") + userId +
           QStringLiteral("\" is open in the tank form and cannot be deleted. Close the tank form first, then delete it.");
}

} // namespace tankform::msg
