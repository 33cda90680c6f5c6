#pragma once
// Text in code page 1252, the 8-bit code page of the dBASE tables and Excel 5.0 workbooks the
// program writes. Characters the code page lacks become "?" and are counted, so that a writer can
// tell the user instead of changing data silently.
#include <QByteArray>
#include <QString>

namespace ox::format {

// Appends the text in code page 1252; returns the number of characters replaced by "?".
int appendCp1252(QByteArray &out, QStringView text);
inline QByteArray toCp1252(QStringView text, int *replaced = nullptr)
{
    QByteArray out;
    out.reserve(text.size());
    const int n = appendCp1252(out, text);
    if (replaced)
        *replaced = n;
    return out;
}
QString fromCp1252(const QByteArray &bytes);

} // namespace ox::format
