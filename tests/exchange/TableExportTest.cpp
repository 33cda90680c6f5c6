// The table export driven as a user would: the chooser's selection and a report run's emission
// rows to every format through the output dialog and the three export dialogs, read back by
// LibreOffice, the sqlite3 shell and a CSV reader; the questions before a file is replaced, and
// awkward table, sheet and file names.
#include "ExchangeFixture.h"
#include "ExportDriver.h"

#include "exchange/ExportDialogs.h"
#include "exchange/frmprintrep.h"
#include "exchange/frmrepselect.h"
#include "tests/support/Office.h"
#include "tests/support/UiDriver.h"

#include <QProcess>

using namespace exchange;
using namespace exchangetest;
using oxtest::CsvRow;

namespace {

QStringList texts(const CsvRow &row)
{
    QStringList t;
    for (const auto &c : row)
        t.append(c.text);
    return t;
}

QString sqlite(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

const QString kTable = QStringLiteral("Chem]\"'.Ä");
const QString kSheet = QStringLiteral("Chem's \"Ä\".1");

} // namespace

TEST(TableExport, TwoChemicalsToEveryFormatReadBackByOtherPrograms)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    const QString jet = f.path(QStringLiteral("x.mdb"));
    const QString d4 = f.path(QStringLiteral("d4 a.b.dbf"));
    const QString fox = f.path(QStringLiteral("fox'Ä].dbf"));
    const QString xls = f.path(QStringLiteral("book.xls"));
    const QString txt = f.path(QStringLiteral("out.t.txt"));
    withTwoChemicals(ui, f.env(), [&](frmprintrep *out) {
        exportOnce(ui, out, kJet, jet, {kTable}, {ui::MsgResult::OK});
        exportOnce(ui, out, kDBase, d4, {}, {ui::MsgResult::OK});
        exportOnce(ui, out, kFox, fox, {}, {ui::MsgResult::OK});
        exportOnce(ui, out, kExcel, xls, {kSheet}, {ui::MsgResult::OK});
        exportOnce(ui, out, kText, txt, {}, {ui::MsgResult::OK});
    });
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
    EXPECT_EQ(ui.messageTexts(), QStringList(5, QStringLiteral("Successfully Exported 'chemical'.")));
    EXPECT_FALSE(QFile::exists(f.path(QStringLiteral("d4 a.dbf")))); // exactly the file chosen

    // The database file: the table under its typed name, every column, both rows.
    EXPECT_EQ(sqlite(jet, QStringLiteral("SELECT name FROM sqlite_master; SELECT Counter, NAME, USER_DEF, MOLWT FROM \"Chem]\"\"'.Ä\";")),
              QStringLiteral("Chem]\"'.Ä\n1|Benzene|0|78.11\n2|O'Brien's Oil|-1|1234.5\n"));

    // The text file: a header and two rows, texts quoted.
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const auto csv = oxtest::parseCsv(t.readAll());
    ASSERT_EQ(csv.size(), 3);
    EXPECT_EQ(csv[0].size(), 22);
    EXPECT_EQ(texts(csv[1]).mid(0, 6), (QStringList{QStringLiteral("1"), QStringLiteral("Benzene"), QStringLiteral("71-43-2"),
                                                    QStringLiteral("Organic Liquids"), QStringLiteral("False"),
                                                    QStringLiteral("78.11")}));
    EXPECT_EQ(csv[2][1].text, kApostrophe);
    EXPECT_TRUE(csv[2][1].quoted);

