#pragma once
// One value of a table row as the file writers take it: typed as the database stores it, with
// text as UTF-8 bytes read in place. The bytes are not owned: they stay valid only while the row
// is being written, so a long export builds no string per cell.
#include <QByteArrayView>
#include <QVariant>

namespace ox::format {

struct Cell {
    enum Kind : quint8 { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArrayView bytes; // Text (UTF-8) or Blob

    bool isNumber() const { return kind == Integer || kind == Real; }
    double number() const { return kind == Integer ? double(integer) : real; } // isNumber() only
    // The same value as a QVariant: a number as qlonglong or double, a text as QString, a blob as
    // QByteArray. Writers take this path for the cases their plain path does not cover, so that
    // both paths write the same bytes.
    QVariant toVariant() const;
};

// True when every byte is below 0x80: such UTF-8 text is the same bytes in code page 1252 and
// in UTF-8 read back and written again.
bool isAscii(QByteArrayView bytes);

} // namespace ox::format
