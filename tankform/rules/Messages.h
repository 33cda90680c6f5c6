#pragma once
// The tank form's own message texts.
#include <QString>
#include <QStringList>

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
// Close > No left these records ("Mixture M2") as another program saved them after this program
// wrote them.
inline QString notUndone(const QStringList &records)
{
    return QStringLiteral("Your changes to these records were not undone: another program changed them after they "
                          "were written here, and they are left as it saved them: ")
           + records.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace tankform::msg
