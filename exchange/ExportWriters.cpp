#include "ExportWriters.h"

#include "platform/db/RowCells.h"
#include "platform/dbase/DbfWriter.h"
#include "platform/excel/Biff5Workbook.h"
#include "platform/tablefile/CsvWriter.h"
#include "platform/tablefile/SqliteTableWriter.h"

#include <stdexcept>

namespace exchange {

namespace {

// Calls `row` for every row of the source, in order, as cells read in place (no value is built
// per cell); a row with other columns than the source said is an error, never a shifted table.
template <class F>
void eachRow(ExportSource &source, F &&row)
{
    using ox::format::Cell;
    std::vector<Cell> cells(source.columns.size());
    db::readCells(
        *source.database, source.statement, {},
        [&](const QStringList &names) {
            if (names.size() != int(source.columns.size()))
                throw std::runtime_error("The export's source has other columns than its table.");
        },
        [&](const db::RowCells &r) {
            for (int i = 0; i < int(cells.size()); ++i) {
                Cell &c = cells[size_t(i)];
                switch (r.kind(i)) {
                case db::RowCells::Null:
                    c.kind = Cell::Null;
                    break;
                case db::RowCells::Integer:
                    c.kind = Cell::Integer;
                    c.integer = r.integer(i);
                    break;
                case db::RowCells::Real:
                    c.kind = Cell::Real;
                    c.real = r.real(i);
                    break;
                case db::RowCells::Text:
                    c.kind = Cell::Text;
                    c.bytes = r.text(i);
                    break;
                case db::RowCells::Blob:
                    c.kind = Cell::Blob;
                    c.bytes = r.blob(i);
                    break;
                }
            }
            row(std::span<const Cell>(cells));
        });
}

tablefile::ValueKind valueKind(db::FieldType t)
{
    switch (t) {
    case db::FieldType::Long:
    case db::FieldType::Counter:
        return tablefile::ValueKind::Integer;
    case db::FieldType::Double:
        return tablefile::ValueKind::Number;
    case db::FieldType::YesNo:
        return tablefile::ValueKind::Boolean;
    default:
        return tablefile::ValueKind::Text;
    }
}

std::vector<tablefile::TableColumn> tableColumns(const ExportSource &s)
{
    std::vector<tablefile::TableColumn> c;
    for (const ExportColumn &e : s.columns)
        c.push_back({e.name, valueKind(e.type)});
    return c;
}

QString dbfNotes(const ExportSource &s, const dbase::DbfNotes &notes)
{
    QStringList cut, replaced;
    for (size_t i = 0; i < s.columns.size(); ++i) {
        if (notes.cutTexts[i])
            cut.append(QStringLiteral("%1 (%2)").arg(s.columns[i].name).arg(notes.cutTexts[i]));
        if (notes.replacedChars[i])
            replaced.append(QStringLiteral("%1 (%2)").arg(s.columns[i].name).arg(notes.replacedChars[i]));
    }
    QStringList lines;
    if (!cut.isEmpty())
        lines.append(QStringLiteral("Texts longer than 254 characters were cut to 254 in the column(s): ") +
                     cut.join(QStringLiteral(", ")) + QStringLiteral("."));
    if (!replaced.isEmpty())
        lines.append(QStringLiteral("Characters that the file's Western European code page lacks were written as \"?\" in the column(s): ") +
                     replaced.join(QStringLiteral(", ")) + QStringLiteral("."));
    return lines.join(QLatin1Char('\n'));
}

QString writeDbf(ExportSource &s, const ExportDestination &to)
{
    measureTextWidths(s); // character fields are as wide as their longest text
    std::vector<dbase::DbfColumn> columns;
    for (const ExportColumn &e : s.columns) {
        dbase::DbfColumn c;
        c.name = e.name;
        switch (e.type) {
        case db::FieldType::Long:
        case db::FieldType::Counter:
            c.kind = dbase::DbfColumn::Integer;
            break;
        case db::FieldType::Double:
            c.kind = dbase::DbfColumn::Number;
            break;
        case db::FieldType::YesNo:
            c.kind = dbase::DbfColumn::Logical;
            break;
        case db::FieldType::DateTime:
            c.kind = dbase::DbfColumn::Date;
            break;
        default:
            c.kind = dbase::DbfColumn::Text;
            c.width = std::max(1, e.textWidth);
        }
        columns.push_back(c);
    }
    dbase::DbfWriter w(to.file, to.format == rules::ExportFormat::FoxPro26 ? dbase::DbfFlavor::FoxPro26 : dbase::DbfFlavor::DBaseIV,
                       columns);
    eachRow(s, [&](std::span<const ox::format::Cell> r) { w.addRow(r); });
    w.commit();
    return dbfNotes(s, w.notes());
}

QString writeExcel(ExportSource &s, const ExportDestination &to)
{
    std::vector<excel::SheetColumn> columns;
    for (const ExportColumn &e : s.columns) {
        const tablefile::ValueKind k = valueKind(e.type);
        columns.push_back({e.name, k == tablefile::ValueKind::Boolean ? excel::SheetColumn::Boolean
                                   : k == tablefile::ValueKind::Text  ? excel::SheetColumn::Text
                                                                      : excel::SheetColumn::Number});
    }
    excel::Biff5Workbook book(to.file);
    book.beginTable(to.name, columns);
    eachRow(s, [&](std::span<const ox::format::Cell> r) { book.addRow(r); });
    book.endTable();
    book.save();
    QStringList lines;
    if (book.notes().cutTexts)
        lines.append(QStringLiteral("%1 text(s) longer than 255 characters were cut to 255.").arg(book.notes().cutTexts));
    if (book.notes().replacedChars)
        lines.append(QStringLiteral("%1 character(s) that the workbook's Western European code page lacks were written as \"?\".")
                         .arg(book.notes().replacedChars));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString writeExport(ExportSource &source, const ExportDestination &to)
{
    switch (to.format) {
    case rules::ExportFormat::Jet: {
        tablefile::SqliteTableWriter w(to.file);
        w.beginTable(to.name, tableColumns(source), to.replace);
        eachRow(source, [&](std::span<const ox::format::Cell> r) { w.addRow(r); });
        w.commit();
        return QString();
    }
    case rules::ExportFormat::DBaseIV:
    case rules::ExportFormat::FoxPro26:
        return writeDbf(source, to);
    case rules::ExportFormat::Excel50:
        return writeExcel(source, to);
    case rules::ExportFormat::Text: {
        tablefile::CsvWriter w(to.file, tableColumns(source));
        eachRow(source, [&](std::span<const ox::format::Cell> r) { w.addRow(r); });
        w.commit();
        return QString();
    }
    case rules::ExportFormat::None:
        break;
    }
    return QString();
}

} // namespace exchange
