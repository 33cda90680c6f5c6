#include "DbfWriter.h"

#include "platform/core/SafeFile.h"

#include "platform/format/Cp1252.h"
#include "platform/format/FixedDecimals.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace dbase {

namespace {

constexpr int kMaxText = 254;
constexpr int kNumberWidth = 20;
constexpr int kNumberDecimals = 10;
constexpr int kIntegerWidth = 11;
constexpr qsizetype kFlushAt = 1 << 20;

QString baseFieldName(const QString &column)
{
    QString name;
    for (QChar c : column) {
        const bool plain = (c.unicode() < 0x80) && (c.isLetterOrNumber() || c == QLatin1Char('_'));
        name.append(plain ? c.toUpper() : QLatin1Char('_'));
    }
    if (name.isEmpty() || !name.front().isLetter())
        name.prepend(QStringLiteral("F"));
    return name.left(10);
}

void putLe16(char *p, unsigned v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

void putLe32(char *p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

QStringList dbfFieldNames(const QStringList &columnNames)
{
    QStringList names;
    QSet<QString> taken;
    for (const QString &column : columnNames) {
        const QString base = baseFieldName(column);
        QString name = base;
        for (int n = 2; taken.contains(name); ++n) {
            const QString suffix = QStringLiteral("_") + QString::number(n);
            name = base.left(10 - suffix.size()) + suffix;
        }
        taken.insert(name);
        names.append(name);
    }
    return names;
}

bool DbfNotes::any() const
{
    for (qint64 n : cutTexts)
        if (n)
            return true;
    for (qint64 n : replacedChars)
        if (n)
            return true;
    return false;
}

struct DbfWriter::Impl {
    explicit Impl(const QString &path) : file(path) {}
    ox::SafeFile file;
    DbfFlavor flavor;
    std::vector<DbfColumn> columns;
    std::vector<DbfField> fields;
    DbfNotes notes;
    QByteArray buffer;
    qint64 rows = 0;
    int recordLength = 1;

    // Room for `n` more bytes at the end of the buffer, to be filled by the caller: fields go in
    // this way rather than by appends, a table takes millions of them.
    char *room(qsizetype n)
    {
        const qsizetype at = buffer.size();
        if (buffer.capacity() - at < n)
            buffer.reserve(std::max(2 * at, at + n));
        buffer.resize(at + n);
        return buffer.data() + at;
    }

    void flush()
    {
        if (buffer.isEmpty())
            return;
        if (!file.write(buffer))
            throw DbfError(QStringLiteral("Could not write '%1': %2").arg(file.fileName(), file.errorString()));
        buffer.resize(0); // keeps the allocation for the next records
    }

    QByteArray header() const
    {
        const int headerLength = 32 + 32 * int(fields.size()) + 1;
        QByteArray h(headerLength, '\0');
        char *p = h.data();
        p[0] = 0x03; // a table without memo file, for both dBASE IV and FoxPro 2.x
        const QDate today = QDate::currentDate();
        p[1] = char(today.year() - 1900);
        p[2] = char(today.month());
        p[3] = char(today.day());
        putLe32(p + 4, quint32(rows));
        putLe16(p + 8, unsigned(headerLength));
        putLe16(p + 10, unsigned(recordLength));
        // Language driver / code page mark: Windows ANSI (1252).
        p[29] = flavor == DbfFlavor::FoxPro26 ? char(0x03) : char(0x57);
        int offset = 1;
        for (size_t i = 0; i < fields.size(); ++i) {
            char *f = p + 32 + 32 * int(i);
            std::memcpy(f, fields[i].name.constData(), size_t(fields[i].name.size()));
            f[11] = fields[i].type;
            if (flavor == DbfFlavor::FoxPro26)
                putLe32(f + 12, quint32(offset)); // FoxPro keeps each field's place in the record
            f[16] = char(fields[i].length);
            f[17] = char(fields[i].decimals);
            offset += fields[i].length;
        }
        p[headerLength - 1] = 0x0D;
        return h;
    }

    void appendNumber(double x, const DbfField &field, int column)
    {
        char text[64];
        int length = 0;
        if (std::isfinite(x)) {
            for (int decimals = field.decimals; decimals >= 0; --decimals) {
                length = int(ox::format::fixedDecimals(text, text + sizeof text, x, decimals) - text);
                if (length <= field.length)
                    break;
            }
            if (length > field.length)
                throw DbfError(QStringLiteral("The value %1 of the column '%2' in row %3 is too large for a dBASE number field.")
                                   .arg(x).arg(columns[size_t(column)].name).arg(rows + 1));
        }
        char *p = room(field.length);
        std::memset(p, ' ', size_t(field.length - length));
        std::memcpy(p + field.length - length, text, size_t(length));
    }

    // Plain ASCII text: the same bytes in code page 1252.
    void appendAscii(QByteArrayView text, const DbfField &field, int column)
    {
        const qsizetype kept = std::min<qsizetype>(text.size(), field.length);
        if (kept < text.size())
            ++notes.cutTexts[size_t(column)];
        char *p = room(field.length);
        if (kept)
            std::memcpy(p, text.data(), size_t(kept));
        std::memset(p + kept, ' ', size_t(field.length - kept));
    }

    void appendText(const QVariant &v, const DbfField &field, int column)
    {
        const qsizetype start = buffer.size();
        if (v.userType() == QMetaType::QString) {
            QStringView s(*static_cast<const QString *>(v.constData()));
            notes.replacedChars[size_t(column)] += ox::format::appendCp1252(buffer, s);
        } else {
            notes.replacedChars[size_t(column)] += ox::format::appendCp1252(buffer, v.toString());
        }
        const qsizetype written = buffer.size() - start;
        if (written > field.length) {
            buffer.truncate(start + field.length);
            ++notes.cutTexts[size_t(column)];
        } else {
            buffer.append(field.length - written, ' ');
        }
    }

    // One field of a record; an invalid QVariant is Null.
    void appendValue(const QVariant &v, const DbfField &field, int column)
    {
        const bool null = !v.isValid() || v.isNull();
        if (null) {
            // Blanks, also in a logical field: readers take them as no value ("?" reads as false).
            buffer.append(field.length, ' ');
            return;
        }
        switch (field.type) {
        case 'C':
            appendText(v, field, column);
            break;
        case 'N':
            appendNumber(v.toDouble(), field, column);
            break;
        case 'L':
            buffer.append(v.toDouble() != 0 || v.toString().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ? 'T' : 'F');
            break;
        case 'D': {
            const QDate date = v.toDate();
            if (date.isValid())
                buffer.append(date.toString(QStringLiteral("yyyyMMdd")).toLatin1());
            else
                buffer.append(8, ' ');
            break;
        }
        }
    }

    // The same field from a cell: numbers and plain text as stored, the rest as its value.
    void appendCell(const ox::format::Cell &cell, const DbfField &field, int column)
    {
        using ox::format::Cell;
        if (cell.kind == Cell::Null) {
            std::memset(room(field.length), ' ', size_t(field.length));
        } else if (cell.isNumber() && field.type == 'N') {
            appendNumber(cell.number(), field, column);
        } else if (cell.isNumber() && field.type == 'L') {
            buffer.append(cell.number() != 0 ? 'T' : 'F');
        } else if (cell.kind == Cell::Text && field.type == 'C' && ox::format::isAscii(cell.bytes)) {
            appendAscii(cell.bytes, field, column);
        } else {
            appendValue(cell.toVariant(), field, column);
        }
    }

    void endRecord()
    {
        ++rows;
        if (buffer.size() >= kFlushAt)
            flush();
    }
};

DbfWriter::DbfWriter(const QString &path, DbfFlavor flavor, const std::vector<DbfColumn> &columns)
    : d(std::make_unique<Impl>(path))
{
    d->flavor = flavor;
    d->columns = columns;
    if (columns.empty() || columns.size() > 255)
        throw DbfError(QStringLiteral("A dBASE table holds 1 to 255 columns; this one has %1.").arg(columns.size()));
    QStringList names;
    for (const DbfColumn &c : columns)
        names.append(c.name);
    names = dbfFieldNames(names);
    for (size_t i = 0; i < columns.size(); ++i) {
        DbfField f;
        f.name = names[int(i)].toLatin1();
        switch (columns[i].kind) {
        case DbfColumn::Text:
            f.type = 'C';
            f.length = std::clamp(columns[i].width, 1, kMaxText);
            break;
        case DbfColumn::Integer:
            f.type = 'N';
            f.length = kIntegerWidth;
            break;
        case DbfColumn::Number:
            f.type = 'N';
            f.length = kNumberWidth;
            f.decimals = kNumberDecimals;
            break;
        case DbfColumn::Logical:
            f.type = 'L';
            f.length = 1;
            break;
        case DbfColumn::Date:
            f.type = 'D';
            f.length = 8;
            break;
        }
        d->recordLength += f.length;
        d->fields.push_back(f);
    }
    d->notes.cutTexts.assign(columns.size(), 0);
    d->notes.replacedChars.assign(columns.size(), 0);
    if (!d->file.open())
        throw DbfError(QStringLiteral("Could not create '%1': %2").arg(path, d->file.errorString()));
    d->buffer = d->header();
}

DbfWriter::~DbfWriter() = default; // without commit() the new file is dropped

const std::vector<DbfField> &DbfWriter::fields() const { return d->fields; }
qint64 DbfWriter::rowCount() const { return d->rows; }
const DbfNotes &DbfWriter::notes() const { return d->notes; }

void DbfWriter::addRow(const QVariantList &values)
{
    d->buffer.append(' '); // not deleted
    const int n = int(d->fields.size());
    for (int i = 0; i < n; ++i)
        d->appendValue(i < values.size() ? values[i] : QVariant(), d->fields[size_t(i)], i);
    d->endRecord();
}

void DbfWriter::addRow(std::span<const ox::format::Cell> cells)
{
    d->buffer.append(' '); // not deleted
    const int n = int(d->fields.size());
    for (int i = 0; i < n; ++i)
        d->appendCell(size_t(i) < cells.size() ? cells[size_t(i)] : ox::format::Cell(), d->fields[size_t(i)], i);
    d->endRecord();
}

void DbfWriter::commit()
{
    d->buffer.append(char(0x1A));
    d->flush();
    // The record count is known only now.
    char count[4];
    putLe32(count, quint32(d->rows));
    if (!d->file.writeAt(4, count, 4))
        throw DbfError(QStringLiteral("Could not write '%1': %2").arg(d->file.fileName(), d->file.errorString()));
    if (!d->file.commit())
        throw DbfError(QStringLiteral("Could not write '%1': %2").arg(d->file.fileName(), d->file.errorString()));
}

} // namespace dbase
