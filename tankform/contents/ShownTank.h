#pragma once
// The tank the form shows, found in the file for an operation that adds a row to it (a mixture,
// a fitting, a component). Another copy of the program may have deleted or changed the tank since
// it was shown: a row added then would belong to no tank, or to one the user has not seen, and
// Close > No could not take it back.
#include <QString>

namespace tankform {

class frmTank;

// Call inside the transaction of the write. Raises what DataControl::checkShownRecord raises (the
// tank named, with `notDone`); returns the tank's key.
long checkShownTank(frmTank &form, const QString &notDone);

} // namespace tankform
