#include "platform/format/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace ox::format;

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kDe(QLocale::German, QLocale::Germany);

struct FormatCase {
    double value;
    QString pattern;
    QString expected;
};

void checkAll(const std::vector<FormatCase> &cases, const QLocale &locale)
{
    for (const FormatCase &c : cases)
        EXPECT_EQ(formatNumber(c.value, c.pattern, locale), c.expected)
            << "value " << c.value << " pattern " << c.pattern.toStdString();
}

} // namespace

TEST(NumberFormat, QuantityPatternShowsTwoToSixDecimals)
{
    checkAll({
                 {60.5, kQuantity, "60.50"},
                 {0.0, kQuantity, "0.00"},
                 {1234567.891, kQuantity, "1,234,567.891"},
                 {1.23456789, kQuantity, "1.234568"},
                 {2.0000005, kQuantity, "2.000001"},    // half away from zero
                 {-1234.5, kQuantity, "-1,234.50"},
                 {0.0000004, kQuantity, "0.00"},
                 {-0.0000004, kQuantity, "-0.00"},      // sign kept when rounding to zero
                 {1e20, kQuantity, "100,000,000,000,000,000,000.00"},
                 {999999.9999999, kQuantity, "1,000,000.00"},
             },
             kUs);
}

TEST(NumberFormat, FixedDecimalPatternsRoundHalfAwayFromZero)
{
    checkAll({
                 {14.7, kPressure, "14.7000"},
                 {0.00004, kPressure, "0.0000"},
                 {0.00005, kPressure, "0.0001"},
                 {2.675, kTwoDecimals, "2.68"}, // the decimal value, not the binary one below it
                 {1.005, kTwoDecimals, "1.01"},
                 {0.125, kTwoDecimals, "0.13"},
                 {-0.125, kTwoDecimals, "-0.13"},
                 {999.995, kTwoDecimals, "1,000.00"},
                 {0.5, kWhole, "1"},
                 {1.5, kWhole, "2"},
                 {2.5, kWhole, "3"},
                 {-2.5, kWhole, "-3"},
                 {999, kWhole, "999"},
                 {1000, kWhole, "1,000"},
                 {-1234567, kWhole, "-1,234,567"},
                 {1234.5, "#,###0.00", "1,234.50"},
                 {0.5, "#,###0.0000", "0.5000"},
                 {1234.5, "Fixed", "1234.50"},
                 {0.2, "Fixed", "0.20"},
                 {1234.5, "Standard", "1,234.50"},
                 {0.5, "#.##", ".5"},
                 {5, "0.##", "5."},
             },
             kUs);
}

TEST(NumberFormat, ScientificHasTwoDecimalsAndSignedTwoDigitExponent)
{
    checkAll({
                 {0.00004, kScientific, "4.00E-05"},
                 {0.0, kScientific, "0.00E+00"},
                 {123456, kScientific, "1.23E+05"},
                 {-123456, kScientific, "-1.23E+05"},
                 {999900, kScientific, "1.00E+06"},
                 {1.235, kScientific, "1.24E+00"},
                 {0.000125, kScientific, "1.25E-04"},
                 {1e-300, kScientific, "1.00E-300"},
                 {1.5e300, kScientific, "1.50E+300"},
                 {std::numeric_limits<double>::denorm_min(), kScientific, "4.94E-324"},
             },
             kUs);
}

TEST(NumberFormat, LocaleSeparators)
{
    checkAll({
                 {1234567.891, kQuantity, "1.234.567,891"},
                 {14.7, kPressure, "14,7000"},
                 {0.00004, kScientific, "4,00E-05"},
                 {-1234.5, kTwoDecimals, "-1.234,50"},
             },
             kDe);
    EXPECT_EQ(formatNumber(1234.5, kTwoDecimals, QLocale::c()), "1,234.50");
}

TEST(NumberFormat, NonFiniteValuesDoNotCrash)
{
    EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), kTwoDecimals, kUs), "NaN");
    EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity(), kScientific, kUs), "-Inf");
}

TEST(NumberFormat, VapourPressureFallsBackToScientificOnlyWhenZeroIsShown)
{
    EXPECT_EQ(formatVapourPressure(14.7, kUs), "14.7000");
    EXPECT_EQ(formatVapourPressure(0.00005, kUs), "0.0001");
    EXPECT_EQ(formatVapourPressure(0.00004, kUs), "4.00E-05");
    EXPECT_EQ(formatVapourPressure(0.0, kUs), "0.00E+00");
    EXPECT_EQ(formatVapourPressure(-0.00001, kUs), "-1.00E-05");
    EXPECT_EQ(formatVapourPressure(12345.6, kDe), "12.345,6000");
    EXPECT_EQ(formatVapourPressure(0.00004, kDe), "4,00E-05");
}

