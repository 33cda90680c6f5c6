#include "ReportFormat.h"

#include "platform/format/NumberFormat.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <cstdio>

namespace report {

namespace {

// Trailing zeros of a fraction and a lone point removed.
QByteArray trimFraction(QByteArray s)
{
    if (s.contains('.') && !s.contains('e')) {
        while (s.endsWith('0'))
            s.chop(1);
        if (s.endsWith('.'))
            s.chop(1);
    }
    return s;
}

} // namespace

namespace {

// The separators of the default locale, read again only when the default changes.
struct Separators {
    QLocale locale;
    QString group;
    QString point;
    QString minus;
    void read()
    {
        group = locale.groupSeparator();
        point = locale.decimalPoint();
        minus = locale.negativeSign();
    }
};

thread_local int t_fixedLocale = 0; // FixedLocaleScope depth on this thread

const Separators &separators()
{
    thread_local Separators s = [] {
        Separators f;
        f.read();
        return f;
    }();
    if (t_fixedLocale > 0)
        return s;
    const QLocale current;
    if (!(current == s.locale)) {
        s.locale = current;
        s.read();
    }
    return s;
}

// The digits of m (>= 0) already rounded at `decimals` places, straight from the scaled value:
// the 15-significant-digit value lies within 5e-15 of m relative to m, so when the scaled value
// is further than that from a rounding tie both round alike. False near a tie or for values too
// large for the scaled value to be an exact integer.
bool scaledDigits(double m, int decimals, char *digits, int *len, int *exp)
{
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double y = m * kScale[decimals];
    if (!(y < 1e15))
        return false;
    const double whole = std::floor(y);
    const double frac = y - whole;
    if (std::fabs(frac - 0.5) <= 1e-14 * y)
        return false;
    unsigned long long n = static_cast<unsigned long long>(whole) + (frac > 0.5 ? 1 : 0);
    char rev[24];
    int count = 0;
    for (; n > 0; n /= 10)
        rev[count++] = char('0' + n % 10);
    for (int i = 0; i < count; ++i)
        digits[i] = rev[count - 1 - i];
    *len = count;
    *exp = count - decimals;
    return true;
}

// The "#,##0.00" family without parsing the pattern for every figure: the same rounding (half
// away from zero on the 15-significant-digit decimal value) and the same layout. False when the
// value is better left to the general formatter (not finite, or very large).
bool fastFixed(double v, int decimals, QString *out)
{
    if (!std::isfinite(v) || decimals < 0 || decimals > 15)
        return false;
    const double m = std::fabs(v);
    char digits[32];
    int len = 0;
    int exp = 0;
    if (m != 0.0 && !scaledDigits(m, decimals, digits, &len, &exp)) {
        // The shortest text that reads back as the value is its 15-digit rounding whenever it
        // has at most 15 digits (the value lies within half a unit of its last place of it);
        // otherwise round to 15 digits explicitly.
        char buf[64];
        char *end = std::to_chars(buf, buf + sizeof buf - 1, m, std::chars_format::scientific).ptr;
        *end = '\0'; // d[.ddd]e+XX
        const char *e = std::strchr(buf, 'e');
        const int mantissaDigits = int(e - buf) - (e - buf > 1 ? 1 : 0);
        if (mantissaDigits > 15) {
            end = std::to_chars(buf, buf + sizeof buf - 1, m, std::chars_format::scientific, 14).ptr;
            *end = '\0'; // d.dddddddddddddde+XX
            e = std::strchr(buf, 'e');
        }
        digits[len++] = buf[0];
        for (const char *p = buf + 2; p < e; ++p)
            digits[len++] = *p;
        const char *q = e + 1;
        const bool negExp = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        int x = 0;
        while (*q >= '0' && *q <= '9')
            x = x * 10 + (*q++ - '0');
        exp = (negExp ? -x : x) + 1;
        while (len > 0 && digits[len - 1] == '0')
            --len;
    }
    if (exp > 20)
        return false;
    // Keep exp + decimals digits, rounding on the first dropped one.
    const int keep = exp + decimals;
    if (len > 0 && keep < len) {
        if (keep < 0) {
            len = 0;
            exp = 0;
        } else {
            const bool up = digits[keep] >= '5';
            len = keep;
            if (up) {
                int i = keep - 1;
                while (i >= 0 && digits[i] == '9') {
                    digits[i] = '0';
                    --i;
                }
                if (i < 0) {
                    std::memmove(digits + 1, digits, size_t(len));
                    digits[0] = '1';
                    ++len;
                    ++exp;
                } else {
                    ++digits[i];
                }
            }
            while (len > 0 && digits[len - 1] == '0')
                --len;
            if (len == 0)
                exp = 0;
        }
    }
    auto digitAt = [&](int pos) { return (pos >= 0 && pos < len) ? digits[pos] : '0'; };
    char whole[32];
    int wholeLen = 0;
    for (int i = 0; i < exp; ++i)
        whole[wholeLen++] = digitAt(i);
    int first = 0;
    while (wholeLen - first > 1 && whole[first] == '0')
        ++first;
    if (wholeLen - first == 0) {
        whole[0] = '0';
        first = 0;
        wholeLen = 1;
    }
    const Separators &sep = separators();
    if (sep.minus.size() + 7 * sep.group.size() + sep.point.size() > 64)
        return false; // separators too long for the buffer below
    // Built in a buffer and made a string once.
    char16_t text[128];
    int t = 0;
    auto put = [&](const QString &x) {
        for (QChar c : x)
            if (t < int(std::size(text)))
                text[t++] = c.unicode();
    };
    if (v < 0)
        put(sep.minus);
    const int n = wholeLen - first;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            put(sep.group);
        text[t++] = char16_t(whole[first + i]);
    }
    if (decimals > 0) {
        put(sep.point);
        for (int i = 0; i < decimals; ++i)
            text[t++] = char16_t(digitAt(exp + i));
    }
    QString s(reinterpret_cast<const QChar *>(text), t);
    *out = std::move(s);
    return true;
}

} // namespace

