// Close > No whose undo the file refuses (both files held at the pages they have): the form stays
// open with the user's edits, the error names the client file it writes, a box says the changes
// are still in the file, and the file keeps them. Once there is room, No again puts the tank back
// as it opened (Yes saves the edits); the other tank is untouched throughout. The main window's
// Exit and the record chooser's Edit of the tank shown stop the same way.
#include "CloseNoFolder.h"

#include "platform/db/DbInternal.h"
#include "shell/MDIForm1.h"
#include "tankform/schedule/ScheduleTab.h"
#include "tankform/rules/Messages.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <new>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// Components added to the shown tank's second mixture: deleting the first mixture renumbers them
// all, and putting that back needs pages the files no longer have.
constexpr int kMany = 3000;

const QString kNotUndone = QStringLiteral(
    "The changes made to tank SHOWN since it was opened or last saved could not be undone: they are still in the "
    "file. The tank stays open: close it again and answer No to undo them, or Yes to keep them.");

// Holds every file of the program's connection at the pages it has, or (`room`) gives them room.
void holdFiles(Fixture &fx, bool room)
{
    for (db::Database *d : {fx.client, fx.tankData}) {
        const QString pages = room ? QStringLiteral("1073741823") : oxtest::queriedValue(d->path(), "PRAGMA page_count");
        fx.engine.impl()->conn->exec(
            QStringLiteral("PRAGMA %1.max_page_count = %2").arg(db::detail::quoteId(d->alias()), pages));
    }
}

