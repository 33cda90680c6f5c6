#include "NumberFormat.h"

#include <cmath>
#include <charconv>
#include <cstdlib>
#include <string>

namespace ox::format {

namespace {

// A non-negative decimal value 0.d1d2d3... x 10^exp, at most 15 significant digits, without
// leading or trailing zeros in `digits`; empty digits is zero.
struct Decimal {
    std::string digits;
    int exp = 0;
};

Decimal toDecimal(double magnitude)
{
    Decimal d;
    if (magnitude == 0.0)
        return d;
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf - 1, magnitude, std::chars_format::scientific, 14).ptr;
    *end = '\0'; // d.dddddddddddddde+XX
    d.digits.push_back(buf[0]);
    const char *p = buf + 2;
    while (*p && *p != 'e')
        d.digits.push_back(*p++);
    d.exp = std::atoi(p + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the dropped ones.
Decimal roundKeep(Decimal d, int keep)
{
    if (d.digits.empty() || keep >= int(d.digits.size()))
        return d;
    if (keep < 0)
        return {};
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exp;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.exp = 0;
    return d;
}

char digitAt(const Decimal &d, int position) // position 0 is the first digit of `digits`
{
    return (position >= 0 && position < int(d.digits.size())) ? d.digits[size_t(position)] : '0';
}

struct Pattern {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int intPlaceholders = 0;
    int minInt = 0;
    bool point = false;
    int minDec = 0;
    int maxDec = 0;
    bool exponent = false;
    QChar expChar = QLatin1Char('E');
    bool expPlus = false;
    int expDigits = 0;
};

bool isPlaceholder(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); }

Pattern parsePattern(const QString &text)
{
    Pattern p;
    int i = 0;
    const int n = int(text.size());
    auto numberChar = [&](int k) {
        const QChar c = text.at(k);
        return isPlaceholder(c) || c == QLatin1Char(',') || c == QLatin1Char('.');
    };
    while (i < n && !numberChar(i))
        p.prefix += text.at(i++);
    bool seenDigit = false;
    bool pendingComma = false;
    for (; i < n; ++i) { // whole part
        const QChar c = text.at(i);
        if (isPlaceholder(c)) {
            if (pendingComma && seenDigit)
                p.grouping = true;
            pendingComma = false;
            seenDigit = true;
            ++p.intPlaceholders;
            if (c == QLatin1Char('0'))
                ++p.minInt;
        } else if (c == QLatin1Char(',')) {
            pendingComma = true;
        } else {
            break;
        }
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        p.point = true;
        for (++i; i < n && (isPlaceholder(text.at(i)) || text.at(i) == QLatin1Char(',')); ++i) {
            if (text.at(i) == QLatin1Char(','))
                continue;
            ++p.maxDec;
            if (text.at(i) == QLatin1Char('0'))
                p.minDec = p.maxDec;
        }
    }
    if (i + 1 < n && (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e'))
        && (text.at(i + 1) == QLatin1Char('+') || text.at(i + 1) == QLatin1Char('-'))) {
        int k = i + 2;
        int digits = 0;
        while (k < n && isPlaceholder(text.at(k))) {
            ++digits;
            ++k;
        }
        if (digits > 0) {
            p.exponent = true;
            p.expChar = text.at(i);
            p.expPlus = text.at(i + 1) == QLatin1Char('+');
            p.expDigits = digits;
            i = k;
        }
    }
    p.suffix = text.mid(i);
    return p;
}

QString groupDigits(const QString &whole, const QString &separator)
{
    QString out;
    const int n = int(whole.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += whole.at(i);
    }
    return out;
}

// Whole and decimal digits of a rounded value laid out by the pattern.
QString layout(QString whole, QString frac, const Pattern &p, const QLocale &locale)
{
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole == QLatin1String("0") && p.minInt == 0)
        whole.clear();
    while (whole.size() < p.minInt)
        whole.prepend(QLatin1Char('0'));
    while (frac.size() > p.minDec && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString out = p.grouping ? groupDigits(whole, locale.groupSeparator()) : whole;
    if (p.point)
        out += locale.decimalPoint() + frac;
    return out;
}

QString formatFixed(double magnitude, const Pattern &p, const QLocale &locale)
{
    Decimal d = roundKeep(toDecimal(magnitude), toDecimal(magnitude).exp + p.maxDec);
    QString whole;
    for (int i = 0; i < d.exp; ++i)
        whole += QLatin1Char(digitAt(d, i));
    QString frac;
    for (int i = 0; i < p.maxDec; ++i)
        frac += QLatin1Char(digitAt(d, d.exp + i));
    return layout(whole, frac, p, locale);
}

QString formatExponent(double magnitude, const Pattern &p, const QLocale &locale)
{
    const int intDigits = std::max(1, p.intPlaceholders);
    Decimal d = roundKeep(toDecimal(magnitude), intDigits + p.maxDec);
    int exponent = d.digits.empty() ? 0 : d.exp - intDigits;
    QString whole;
    for (int i = 0; i < intDigits; ++i)
        whole += QLatin1Char(digitAt(d, i));
    QString frac;
    for (int i = 0; i < p.maxDec; ++i)
        frac += QLatin1Char(digitAt(d, intDigits + i));
    Pattern mantissa = p;
    mantissa.minInt = std::max(p.minInt, 1);
    QString out = layout(whole, frac, mantissa, locale);
    out += p.expChar;
    if (exponent < 0)
        out += QLatin1Char('-');
    else if (p.expPlus)
        out += QLatin1Char('+');
    out += QString::number(std::abs(exponent)).rightJustified(p.expDigits, QLatin1Char('0'));
    return out;
}

QString generalC(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
    return QString::fromLatin1(buf, int(end - buf)).toUpper(); // as printf's %.15G
}

// Converts a number already checked to be "[-]digits[.digits][e[+-]digits]". False on overflow;
// an underflow reads as zero.
bool parseC(const QString &c, double *out)
{
    const QByteArray bytes = c.toLatin1();
    double v = 0.0;
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), v);
    if (result.ec == std::errc()) {
        *out = v;
        return true;
    }
    // Out of range: too large when the exponent, or else the whole part, says so.
    const int e = int(bytes.indexOf('e'));
    bool large;
    if (e >= 0) {
        large = bytes.at(e + 1) != '-';
    } else {
        const QByteArray whole = bytes.left(bytes.indexOf('.') < 0 ? bytes.size() : bytes.indexOf('.'));
        large = whole.contains('1') || whole.contains('2') || whole.contains('3') || whole.contains('4')
            || whole.contains('5') || whole.contains('6') || whole.contains('7') || whole.contains('8')
            || whole.contains('9');
    }
    if (large)
        return false;
    *out = 0.0;
    return true;
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool matchesAt(const QString &text, int pos, const QString &what)
{
    return !what.isEmpty() && QStringView(text).mid(pos).startsWith(what);
}

bool isBlankSeparator(const QString &s)
{
    return s == QStringLiteral(" ") || s == QString(QChar(0x00A0)) || s == QString(QChar(0x202F));
}

} // namespace

QString formatNumber(double value, const QString &pattern, const QLocale &locale)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");

