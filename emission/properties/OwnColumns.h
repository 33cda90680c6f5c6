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

// The program's own columns of `table` ("components", "mixtures", "tank"). None of the mixtures:
// each value the calculation stores there is typed by the user somewhere (the temperatures of a
// heated tank, the properties of a partially speciated mixture named by no chemical). None of the
// tank row, which the calculation never writes.
QStringList ownColumns(const QString &table);

} // namespace emission
