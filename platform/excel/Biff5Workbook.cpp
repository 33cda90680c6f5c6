#include "Biff5Workbook.h"

#include "platform/core/SafeFile.h"
#include "platform/format/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-utils.h>

namespace excel {

namespace {

// The workbook stream of Excel 5.0, and the stream that marks a workbook as made by this program.
constexpr const char *kBookStream = "Book";
constexpr const char *kMarkStream = "OxtalExport";
constexpr const char *kMarkText = "Oxtal table export 1\n";

enum Record : quint16 {
    rEOF = 0x000A,
    rCodePage = 0x0042,
    rWindow1 = 0x003D,
    rFont = 0x0031,
    rBoundSheet = 0x0085,
    rXF = 0x00E0,
    rStyle = 0x0293,
    rBOF = 0x0809,
    rDimensions = 0x0200,
    rNumber = 0x0203,
    rLabel = 0x0204,
    rBoolErr = 0x0205,
    rWindow2 = 0x023E,
};

constexpr quint16 kCellXf = 15;
constexpr qsizetype kSheetHead = 4 + 8 + 4 + 10; // BOF and DIMENSIONS records
constexpr int kMaxCellText = 255;
constexpr int kDataRowsPerSheet = kMaxSheetRows - 1; // the first row holds the column names

void ensureGsf()
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

void le16(QByteArray &out, unsigned v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put16(char *p, unsigned v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

void le32(QByteArray &out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void header(QByteArray &out, quint16 type, int length)
{
    le16(out, type);
    le16(out, unsigned(length));
}

void record(QByteArray &out, quint16 type, const QByteArray &data)
{
    header(out, type, int(data.size()));
    out.append(data);
}

quint16 rd16(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 rd32(const char *p) { return quint32(rd16(p)) | (quint32(rd16(p + 2)) << 16); }

QByteArray bof(quint16 kind)
{
    QByteArray d;
    le16(d, 0x0500); // BIFF5
    le16(d, kind);   // 5 workbook globals, 0x10 worksheet
    le16(d, 0x0DBB);
    le16(d, 0x07CC);
    return d;
}

QByteArray font()
{
    QByteArray d;
    le16(d, 200);    // 10 points
    le16(d, 0);      // plain
    le16(d, 0x7FFF); // automatic colour
    le16(d, 400);    // normal weight
    le16(d, 0);
    d.append(char(0));
    d.append(char(0));
    d.append(char(0));
    d.append(char(0));
    const QByteArray name("Arial");
    d.append(char(name.size()));
    d.append(name);
    return d;
}

QByteArray xf(bool style)
{
    QByteArray d;
    le16(d, 0);                        // font
    le16(d, 0);                        // General
    le16(d, style ? 0xFFF5 : 0x0001);  // style XF / cell XF with parent 0, locked
    le16(d, 0x0020);                   // bottom aligned
    le16(d, 0x20C0);                   // automatic pattern colours
    le16(d, 0);
    le16(d, 0);
    le16(d, 0);
    return d;
}

QByteArray window2(bool selected)
{
    QByteArray d;
    le16(d, selected ? 0x06B6 : 0x00B6); // grid, headers, zeros, outline; the first sheet selected
    le16(d, 0);
    le16(d, 0);
    le32(d, 0);
    return d;
}



struct Sheet {
    QString name;
    std::vector<QByteArray> parts; // BOF to EOF, in pieces that follow one another
    qsizetype size() const
    {
        qsizetype n = 0;
        for (const QByteArray &p : parts)
            n += p.size();
        return n;
    }
};

// A sheet is built in pieces of this size: a growing single block would be copied over and
// over, and a long table fills tens of megabytes.
constexpr qsizetype kPartSize = qsizetype(1) << 20;

} // namespace

QString sheetNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("A worksheet name cannot be empty.");
    if (name.size() > kMaxSheetName)
        return QStringLiteral("A worksheet name holds at most %1 characters; '%2' has %3.")
            .arg(kMaxSheetName).arg(name).arg(name.size());
    for (QChar c : name) {
        if (QStringLiteral(":\\/?*[]").contains(c))
            return QStringLiteral("A worksheet name cannot hold any of the characters : \\ / ? * [ ]");
    }
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("A worksheet name cannot begin or end with an apostrophe.");
    int replaced = 0;
    ox::format::toCp1252(name, &replaced);
    if (replaced)
        return QStringLiteral("A worksheet name of an Excel 5.0 workbook can hold only Western European letters.");
    return QString();
}

QStringList sheetNamesFor(const QString &name, qint64 rows)
{
    QStringList names{name};
    const qint64 sheets = std::max<qint64>(1, (rows + kDataRowsPerSheet - 1) / kDataRowsPerSheet);
    for (qint64 i = 2; i <= sheets; ++i) {
        const QString suffix = QStringLiteral(" (%1)").arg(i);
        names.append(name.left(kMaxSheetName - suffix.size()) + suffix);
    }
    return names;
}

struct Biff5Workbook::Impl {
    QString path;
    std::vector<Sheet> sheets;
    SheetNotes notes;

    // the table being added
    std::vector<SheetColumn> columns;
    QStringList tableSheetNames;
    int sheetIndex = -1;
    int row = 0;
    int lastColumn = 0;
    std::vector<QByteArray> cells; // the sheet being written (see Sheet::parts)
    bool open = false;

    void read()
    {
        GError *err = nullptr;
        GsfInput *input = gsf_input_stdio_new(QFile::encodeName(path).constData(), &err);
        const QString refused = QStringLiteral(
            "'%1' is not an Excel 5.0 workbook made by this program's export. Worksheets are added only to "
            "such workbooks, so that no other file is damaged: choose a new file name.").arg(path);
        if (!input) {
            const QString why = err ? QString::fromUtf8(err->message) : QString();
            if (err)
                g_error_free(err);
            throw ExcelError(QStringLiteral("Could not open '%1': %2").arg(path, why));
        }
        GsfInfile *ole = gsf_infile_msole_new(input, &err);
        g_object_unref(input);
        if (!ole) {
            if (err)
                g_error_free(err);
            throw ExcelError(refused);
        }
        GsfInput *mark = gsf_infile_child_by_name(ole, kMarkStream);
        GsfInput *book = gsf_infile_child_by_name(ole, kBookStream);
        QByteArray bytes;
        bool ours = mark && book;
        if (ours) {
            const gsf_off_t size = gsf_input_size(book);
            bytes.resize(qsizetype(size));
            if (size > 0 && !gsf_input_read(book, size_t(size), reinterpret_cast<guint8 *>(bytes.data())))
                ours = false;
        }
        if (mark)
            g_object_unref(mark);
        if (book)
            g_object_unref(book);
        g_object_unref(ole);
        if (!ours || !parse(bytes))
            throw ExcelError(refused);
    }

    // Reads the sheet list of a workbook stream of ours; false when it is not as we write it.
    bool parse(const QByteArray &bytes)
    {
        const char *p = bytes.constData();
        const qsizetype n = bytes.size();
        std::vector<std::pair<QString, quint32>> bound;
        qsizetype pos = 0;
        bool first = true;
        while (true) {
            if (pos + 4 > n)
                return false;
            const quint16 type = rd16(p + pos);
            const quint16 len = rd16(p + pos + 2);
            if (pos + 4 + len > n)
                return false;
            const char *data = p + pos + 4;
            if (first && (type != rBOF || len < 4 || rd16(data) != 0x0500 || rd16(data + 2) != 0x0005))
                return false;
            first = false;
            if (type == rBoundSheet) {
                if (len < 7 || 7 + quint8(data[6]) > len)
                    return false;
                bound.emplace_back(ox::format::fromCp1252(QByteArray(data + 7, quint8(data[6]))), rd32(data));
            }
            pos += 4 + len;
            if (type == rEOF)
                break;
        }
        for (const auto &[name, offset] : bound) {
            qsizetype at = offset;
            if (at + 4 > n || rd16(p + at) != rBOF)
                return false;
            while (true) {
                if (at + 4 > n)
                    return false;
                const quint16 type = rd16(p + at);
                const quint16 len = rd16(p + at + 2);
                if (at + 4 + len > n)
                    return false;
                at += 4 + len;
                if (type == rEOF)
                    break;
            }
            sheets.push_back({name, {QByteArray(p + offset, at - offset)}});
        }
        return true;
    }

    void startSheet()
    {
        ++sheetIndex;
        row = 0;
        cells.clear();
        cells.emplace_back(kSheetHead, '\0'); // BOF and DIMENSIONS go here when the sheet is done
        cells.back().reserve(kPartSize);
        for (size_t c = 0; c < columns.size(); ++c)
            label(int(c), columns[c].name);
        row = 1;
    }

    void finishSheet()
    {
        // The cells were written after room for the sheet's first records (see startSheet).
        QByteArray head;
        record(head, rBOF, bof(0x0010));
        QByteArray dim;
        le16(dim, 0);
        le16(dim, unsigned(row));
        le16(dim, 0);
        le16(dim, unsigned(columns.size()));
        le16(dim, 0);
        record(head, rDimensions, dim);
        Q_ASSERT(head.size() == kSheetHead);
        std::memcpy(cells.front().data(), head.constData(), size_t(kSheetHead));
        record(cells.back(), rWindow2, window2(sheets.empty()));
        record(cells.back(), rEOF, QByteArray());
        sheets.push_back({tableSheetNames.value(sheetIndex), std::move(cells)});
        cells.clear();
    }

    // Room for `n` more bytes at the end of the cells, to be filled by the caller (in a new
    // piece when the last one is full). Records go in this way rather than by appends: a sheet
    // takes millions of them.
    char *room(qsizetype n)
    {
        if (cells.back().capacity() - cells.back().size() < n) {
            cells.emplace_back();
            cells.back().reserve(std::max(kPartSize, n));
        }
        QByteArray &part = cells.back();
        const qsizetype at = part.size();
        part.resize(at + n);
        return part.data() + at;
    }

    // A cell record's first 10 bytes (type, length, row, column, format) into `p`.
    void cellHead(char *p, quint16 type, int length, int column) const
    {
        put16(p, type);
        put16(p + 2, unsigned(length));
        put16(p + 4, unsigned(row));
        put16(p + 6, unsigned(column));
        put16(p + 8, kCellXf);
    }

    // A label of code page 1252 bytes, cut to what a cell holds.
    void labelBytes(int column, QByteArrayView bytes)
    {
        if (bytes.size() > kMaxCellText) {
            bytes.truncate(kMaxCellText);
            ++notes.cutTexts;
        }
        char *p = room(12 + bytes.size());
        cellHead(p, rLabel, 8 + int(bytes.size()), column);
        put16(p + 10, unsigned(bytes.size()));
        if (!bytes.isEmpty())
            std::memcpy(p + 12, bytes.data(), size_t(bytes.size()));
    }

    void label(int column, QStringView text)
    {
        QByteArray bytes;
        notes.replacedChars += ox::format::appendCp1252(bytes, text);
        labelBytes(column, bytes);
    }

    void number(int column, double v)
    {
        char *p = room(18);
        cellHead(p, rNumber, 14, column);
        std::memcpy(p + 10, &v, 8); // IEEE 754, little-endian on every machine we build for
    }

    void boolean(int column, bool v)
    {
        char *p = room(12);
        cellHead(p, rBoolErr, 8, column);
        p[10] = char(v ? 1 : 0);
        p[11] = char(0);
    }

    // Starts the next sheet when this one is full.
    void beginRow()
    {
        if (row >= kMaxSheetRows) {
            finishSheet();
            tableSheetNames = sheetNamesFor(tableSheetNames.front(), qint64(sheetIndex + 2) * kDataRowsPerSheet);
            startSheet();
        }
    }

    void addValue(int c, const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            return;
        switch (columns[size_t(c)].kind) {
        case SheetColumn::Number: {
            const double x = v.toDouble();
            if (std::isfinite(x))
                number(c, x);
            break;
        }
        case SheetColumn::Boolean:
            boolean(c, v.toDouble() != 0);
            break;
        case SheetColumn::Text:
            if (v.userType() == QMetaType::QString)
                label(c, *static_cast<const QString *>(v.constData()));
            else
                label(c, v.toString());
            break;
        }
    }

    // The same cell from a stored value: numbers and plain text as they are, the rest as a value.
    void addCell(int c, const ox::format::Cell &cell)
    {
        using ox::format::Cell;
        const SheetColumn::Kind kind = columns[size_t(c)].kind;
        if (cell.kind == Cell::Null)
            return;
        if (cell.isNumber() && kind == SheetColumn::Number) {
            const double x = cell.number();
            if (std::isfinite(x))
                number(c, x);
        } else if (cell.isNumber() && kind == SheetColumn::Boolean) {
            boolean(c, cell.number() != 0);
        } else if (cell.kind == Cell::Text && kind == SheetColumn::Text && ox::format::isAscii(cell.bytes)) {
            labelBytes(c, cell.bytes); // plain ASCII: the same bytes in code page 1252
        } else {
            addValue(c, cell.toVariant());
        }
    }

    QByteArray book() const
    {
        QByteArray g;
        record(g, rBOF, bof(0x0005));
        QByteArray cp;
        le16(cp, 1252);
        record(g, rCodePage, cp);
        QByteArray w1;
        for (unsigned v : {0u, 0u, 0x3A5Cu, 0x23BEu, 0x0038u, 0u, 0u, 1u, 0x0258u})
            le16(w1, v);
        record(g, rWindow1, w1);
        for (int i = 0; i < 5; ++i)
            record(g, rFont, font());
        for (int i = 0; i < 16; ++i)
            record(g, rXF, xf(i < 15));
        QByteArray style;
        le16(style, 0x8000);
        style.append(char(0));
        style.append(char(0xFF));
        record(g, rStyle, style);
        std::vector<QByteArray> names;
        qsizetype size = g.size() + 4; // with the final EOF
        for (const Sheet &s : sheets) {
            names.push_back(ox::format::toCp1252(s.name));
            size += 4 + 7 + names.back().size();
        }
        quint32 offset = quint32(size);
        for (size_t i = 0; i < sheets.size(); ++i) {
            QByteArray b;
            le32(b, offset);
            le16(b, 0); // visible worksheet
            b.append(char(names[i].size()));
            b.append(names[i]);
            record(g, rBoundSheet, b);
            offset += quint32(sheets[i].size());
        }
        record(g, rEOF, QByteArray());
        return g; // the sheets follow, as they are

    }
};

Biff5Workbook::Biff5Workbook(const QString &path) : d(std::make_unique<Impl>())
{
    ensureGsf();
    d->path = path;
    if (QFileInfo::exists(path))
        d->read();
}

Biff5Workbook::~Biff5Workbook() = default;

QStringList Biff5Workbook::sheetNames() const
{
    QStringList names;
    for (const Sheet &s : d->sheets)
        names.append(s.name);
    return names;
}

bool Biff5Workbook::hasSheet(const QString &name) const
{
    for (const Sheet &s : d->sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const SheetNotes &Biff5Workbook::notes() const { return d->notes; }

void Biff5Workbook::beginTable(const QString &name, const std::vector<SheetColumn> &columns)
{
    if (columns.empty() || columns.size() > size_t(kMaxSheetColumns))
        throw ExcelError(QStringLiteral("An Excel 5.0 worksheet holds 1 to 256 columns; this table has %1.").arg(columns.size()));
    const QString problem = sheetNameProblem(name);
    if (!problem.isEmpty())
        throw ExcelError(problem);
    d->columns = columns;
    d->tableSheetNames = QStringList{name};
    d->sheetIndex = -1;
    d->open = true;
    d->startSheet();
}

void Biff5Workbook::addRow(const QVariantList &values)
{
    d->beginRow();
    const int n = int(d->columns.size());
    for (int c = 0; c < n && c < values.size(); ++c)
        d->addValue(c, values[c]);
    ++d->row;
}

void Biff5Workbook::addRow(std::span<const ox::format::Cell> cells)
{
    d->beginRow();
    const int n = int(std::min(d->columns.size(), cells.size()));
    for (int c = 0; c < n; ++c)
        d->addCell(c, cells[size_t(c)]);
    ++d->row;
}

void Biff5Workbook::endTable()
{
    if (!d->open)
        return;
    d->finishSheet();
    d->open = false;
}

void Biff5Workbook::save()
{
    const QByteArray globals = d->book();
    // The compound file is made in memory, then written as a whole beside the path: so the
    // library's own temporary file is never made, and a failure names its cause.
    GsfOutput *out = gsf_output_memory_new();
    GsfOutfile *ole = gsf_outfile_msole_new(out);
    bool ok = ole != nullptr;
    auto writeStream = [&](const char *name, const std::vector<const QByteArray *> &pieces) {
        GsfOutput *child = gsf_outfile_new_child(ole, name, FALSE);
        if (!child)
            return false;
        bool good = true;
        constexpr qsizetype chunk = 1 << 20;
        for (const QByteArray *data : pieces)
            for (qsizetype at = 0; good && at < data->size(); at += chunk)
                good = gsf_output_write(child, size_t(std::min(chunk, data->size() - at)),
                                        reinterpret_cast<const guint8 *>(data->constData() + at));
        good = gsf_output_close(child) && good;
        g_object_unref(child);
        return good;
    };
    if (ok) {
        std::vector<const QByteArray *> book{&globals};
        for (const Sheet &sheet : d->sheets)
            for (const QByteArray &part : sheet.parts)
                book.push_back(&part);
        const QByteArray mark(kMarkText);
        ok = writeStream(kBookStream, book) && writeStream(kMarkStream, {&mark});
    }
    if (ole) {
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    // Closing the compound file closes its sink too.
    if (!gsf_output_is_closed(out))
        ok = gsf_output_close(out) && ok;
    if (!ok) {
        g_object_unref(out);
        throw ExcelError(QStringLiteral("Could not write '%1': the workbook could not be made.").arg(d->path));
    }
    GsfOutputMemory *memory = GSF_OUTPUT_MEMORY(out);
    const char *bytes = reinterpret_cast<const char *>(gsf_output_memory_get_bytes(memory));
    const qint64 size = gsf_output_size(out);
    ox::SafeFile file(d->path);
    ok = file.open() && file.write(bytes, size) && file.commit();
    g_object_unref(out);
    if (!ok)
        throw ExcelError(QStringLiteral("Could not write '%1': %2").arg(d->path, file.errorString()));
}

} // namespace excel
