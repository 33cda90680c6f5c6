#pragma once
// Rules of the floating-roof fields of the physical tab: which rim seals and deck seams a list
// offers, the column types and their diameters, the self-supporting answer, the fitting category
// that keeps the typical set, and the deck seam length suggested from the seam factor.
#include <QString>
#include <QStringList>

#include <vector>

namespace tankform::rules {

// -- rim seals

// A reference rim seal combination (table `rimseal`); a Null flag is not set.
struct RimSealRow {
    QString primary;   // PRIM_SEAL
    QString secondary; // SECND_SEAL
    bool iflt = false, eflt = false, welded = false, riveted = false;
};

enum class SealFrame { Internal, External };

// The primary seals a frame offers, each once, in the order of its first qualifying row. The
// internal frame takes the rows marked IFLT; the external one (also the domed tank's) the rows
// marked EFLT and WELDED for "Welded" or RIVETED for "Riveted", none for any other construction.
QStringList primarySeals(const std::vector<RimSealRow> &rows, SealFrame frame, const QString &construction);
// The secondary seals stored with `primary` (exact text), in table order, duplicates kept.
QStringList secondarySeals(const std::vector<RimSealRow> &rows, SealFrame frame, const QString &construction,
                           const QString &primary);

// -- deck seams

// The deck seam names listed for a construction: those containing "Panel" or "Sheet" (case
// counts), in table order; none for any other construction.
QStringList deckSeamsFor(const QStringList &names, const QString &construction);

// -- columns

// The diameter a column type stores, by its position in the list (9" by 7" built-up column,
// 8" pipe, unknown); empty for no selection.
QString columnDiameterOfPick(int position);

// The stored self-supporting answer: only "-1" is a self-supporting roof. A roof nobody has
// answered for yet is carried by columns, so a new tank's typical set can be built before the
// question is answered.
bool selfSupporting(const QString &stored);

// Entering the count offers the estimate when no count is entered and the diameter it comes
// from is.
bool offersColumnEstimate(double count, double diameter);
// Asked again after the diameter changed: a count that is entered and differs from the estimate.
bool asksColumnEstimate(double count, long estimate);

inline const QString kColumnsTitle = QStringLiteral("Number of Columns");
QString columnsQuestion(long estimate);

// -- fitting category

// Only the exact text "Typical" keeps the tank's fittings equal to the typical set.
bool keepsTypicalSet(const QString &category);

// -- deck seam length

// The deck area (pi D^2 / 4, pi as the stored figures have it) times the seam length factor SD.
double seamLength(double sd, double diameter);
// What picking a deck seam offers: rounded to two decimals.
double seamLengthOnChoice(double sd, double diameter);
// What entering the length offers: at most six decimals.
double seamLengthOnEntry(double sd, double diameter);
// What the diameter check offers: the length as the form shows it ("#,##0.00####").
QString seamLengthText(double sd, double diameter);

// Entering the length offers it when the length is not entered or the seam was just changed,
// and both the seam's factor and the diameter are entered.
bool offersSeamLengthOnEntry(double length, bool seamChanged, double sd, double diameter);
// The diameter check offers it when the shown text differs from the suggestion's, and both the
// length and the factor are entered.
bool asksSeamLengthAfterDiameter(const QString &lengthText, double length, double sd, const QString &suggested);

inline const QString kSeamLengthTitle = QStringLiteral("Deck Seam Length");
QString seamLengthQuestion(double length);               // picking a seam, entering the length
QString seamLengthAfterDiameterQuestion(const QString &text); // the diameter check

} // namespace tankform::rules
