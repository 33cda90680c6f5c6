#include "ReportFormat.h"

#include "platform/format/NumberFormat.h"

#include <QLocale>
#include <cmath>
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

QString fmtFixed(double v, int decimals)
{
    static const QString patterns[] = {QStringLiteral("#,##0"), QStringLiteral("#,##0.0"), QStringLiteral("#,##0.00"),
                                       QStringLiteral("#,##0.000"), QStringLiteral("#,##0.0000")};
    if (decimals >= 0 && decimals <= 4)
        return ox::format::formatNumber(v, patterns[decimals]);
    return ox::format::formatNumber(v, QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')));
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

} // namespace report
