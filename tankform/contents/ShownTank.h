#pragma once
// The tank the form shows, found in the file for every operation that writes a row of its
// mixtures, components or fittings (an add, a delete, a renumbering, a Delete All that leaves an
// empty first row, a set rebuilt). Another copy of the program may have deleted or changed the
// tank since it was shown: a row written then would belong to no tank, or to one the user has not
// seen, and Close > No could not take it back.
#include <QString>

namespace tankform {

class frmTank;

// Call inside the transaction of the write. Raises what DataControl::checkShownRecord raises (the
// tank named, with `notDone`); returns the tank's key.
long checkShownTank(frmTank &form, const QString &notDone);

} // namespace tankform