    const QString name = pattern.trimmed();
    if (name.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0 || name.isEmpty())
        return generalText(value, locale);
    QString effective = pattern;
    if (name.compare(QLatin1String("Scientific"), Qt::CaseInsensitive) == 0)
        effective = QStringLiteral("0.00E+00");
    else if (name.compare(QLatin1String("Fixed"), Qt::CaseInsensitive) == 0)
        effective = QStringLiteral("0.00");
    else if (name.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0)
        effective = QStringLiteral("#,##0.00");

    const Pattern p = parsePattern(effective);
    const double magnitude = std::fabs(value);
    const QString body = p.exponent ? formatExponent(magnitude, p, locale) : formatFixed(magnitude, p, locale);
    const QString sign = value < 0 ? locale.negativeSign() : QString();
    return sign + p.prefix + body + p.suffix;
}

QString formatText(const QString &text, const QString &pattern, const QLocale &locale)
{
    const std::optional<double> v = toNumber(text, locale);
    return v ? formatNumber(*v, pattern, locale) : text;
}

QString formatVapourPressure(double value, const QLocale &locale)
{
    const QString text = formatNumber(value, kPressure, locale);
    const std::optional<double> back = toNumber(text, locale);
    if (back && *back == 0.0)
        return formatNumber(value, kScientific, locale);
    return text;
}

QString generalText(double value, const QLocale &locale)
{
    QString s = generalC(value);
    s.replace(QLatin1Char('.'), locale.decimalPoint());
    if (s.startsWith(QLatin1Char('-')))
        s.replace(0, 1, locale.negativeSign());
    return s;
}

QString strText(double value)
{
    const QString s = generalC(value);
    return value < 0 ? s : QLatin1Char(' ') + s;
}