QString fmtFixed(double v, int decimals)
{
    QString fast;
    if (fastFixed(v, decimals, &fast))
        return fast;
    static const QString patterns[] = {QStringLiteral("#,##0"), QStringLiteral("#,##0.0"), QStringLiteral("#,##0.00"),
                                       QStringLiteral("#,##0.000"), QStringLiteral("#,##0.0000")};
    if (decimals >= 0 && decimals <= 4)
        return ox::format::formatNumber(v, patterns[decimals]);
    return ox::format::formatNumber(v, QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')));
}

// The general formatter, for checks of the fast path.
QString fmtFixedReference(double v, int decimals)
{
    return ox::format::formatNumber(v, QStringLiteral("#,##0") +
                                           (decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString()));
}

QString plainNumber(double v)
{
    if (v == 0.0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QByteArray s(buf);
    if (s.contains('e')) {
        // Large or tiny magnitudes: the exponent form of the stored value's text.
        const qsizetype e = s.indexOf('e');
        QByteArray mant = trimFraction(s.left(e));
        QByteArray exp = s.mid(e + 1);
        const bool neg = exp.startsWith('-');
        exp = exp.mid(exp.startsWith('-') || exp.startsWith('+') ? 1 : 0);
        while (exp.size() > 2 && exp.startsWith('0'))
            exp = exp.mid(1);
        return QString::fromLatin1(mant + "E" + (neg ? "-" : "+") + exp);
    }
    s = trimFraction(s);
    if (s.startsWith("0."))
        s = s.mid(1);
    else if (s.startsWith("-0."))
        s = "-" + s.mid(2);
    return QString::fromLatin1(s);
}

QString plainDecimal(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QByteArray s = trimFraction(QByteArray(buf));
    if (s == "-0")
        s = "0";
    return QString::fromLatin1(s);
}

FixedLocaleScope::FixedLocaleScope()
{
    separators(); // as the default is now
    ++t_fixedLocale;
}

FixedLocaleScope::~FixedLocaleScope() { --t_fixedLocale; }

} // namespace report
