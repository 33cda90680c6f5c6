// Fixed-decimal number text must be exactly the standard library's, ties and tiny values included:
// dBASE number fields are compared by other programs character by character.
#include "platform/format/FixedDecimals.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

std::string ours(double x, int decimals, int room = 64)
{
    char text[400];
    return std::string(text, ox::format::fixedDecimals(text, text + room, x, decimals));
}

std::string library(double x, int decimals, int room = 64)
{
    char text[400];
    return std::string(text, std::to_chars(text, text + room, x, std::chars_format::fixed, decimals).ptr);
}

} // namespace

TEST(FixedDecimals, WritesWhatTheLibraryWrites)
{
    struct Case {
        double x;
        int decimals;
        const char *want;
    };
    const Case cases[] = {
        {0.5, 0, "0"},          {1.5, 0, "2"},          {2.5, 0, "2"},  // exact halves go to the even digit
        {0.125, 2, "0.12"},     {0.375, 2, "0.38"},     {-2.5, 0, "-2"},
        {0.0, 3, "0.000"},      {-0.0, 2, "-0.00"},     {-1e-12, 10, "-0.0000000000"},
        {1234.5678, 10, "1234.5678000000"},              {0.1, 10, "0.1000000000"},
        {5e-11, 10, "0.0000000001"},                     {4.9e-11, 10, "0.0000000000"},
        {4503599627370495.5, 1, "4503599627370495.5"},   {4503599627370496.0, 2, "4503599627370496.00"},
        {1e20, 0, "100000000000000000000"},              {-40000, 0, "-40000"},
        {std::numeric_limits<double>::denorm_min(), 10, "0.0000000000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(ours(c.x, c.decimals), c.want);
        EXPECT_EQ(ours(c.x, c.decimals), library(c.x, c.decimals));
    }
    // Too long for the room given: the same end as the library's (the caller tells by the length).
    EXPECT_EQ(ours(1e300, 10).size(), library(1e300, 10).size());
    EXPECT_EQ(ours(123.456, 10, 8), library(123.456, 10, 8));
}

TEST(FixedDecimals, AgreesWithTheLibraryOverEveryMagnitude)
{
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<int> exponent(-40, 60);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        // Half the values of ordinary size, half any finite bit pattern.
        double x = i % 2 ? std::ldexp(mantissa(random), exponent(random)) : std::bit_cast<double>(anyBits(random));
        if (!std::isfinite(x) || std::fabs(x) > 1e30)
            continue;
        if (i % 3 == 0)
            x = -x;
        for (int decimals : {0, 1, 4, 10}) {
            const std::string want = library(x, decimals, 400);
            if (ours(x, decimals, 400) != want) {
                ADD_FAILURE() << "x = " << x << " decimals = " << decimals << ": " << ours(x, decimals, 400) << " != " << want;
                return;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 400000);
    // Exact halves of the last decimal: odd / 2^(decimals + 1) ends in a 5 just past it.
    std::uniform_int_distribution<std::uint64_t> odd(0, (std::uint64_t(1) << 40) - 1);
    for (int i = 0; i < 20000; ++i) {
        for (int decimals : {0, 1, 4, 10}) {
            const double x = std::ldexp(double(odd(random) | 1), -(decimals + 1));
            ASSERT_EQ(ours(x, decimals, 400), library(x, decimals, 400)) << "x = " << x << " decimals = " << decimals;
        }
    }
}
