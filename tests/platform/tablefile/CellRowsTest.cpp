// Rows handed over as cells (the export's way: stored values read in place) must give the same
// files, byte for byte, as the same rows handed over as values. Every awkward cell goes into a
// column of every kind, so that each writer's direct paths and its fallback are both compared.
#include "platform/dbase/DbfWriter.h"
#include "platform/excel/Biff5Workbook.h"
#include "platform/tablefile/CsvWriter.h"
#include "platform/tablefile/SqliteTableWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using ox::format::Cell;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Texts the cells point into; they outlive every row.
const QList<QByteArray> &texts()
{
    static const QList<QByteArray> t{
        QByteArray("plain"),
        QByteArray("say \"hi\", \"twice\""),
        QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xE6\xBC\xA2"),         // é, the euro sign, a letter code page 1252 lacks
        QByteArray("bad \xFF\xC3 bytes"),                             // not UTF-8
        QByteArray(""),
        QByteArray(300, 'x'),                                        // longer than any cell or field holds
        QByteArray("12.5"),                                          // a number as text
        QByteArray("TRUE"),
        QByteArray("2024-03-05"),
        QByteArray("\xEF\xBB\xBF" "bom"),
    };
    return t;
}

std::vector<Cell> awkwardCells()
{
    std::vector<Cell> cells{Cell()};
    for (qint64 n : {qint64(0), qint64(-1), qint64(40000), qint64(-9007199254740993LL)})
        cells.push_back(Cell{Cell::Integer, n, 0, {}});
    for (double x : {0.0, -0.0, 1234.5678, -1.25e-7, 2.5e9, 0.1 + 0.2, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()})
        cells.push_back(Cell{Cell::Real, 0, x, {}});
    for (const QByteArray &t : texts())
        cells.push_back(Cell{Cell::Text, 0, 0, QByteArrayView(t)});
    cells.push_back(Cell{Cell::Blob, 0, 0, QByteArrayView(texts()[0])});
    return cells;
}

// Writes each awkward cell as one row, in every column, through `addCells` and through `addValues`.
template <class AddCells, class AddValues>
void writeBoth(int columns, AddCells addCells, AddValues addValues)
{
    for (const Cell &cell : awkwardCells()) {
        const std::vector<Cell> row(size_t(columns), cell);
        addCells(std::span<const Cell>(row));
        QVariantList values;
        for (const Cell &c : row)
            values.append(c.toVariant());
        addValues(values);
    }
}

} // namespace

TEST(CellRows, CsvAndDatabaseFilesAreTheSameAsFromValues)
{
    QTemporaryDir dir;
    const std::vector<tablefile::TableColumn> columns{{QStringLiteral("T"), tablefile::ValueKind::Text},
                                                      {QStringLiteral("I"), tablefile::ValueKind::Integer},
                                                      {QStringLiteral("N"), tablefile::ValueKind::Number},
                                                      {QStringLiteral("B"), tablefile::ValueKind::Boolean}};
    {
        tablefile::CsvWriter fromCells(dir.filePath(QStringLiteral("cells.txt")), columns);
        tablefile::CsvWriter fromValues(dir.filePath(QStringLiteral("values.txt")), columns);
        writeBoth(4, [&](std::span<const Cell> r) { fromCells.addRow(r); }, [&](const QVariantList &v) { fromValues.addRow(v); });
        fromCells.commit();
        fromValues.commit();
    }
    const QByteArray csv = readAll(dir.filePath(QStringLiteral("values.txt")));
    EXPECT_GT(csv.size(), 500);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("cells.txt"))), csv);

    for (const char *name : {"cells.mdb", "values.mdb"}) {
        tablefile::SqliteTableWriter w(dir.filePath(QString::fromLatin1(name)));
        w.beginTable(QStringLiteral("t"), columns, false);
        if (name[0] == 'c')
            writeBoth(4, [&](std::span<const Cell> r) { w.addRow(r); }, [](const QVariantList &) {});
        else
            writeBoth(4, [](std::span<const Cell>) {}, [&](const QVariantList &v) { w.addRow(v); });
        w.commit();
    }
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("cells.mdb"))), readAll(dir.filePath(QStringLiteral("values.mdb"))));
}

TEST(CellRows, DbaseTablesAndWorkbooksAreTheSameAsFromValues)
{
    QTemporaryDir dir;
    const std::vector<dbase::DbfColumn> dbfColumns{{QStringLiteral("T"), dbase::DbfColumn::Text, 254},
                                                   {QStringLiteral("S"), dbase::DbfColumn::Text, 5},
                                                   {QStringLiteral("I"), dbase::DbfColumn::Integer, 0},
                                                   {QStringLiteral("N"), dbase::DbfColumn::Number, 0},
                                                   {QStringLiteral("L"), dbase::DbfColumn::Logical, 0},
                                                   {QStringLiteral("D"), dbase::DbfColumn::Date, 0}};
    // Values too large for a number field are an error on both paths; the rows that fit are compared.
    auto fits = [](const Cell &c) { return !(c.kind == Cell::Real && std::fabs(c.real) > 1e9) && c.integer > -1e9; };
    std::vector<dbase::DbfNotes> notes;
    for (const char *name : {"cells.dbf", "values.dbf"}) {
        dbase::DbfWriter w(dir.filePath(QString::fromLatin1(name)), dbase::DbfFlavor::FoxPro26, dbfColumns);
        for (const Cell &cell : awkwardCells()) {
            if (!fits(cell))
                continue;
            const std::vector<Cell> row(dbfColumns.size(), cell);
            if (name[0] == 'c') {
                w.addRow(std::span<const Cell>(row));
            } else {
                QVariantList values;
                for (const Cell &c : row)
                    values.append(c.toVariant());
                w.addRow(values);
            }
        }
        w.commit();
        notes.push_back(w.notes());
    }
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("cells.dbf"))), readAll(dir.filePath(QStringLiteral("values.dbf"))));
    EXPECT_EQ(notes[0].cutTexts, notes[1].cutTexts);
    EXPECT_EQ(notes[0].replacedChars, notes[1].replacedChars);
    EXPECT_GT(notes[0].cutTexts[1], 0);
    EXPECT_GT(notes[0].replacedChars[0], 0);

    const std::vector<excel::SheetColumn> sheetColumns{{QStringLiteral("T"), excel::SheetColumn::Text},
                                                       {QStringLiteral("N"), excel::SheetColumn::Number},
                                                       {QStringLiteral("B"), excel::SheetColumn::Boolean}};
    std::vector<excel::SheetNotes> sheetNotes;
    for (const char *name : {"cells.xls", "values.xls"}) {
        excel::Biff5Workbook book(dir.filePath(QString::fromLatin1(name)));
        book.beginTable(QStringLiteral("Sheet"), sheetColumns);
        if (name[0] == 'c')
            writeBoth(3, [&](std::span<const Cell> r) { book.addRow(r); }, [](const QVariantList &) {});
        else
            writeBoth(3, [](std::span<const Cell>) {}, [&](const QVariantList &v) { book.addRow(v); });
        book.endTable();
        book.save();
        sheetNotes.push_back(book.notes());
    }
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("cells.xls"))), readAll(dir.filePath(QStringLiteral("values.xls"))));
    EXPECT_EQ(sheetNotes[0].cutTexts, sheetNotes[1].cutTexts);
    EXPECT_EQ(sheetNotes[0].replacedChars, sheetNotes[1].replacedChars);
    EXPECT_GT(sheetNotes[0].cutTexts, 0);
}
