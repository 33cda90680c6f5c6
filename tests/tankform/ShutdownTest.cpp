// Leaving the program with the tank form open: File > Exit asks the form's "Save Changes?".
// Cancel keeps the program, the form and the files as they were; Yes and No end it with the
// record saved or left, and no answer ever reaches a closed database.
#include "TankFormFixture.h"

#include "session/Session.h"
#include "tankform/rules/Messages.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// The form's question comes first; the backup question only when the form closed.
void exitProgram(Fixture &fx, MsgResult saveChanges)
{
    fx.ui.answer(saveChanges);
    if (saveChanges != MsgResult::Cancel)
        fx.ui.answer(MsgResult::No); // no backup
    fx.menu(QStringLiteral("mnuExit"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A column of a tank's row as the file holds it after the program closed it.
QVariant storedValue(const QString &clientPath, const QString &table, long id, const QString &column)
{
    db::Engine engine;
    db::Database *client = engine.open(clientPath);
    auto rs = client->openDynaset(QStringLiteral("SELECT [%1] FROM %2 WHERE ID = ?").arg(column, table), {qlonglong(id)});
    return rs->eof() ? QVariant(QStringLiteral("<no row>")) : rs->value(0);
}

TEST(TankFormShutdown, CancelKeepsTheProgramTheFormAndTheFile)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    const QString clientPath = fx.client->path();
    fx.open(id);
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Edited"));
    const auto before = fx.tankState(id);

    exitProgram(fx, MsgResult::Cancel);
    EXPECT_EQ(fx.ui.messageTexts(), QStringList{tankform::msg::kSaveChanges});
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_TRUE(fx.form()->isVisible());
    EXPECT_EQ(fx.form()->txtDesc->text(), QStringLiteral("Edited"));
    EXPECT_EQ(fx.session->dbClient, fx.client);
    EXPECT_EQ(fx.session->dbTankData, fx.tankData);
    EXPECT_EQ(fx.tankState(id), before);
    EXPECT_FALSE(QFileInfo::exists(clientPath.chopped(1) + QLatin1Char('N'))); // not compacted

    // The form goes on working: its save reaches the file.
    fx.ui.clearMessages();
    UiDriver::click(fx.form()->cmdSave);
    EXPECT_TRUE(fx.ui.messageTexts().isEmpty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(), QStringLiteral("Edited"));

    // Exit again, Yes: the edit is saved and the program ends with both files closed.
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Saved at exit"));
    exitProgram(fx, MsgResult::Yes);
    EXPECT_EQ(fx.form(), nullptr);
    EXPECT_EQ(fx.session->dbClient, nullptr);
    EXPECT_EQ(storedValue(clientPath, QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(),
              QStringLiteral("Saved at exit"));
}

// No on a stored tank: its edits are dropped and the program ends.
TEST(TankFormShutdown, NoDropsTheEdits)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    const QString clientPath = fx.client->path();
    fx.open(id);
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Generated tank dropped"));
    exitProgram(fx, MsgResult::No);
    EXPECT_EQ(fx.ui.messageTexts(), (QStringList{tankform::msg::kSaveChanges, shell::msg::kBackupQuestion}));
    EXPECT_EQ(fx.session->dbClient, nullptr);
    EXPECT_EQ(storedValue(clientPath, QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(),
              QStringLiteral("Generated tank"));
}

// Yes to "Save Changes?" and to the backup: the form closes first, so the client backup written
// at exit holds the edit just saved, and the other tank as it was.
TEST(TankFormShutdown, TheBackupAtExitHoldsTheSavedEdit)
{
    Fixture fx;
    oxtest::ReportRecorder errors;
    const long first = fx.addTank(0, QStringLiteral("RESTORED-1"));
    const long second = fx.addTank(0, QStringLiteral("RESTORED-2"));
    const QString firstDesc = fx.value(QStringLiteral("tank"), first, QStringLiteral("DESC")).toString();
    const QString backupPath = fx.dir.filePath(QStringLiteral("atexit.mdb"));
    fx.open(second);
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Q"));
    const QString edited = fx.form()->txtDesc->text();

    fx.ui.answer(MsgResult::Yes); // save the tank
    fx.ui.answer(MsgResult::Yes); // back up
    fx.ui.cancelFile();           // not the tank reference database
    fx.ui.answerFile(backupPath);
    fx.ui.answer(MsgResult::OK); // "... was copied to ..."
    fx.menu(QStringLiteral("mnuExit"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(fx.ui.messageTexts().mid(0, 2), (QStringList{tankform::msg::kSaveChanges, shell::msg::kBackupQuestion}));
    EXPECT_EQ(fx.session->dbClient, nullptr);
    EXPECT_TRUE(errors.errors.empty());
    EXPECT_EQ(storedValue(backupPath, QStringLiteral("tank"), second, QStringLiteral("DESC")).toString(), edited);
    EXPECT_EQ(storedValue(backupPath, QStringLiteral("tank"), first, QStringLiteral("DESC")).toString(), firstDesc);
}

// A new tank whose first save stopped at the duplicate identification warning was never saved:
// Cancel keeps it; No at a later Exit removes it, and the program ends without a crash.
TEST(TankFormShutdown, NoOnANeverSavedTankLeavesNoRow)
{
    Fixture fx;
    oxtest::ReportRecorder errors;
    const long other = fx.addTank(1, QStringLiteral("Tank 1"));
    const QString clientPath = fx.client->path();
    long id = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        id = f->tankId();
        UiDriver::type(f->txtUserID, QStringLiteral("Tank 1"));
        f->txtMixName->setText(QStringLiteral("Gasoline"));
        fx.ui.answer(MsgResult::OK);
        UiDriver::click(f->cmdSave);
    });
    fx.menu(QStringLiteral("mnuNewHT"));
    ASSERT_NE(fx.form(), nullptr);
    ASSERT_EQ(fx.ui.lastMessage(), tankform::msg::kNotUnique);
    ASSERT_EQ(fx.count(QStringLiteral("tank"), id), 1);

    exitProgram(fx, MsgResult::Cancel);
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_TRUE(fx.form()->isNewRecord());
    EXPECT_EQ(fx.session->dbClient, fx.client);
    EXPECT_EQ(fx.count(QStringLiteral("tank"), id), 1);

    exitProgram(fx, MsgResult::No);
    EXPECT_EQ(fx.form(), nullptr);
    EXPECT_EQ(fx.session->dbClient, nullptr);
    EXPECT_TRUE(errors.errors.empty());
    for (const char *table : {"tank", "mixtures"})
        EXPECT_EQ(storedValue(clientPath, QString::fromLatin1(table), id, QStringLiteral("ID")).toString(),
                  QStringLiteral("<no row>"))
            << table;
    EXPECT_EQ(storedValue(clientPath, QStringLiteral("tank"), other, QStringLiteral("USER ID")).toString(),
              QStringLiteral("Tank 1"));
}

} // namespace
