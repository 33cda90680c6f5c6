// Where an export's file lands, driven from the output dialog: through symbolic links the file
// they name is replaced and the links kept; the new file written beside the target under a
// temporary name (where the file system cannot make a file without a name, or when the final
// rename fails) is gone afterwards, whether the export succeeded or failed.
#include "ExchangeFixture.h"
#include "ExportDriver.h"

#include "platform/excel/Biff5Workbook.h"
#include "tests/support/ChildTest.h"
#include "tests/support/UiDriver.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace exchangetest;

namespace {

// Every file under `folder`, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

QStringList sqliteTables(const QString &path)
{
    QStringList names;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return names;
}

// What the export of the two chosen chemicals left in the file, as another program reads it.
QString contentOf(int format, const QString &path, const QByteArray &bytes)
{
    switch (format) {
    case kJet:
        return sqliteTables(path).join(QLatin1Char(','));
    case kExcel: {
        QStringList sheets = excel::Biff5Workbook(path).sheetNames();
        sheets.sort();
        return sheets.join(QLatin1Char(','));
    }
    case kDBase:
    case kFox: // the record count of the header
        return bytes.size() > 8 ? QString::number(qFromLittleEndian<quint32>(bytes.constData() + 4)) + QStringLiteral(" records")
                                : QStringLiteral("no header");
    default:
        return QString::number(bytes.count('\n')) + QStringLiteral(" lines");
    }
}

struct FormatCase {
    int row;
    const char *name;
    const char *file;
    const char *expected; // contentOf() after an export of a file that is replaced
};
const FormatCase kFormats[] = {{kJet, "database file", "x.mdb", nullptr},
                               {kDBase, "dBASE IV", "d.dbf", "2 records"},
                               {kFox, "FoxPro 2.6", "f.dbf", "2 records"},
                               {kExcel, "Excel 5.0", "b.xls", nullptr},
                               {kText, "text", "t.txt", "3 lines"}};

// A database file or a workbook takes the new table beside its own; any other file is replaced
// after the question.
bool addsATable(int row) { return row == kJet || row == kExcel; }

} // namespace

// Through one link, then through a chain of two (an absolute link to a relative one in another
// folder): each time the file at the end is written and every link stays a link.
TEST(ExportFile, ThroughSymbolicLinksTheFileTheyNameIsReplacedAndTheLinksKept)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    const QString real = f.path(QStringLiteral("real"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QDir().mkpath(f.path(QStringLiteral("links"))));
    const auto target = [&](const FormatCase &c) { return QDir(real).filePath(QLatin1String(c.file)); };
    const auto link = [&](const FormatCase &c) { return f.path(QStringLiteral("link-") + QLatin1String(c.file)); };
    const auto chain = [&](const FormatCase &c) { return f.path(QStringLiteral("chain-") + QLatin1String(c.file)); };
    const auto middle = [&](const FormatCase &c) { return f.path(QStringLiteral("links/mid-") + QLatin1String(c.file)); };
    // The earlier files: an export's own database and workbook, and a plain file of each other kind.
    withTwoChemicals(ui, f.env(), [&](exchange::frmprintrep *out) {
        for (const FormatCase &c : kFormats) {
            if (addsATable(c.row)) {
                exportOnce(ui, out, c.row, target(c), {QStringLiteral("Old")}, {ui::MsgResult::OK});
            } else {
                QFile file(target(c));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("old");
            }
        }
    });
    for (const FormatCase &c : kFormats) {
        ASSERT_TRUE(QFile::link(target(c), link(c)));
        ASSERT_TRUE(QFile::link(QStringLiteral("../real/") + QLatin1String(c.file), middle(c)));
        ASSERT_TRUE(QFile::link(middle(c), chain(c)));
    }
    const QStringList files = filesUnder(f.dir.path());

    struct Way {
        const char *what;
        std::function<QString(const FormatCase &)> path;
        const char *table;
        const char *tables; // contentOf() of a database file or workbook afterwards
    };
    const Way ways[] = {{"one link", link, "New", "New,Old"}, {"a chain of two links", chain, "Newer", "New,Newer,Old"}};
    for (const Way &way : ways) {
        SCOPED_TRACE(way.what);
        std::map<int, QByteArray> before;
        for (const FormatCase &c : kFormats) {
            if (!addsATable(c.row)) { // the same export twice would give the same bytes
                QFile file(target(c));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write("old");
            }
            before[c.row] = f.bytes(QStringLiteral("real/") + QLatin1String(c.file));
        }
        ui.clearMessages();
        withTwoChemicals(ui, f.env(), [&](exchange::frmprintrep *out) {
            for (const FormatCase &c : kFormats) {
                if (addsATable(c.row))
                    exportOnce(ui, out, c.row, way.path(c), {QLatin1String(way.table)}, {ui::MsgResult::OK});
                else
                    exportOnce(ui, out, c.row, way.path(c), {}, {ui::MsgResult::OK, ui::MsgResult::OK});
            }
        });
        for (const auto &e : rec.errors)
            ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
        EXPECT_EQ(ui.messageTexts().filter(QStringLiteral("Successfully Exported")).size(), int(std::size(kFormats)));
        for (const FormatCase &c : kFormats) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(QFileInfo(link(c)).isSymLink());
            EXPECT_EQ(QFileInfo(link(c)).symLinkTarget(), QFileInfo(target(c)).absoluteFilePath());
            EXPECT_TRUE(QFileInfo(chain(c)).isSymLink());
            EXPECT_EQ(QFileInfo(chain(c)).symLinkTarget(), middle(c));
            EXPECT_TRUE(QFileInfo(middle(c)).isSymLink());
            EXPECT_EQ(QFileInfo(middle(c)).symLinkTarget(), QFileInfo(target(c)).absoluteFilePath());
            const QByteArray now = f.bytes(QStringLiteral("real/") + QLatin1String(c.file));
            EXPECT_NE(now, before[c.row]);
            EXPECT_EQ(contentOf(c.row, target(c), now), QLatin1String(addsATable(c.row) ? way.tables : c.expected));
        }
        // Nothing beside them: the same files as before the exports.
        EXPECT_EQ(filesUnder(f.dir.path()), files);
    }
}

