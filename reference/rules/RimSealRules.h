#pragma once
// A rim seal's three-level key (primary seal, secondary seal, construction), the lists its
// choosers offer and the row a pick reaches.
#include <QString>
#include <QStringList>
#include <vector>

namespace reference {

inline const QString kRimSealIncomplete = QStringLiteral(
    "Record cannot be saved. Primary seal must be filled in, and the construction must be either 'Welded' or "
    "'Riveted'.");
inline const QString kRimSealDuplicate = QStringLiteral("Duplicate rim seal.");

struct RimKey {
    QString primary, secondary;
    bool welded = false, riveted = false;
    bool operator==(const RimKey &) const = default;
};

// The construction a row shows: "Welded" when welded, else "Riveted" when riveted, else "".
QString constructionText(bool welded, bool riveted);
// The flags a construction text stands for: only "Welded" and "Riveted" (exact) set one.
void constructionFlags(const QString &text, bool &welded, bool &riveted);
// The secondary seal a saved row holds: "None" for an empty one.
QString storedSecondarySeal(const QString &text);

// The distinct secondary seals recorded with a primary seal, in the order the rows give them.
QStringList secondarySeals(const std::vector<RimKey> &rows, const QString &primary);
// One construction entry per row of the seal pair (a row marked neither adds none).
QStringList constructions(const std::vector<RimKey> &rows, const QString &primary, const QString &secondary);

// The row a pick reaches, falling back level by level: the whole key; the seal pair (its first
// row's construction); the primary seal (its first row); the first row. `rows` are in the order
// of the primary-seal index; seal names match ignoring letter case, as the index seeks do.
// Returns -1 only when there is no row.
int resolveRimKey(const std::vector<RimKey> &rows, const RimKey &wanted);

} // namespace reference