namespace {

enum class Parse { Ok, NotNumber, Overflow };

Parse parseNumber(const QString &text, const QLocale &locale, double *out)
{
    const QString s = text.trimmed();
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    const bool blankGroup = isBlankSeparator(group);
    const int n = int(s.size());
    int i = 0;
    QString c; // the number in C form
    if (s.startsWith(QLatin1Char('-'))) {
        c += QLatin1Char('-');
        i = 1;
    } else if (matchesAt(s, 0, locale.negativeSign())) {
        c += QLatin1Char('-');
        i = int(locale.negativeSign().size());
    } else if (s.startsWith(QLatin1Char('+'))) {
        i = 1;
    } else if (matchesAt(s, 0, locale.positiveSign())) {
        i = int(locale.positiveSign().size());
    }
    int digits = 0;
    while (i < n) {
        if (isAsciiDigit(s.at(i))) {
            c += s.at(i++);
            ++digits;
        } else if (digits > 0 && matchesAt(s, i, group) && !matchesAt(s, i, point)) {
            i += int(group.size());
        } else if (digits > 0 && blankGroup && isBlankSeparator(QString(s.at(i)))) {
            ++i;
        } else {
            break;
        }
    }
    if (i < n && matchesAt(s, i, point)) {
        c += QLatin1Char('.');
        i += int(point.size());
        while (i < n && isAsciiDigit(s.at(i))) {
            c += s.at(i++);
            ++digits;
        }
    }
    if (digits == 0)
        return Parse::NotNumber;
    if (i < n && QStringLiteral("EeDd").contains(s.at(i))) {
        c += QLatin1Char('e');
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
            c += s.at(i++);
        int expDigits = 0;
        while (i < n && isAsciiDigit(s.at(i))) {
            c += s.at(i++);
            ++expDigits;
        }
        if (expDigits == 0)
            return Parse::NotNumber;
    }
    if (i != n)
        return Parse::NotNumber;
    return parseC(c, out) ? Parse::Ok : Parse::Overflow;
}

} // namespace

std::optional<double> toNumber(const QString &text, const QLocale &locale)
{
    double v = 0.0;
    if (parseNumber(text, locale, &v) == Parse::Ok)
        return v;
    return std::nullopt;
}

bool isNumeric(const QString &text, const QLocale &locale) { return toNumber(text, locale).has_value(); }

double toDouble(const QString &text, const QLocale &locale)
{
    double v = 0.0;
    switch (parseNumber(text, locale, &v)) {
    case Parse::Ok:
        return v;
    case Parse::Overflow:
        throw ConversionError(6, QStringLiteral("Overflow"));
    case Parse::NotNumber:
        break;
    }
    throw ConversionError(13, QStringLiteral("Type mismatch"));
}

double leadingNumber(const QString &text)
{
    QString s;
    for (QChar ch : text) {
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t') && ch != QLatin1Char('\n') && ch != QLatin1Char('\r'))
            s += ch;
    }
    const int n = int(s.size());
    int i = 0;
    QString c;
    if (i < n && s.at(i) == QLatin1Char('-'))
        c += s.at(i++);
    else if (i < n && s.at(i) == QLatin1Char('+'))
        ++i;
    int digits = 0;
    while (i < n && isAsciiDigit(s.at(i))) {
        c += s.at(i++);
        ++digits;
    }
    if (i < n && s.at(i) == QLatin1Char('.')) {
        c += s.at(i++);
        while (i < n && isAsciiDigit(s.at(i))) {
            c += s.at(i++);
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (i < n && QStringLiteral("EeDd").contains(s.at(i))) {
        int k = i + 1;
        QString e = QStringLiteral("e");
        if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
            e += s.at(k++);
        int expDigits = 0;
        while (k < n && isAsciiDigit(s.at(k))) {
            e += s.at(k++);
            ++expDigits;
        }
        if (expDigits > 0)
            c += e;
    }
    double v = 0.0;
    if (!parseC(c, &v))
        throw ConversionError(6, QStringLiteral("Overflow"));
    return v;
}

qint32 toLong(double value)
{
    const double r = std::nearbyint(value); // the default rounding mode: half to even
    if (std::isnan(r) || r < -2147483648.0 || r > 2147483647.0)
        throw ConversionError(6, QStringLiteral("Overflow"));
    return qint32(r);
}

qint16 toInt(double value)
{
    const double r = std::nearbyint(value);
    if (std::isnan(r) || r < -32768.0 || r > 32767.0)
        throw ConversionError(6, QStringLiteral("Overflow"));
    return qint16(r);
}

qint32 toLong(const QString &text, const QLocale &locale) { return toLong(toDouble(text, locale)); }
qint16 toInt(const QString &text, const QLocale &locale) { return toInt(toDouble(text, locale)); }

} // namespace ox::format
