#include "DbfReader.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <unistd.h>

namespace dbase {
namespace {

// The earlier version's tables are small; anything beyond this is not one of its files, and
// reading it whole would only exhaust memory.
constexpr qint64 kMaxFileSize = qint64(1) << 30;
constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;

// Code page 1252: Latin-1 but for 0x80..0x9F.
const char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QString fromCp1252(const char *p, int n)
{
    QString s(n, Qt::Uninitialized);
    QChar *out = s.data();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        out[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return s;
}

quint32 le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

quint16 le16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint16(u[0] | u[1] << 8);
}

// Memory the system can give this process now without swapping: MemAvailable from the kernel,
// or the free pages where that is not told. Negative when unknown.
qint64 availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : meminfo.readAll().split('\n'))
            if (line.startsWith("MemAvailable:")) {
                bool ok = false;
                const qint64 kb = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
                if (ok)
                    return kb * 1024;
            }
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : -1;
}

// What reading a file and walking its records costs: its bytes, and about as much again for the
// record lists and look-ups an import builds over them.
qint64 memoryToRead(qint64 fileSize) { return 2 * fileSize; }

bool isPad(char c) { return c == ' ' || c == '\0'; }

// The field's bytes without trailing padding; `begin` moves past leading blanks when asked.
void trimBytes(const char *&begin, int &n, bool leading)
{
    while (n > 0 && isPad(begin[n - 1]))
        --n;
    if (leading)
        while (n > 0 && isPad(*begin)) {
            ++begin;
            --n;
        }
}

} // namespace

void DbfReader::corrupt(const QString &why) const
{
    throw db::DbError(ErrNotDbaseTable,
                      QStringLiteral("'%1' is not a readable dBASE table: %2.").arg(QFileInfo(m_path).fileName(), why));
}

