#include "FixedDecimals.h"

#include <bit>
#include <cstdint>

namespace ox::format {

namespace {

using u128 = unsigned __int128;

char *writeDigits(char *p, std::uint64_t v, int width) // right-aligned, zero-padded to `width`
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = char('0' + v % 10);
        v /= 10;
    }
    return p + width;
}

int digitCount(std::uint64_t v)
{
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

} // namespace

char *fixedDecimals(char *first, char *last, double x, int decimals)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    const int biased = int((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    // x = m * 2^e exactly.
    const std::uint64_t m = biased ? fraction | (std::uint64_t(1) << 52) : fraction;
    const int e = biased ? biased - 1075 : -1074;
    // Whole numbers from 2^52 up, many decimals and short buffers take the library's way.
    if (e >= 0 || decimals < 0 || decimals > 18 || last - first < 40)
        return std::to_chars(first, last, x, std::chars_format::fixed, decimals).ptr;

    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // x * 10^decimals = m * scale / 2^k, rounded half to even; m * scale < 2^53 * 10^18 < 2^113.
    const int k = -e;
    const u128 product = u128(m) * scale;
    u128 q = 0;
    if (k < 128) {
        q = product >> k;
        const u128 rest = product & ((u128(1) << k) - 1);
        const u128 half = u128(1) << (k - 1);
        if (rest > half || (rest == half && (q & 1)))
            ++q;
    } // else below a half of the last decimal: 0

    // Numbers of everyday size divide in 64 bits, far faster than in 128.
    const bool narrow = (q >> 64) == 0;
    const std::uint64_t whole = narrow ? std::uint64_t(q) / scale : std::uint64_t(q / scale); // below 2^53
    const std::uint64_t decimalsValue = narrow ? std::uint64_t(q) % scale : std::uint64_t(q % scale);
    char *p = first;
    if (bits >> 63)
        *p++ = '-';
    p = writeDigits(p, whole, digitCount(whole));
    if (decimals > 0) {
        *p++ = '.';
        p = writeDigits(p, decimalsValue, decimals);
    }
    return p;
}

} // namespace ox::format
