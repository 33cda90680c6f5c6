#pragma once
// A number as plain decimal text with a fixed count of decimals, the way dBASE number fields hold
// it: the same characters as std::to_chars(first, last, x, std::chars_format::fixed, decimals)
// (the exact binary value rounded half to even), in a fraction of its time for the numbers of
// everyday size that a long export writes millions of.
#include <charconv>

namespace ox::format {

// Returns the end of the text written, as std::to_chars_result::ptr does (`last` when it does
// not fit). `x` must be finite.
char *fixedDecimals(char *first, char *last, double x, int decimals);

} // namespace ox::format