// The final rename fails (the path names a folder): the export says so, and the complete new
// file, named beside the target for the rename, is removed.
TEST(ExportFile, AFailedRenameLeavesNothingBeside)
{
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    const QString folder = f.path(QStringLiteral("a folder.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList files = filesUnder(f.dir.path());
    withTwoChemicals(ui, f.env(), [&](exchange::frmprintrep *out) {
        exportOnce(ui, out, kText, folder, {}, {ui::MsgResult::OK});
        exportOnce(ui, out, kDBase, folder, {}, {ui::MsgResult::OK});
    });
    ASSERT_EQ(rec.errors.size(), 2u);
    for (const auto &e : rec.errors)
        EXPECT_EQ(e.where, QStringLiteral("mDatabase.Export"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(filesUnder(f.dir.path()), files);
}

// -- a file system that cannot make a file without a name -------------------------------------

namespace {

const char *kChildFlag = "OX_EXPORT_WITHOUT_UNNAMED_FILES";

// From here on, on this process's main thread, opening a file without a name fails as on a
// file system that does not support it. False when the filter could not be installed.
bool refuseUnnamedFiles()
{
#if defined(__x86_64__)
    const unsigned arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    const unsigned arch = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    // openat(dirfd, path, flags, mode): the low word of the flags holds __O_TMPFILE.
    const unsigned tmpfileBit = unsigned(O_TMPFILE & ~O_DIRECTORY);
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[2])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, tmpfileBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        return false;
    // Seen from here as the writers will see it.
    const int fd = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    return fd < 0 && errno == EOPNOTSUPP;
}

} // namespace

// Runs only as the child of the test below, whose process keeps its unnamed files.
TEST(ExportFileChild, DISABLED_WithoutUnnamedFiles)
{
    if (qEnvironmentVariableIsEmpty(kChildFlag))
        GTEST_SKIP() << "runs as a child process of ExportFile.WithoutUnnamedFilesTheNamedOneIsRemovedOnSuccessAndFailure";
    oxtest::readyLine();
    ASSERT_TRUE(refuseUnnamedFiles()) << "the file system could not be made to refuse unnamed files";
    exchangetest::Fixture f;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    const QStringList files = filesUnder(f.dir.path());

    // Success: the files and nothing else.
    withTwoChemicals(ui, f.env(), [&](exchange::frmprintrep *out) {
        exportOnce(ui, out, kText, f.path(QStringLiteral("t.txt")), {}, {ui::MsgResult::OK});
        exportOnce(ui, out, kDBase, f.path(QStringLiteral("d.dbf")), {}, {ui::MsgResult::OK});
        exportOnce(ui, out, kExcel, f.path(QStringLiteral("b.xls")), {QStringLiteral("Chem")}, {ui::MsgResult::OK});
    });
    EXPECT_TRUE(rec.errors.empty());
    QStringList expected = files;
    expected << QStringLiteral("b.xls") << QStringLiteral("d.dbf") << QStringLiteral("t.txt");
    expected.sort();
    EXPECT_EQ(filesUnder(f.dir.path()), expected);
    EXPECT_EQ(contentOf(kText, f.path(QStringLiteral("t.txt")), f.bytes(QStringLiteral("t.txt"))), QStringLiteral("3 lines"));

    // Failure: a full disk (the file size limit stands in for it) and a rename refused.
    const QByteArray text = f.bytes(QStringLiteral("t.txt")), dbf = f.bytes(QStringLiteral("d.dbf"));
    struct rlimit old;
    ::getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 64;
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    withTwoChemicals(ui, f.env(), [&](exchange::frmprintrep *out) {
        ::setrlimit(RLIMIT_FSIZE, &small);
        exportOnce(ui, out, kText, f.path(QStringLiteral("t.txt")), {}, {ui::MsgResult::OK});
        exportOnce(ui, out, kDBase, f.path(QStringLiteral("d.dbf")), {}, {ui::MsgResult::OK});
        ::setrlimit(RLIMIT_FSIZE, &old);
        ASSERT_TRUE(QDir().mkpath(f.path(QStringLiteral("a folder.txt"))));
        exportOnce(ui, out, kText, f.path(QStringLiteral("a folder.txt")), {}, {ui::MsgResult::OK});
    });
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(rec.errors.size(), 3u);
    EXPECT_EQ(f.bytes(QStringLiteral("t.txt")), text);
    EXPECT_EQ(f.bytes(QStringLiteral("d.dbf")), dbf);
    EXPECT_EQ(filesUnder(f.dir.path()), expected);
}

TEST(ExportFile, WithoutUnnamedFilesTheNamedOneIsRemovedOnSuccessAndFailure)
{
    QProcess child;
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kChildFlag), QStringLiteral("1"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    ASSERT_TRUE(oxtest::startChildTest(child, QStringLiteral("ExportFileChild.DISABLED_WithoutUnnamedFiles"), env));
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
