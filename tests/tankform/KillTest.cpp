// A process killed in the middle of a save, an undo or an abandon leaves the client database as
// it was before the operation or as it is after it: never half of it.
//
// The test runs itself as a child process that sets a tank up, writes the tank's rows before
// the operation to a file, then runs the operation through the form and is killed by SQLite's
// progress handler after K steps of the virtual machine. K = 0 runs it to the end and writes the
// rows after it. The parent checks each killed run's database against the two.
#include "TankFormFixture.h"
#include "tests/support/ChildTest.h"

#include "platform/db/DbInternal.h"
#include "tankform/TankRecords.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/schedule/ScheduleTab.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using namespace tanktest;
using ui::MsgResult;
using oxtest::UiDriver;

namespace {

const char *kOp = "OX_TANKFORM_KILL_OP";
const char *kAt = "OX_TANKFORM_KILL_AT";
const char *kDir = "OX_TANKFORM_KILL_DIR";

long g_killAt = 0;
long g_steps = 0;

int progress(void *)
{
    if (++g_steps == g_killAt)
        std::raise(SIGKILL);
    return 0;
}

// Every row of the four tables of the client database, as text.
QString dump(db::Database &client)
{
    QString out;
    for (const char *table : {"tank", "mixtures", "fittings", "components"}) {
        auto rs = client.openDynaset(QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table)));
        for (; !rs->eof(); rs->moveNext()) {
            out += QString::fromLatin1(table);
            for (int i = 0; i < rs->fieldCount(); ++i)
                out += QLatin1Char('|') + (db::isNull(rs->value(i)) ? QStringLiteral("<null>") : rs->value(i).toString());
            out += QLatin1Char('\n');
        }
    }
    return out;
}

void writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void startKilling(Fixture &fx)
{
    writeFile(qEnvironmentVariable(kDir) + QStringLiteral("/before.txt"), dump(*fx.client));
    g_steps = 0;
    g_killAt = qEnvironmentVariable(kAt).toLong();
    sqlite3_progress_handler(fx.engine.impl()->conn->db, 1, progress, nullptr);
}

void finish(Fixture &fx)
{
    // Read with the handler still on, so that some kills fall after the operation's commit.
    const QString after = dump(*fx.client);
    sqlite3_progress_handler(fx.engine.impl()->conn->db, 0, nullptr, nullptr);
    writeFile(qEnvironmentVariable(kDir) + QStringLiteral("/after.txt"), after);
    writeFile(qEnvironmentVariable(kDir) + QStringLiteral("/steps.txt"), QString::number(g_steps));
}

// Runs only as the child of the test below.
TEST(TankFormKillChild, DISABLED_RunOperation)
{
    const QString op = qEnvironmentVariable(kOp);
    if (op.isEmpty())
        GTEST_SKIP() << "runs as a child process of TankFormKill.OperationsAreWholeOrNothing";
    Fixture fx(qEnvironmentVariable(kDir));
    const long id = 2; // the second generated tank; the first is a bystander
    if (op == QLatin1String("abandon")) {
        fx.ui.whenModal([&](QWidget *) {
            tankform::frmTank *f = fx.form();
            const qlonglong k = f->tankId();
            fx.client->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (?, 2, 'b')"), {k});
            fx.client->execute(QStringLiteral("INSERT INTO fittings (ID, [FIT ID]) VALUES (?, 1)"), {k});
            fx.client->execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID]) VALUES (?, 1, 1)"), {k});
            startKilling(fx);
            fx.ui.answer(MsgResult::No);
            UiDriver::click(f->cmdClose);
        });
        fx.menu(QStringLiteral("mnuNewIFRT"));
        finish(fx);
        return;
    }
    fx.open(id);
    tankform::frmTank *f = fx.form();
    UiDriver::type(f->txtDesc, QStringLiteral("Generated tank edited"));
    UiDriver::type(f->physical->box(QStringLiteral("txtDiamIT")), QStringLiteral("5"));
    if (op == QLatin1String("save")) {
        f->schedule->cboMix[2]->setListIndex(1);
        f->schedule->txtThru[2]->setText(QStringLiteral("1,234.00"));
        startKilling(fx);
        EXPECT_TRUE(f->SaveTank());
    } else { // undo
        f->UpdateTank();
        const qlonglong k = id;
        fx.client->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME]) VALUES (?, 3, 'added')"), {k});
        fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ? AND [FIT ID] = 2"), {k});
        fx.client->execute(QStringLiteral("UPDATE components SET WT_FRACT = 1 WHERE ID = ?"), {k});
        startKilling(fx);
        fx.closeWith(MsgResult::No);
    }
    finish(fx);
}

