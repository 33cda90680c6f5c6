#pragma once
// A meteorological station's key ("City, ST") and what makes its row saveable.
#include <QString>
#include <QStringList>

namespace reference {

inline const QString kMetIncomplete = QStringLiteral(
    "Record cannot be saved. All fields must be filled in. Delete this record if you do not wish to save it.");
inline const QString kMetDuplicate = QStringLiteral("Duplicate City/State combination.");

// The key of a station: the city, a comma and a blank, the state.
QString buildStationKey(const QString &city, const QString &state);

struct CityState {
    QString city, state;
};
// Splits a typed key at its first comma; both parts lose surrounding blanks. A text without a
// comma is all city.
CityState splitStationKey(const QString &key);

// The station's values: the annual average temperature, the pressure and the 48 monthly values
// (maximum, minimum, insolation, wind; January to December each). The annual column is optional.
struct MetBoxes {
    QString city, state;
    QString averageTemp, pressure;
    QStringList monthly; // 48 texts
};
bool metComplete(const MetBoxes &m);

// Month suffixes of the columns and boxes, January first, then "ANN".
const QStringList &metMonthSuffixes();

} // namespace reference
