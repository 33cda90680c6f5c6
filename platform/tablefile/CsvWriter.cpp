#include "CsvWriter.h"

#include <charconv>
#include <cmath>

namespace tablefile {

namespace {

constexpr qsizetype kFlushAt = 1 << 20;

void appendQuoted(QByteArray &out, const QString &text)
{
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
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
        out.append(value.toDouble() != 0 ? "True" : "False");
        return;
    case ValueKind::Integer:
    case ValueKind::Number: {
        const double x = value.toDouble();
        if (!std::isfinite(x))
            return;
        char text[400];
        // The shortest plain decimal that reads back as the same number (no exponent).
        auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
        out.append(text, r.ptr - text);
        return;
    }
    }
}

CsvWriter::CsvWriter(const QString &path, const std::vector<TableColumn> &columns) : m_columns(columns)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly))
        throw TableFileError(QStringLiteral("Could not create '%1': %2").arg(path, m_file.errorString()));
    for (size_t i = 0; i < columns.size(); ++i) {
        if (i)
            m_buffer.append(',');
        appendQuoted(m_buffer, columns[i].name);
    }
    m_buffer.append("\r\n");
}

CsvWriter::~CsvWriter()
{
    if (!m_committed)
        m_file.cancelWriting();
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

void CsvWriter::flush()
{
    if (m_file.write(m_buffer) != m_buffer.size())
        throw TableFileError(QStringLiteral("Could not write '%1': %2").arg(m_file.fileName(), m_file.errorString()));
    m_buffer.clear();
}

void CsvWriter::commit()
{
    flush();
    if (!m_file.commit())
        throw TableFileError(QStringLiteral("Could not write '%1': %2").arg(m_file.fileName(), m_file.errorString()));
    m_committed = true;
}

} // namespace tablefile
