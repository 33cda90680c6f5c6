// A pick in the rim-seal editor's secondary-seal or construction chooser while the user's row
// has an unsaved edit: the row is saved under its own key, then the editor moves to the pick.
#include "EditorTestSupport.h"

#include "reference/FrmRimSeal.h"

#include <gtest/gtest.h>

using reference::frmRimSeal;
using reftest::Session;
using Ui = oxtest::UiDriver;

namespace {

void addRimSeal(Session &s, const char *secondary, bool welded, double kra)
{
    s.add(QStringLiteral("rimseal"), {{"PRIM_SEAL", "Foam"}, {"SECND_SEAL", secondary}, {"WELDED", db::yesNo(welded)},
                                      {"RIVETED", db::yesNo(!welded)}, {"USER_DEF", db::yesNo(true)}, {"K_RA", kra},
                                      {"K_RB", 0.1}, {"N_FACTOR", 1.0}});
}

double storedKra(Session &s, const char *secondary, bool welded)
{
    const QString where = QStringLiteral("PRIM_SEAL = 'Foam' AND SECND_SEAL = ? AND WELDED = ?");
    EXPECT_EQ(s.count(QStringLiteral("rimseal"), where, {QString::fromLatin1(secondary), db::yesNo(welded)}), 1)
        << secondary << (welded ? " welded" : " riveted");
    return s.value(QStringLiteral("rimseal"), QStringLiteral("K_RA"), where, {QString::fromLatin1(secondary), db::yesNo(welded)})
        .toDouble();
}

} // namespace

TEST(RimSealEditor, APickSavesTheEditedRowUnderItsOwnKeyBeforeMoving)
{
    Session s;
    addRimSeal(s, "None", true, 1.0);
    addRimSeal(s, "Rim-mounted", false, 2.0);
    addRimSeal(s, "None", false, 3.0);
    s.open("mnuEditRim", [&](QWidget *d) {
        auto *f = dynamic_cast<frmRimSeal *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboPrimSeal, QStringLiteral("Foam"));
        Ui::select(f->cboSecSeal, QStringLiteral("None"));
        Ui::select(f->cboConstruct, QStringLiteral("Welded"));
        ASSERT_EQ(f->txtKRA->text().toDouble(), 1.0);

        // An edit, then another secondary seal picked.
        Session::retype(f->txtKRA, QStringLiteral("9.5"));
        Ui::select(f->cboSecSeal, QStringLiteral("Rim-mounted"));
        EXPECT_TRUE(s.ui.messages().empty()) << s.ui.messageTexts().join('|').toStdString();
        EXPECT_EQ(f->cboSecSeal->text(), QStringLiteral("Rim-mounted"));
        EXPECT_EQ(f->cboConstruct->text(), QStringLiteral("Riveted"));
        EXPECT_EQ(f->txtKRA->text().toDouble(), 2.0);

        // Back to Foam/None/Welded; an edit, then the other construction picked.
        Ui::select(f->cboSecSeal, QStringLiteral("None"));
        Ui::select(f->cboConstruct, QStringLiteral("Welded"));
        ASSERT_EQ(f->txtKRA->text().toDouble(), 9.5);
        Session::retype(f->txtKRA, QStringLiteral("7.25"));
        Ui::select(f->cboConstruct, QStringLiteral("Riveted"));
        EXPECT_TRUE(s.ui.messages().empty()) << s.ui.messageTexts().join('|').toStdString();
        EXPECT_EQ(f->cboConstruct->text(), QStringLiteral("Riveted"));
        EXPECT_EQ(f->txtKRA->text().toDouble(), 3.0);
        s.ui.answer(ui::MsgResult::No); // "Save Changes?": nothing is pending
        Ui::click(f->cmdClose);
    });
    EXPECT_TRUE(s.rec.errors.empty());
    EXPECT_EQ(s.count(QStringLiteral("rimseal"), QStringLiteral("PRIM_SEAL = 'Foam'")), 3);
    EXPECT_DOUBLE_EQ(storedKra(s, "None", true), 7.25);
    EXPECT_DOUBLE_EQ(storedKra(s, "Rim-mounted", false), 2.0);
    EXPECT_DOUBLE_EQ(storedKra(s, "None", false), 3.0);
}
