#include "Cell.h"

#include <QByteArray>
#include <QString>
#include <cstring>

namespace ox::format {

QVariant Cell::toVariant() const
{
    switch (kind) {
    case Integer:
        return QVariant(qlonglong(integer));
    case Real:
        return QVariant(real);
    case Text:
        return QVariant(QString::fromUtf8(bytes));
    case Blob:
        return QVariant(bytes.toByteArray());
    case Null:
        break;
    }
    return QVariant();
}

bool isAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    // Eight bytes at a time: the texts of an export are mostly short and plain.
    quint64 high = 0;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; n > 0; ++p, --n)
        high |= quint8(*p);
    return (high & 0x8080808080808080ULL) == 0;
}

} // namespace ox::format