TEST(NumberFormat, FormatTextReformatsNumbersAndKeepsOtherText)
{
    EXPECT_EQ(formatText("1200.5", kQuantity, kUs), "1,200.50");
    EXPECT_EQ(formatText("1,200.50", kQuantity, kUs), "1,200.50"); // formatting twice is stable
    EXPECT_EQ(formatText(" 7 ", kQuantity, kUs), "7.00");
    EXPECT_EQ(formatText("abc", kQuantity, kUs), "abc");
    EXPECT_EQ(formatText("", kQuantity, kUs), "");
    EXPECT_EQ(formatText("1.200,5", kQuantity, kDe), "1.200,50");
}

TEST(NumberFormat, GeneralTextHasFifteenSignificantDigits)
{
    const struct {
        double value;
        const char *expected;
    } cases[] = {
        {1.5, "1.5"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(generalText(c.value, kUs), QString::fromLatin1(c.expected)) << c.value;
    EXPECT_EQ(generalText(1.5, kDe), "1,5");
    EXPECT_EQ(generalText(-0.00001, kDe), "-1E-05");
    EXPECT_EQ(formatNumber(1234.5, "General Number", kUs), "1234.5");
    EXPECT_EQ(strText(1.5), " 1.5");
    EXPECT_EQ(strText(-1.5), "-1.5");
    EXPECT_EQ(strText(0.0), " 0");
}

TEST(NumberFormat, ReadingNumbersUnderTheLocale)
{
    const struct {
        const char *text;
        std::optional<double> us;
        std::optional<double> de;
    } cases[] = {
        {"1,200.50", 1200.5, std::nullopt}, // de: after the decimal point no grouping
        {"1.234,5", std::nullopt, 1234.5},
        {"  12 ", 12, 12},
        {"-3.5e2", -350, -3500},
        {"1E+3", 1000, 1000},
        {"1D2", 100, 100},
        {"+5", 5, 5},
        {".5", 0.5, std::nullopt},
        {"5.", 5, 5},
        {"1,2", 12, 1.2},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, 123},
        {".", std::nullopt, std::nullopt},
        {",5", std::nullopt, 0.5},
        {"1e", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"1e400", std::nullopt, std::nullopt},
        {"1e-400", 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toNumber(c.text, kUs), c.us) << c.text;
        EXPECT_EQ(toNumber(c.text, kDe), c.de) << c.text;
        EXPECT_EQ(isNumeric(c.text, kUs), c.us.has_value()) << c.text;
    }
}

TEST(NumberFormat, WhatThePatternsWriteReadsBack)
{
    for (const QLocale &locale : {kUs, kDe, QLocale::c()}) {
        for (double v : {0.0, 1234567.891, -0.5, 1e-7, 98765.4321}) {
            for (const QString &pattern : {kQuantity, kPressure, kTwoDecimals, kWhole, kScientific}) {
                const QString text = formatNumber(v, pattern, locale);
                const std::optional<double> back = toNumber(text, locale);
                ASSERT_TRUE(back.has_value()) << text.toStdString();
                EXPECT_EQ(formatNumber(*back, pattern, locale), text);
            }
        }
    }
}

TEST(NumberFormat, ConversionErrors)
{
    EXPECT_DOUBLE_EQ(toDouble("1,234.5", kUs), 1234.5);
    try {
        toDouble("abc", kUs);
        FAIL() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.number(), 13);
    }
    try {
        toDouble("", kUs);
        FAIL() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.number(), 13);
    }
    try {
        toDouble("1e400", kUs);
        FAIL() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

TEST(NumberFormat, LeadingNumber)
{
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        {"1,200", 1}, {" 12 34 ", 1234}, {"-3.5abc", -3.5}, {"abc", 0}, {"", 0}, {"1.2.3", 1.2},
        {"1e3x", 1000}, {"1ex", 1}, {".5", 0.5}, {"+7", 7}, {"\t-2 .5", -2.5}, {"1D2", 100},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.expected) << c.text;
}

TEST(NumberFormat, WholeNumbersRoundHalfToEven)
{
    const struct {
        double value;
        qint32 expected;
    } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3}, {0.5, 0}, {1.5, 2},
        {2147483647.4, 2147483647}, {-2147483648.5, -2147483648},
    };
    for (const auto &c : cases)
        EXPECT_EQ(toLong(c.value), c.expected) << c.value;
    EXPECT_EQ(toInt(1.5), 2);
    EXPECT_EQ(toInt(-32768.5), -32768);
    EXPECT_EQ(toLong(QStringLiteral("1,234.5"), kUs), 1234);
    EXPECT_EQ(toLong(QStringLiteral("1.235,5"), kDe), 1236);

    for (double v : {2147483647.5, -2147483649.0, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
        try {
            toLong(v);
            FAIL() << "no overflow for " << v;
        } catch (const ConversionError &e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
    EXPECT_THROW(toInt(32767.5), ConversionError);
    try {
        toLong(QStringLiteral("x"), kUs);
        FAIL() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_EQ(e.number(), 13);
    }
}
