#include "CsvWriter.h"

#include <charconv>
#include <cmath>

namespace tablefile {

namespace {

constexpr qsizetype kFlushAt = 1 << 20;

void appendQuoted(QByteArray &out, QByteArrayView utf8)
{
    out.append('"');
    // Runs between quotes go in whole; each quote is doubled.
    for (qsizetype at = 0;;) {
        const qsizetype quote = utf8.indexOf('"', at);
        if (quote < 0) {
            out.append(utf8.sliced(at));
            break;
        }
        out.append(utf8.sliced(at, quote + 1 - at));
        out.append('"');
        at = quote + 1;
    }
    out.append('"');
}

void appendQuoted(QByteArray &out, const QString &text) { appendQuoted(out, QByteArrayView(text.toUtf8())); }

void appendNumber(QByteArray &out, double x, ValueKind kind)
{
    if (kind == ValueKind::Boolean) {
        out.append(x != 0 ? "True" : "False");
        return;
    }
    if (!std::isfinite(x))
        return;
    char text[400];
    // Rounded to 15 significant digits, then the shortest plain decimal of that (no exponent).
    auto rounded = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 15);
    std::from_chars(text, rounded.ptr, x);
    auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
    out.append(text, r.ptr - text);
}

} // namespace

void appendCsvField(QByteArray &out, const QVariant &value, ValueKind kind)
{
    if (!value.isValid() || value.isNull())
        return;
    switch (kind) {
    case ValueKind::Text:
        appendQuoted(out, value.toString());
        return;
    case ValueKind::Boolean:
    case ValueKind::Integer:
    case ValueKind::Number:
        appendNumber(out, value.toDouble(), kind);
        return;
    }
}

void appendCsvField(QByteArray &out, const ox::format::Cell &cell, ValueKind kind)
{
    using ox::format::Cell;
    // The common cases straight from the stored value; the others as the value would be written.
    if (cell.kind == Cell::Null)
        return;
    if (cell.isNumber() && kind != ValueKind::Text) {
        appendNumber(out, cell.number(), kind);
        return;
    }
    if (cell.kind == Cell::Text && kind == ValueKind::Text && ox::format::isAscii(cell.bytes)) {
        appendQuoted(out, cell.bytes);
        return;
    }
    appendCsvField(out, cell.toVariant(), kind);
}

CsvWriter::CsvWriter(const QString &path, const std::vector<TableColumn> &columns) : m_file(path), m_columns(columns)
{
    if (!m_file.open())
        throw TableFileError(QStringLiteral("Could not create '%1': %2").arg(path, m_file.errorString()));
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            m_buffer.append(',');
        appendQuoted(m_buffer, columns[i].name);
    }
    m_buffer.append("\r\n");
}

void CsvWriter::addRow(const QVariantList &values)
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (i)
            m_buffer.append(',');
        if (qsizetype(i) < values.size())
            appendCsvField(m_buffer, values[qsizetype(i)], m_columns[i].kind);
    }
    m_buffer.append("\r\n");
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void CsvWriter::addRow(std::span<const ox::format::Cell> cells)
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (i)
            m_buffer.append(',');
        if (i < cells.size())
            appendCsvField(m_buffer, cells[i], m_columns[i].kind);
    }
    m_buffer.append("\r\n");
    if (m_buffer.size() >= kFlushAt)
        flush();
}

void CsvWriter::flush()
{
    if (!m_file.write(m_buffer))
        throw TableFileError(QStringLiteral("Could not write '%1': %2").arg(m_file.fileName(), m_file.errorString()));
    m_buffer.resize(0); // keeps the allocation for the next rows
}

void CsvWriter::commit()
{
    flush();
    if (!m_file.commit())
        throw TableFileError(QStringLiteral("Could not write '%1': %2").arg(m_file.fileName(), m_file.errorString()));
}

} // namespace tablefile
