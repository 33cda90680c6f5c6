#pragma once
// The columns of a tank's rows that the program works out and stores itself, whatever the user
// did: every load, Save and report run writes them anew (CalcProp), and the component editor
// copies them from the chemical and the mixture. Another copy's writes to them are that copy's
// recalculation, never a change of the user's, so no write is refused for them.
#include <QStringList>

namespace emission {

// A component's chemical data, the mixture's average liquid surface temperature and the vapour
// pressure at it, in the order the calculation writes them (the pressure last: none without a
// temperature). The component editor shows them and never takes them typed; a CAS number picked
// there brings its chemical's name, which counts.
inline constexpr int kOwnComponentColumnCount = 6;
inline constexpr const char *kOwnComponentColumns[kOwnComponentColumnCount] = {"CAS",    "MOLWT",    "VP_MOLWT",
                                                                               "L_DENS", "ALS_TEMP", "VP"};

// The program's own columns of every row of `table` ("components", "mixtures", "tank"). None of
// the mixtures, whose own columns depend on the row (ownMixtureColumns). None of the tank row,
// which the calculation never writes.
QStringList ownColumns(const QString &table);

// The program's own columns of a mixture's row: its temperatures where the tank is not heated,
// and its properties where the calculation always works them out (a single chemical, a full
// speciation). A heated tank's temperatures, and the properties of a partial, vapour weight or no
// speciation (typed where no chemical bears the mixture's name), may be the user's, and count.
QStringList ownMixtureColumns(bool heated, const QString &composition, const QString &option);

} // namespace emission