    // The two dBASE flavours tell themselves apart in the header: the code page mark of Windows
    // ANSI (0x57 for dBASE IV, 0x03 for FoxPro) and, in FoxPro only, each field's place in the
    // record (the second field after the deletion flag and the 11 characters of COUNTER).
    auto header = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.read(96) : QByteArray();
    };
    const QByteArray d4Head = header(d4), foxHead = header(fox);
    ASSERT_EQ(d4Head.size(), 96);
    ASSERT_EQ(foxHead.size(), 96);
    EXPECT_EQ(quint8(d4Head[29]), 0x57);
    EXPECT_EQ(quint8(foxHead[29]), 0x03);
    EXPECT_EQ(quint8(d4Head[64 + 12]), 0);
    EXPECT_EQ(quint8(foxHead[64 + 12]), 12);

    // dBASE, FoxPro and Excel through LibreOffice.
    const QString dir = f.path(QStringLiteral("csv"));
    QDir().mkpath(dir);
    // LibreOffice's dBASE driver cannot load a file whose name holds "'" or "]": it reads a copy.
    ASSERT_TRUE(QFile::exists(fox));
    ASSERT_TRUE(QFile::copy(fox, f.path(QStringLiteral("fox.dbf"))));
    ASSERT_EQ(oxtest::convertWithLibreOffice({d4, f.path(QStringLiteral("fox.dbf")), xls}, dir).toStdString(), std::string());
    for (const QString &name : {QStringLiteral("d4 a.b-Sheet1.csv"), QStringLiteral("fox-Sheet1.csv")}) {
        SCOPED_TRACE(name.toStdString());
        const auto rows = oxtest::readCsvFile(QDir(dir).filePath(name));
        ASSERT_EQ(rows.size(), 3);
        ASSERT_EQ(rows[0].size(), 22);
        EXPECT_EQ(texts(rows[0]).mid(0, 6),
                  (QStringList{QStringLiteral("COUNTER,N,11,0"), QStringLiteral("NAME,C,13"), QStringLiteral("CAS,C,7"),
                               QStringLiteral("CATEGORY,C,15"), QStringLiteral("USER_DEF,L"), QStringLiteral("MOLWT,N,20,10")}));
        EXPECT_EQ(texts(rows[1]).mid(0, 6), (QStringList{QStringLiteral("1"), QStringLiteral("Benzene"), QStringLiteral("71-43-2"),
                                                         QStringLiteral("Organic Liquids"), QStringLiteral("FALSE"),
                                                         QStringLiteral("78.11")}));
        EXPECT_EQ(rows[2][1].text, kApostrophe);
        EXPECT_EQ(rows[2][5].text, QStringLiteral("1234.5"));
    }
    const auto sheet = oxtest::readCsvFile(QDir(dir).filePath(QStringLiteral("book-") + kSheet + QStringLiteral(".csv")));
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(texts(sheet[0]).mid(0, 3), (QStringList{QStringLiteral("Counter"), QStringLiteral("NAME"), QStringLiteral("CAS")}));
    EXPECT_EQ(texts(sheet[1]).mid(0, 6), (QStringList{QStringLiteral("1"), QStringLiteral("Benzene"), QStringLiteral("71-43-2"),
                                                      QStringLiteral("Organic Liquids"), QStringLiteral("0"), // Boolean cell
                                                      QStringLiteral("78.11")}));
    EXPECT_FALSE(sheet[1][0].quoted); // a number cell
    EXPECT_TRUE(sheet[1][1].quoted);  // a text cell
    EXPECT_EQ(sheet[2][1].text, kApostrophe);
}

TEST(TableExport, ASecondExportAsksAndCancelKeepsTheFile)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    const QString jet = f.path(QStringLiteral("x.mdb"));
    const QString dbf = f.path(QStringLiteral("chem.dbf"));
    const QString xls = f.path(QStringLiteral("book.xls"));
    const QString txt = f.path(QStringLiteral("out.txt"));
    QByteArray jetBefore, dbfBefore, xlsBefore, txtBefore;
    withTwoChemicals(ui, f.env(), [&](frmprintrep *out) {
        exportOnce(ui, out, kJet, jet, {QStringLiteral("Chem")}, {ui::MsgResult::OK});
        exportOnce(ui, out, kDBase, dbf, {}, {ui::MsgResult::OK});
        exportOnce(ui, out, kExcel, xls, {QStringLiteral("Chem")}, {ui::MsgResult::OK});
        exportOnce(ui, out, kText, txt, {}, {ui::MsgResult::OK});
        jetBefore = f.bytes(QStringLiteral("x.mdb"));
        dbfBefore = f.bytes(QStringLiteral("chem.dbf"));
        xlsBefore = f.bytes(QStringLiteral("book.xls"));
        txtBefore = f.bytes(QStringLiteral("out.txt"));
        ui.clearMessages();
        exportOnce(ui, out, kJet, jet, {QStringLiteral("CHEM")}, {ui::MsgResult::Cancel});
        exportOnce(ui, out, kDBase, dbf, {}, {ui::MsgResult::Cancel});
        exportOnce(ui, out, kFox, dbf, {}, {ui::MsgResult::Cancel});
        // The same sheet again: another name is asked for; Cancel there ends the export.
        exportOnce(ui, out, kExcel, xls, {QStringLiteral("chem"), QString()}, {ui::MsgResult::OK});
        exportOnce(ui, out, kText, txt, {}, {ui::MsgResult::Cancel});
    });
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("'[CHEM]' already exists - overwrite?"),
                                              QStringLiteral("'chem.dbf' already exists - overwrite?"),
                                              QStringLiteral("'chem.dbf' already exists - overwrite?"),
                                              QStringLiteral("Please enter an alternate worksheet name."),
                                              QStringLiteral("'out.txt' already exists - overwrite?")}));
    EXPECT_EQ(f.bytes(QStringLiteral("x.mdb")), jetBefore);
    EXPECT_EQ(f.bytes(QStringLiteral("chem.dbf")), dbfBefore);
    EXPECT_EQ(f.bytes(QStringLiteral("book.xls")), xlsBefore);
    EXPECT_EQ(f.bytes(QStringLiteral("out.txt")), txtBefore);
    EXPECT_TRUE(rec.errors.empty());

    // OK replaces: the database table keeps one copy of the rows; a workbook of another program
    // is refused and left as it was.
    const QString foreign = f.path(QStringLiteral("foreign.xls"));
    {
        QFile x(foreign);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
        x.write("made elsewhere");
    }
    withTwoChemicals(ui, f.env(), [&](frmprintrep *out) {
        exportOnce(ui, out, kJet, jet, {QStringLiteral("Chem")}, {ui::MsgResult::OK, ui::MsgResult::OK});
        exportOnce(ui, out, kExcel, foreign, {}, {});
    });
    EXPECT_EQ(sqlite(jet, QStringLiteral("SELECT count(*) FROM Chem;")), QStringLiteral("2\n"));
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("mDatabase.Export"));
    EXPECT_TRUE(rec.errors[0].description.contains(QStringLiteral("not an Excel 5.0 workbook made by this program")));
    EXPECT_EQ(f.bytes(QStringLiteral("foreign.xls")), QByteArray("made elsewhere"));
}

