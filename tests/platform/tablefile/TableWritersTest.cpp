// The table writers of the export: dBASE IV and FoxPro 2.6 tables, Excel 5.0 workbooks, CSV text
// and database files of ours, each read back by another program (LibreOffice, the sqlite3 shell)
// or by a plain CSV reader.
#include "platform/dbase/DbfWriter.h"
#include "platform/excel/Biff5Workbook.h"
#include "platform/tablefile/CsvWriter.h"
#include "platform/tablefile/SqliteTableWriter.h"
#include "tests/support/Office.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using oxtest::CsvRow;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList texts(const CsvRow &row)
{
    QStringList t;
    for (const auto &c : row)
        t.append(c.text);
    return t;
}

const QString kLong = QString(300, QLatin1Char('x'));

// Rows with the cases that matter: an apostrophe, a quote, a non-ASCII letter, a Null in every
// column, a text over 254 characters, tiny and large numbers.
QList<QVariantList> sampleRows()
{
    return {
        {QStringLiteral("O'Brien \"Ä\""), qlonglong(40000), 1234.5, qlonglong(-1)},
        {QVariant(), QVariant(), QVariant(), QVariant()},
        {kLong, qlonglong(-7), 1.25e-7, qlonglong(0)},
        {QStringLiteral("big"), qlonglong(1), 2.5e9, qlonglong(-1)},
    };
}

} // namespace

TEST(DbfWriter, FieldNamesFitTenCharactersAndStayUnique)
{
    const QStringList in{QStringLiteral("USER ID"), QStringLiteral("DECK_SEAM_LENGTH"), QStringLiteral("DECK_SEAM_LENGTH2"),
                         QStringLiteral("Profile Name"), QStringLiteral("spec id"), QStringLiteral("Größe"),
                         QStringLiteral("1ST"), QStringLiteral("user_id")};
    const QStringList want{QStringLiteral("USER_ID"), QStringLiteral("DECK_SEAM_"), QStringLiteral("DECK_SEA_2"),
                           QStringLiteral("PROFILE_NA"), QStringLiteral("SPEC_ID"), QStringLiteral("GR__E"),
                           QStringLiteral("F1ST"), QStringLiteral("USER_ID_2")};
    EXPECT_EQ(dbase::dbfFieldNames(in), want);
}

TEST(TableWriters, DbaseAndFoxProTablesReadBackInLibreOffice)
{
    QTemporaryDir dir;
    const std::vector<dbase::DbfColumn> columns{{QStringLiteral("Chem Name"), dbase::DbfColumn::Text, 255},
                                               {QStringLiteral("COUNT"), dbase::DbfColumn::Integer, 0},
                                               {QStringLiteral("MOLWT"), dbase::DbfColumn::Number, 0},
                                               {QStringLiteral("USER_DEF"), dbase::DbfColumn::Logical, 0}};
    QStringList files;
    for (auto flavor : {dbase::DbfFlavor::DBaseIV, dbase::DbfFlavor::FoxPro26}) {
        // A name with two dots is written as it is, not cut at its first dot.
        const QString path = dir.filePath(flavor == dbase::DbfFlavor::DBaseIV ? QStringLiteral("d4.a.b.dbf")
                                                                               : QStringLiteral("fox.dbf"));
        dbase::DbfWriter w(path, flavor, columns);
        for (const auto &row : sampleRows())
            w.addRow(row);
        w.commit();
        EXPECT_EQ(w.notes().cutTexts, (std::vector<qint64>{1, 0, 0, 0}));
        EXPECT_EQ(w.notes().replacedChars, (std::vector<qint64>{0, 0, 0, 0}));
        files.append(path);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("d4.dbf"))));
    const QString out = dir.filePath(QStringLiteral("csv"));
    QDir().mkpath(out);
    ASSERT_EQ(oxtest::convertWithLibreOffice(files, out).toStdString(), std::string());
    for (const QString &name : {QStringLiteral("d4.a.b-Sheet1.csv"), QStringLiteral("fox-Sheet1.csv")}) {
        SCOPED_TRACE(name.toStdString());
        const auto rows = oxtest::readCsvFile(QDir(out).filePath(name));
        ASSERT_EQ(rows.size(), 5);
        // LibreOffice heads each column with its name, type and size.
        EXPECT_EQ(texts(rows[0]), (QStringList{QStringLiteral("CHEM_NAME,C,254"), QStringLiteral("COUNT,N,11,0"),
                                               QStringLiteral("MOLWT,N,20,10"), QStringLiteral("USER_DEF,L")}));
        EXPECT_EQ(rows[1][0].text, QStringLiteral("O'Brien \"Ä\""));
        EXPECT_EQ(rows[1][1].text, QStringLiteral("40000"));
        EXPECT_FALSE(rows[1][1].quoted);
        EXPECT_EQ(rows[1][2].text.toDouble(), 1234.5);
        EXPECT_EQ(rows[1][3].text, QStringLiteral("TRUE"));
        EXPECT_EQ(texts(rows[2]), (QStringList{QString(), QString(), QString(), QString()}));
        EXPECT_EQ(rows[3][0].text, QString(254, QLatin1Char('x')));
        EXPECT_NEAR(rows[3][2].text.toDouble(), 1.25e-7, 1e-10);
        EXPECT_EQ(rows[3][3].text, QStringLiteral("FALSE"));
        EXPECT_EQ(rows[4][2].text.toDouble(), 2.5e9);
    }
}

