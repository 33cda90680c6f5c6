#pragma once
// The mixture the tank form shows, found in the file for an operation run on its behalf (a
// delete of it or of its components, a profile copied into it, the component editor opened or
// writing on it). Another copy of the program may have deleted or renumbered the tank's mixtures
// since it was shown: the number in the form's box then belongs to another mixture, so the
// operation goes by what the data control finds, never by that number.
#include <QString>

namespace tankform {

class frmTank;

struct MixtureKey {
    long tankId = 0;
    long mixId = 0;
};

// Call inside the operation's transaction. The tank shown is checked first, as for every write
// of the tank's rows (checkShownTank); then the mixture. Raises what DataControl::checkShownRecord
// raises (the record named, with `notDone`, or `tankNotDone` when the tank is named: "it" would
// be the tank there), and ErrRecordChanged when the mixture is not one of the form's tank.
MixtureKey checkShownMixture(frmTank &form, const QString &notDone, const QString &tankNotDone = QString());

// The mixture shown as a refusal naming its tank speaks of it: "mixture M2", or "the mixture"
// when it has no name.
QString shownMixtureWords(const frmTank &form);

} // namespace tankform
