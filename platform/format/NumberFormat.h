#pragma once
// The program's number texts: the display patterns of forms and reports, the general text of a
// number, and reading numbers back from what users type or what the patterns wrote.
//
// Separators come from the given locale (the user's by default). Rounding follows the program's
// long-standing rules: patterns round half away from zero on the number's 15-significant-digit
// decimal value (so 2.675 shows "2.68"); conversions to whole numbers round half to even.
#include "platform/core/NumberedError.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <stdexcept>

namespace ox::format {

// Pattern names used across the program.
inline const QString kQuantity = QStringLiteral("#,##0.00####");  // computed quantities on forms
inline const QString kPressure = QStringLiteral("#,##0.0000");    // vapour pressures
inline const QString kTwoDecimals = QStringLiteral("#,##0.00");   // report figures
inline const QString kWhole = QStringLiteral("#,##0");            // report counts
inline const QString kScientific = QStringLiteral("Scientific");  // 1.23E+05

// A failed conversion: number 13 (type mismatch) or 6 (overflow), as the program tests them.
class ConversionError : public NumberedError {
public:
    using NumberedError::NumberedError;
};

// Formats a number by a pattern: digit placeholders '0' (always shown) and '#' (shown when
// needed), ',' in the whole part for digit grouping, '.' for the decimal point, and an exponent
// "E+00" / "E-00"; or by one of the names "Scientific" (0.00E+00), "Fixed" (0.00), "Standard"
// (#,##0.00) and "General Number" (the general text without grouping). Text outside the
// placeholders is kept as written. A negative number shows a minus sign even when it rounds to
// zero. Infinite and NaN values, which the program never stores, give "Inf", "-Inf" and "NaN".
QString formatNumber(double value, const QString &pattern, const QLocale &locale = QLocale());

// Formats a text the way the forms reformat their boxes: a text that reads as a number (see
// toNumber) is written in the pattern; any other text, the empty one included, is returned as is.
QString formatText(const QString &text, const QString &pattern, const QLocale &locale = QLocale());

// A vapour pressure: "#,##0.0000", or "Scientific" when that text would read back as zero.
QString formatVapourPressure(double value, const QLocale &locale = QLocale());

// The general text of a number: up to 15 significant digits, no trailing zeros, no grouping,
// exponent form ("1E+15", "1E-05") outside 1E-04 .. 1E+15; the locale's decimal separator.
QString generalText(double value, const QLocale &locale = QLocale());
// The same with '.' always and a leading blank for a number that is not negative (" 1.5").
QString strText(double value);

// Reads a whole text as a number under the locale: blanks around it, a leading sign, group
// separators in the whole part, the decimal separator, an exponent (E or D). Nothing when the
// text is not a number (the empty text included) or is out of the double range.
std::optional<double> toNumber(const QString &text, const QLocale &locale = QLocale());
bool isNumeric(const QString &text, const QLocale &locale = QLocale());
// As toNumber, but raises ConversionError 13 for a text that is not a number, 6 for overflow.
double toDouble(const QString &text, const QLocale &locale = QLocale());

// The leading number of a text, locale-free: blanks anywhere are ignored, the longest leading
// run of sign, digits, one '.', and an exponent is read; any other character ends it ("1,200"
// reads 1); a text without such a run reads 0.
double leadingNumber(const QString &text);

// Whole numbers, rounded half to even (2.5 -> 2, 3.5 -> 4). ConversionError 6 when the result
// does not fit (32-bit for toLong, 16-bit for toInt) or the value is NaN.
qint32 toLong(double value);
qint16 toInt(double value);
// From a text: toDouble (error 13 when not a number), then rounded as above.
qint32 toLong(const QString &text, const QLocale &locale = QLocale());
qint16 toInt(const QString &text, const QLocale &locale = QLocale());

} // namespace ox::format