TEST(TableWriters, DbaseFailureLeavesTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.dbf"));
    writeFile(path, "earlier");
    {
        dbase::DbfWriter w(path, dbase::DbfFlavor::DBaseIV, {{QStringLiteral("N"), dbase::DbfColumn::Number, 0}});
        w.addRow({1.0});
        EXPECT_THROW(w.addRow({1e30}), dbase::DbfError); // too large for the field: an error, not a cut
    }
    EXPECT_EQ(readAll(path), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.dbf")});
}

TEST(TableWriters, ExcelSheetsAreAddedToOurWorkbooksAndLongTablesContinue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    const std::vector<excel::SheetColumn> columns{{QStringLiteral("NAME"), excel::SheetColumn::Text},
                                                  {QStringLiteral("COUNT"), excel::SheetColumn::Number},
                                                  {QStringLiteral("MOLWT"), excel::SheetColumn::Number},
                                                  {QStringLiteral("USER_DEF"), excel::SheetColumn::Boolean}};
    {
        excel::Biff5Workbook book(path);
        EXPECT_TRUE(book.sheetNames().isEmpty());
        book.beginTable(QStringLiteral("Chemicals"), columns);
        for (const auto &row : sampleRows())
            book.addRow(row);
        book.endTable();
        book.save();
        EXPECT_EQ(book.notes().cutTexts, 1);
    }
    const int rows = excel::kMaxSheetRows + 100; // one more sheet than fits
    {
        excel::Biff5Workbook book(path);
        EXPECT_EQ(book.sheetNames(), QStringList{QStringLiteral("Chemicals")});
        EXPECT_TRUE(book.hasSheet(QStringLiteral("CHEMICALS")));
        EXPECT_EQ(excel::sheetNamesFor(QStringLiteral("Ärger.1"), rows),
                  (QStringList{QStringLiteral("Ärger.1"), QStringLiteral("Ärger.1 (2)")}));
        book.beginTable(QStringLiteral("Ärger.1"), columns);
        for (int i = 1; i <= rows; ++i)
            book.addRow({QStringLiteral("r%1").arg(i), qlonglong(i), i * 0.5, qlonglong(i % 2 ? -1 : 0)});
        book.endTable();
        book.save();
        EXPECT_EQ(book.sheetNames(),
                  (QStringList{QStringLiteral("Chemicals"), QStringLiteral("Ärger.1"), QStringLiteral("Ärger.1 (2)")}));
    }
    const QString out = dir.filePath(QStringLiteral("csv"));
    QDir().mkpath(out);
    ASSERT_EQ(oxtest::convertWithLibreOffice({path}, out).toStdString(), std::string());
    const auto first = oxtest::readCsvFile(QDir(out).filePath(QStringLiteral("book-Chemicals.csv")));
    ASSERT_EQ(first.size(), 5);
    EXPECT_EQ(texts(first[0]), (QStringList{QStringLiteral("NAME"), QStringLiteral("COUNT"), QStringLiteral("MOLWT"),
                                            QStringLiteral("USER_DEF")}));
    EXPECT_EQ(texts(first[1]), (QStringList{QStringLiteral("O'Brien \"Ä\""), QStringLiteral("40000"),
                                            QStringLiteral("1234.5"), QStringLiteral("1")})); // a Boolean cell's value
    EXPECT_TRUE(first[1][0].quoted);
    EXPECT_FALSE(first[1][1].quoted);
    EXPECT_EQ(first[3][0].text, QString(255, QLatin1Char('x')));
    const auto second = oxtest::readCsvFile(QDir(out).filePath(QStringLiteral("book-Ärger.1.csv")));
    const auto third = oxtest::readCsvFile(QDir(out).filePath(QStringLiteral("book-Ärger.1 (2).csv")));
    ASSERT_EQ(second.size(), excel::kMaxSheetRows);
    ASSERT_EQ(third.size(), 1 + rows - (excel::kMaxSheetRows - 1));
    EXPECT_EQ(texts(third[0]), texts(second[0]));
    EXPECT_EQ(second.last()[0].text, QStringLiteral("r16383"));
    EXPECT_EQ(third[1][0].text, QStringLiteral("r16384"));
    EXPECT_EQ(third.last()[1].text, QString::number(rows));
}

TEST(TableWriters, ExcelRefusesWorkbooksOfOtherProgramsAndBadSheetNames)
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.xls"));
    writeFile(other, QByteArray("not a workbook at all"));
    try {
        excel::Biff5Workbook book(other);
        ADD_FAILURE() << "a foreign file was accepted";
    } catch (const excel::ExcelError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("not an Excel 5.0 workbook made by this program"))) << e.what();
    }
    EXPECT_EQ(readAll(other), QByteArray("not a workbook at all"));
    // A real workbook made by another program is refused too.
    const QString csv = dir.filePath(QStringLiteral("lo.csv"));
    writeFile(csv, "a,b\n1,2\n");
    QTemporaryDir profile;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/soffice"), {QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                                                 QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                                 QStringLiteral("xls:MS Excel 97"), QStringLiteral("--outdir"), dir.path(), csv});
    ASSERT_TRUE(p.waitForFinished(180000));
    const QString lo = dir.filePath(QStringLiteral("lo.xls"));
    ASSERT_TRUE(QFile::exists(lo));
    const QByteArray before = readAll(lo);
    EXPECT_THROW(excel::Biff5Workbook{lo}, excel::ExcelError);
    EXPECT_EQ(readAll(lo), before);

    for (const char *bad : {"a]b", "a/b", "'quoted'", "Σίγμα", "0123456789012345678901234567890123"})
        EXPECT_FALSE(excel::sheetNameProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
    for (const char *good : {"it's", "a.b \"c\"", "Ärger"})
        EXPECT_TRUE(excel::sheetNameProblem(QString::fromUtf8(good)).isEmpty()) << good;
}

