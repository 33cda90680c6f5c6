#pragma once
// How the plain choice lists of the tank form map to stored values: an entry ending in " (D)"
// (the default) is stored without the suffix, "Yes" / "No" as -1 / 0; and back, which entry a
// stored value selects.
#include <QString>
#include <QStringList>

namespace tankform::rules {

inline const QString kDefaultSuffix = QStringLiteral(" (D)");

// The text a list entry puts into its hidden bound box.
QString storedValueOfEntry(const QString &entry);
// The entry a stored text selects: the first exact match, else the default entry when the text
// is the default's stored value; -1 when nothing matches (the selection then stays as it was).
int entryIndexForStored(const QStringList &entries, const QString &stored);
// Yes/No lists ("Yes", "No"): -1 selects 0, 0 selects 1; an empty text or any other value
// selects nothing (-1). An empty field is "not answered" and never stops a load.
int yesNoIndexForStored(const QString &stored);

// The design-time entries of the type frames' lists.
const QStringList &colourEntries();
const QStringList &conditionEntries();
const QStringList &interiorConditionEntries();
const QStringList &yesNoEntries();

} // namespace tankform::rules
