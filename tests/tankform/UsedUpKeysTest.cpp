// A table whose file marks its keys used up (the highest key it gave is the largest there is, as a
// damaged or hostile file may hold it) can take no row: every Add that writes one says so, naming
// the table and its file, never a full disk, and the table stays as it was.
#include "CloseNoFolder.h"

#include "reference/FrmProfile.h"
#include "tests/support/FileRows.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// The mark SQLite keeps of the highest key a table gave, set to the largest there is.
void useUpKeys(const QString &path, const QString &table)
{
    const QByteArray sql = "UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = '" + table.toUtf8() + "'";
    oxtest::queriedRows(path, sql.constData());
    const QByteArray check = "SELECT seq FROM sqlite_sequence WHERE name = '" + table.toUtf8() + "'";
    ASSERT_EQ(oxtest::queriedValue(path, check.constData()), QStringLiteral("9223372036854775807")) << table.toStdString();
}

// Data > Edit Speciation Profiles on the user's profile; `action` drives the editor.
void editProfile(Fixture &fx, const std::function<void(reference::frmProfile &)> &action)
{
    bool shown = false;
    fx.ui.whenModal([&](QWidget *w) {
        const auto close = qScopeGuard([w] { closeIfOpen(w); });
        auto *e = dynamic_cast<reference::frmProfile *>(w);
        ASSERT_NE(e, nullptr);
        shown = true;
        action(*e);
    });
    fx.menu(QStringLiteral("mnuEditSpec"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown);
}

} // namespace

// Each Add from its window on the table it writes, the others' keys left as they are.
TEST(UsedUpKeys, EveryAddSaysTheTablesKeysAreUsedUpAndWritesNothing)
{
    // The tank form's Add and editors, on the tank shown, which is closed with No afterwards.
    const auto onTheTank = [](const std::function<void(SharedFolder &, tankform::frmTank *)> &add) {
        return [add](SharedFolder &s) {
            tankform::frmTank *f = s.open();
            ASSERT_NE(f, nullptr);
            add(s, f);
            EXPECT_EQ(text(s.fx.ui.messageTexts()), "") << "no box but the error's";
            s.closeWithNo(f);
        };
    };
    const struct {
        const char *what;
        QString table;
        bool inTankData;
        std::function<void(SharedFolder &)> add;
    } cases[] = {
        {"Add Mixture", QStringLiteral("mixtures"), false, onTheTank([](SharedFolder &, tankform::frmTank *f) {
             f->tabDataEntry->setTab(3);
             UiDriver::click(f->contents->cmdAdd);
         })},
        {"the component editor's Add", QStringLiteral("components"), false, onTheTank([](SharedFolder &s, tankform::frmTank *f) {
             f->tabDataEntry->setTab(3);
             showMixture(f, QStringLiteral("Solvent blend C"));
             editComponents(s.fx, [](tankform::Frmcomponent &e) { UiDriver::click(e.cmdAdd); });
         })},
        {"the fittings editor's Add", QStringLiteral("fittings"), false, onTheTank([](SharedFolder &s, tankform::frmTank *) {
             editFittings(s.fx, [](tankform::frmrecfit &e) {
                 UiDriver::click(e.cmdAdd);
                 UiDriver::click(e.cmdClose);
                 closeIfOpen(&e);
             });
         })},
        {"the profile editor's Add", QStringLiteral("profile components"), true, [](SharedFolder &s) {
             editProfile(s.fx, [](reference::frmProfile &e) { UiDriver::click(e.cmdAdd); });
             EXPECT_EQ(text(s.fx.ui.messageTexts()), "") << "no box but the error's";
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SharedFolder s;
        db::Database &file = c.inTankData ? *s.fx.tankData : *s.fx.client;
        if (c.inTankData) { // the user's profile of one component
            auto names = file.openTable(QStringLiteral("profile names"));
            names->addNew();
            names->setValue(QStringLiteral("Profile Name"), QStringLiteral("User blend"));
            names->setValue(QStringLiteral("Type"), QStringLiteral("Partial"));
            names->setValue(QStringLiteral("User"), -1);
            names->update();
            names->setBookmark(names->lastModified());
            auto comps = file.openTable(c.table);
            comps->addNew();
            comps->setValue(QStringLiteral("spec id"), names->value(QStringLiteral("spec id")));
            comps->setValue(QStringLiteral("NAME"), QStringLiteral("toluene"));
            comps->setValue(QStringLiteral("WT_FRACT"), 100);
            comps->update();
        }
        useUpKeys(file.path(), c.table);
        const QStringList before = oxtest::storedRows(file.path(), c.table);
        oxtest::ReportRecorder rec;
        c.add(s);

        QStringList told;
        for (const auto &e : rec.errors)
            told << e.description;
        EXPECT_EQ(text(told), text({QStringLiteral("Could not add a row to the table '%1' of '%2': its keys are used up (the "
                                                   "highest given is the largest there is, 9223372036854775807).")
                                        .arg(c.table, file.path())}));
        EXPECT_EQ(text(oxtest::storedRows(file.path(), c.table)), text(before));
    }
}