TEST(TableWriters, CsvHasAHeaderQuotedTextsAndPlainNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    writeFile(path, "earlier");
    {
        tablefile::CsvWriter w(path, {{QStringLiteral("NAME"), tablefile::ValueKind::Text},
                                      {QStringLiteral("COUNT"), tablefile::ValueKind::Integer},
                                      {QStringLiteral("MOLWT"), tablefile::ValueKind::Number},
                                      {QStringLiteral("USER_DEF"), tablefile::ValueKind::Boolean}});
        for (const auto &row : sampleRows())
            w.addRow(row);
        EXPECT_EQ(readAll(path), QByteArray("earlier")); // nothing replaced before the commit
        w.commit();
    }
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("\"NAME\",\"COUNT\",\"MOLWT\",\"USER_DEF\"\r\n\"O'Brien \"\"\xC3\x84\"\"\",40000,1234.5,True\r\n,,,\r\n"))
        << bytes.left(120).toStdString();
    const auto rows = oxtest::parseCsv(bytes);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1][0].text, QStringLiteral("O'Brien \"Ä\""));
    EXPECT_EQ(rows[3][0].text, kLong); // text files keep long texts whole
    EXPECT_EQ(rows[3][2].text.toDouble(), 1.25e-7);
    EXPECT_EQ(rows[4][2].text, QStringLiteral("2500000000"));
}

TEST(TableWriters, DatabaseFileTablesWithAwkwardNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.mdb"));
    const QString name = QStringLiteral("Chem]\"; DROP TABLE keep; --'.Ä");
    const std::vector<tablefile::TableColumn> columns{{QStringLiteral("NAME"), tablefile::ValueKind::Text},
                                                      {QStringLiteral("USER ID"), tablefile::ValueKind::Integer},
                                                      {QStringLiteral("MOLWT"), tablefile::ValueKind::Number},
                                                      {QStringLiteral("USER_DEF"), tablefile::ValueKind::Boolean}};
    {
        tablefile::SqliteTableWriter w(path);
        w.beginTable(QStringLiteral("keep"), columns, false);
        w.addRow({QStringLiteral("kept"), qlonglong(1), 1.0, qlonglong(0)});
        w.commit();
    }
    {
        tablefile::SqliteTableWriter w(path);
        EXPECT_TRUE(w.hasTable(QStringLiteral("KEEP")));
        EXPECT_FALSE(w.hasTable(name));
        w.beginTable(name, columns, false);
        for (const auto &row : sampleRows())
            w.addRow(row);
        w.commit();
    }
    {
        // A replacement that fails part-way leaves the earlier table.
        tablefile::SqliteTableWriter w(path);
        EXPECT_TRUE(w.hasTable(name));
        w.beginTable(name, columns, true);
        w.addRow({QStringLiteral("new"), qlonglong(1), 1.0, qlonglong(0)});
    }
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT name FROM sqlite_master ORDER BY name; SELECT count(*), "
                                                             "sum(\"USER ID\"), max(length(NAME)) FROM \"Chem]\"\"; DROP TABLE "
                                                             "keep; --'.Ä\"; SELECT * FROM keep;")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              QStringLiteral("Chem]\"; DROP TABLE keep; --'.Ä\nkeep\n4|39994|300\nkept|1|1.0|0\n"));
    writeFile(dir.filePath(QStringLiteral("text.mdb")), QByteArray(200, 'z'));
    EXPECT_THROW(tablefile::SqliteTableWriter{dir.filePath(QStringLiteral("text.mdb"))}, tablefile::TableFileError);
}