DbfReader::DbfReader(const QString &path) : m_path(path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw db::DbError(db::ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
    if (info.size() > kMaxFileSize)
        corrupt(QStringLiteral("the file is too large"));
    const qint64 available = availableMemory();
    if (available >= 0 && memoryToRead(info.size()) > available)
        throw db::DbError(ErrOutOfMemory,
                          QStringLiteral("'%1' is too large to read on this computer: it needs about %2 MB of memory "
                                         "and %3 MB are free.  Close other programs and try again.")
                              .arg(info.fileName())
                              .arg(memoryToRead(info.size()) >> 20)
                              .arg(available >> 20));
    if (!file.open(QIODevice::ReadOnly))
        throw db::DbError(db::ErrGeneral, QStringLiteral("Could not open '%1': %2").arg(path, file.errorString()));
    m_data = file.readAll();
    parse();
}

DbfReader::DbfReader(const QByteArray &bytes, const QString &name) : m_path(name), m_data(bytes) { parse(); }

void DbfReader::parse()
{
    if (m_data.size() < kHeaderSize + 1)
        corrupt(QStringLiteral("the file is too short for a header"));

    const char *h = m_data.constData();
    const quint32 count = le32(h + 4);
    m_headerLength = le16(h + 8);
    m_recordLength = le16(h + 10);
    if (m_headerLength < kHeaderSize + 1 || m_headerLength > m_data.size())
        corrupt(QStringLiteral("the header length is wrong"));
    if (m_recordLength < 1)
        corrupt(QStringLiteral("the record length is zero"));

    // Field descriptors run from byte 32 to the 0x0D terminator, within the header.
    int at = kHeaderSize;
    int offset = 1; // after the deletion flag
    while (true) {
        if (at >= m_headerLength)
            corrupt(QStringLiteral("the field list has no end"));
        if (h[at] == '\r')
            break;
        if (at + kDescriptorSize > m_headerLength)
            corrupt(QStringLiteral("a field description is cut off"));
        const char *d = h + at;
        int nameLength = 0;
        while (nameLength < 11 && d[nameLength] != '\0')
            ++nameLength;
        DbfField f;
        f.name = fromCp1252(d, nameLength).trimmed();
        f.type = static_cast<char>(QChar::toUpper(static_cast<unsigned char>(d[11])));
        f.length = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        // FoxPro keeps character fields longer than 255 in the decimals byte.
        if (f.type == 'C') {
            f.length += f.decimals * 256;
            f.decimals = 0;
        }
        if (f.name.isEmpty())
            corrupt(QStringLiteral("a field has no name"));
        if (f.length < 1)
            corrupt(QStringLiteral("field %1 has no length").arg(f.name));
        f.offset = offset;
        offset += f.length;
        m_fields.push_back(f);
        at += kDescriptorSize;
    }
    if (m_fields.empty())
        corrupt(QStringLiteral("it has no fields"));
    if (offset > m_recordLength)
        corrupt(QStringLiteral("the fields are longer than the record"));

    const qint64 available = (qint64(m_data.size()) - m_headerLength) / m_recordLength;
    if (qint64(count) > available)
        corrupt(QStringLiteral("the file is truncated (%1 records announced, %2 present)").arg(count).arg(available));
    m_recordCount = int(count);
}

int DbfReader::fieldIndex(const QString &name) const
{
    for (int i = 0; i < int(m_fields.size()); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DbfReader::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw db::DbError(db::ErrItemNotFound, QStringLiteral("Item not found in this collection: the field '%1' is "
                                                              "missing from '%2'.")
                                                   .arg(name, QFileInfo(m_path).fileName()));
    return i;
}

bool DbfReader::next()
{
    while (m_next < m_recordCount) {
        const int i = m_next++;
        if (*record(i) != '*') {
            m_current = i;
            return true;
        }
    }
    m_current = -1;
    return false;
}

QVariant DbfReader::value(int field) const
{
    if (m_current < 0)
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
    return valueAt(m_current, field);
}

void DbfReader::checkRecord(int record) const
{
    if (record < 0 || record >= m_recordCount)
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
}

bool DbfReader::isDeleted(int i) const
{
    checkRecord(i);
    return *record(i) == '*';
}

QVariant DbfReader::valueAt(int recordNo, int field) const
{
    checkRecord(recordNo);
    if (field < 0 || field >= int(m_fields.size()))
        throw db::DbError(db::ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    const DbfField &f = m_fields[field];
    const char *p = record(recordNo) + f.offset;
    int n = f.length;
    switch (f.type) {
    case 'C': {
        trimBytes(p, n, false);
        // A field of blanks is no value at all.
        int k = 0;
        while (k < n && isPad(p[k]))
            ++k;
        if (k == n)
            return QVariant();
        return QVariant(fromCp1252(p, n));
    }
    case 'N':
    case 'F': {
        trimBytes(p, n, true);
        if (n == 0)
            return QVariant();
        const QByteArray text(p, n);
        bool ok = false;
        if (f.decimals == 0 && !text.contains('.') && !text.contains('e') && !text.contains('E')) {
            const qlonglong v = text.toLongLong(&ok);
            if (ok)
                return QVariant(v);
        }
        const double d = text.toDouble(&ok);
        // dBASE writes asterisks for a number too wide for its field: no usable value.
        if (!ok && text.count('*') == text.size())
            return QVariant();
        // "nan" and "inf" read as doubles, but no quantity is either.
        if (!ok || !std::isfinite(d))
            throw db::DbError(db::ErrTypeMismatch, QStringLiteral("Field %1 of record %2 in '%3' holds '%4', which is "
                                                                  "not a number.")
                                                       .arg(f.name)
                                                       .arg(recordNo + 1)
                                                       .arg(QFileInfo(m_path).fileName(), fromCp1252(p, n)));
        return QVariant(d);
    }
    case 'D': {
        trimBytes(p, n, true);
        if (n == 0)
            return QVariant();
        const QDate d = QDate::fromString(QString::fromLatin1(p, n), QStringLiteral("yyyyMMdd"));
        if (!d.isValid())
            throw db::DbError(db::ErrTypeMismatch, QStringLiteral("Field %1 of record %2 in '%3' is not a date.")
                                                       .arg(f.name)
                                                       .arg(recordNo + 1)
                                                       .arg(QFileInfo(m_path).fileName()));
        return QVariant(d);
    }
    case 'L':
        switch (*p) {
        case 'T': case 't': case 'Y': case 'y':
            return QVariant(true);
        case 'F': case 'f': case 'N': case 'n':
            return QVariant(false);
        default:
            return QVariant(); // '?' or blank: not set
        }
    case 'I':
        if (n != 4)
            return QVariant();
        return QVariant(qlonglong(qint32(le32(p))));
    default:
        // Memo, binary and other kinds the earlier version's tables do not use.
        return QVariant();
    }
}

} // namespace dbase