TEST(TableExport, ReportRunRowsHoldExactlyTheRunsTanks)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    for (int id : {1, 2, 3})
        for (const char *name : {"Benzene", "Toluene"})
            f.client->execute(QStringLiteral("INSERT INTO emission (ID, [MIX ID], [PRIMARY], NAME, MONTH, [USER ID], S_LOSS) "
                                             "VALUES (?, 1, 0, ?, 'Annual', ?, ?)"),
                              {id, QString::fromLatin1(name), QStringLiteral("T-%1").arg(id),
                               id == 1 ? 17.4 - 1e-14 : id * 10.5}); // tank 1: a loss with rounding noise
    // As the report run opens it after a run over tanks 3 and 1.
    frmprintrep out(nullptr, OutputContext(QStringLiteral("Report"), {QStringLiteral("emission.[ID] IN (3, 1)"), QString(), QString()},
                                           QStringLiteral("Brief"), OutputPlaces(f.client, f.tankData, f.dir.path())));
    ui.show(&out);
    const QString txt = f.path(QStringLiteral("emission.txt"));
    ui.whenModal([&](QWidget *w) {
        auto *format = dynamic_cast<Frmexformat *>(w);
        ASSERT_NE(format, nullptr);
        EXPECT_EQ(format->lstFormats->count(), 5);
        ui.select(format->lstFormats, kText);
        ui.click(format->cmdOK);
    });
    ui.whenModal([&](QWidget *w) {
        auto *name = dynamic_cast<frmexname *>(w);
        ASSERT_NE(name, nullptr);
        ui.click(name->cmdOK); // nothing typed yet
        ui.type(name->txtExportFileName, txt);
        ui.click(name->cmdOK);
    });
    ui.answer(ui::MsgResult::OK, 2);
    ui.click(out.optFile);
    ui.click(out.cmdOK);
    EXPECT_EQ(ui.messageTexts(), (QStringList{QStringLiteral("Please specify a path!"),
                                              QStringLiteral("Successfully Exported 'emission'.")}));
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const auto rows = oxtest::parseCsv(t.readAll());
    ASSERT_EQ(rows.size(), 5);
    QStringList tanks;
    for (int i = 1; i < rows.size(); ++i)
        tanks.append(rows[i][7].text);
    tanks.sort();
    EXPECT_EQ(tanks, (QStringList{QStringLiteral("T-1"), QStringLiteral("T-1"), QStringLiteral("T-3"), QStringLiteral("T-3")}));
    EXPECT_EQ(rows[0][7].text, QStringLiteral("USER ID"));
    // Numbers as a spreadsheet keeps them: at most 15 significant digits, in their shortest form.
    int loss = -1;
    for (int c = 0; c < rows[0].size(); ++c)
        if (rows[0][c].text == QLatin1String("S_LOSS"))
            loss = c;
    ASSERT_GE(loss, 0);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i][loss].text, rows[i][7].text == QLatin1String("T-1") ? QStringLiteral("17.4") : QStringLiteral("31.5"));
    EXPECT_TRUE(rec.errors.empty());
    ui.click(out.cmdClose);
}
