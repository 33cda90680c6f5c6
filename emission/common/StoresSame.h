#pragma once
// Whether writing a value over a stored one would store the same again. The writers of values
// the program works out itself leave a row that already holds them as it is: a run over unchanged
// data then writes nothing, and another copy watching those rows sees no change.
#include <QVariant>

namespace emission {

// Both Null, or the same number to the bit, or the same text. Anything else (another type
// included) counts as a change and is written.
bool storesSame(const QVariant &stored, const QVariant &v);

} // namespace emission