struct ChildRun {
    bool crashed;
    QString before, after;
    long steps;
};

ChildRun runChild(const QString &base, const QString &dir, const QString &op, long killAt)
{
    for (const char *name : {"tankdata.mdb", "client1.mdb"})
        QFile::copy(base + QLatin1Char('/') + QLatin1String(name), dir + QLatin1Char('/') + QLatin1String(name));
    QProcess child;
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kOp), op);
    env.insert(QString::fromLatin1(kAt), QString::number(killAt));
    env.insert(QString::fromLatin1(kDir), dir);
    oxtest::runChildTest(child, QStringLiteral("TankFormKillChild.DISABLED_RunOperation"), env);
    EXPECT_TRUE(child.waitForFinished(120000));
    const bool crashed = child.exitStatus() == QProcess::CrashExit;
    if (!crashed) {
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    }
    return {crashed, readFile(dir + QStringLiteral("/before.txt")), readFile(dir + QStringLiteral("/after.txt")),
            readFile(dir + QStringLiteral("/steps.txt")).toLong()};
}

TEST(TankFormKill, OperationsAreWholeOrNothing)
{
    QTemporaryDir base;
    {
        Fixture fx;
        fx.addTank(2, QStringLiteral("bystander"));
        fx.addTank(2, QStringLiteral("IFR"));
        fx.engine.closeAll();
        for (const char *name : {"tankdata.mdb", "client1.mdb"})
            QFile::copy(fx.dir.filePath(QLatin1String(name)), base.filePath(QLatin1String(name)));
    }
    for (const QString &op : {QStringLiteral("save"), QStringLiteral("undo"), QStringLiteral("abandon")}) {
        SCOPED_TRACE(op.toStdString());
        QTemporaryDir refDir;
        const ChildRun reference = runChild(base.path(), refDir.path(), op, 0);
        ASSERT_FALSE(reference.crashed);
        ASSERT_GT(reference.steps, 10);
        ASSERT_NE(reference.before, reference.after);
        int before = 0, after = 0;
        for (int i = 1; i <= 12; ++i) {
            const long at = reference.steps * i / 13;
            SCOPED_TRACE(at);
            QTemporaryDir dir;
            const ChildRun killed = runChild(base.path(), dir.path(), op, at);
            ASSERT_TRUE(killed.crashed);
            db::Engine engine;
            db::Database *client = engine.open(dir.filePath(QStringLiteral("client1.mdb")));
            EXPECT_EQ(client->openDynaset(QStringLiteral("PRAGMA integrity_check"))->value(0).toString(), QStringLiteral("ok"));
            EXPECT_EQ(client->openDynaset(QStringLiteral("SELECT COUNT(*) FROM tank WHERE ID NOT IN (SELECT ID FROM mixtures)"))
                          ->value(0).toInt(), 0);
            const QString now = dump(*client);
            EXPECT_TRUE(now == killed.before || now == reference.after) << now.toStdString();
            before += now == killed.before;
            after += now == reference.after;
        }
        // The kills fell both before and after the operation's commit.
        EXPECT_GT(before, 0);
        EXPECT_GT(after, 0);
    }
}

} // namespace