// A layer over SQLite's file layer, made the default for the files opened while it lives: once
// armed, the next write into a file whose path begins with `prefix` (a database file or its
// journal) fails as a disk would, once. It outlives the connections opened through it.
class OneWriteFails {
public:
    OneWriteFails()
    {
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "ox-one-write-fails";
        s_vfs.szOsFile = int(sizeof(File)) + s_real->szOsFile;
        s_vfs.xOpen = xOpen;
        s_vfs.pNext = nullptr;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~OneWriteFails()
    {
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_real, 1);
        s_prefix.clear();
    }
    void arm(const QString &prefix)
    {
        s_prefix = QFileInfo(prefix).absoluteFilePath().toUtf8();
        s_failed = false;
    }
    bool failed() const { return s_failed; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file *real;
        QByteArray name;
    };
    static sqlite3_file *real(sqlite3_file *f) { return reinterpret_cast<File *>(f)->real; }
    static int xClose(sqlite3_file *f)
    {
        const int rc = real(f)->pMethods->xClose(real(f));
        reinterpret_cast<File *>(f)->name.~QByteArray();
        f->pMethods = nullptr;
        return rc;
    }
    static int xWrite(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
    {
        if (!s_prefix.isEmpty() && reinterpret_cast<File *>(f)->name.startsWith(s_prefix)) {
            s_prefix.clear();
            s_failed = true;
            return SQLITE_IOERR_WRITE;
        }
        return real(f)->pMethods->xWrite(real(f), b, n, o);
    }
    static int xOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
    {
        File *file = reinterpret_cast<File *>(f);
        file->real = reinterpret_cast<sqlite3_file *>(file + 1);
        f->pMethods = nullptr;
        const int rc = s_real->xOpen(s_real, name, file->real, flags, outFlags);
        if (!file->real->pMethods)
            return rc;
        new (&file->name) QByteArray(name ? name : "");
        static const sqlite3_io_methods methods = {
            3, xClose, xRead, xWrite,
            [](sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
            [](sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
            [](sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); },
            [](sqlite3_file *f, int l) { return real(f)->pMethods->xLock(real(f), l); },
            [](sqlite3_file *f, int l) { return real(f)->pMethods->xUnlock(real(f), l); },
            [](sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
            [](sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
            [](sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file *f, int pg, int sz, int extend, void volatile **p) {
                return real(f)->pMethods->xShmMap(real(f), pg, sz, extend, p);
            },
            [](sqlite3_file *f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
            [](sqlite3_file *f) { real(f)->pMethods->xShmBarrier(real(f)); },
            [](sqlite3_file *f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); },
            [](sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return real(f)->pMethods->xFetch(real(f), o, n, p); },
            [](sqlite3_file *f, sqlite3_int64 o, void *p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }};
        f->pMethods = &methods;
        return rc;
    }
    static int xRead(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs *s_real = nullptr;
    static inline QByteArray s_prefix;
    static inline bool s_failed = false;
};

enum class Way { CloseButton, CloseBox, Exit, ChooseAgain };

// Leaves the tank form the way given (ChooseAgain: the record chooser's Edit on the tank shown,
// which opens it afresh), answering `answer` to "Save Changes?" and OK to the box of a failed undo
// (`undone` false); at Exit, No to the backup once the form closed.
void leave(SharedFolder &s, Way way, MsgResult answer, bool undone)
{
    Fixture &fx = s.fx;
    fx.ui.answer(answer);
    if (!undone)
        fx.ui.answer(MsgResult::OK);
    else if (way == Way::Exit)
        fx.ui.answer(MsgResult::No);
    switch (way) {
    case Way::CloseButton: UiDriver::click(fx.form()->cmdClose); break;
    case Way::CloseBox: UiDriver::pressCloseBox(fx.form()); break;
    case Way::Exit: fx.menu(QStringLiteral("mnuExit")); break;
    case Way::ChooseAgain: fx.editFromMenu(s.shown); break;
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(TankFormCloseNoWithoutRoom, TheFormStaysWithTheChangesInTheFileAndCanBeAnsweredAgainOnceThereIsRoom)
{
    const struct {
        const char *what;
        Way way;
        MsgResult again; // the answer once there is room
        bool ioError = false; // the undo's first write into the client file fails instead
    } cases[] = {
        {"Close, then No again", Way::CloseButton, MsgResult::No},
        {"the close box, then No again", Way::CloseBox, MsgResult::No},
        {"File > Exit, then No again", Way::Exit, MsgResult::No},
        {"Edit Record of the tank shown, then No again", Way::ChooseAgain, MsgResult::No},
        {"Close, then Yes: the typed identification is saved", Way::CloseButton, MsgResult::Yes},
        {"a write error at Close, then No again", Way::CloseButton, MsgResult::No, true},
        {"a write error at File > Exit, then No again", Way::Exit, MsgResult::No, true},
    };
    OneWriteFails writes; // before the files open: they are opened through it
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on its own: a failed assertion ends that case alone.
        [&] {
            SharedFolder s;
            Fixture &fx = s.fx;
            fx.engine.impl()->conn->exec(
                QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM k WHERE i < %1) "
                               "INSERT INTO %2.components (ID, [MIX ID], [COMP ID], NAME, WEIGHT, WT_FRACT) "
                               "SELECT %3, 2, i, 'heptane', 1, 1 FROM k")
                    .arg(kMany + 4)
                    .arg(db::detail::quoteId(fx.client->alias()))
                    .arg(s.shown));
            tankform::frmTank *f = s.open();
            ASSERT_NE(f, nullptr);
            const QStringList opened = storedRowsOf(fx, s.shown);

            // Mixture A deleted (written at once); the identification typed and the months' mixture,
            // cleared with it, chosen again, neither saved.
            f->tabDataEntry->setTab(3);
            ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
            UiDriver::click(f->contents->cmdDelete);
            ASSERT_EQ(fx.ui.messageTexts(), QStringList());
            f->tabDataEntry->setTab(4);
            for (ui::ComboBox *month : f->schedule->cboMix)
                if (month->listIndex() < 0 && month->isEnabled())
                    UiDriver::select(month, QStringLiteral("Solvent blend B"));
            f->tabDataEntry->setTab(0);
            UiDriver::retype(f->txtUserID, QStringLiteral("TYPED"));
            const QStringList deleted = storedRowsOf(fx, s.shown);
            ASSERT_NE(deleted, opened);

            if (c.ioError)
                writes.arm(fx.client->path());
            else
                holdFiles(fx, false);
            {
                oxtest::ReportRecorder errors;
                leave(s, c.way, MsgResult::No, false);
                ASSERT_EQ(errors.errors.size(), 1u);
                const ox::ReportedError &e = errors.errors.front();
                EXPECT_EQ(e.where, QStringLiteral("mDatabase.RestoreRecordCopy"));
                const QString said = c.ioError ? QStringLiteral("disk I/O error")
                                               : QStringLiteral("Could not write '%1': %2.")
                                                     .arg(QDir::toNativeSeparators(fx.client->path()),
                                                          QString::fromLocal8Bit(std::strerror(ENOSPC)));
                EXPECT_EQ(e.description.toStdString(), said.toStdString());
                if (c.ioError)
                    EXPECT_TRUE(writes.failed());
                EXPECT_FALSE(e.description.contains(QStringLiteral("tankdata.mdb"))) << e.description.toStdString();
            }
            EXPECT_EQ(fx.ui.messageTexts(), (QStringList{tankform::msg::kSaveChanges, kNotUndone}));
            ASSERT_EQ(fx.form(), f);
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->txtUserID->text(), QStringLiteral("TYPED"));
            EXPECT_EQ(fx.session->dbClient, fx.client); // the program goes on
            EXPECT_EQ(text(storedRowsOf(fx, s.shown)), text(deleted));
            EXPECT_EQ(fx.tankState(s.other), s.otherBefore);

            // Room again: No puts the tank back as it opened, the typed identification dropped; Yes
            // keeps the deletion and saves the identification typed before the first answer.
            holdFiles(fx, true);
            fx.ui.clearMessages();
            const QString clientPath = fx.client->path();
            leave(s, c.way, c.again, true);
            if (c.way == Way::ChooseAgain)
                EXPECT_TRUE(fx.form() && fx.form()->txtUserID->text() == QStringLiteral("SHOWN")); // opened afresh
            else
                EXPECT_EQ(fx.form(), nullptr);
            const QStringList asked = c.way == Way::Exit ? QStringList{tankform::msg::kSaveChanges, shell::msg::kBackupQuestion}
                                                         : QStringList{tankform::msg::kSaveChanges};
            EXPECT_EQ(fx.ui.messageTexts(), asked);
            db::Engine engine; // after Exit the program has closed its files: they are read afresh
            if (c.way == Way::Exit) {
                EXPECT_EQ(fx.session->dbClient, nullptr);
                fx.client = engine.open(clientPath);
            }
            if (c.again == MsgResult::No) {
                EXPECT_EQ(text(storedRowsOf(fx, s.shown)), text(opened));
            } else {
                EXPECT_EQ(fx.value(QStringLiteral("tank"), s.shown, QStringLiteral("USER ID")).toString(), QStringLiteral("TYPED"));
                EXPECT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")),
                          (QStringList{QStringLiteral("Solvent blend B"), QStringLiteral("Solvent blend C")}));
                EXPECT_EQ(fx.count(QStringLiteral("components"), s.shown), kMany + 4 + 2);
            }
            EXPECT_EQ(numberingFaults(fx, s.shown), "");
            EXPECT_EQ(fx.tankState(s.other), s.otherBefore);
        }();
    }
}
