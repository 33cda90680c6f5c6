// Close > No after the other copy (a process of its own, through its menus) restored the client
// file from a colleague's copy whose rows another program numbered its own way: the row keys this
// copy wrote hold other rows now. What the box names is what this copy wrote, each component under
// the mixture it had here.
#include "CloseNoFolder.h"
#include "OtherCopy.h"

#include "platform/db/RowJournal.h"
#include "tankform/rules/Messages.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tanktest;
using oxtest::UiDriver;

// This copy deletes Solvent blend B (heptane, hexane, toluene, ethylbenzene, as the folder holds
// it); the other copy restores a copy of the file made before, in which every mixture and
// component stands one row key lower. B's row keys hold other rows of the tank there, changed
// since this copy wrote them: Close > No leaves them, and the box names B and each of its
// components under B. The rows stay as the restore left them.
TEST(CloseNoAfterRestore, NamesTheComponentsOfAMixtureDeletedHereUnderThatMixture)
{
    SharedFolder s;
    const QString colleagues = QDir(s.folder()).filePath(QStringLiteral("backup.mdb")); // AnotherCopyTest's "restore"
    ASSERT_TRUE(QFile::copy(s.fx.client->path(), colleagues));
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(colleagues).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h,
                           "UPDATE mixtures SET _rowkey = _rowkey + 100000; UPDATE mixtures SET _rowkey = _rowkey - 100001;"
                           "UPDATE components SET _rowkey = _rowkey + 100000; UPDATE components SET _rowkey = _rowkey - 100001;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(h);
    sqlite3_close(h);

    tankform::frmTank *f = s.open();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    showMixture(f, QStringLiteral("Solvent blend B"));
    UiDriver::click(f->contents->cmdDelete);
    ASSERT_EQ(s.names(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID]")),
              (QStringList{QStringLiteral("Solvent blend A"), QStringLiteral("Solvent blend C")}));
    otherCopy(QStringLiteral("restore"), s.folder());
    const QStringList restored = storedRowsOf(s.fx, s.shown), otherRestored = storedRowsOf(s.fx, s.other);
    s.closeWithNo(f, true);

    QStringList left{QStringLiteral("Mixture Solvent blend B")};
    for (const char *component : {"heptane", "hexane", "toluene", "ethylbenzene"})
        left << QStringLiteral("Component %1 of Mixture Solvent blend B").arg(QLatin1String(component));
    EXPECT_EQ(text(s.fx.ui.messageTexts()), text({tankform::msg::kSaveChanges, db::notUndoneMessage(left)}));
    EXPECT_EQ(text(storedRowsOf(s.fx, s.shown)), text(restored));
    EXPECT_EQ(text(storedRowsOf(s.fx, s.other)), text(otherRestored));
}
