#include "DbfTestWriter.h"

#include <QDate>
#include <QFile>
#include <stdexcept>

namespace oxtest {

void DbfTable::add(const std::vector<std::pair<QString, QVariant>> &values)
{
    std::vector<QVariant> row(columns.size());
    for (const auto &[name, value] : values) {
        bool found = false;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                row[i] = value;
                found = true;
            }
        if (!found)
            throw std::logic_error("DbfTable::add: unknown column " + name.toStdString());
    }
    rows.push_back(row);
}

namespace {

void put16(QByteArray &b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}

void put32(QByteArray &b, int at, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray cell(const DbfColumn &c, const QVariant &v)
{
    QByteArray out(c.length, ' ');
    if (!v.isValid() || v.isNull())
        return out;
    QByteArray text;
    switch (c.type) {
    case 'C':
        text = v.toString().toLatin1();
        return text.leftJustified(c.length, ' ', true);
    case 'N':
    case 'F':
        if (v.typeId() == QMetaType::QString)
            text = v.toString().toLatin1(); // a raw text, for rows that hold no number
        else
            text = QByteArray::number(v.toDouble(), 'f', c.decimals);
        return text.rightJustified(c.length, ' ', true);
    case 'L':
        if (v.typeId() == QMetaType::QString)
            return v.toString().toLatin1().left(1);
        return v.toBool() ? "T" : "F";
    case 'D':
        return v.toDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    return out;
}

} // namespace

QByteArray dbfBytes(const DbfTable &t)
{
    const int headerLength = 32 + 32 * int(t.columns.size()) + 1;
    int recordLength = 1;
    for (const DbfColumn &c : t.columns)
        recordLength += c.length;
    QByteArray b(headerLength, '\0');
    b[0] = 0x03;
    b[1] = char(99); // last update 1999-12-31: fixed, so the files do not change when rewritten
    b[2] = 12;
    b[3] = 31;
    put32(b, 4, quint32(t.rows.size()));
    put16(b, 8, headerLength);
    put16(b, 10, recordLength);
    b[29] = 0x03; // code page 1252
    int at = 32;
    for (const DbfColumn &c : t.columns) {
        const QByteArray name = c.name.toLatin1().left(10);
        for (int i = 0; i < name.size(); ++i)
            b[at + i] = name[i];
        b[at + 11] = c.type;
        b[at + 16] = char(c.length);
        b[at + 17] = char(c.decimals);
        at += 32;
    }
    b[at] = '\r';
    for (size_t r = 0; r < t.rows.size(); ++r) {
        bool deleted = false;
        for (int d : t.deletedRows)
            deleted = deleted || d == int(r);
        b.append(deleted ? '*' : ' ');
        for (size_t i = 0; i < t.columns.size(); ++i)
            b.append(cell(t.columns[i], i < t.rows[r].size() ? t.rows[r][i] : QVariant()));
    }
    b.append(char(0x1A));
    return b;
}

void writeDbf(const QString &path, const DbfTable &table)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(dbfBytes(table));
}

} // namespace oxtest
