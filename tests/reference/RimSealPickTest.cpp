// The rim-seal editor's key choosers: a pick in the secondary-seal or construction chooser while
// the user's row has an unsaved edit saves the row under its own key, then moves to the pick; a
// key typed into a chooser is only checked and stored when the row is saved.
#include "EditorTestSupport.h"

#include "reference/FrmRimSeal.h"
#include "reference/rules/RimSealRules.h"

#include <gtest/gtest.h>

using reference::frmRimSeal;
using reference::kRimSealDuplicate;
using reftest::Session;
using ui::MsgResult;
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
        oxtest::UiDriver::retype(f->txtKRA, QStringLiteral("9.5"));
        Ui::select(f->cboSecSeal, QStringLiteral("Rim-mounted"));
        EXPECT_TRUE(s.ui.messages().empty()) << s.ui.messageTexts().join('|').toStdString();
        EXPECT_EQ(f->cboSecSeal->text(), QStringLiteral("Rim-mounted"));
        EXPECT_EQ(f->cboConstruct->text(), QStringLiteral("Riveted"));
        EXPECT_EQ(f->txtKRA->text().toDouble(), 2.0);

        // Back to Foam/None/Welded; an edit, then the other construction picked.
        Ui::select(f->cboSecSeal, QStringLiteral("None"));
        Ui::select(f->cboConstruct, QStringLiteral("Welded"));
        ASSERT_EQ(f->txtKRA->text().toDouble(), 9.5);
        oxtest::UiDriver::retype(f->txtKRA, QStringLiteral("7.25"));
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

namespace {

// The hidden key boxes of the shown row: text and changed flag.
QString keyBoxes(frmRimSeal *f)
{
    QStringList out;
    for (ui::TextBox *b : {f->txtPrimSeal, f->txtSecSeal, f->txtWelded, f->txtRiveted})
        out << b->text() + (b->dataChanged() ? QStringLiteral("*") : QString());
    return out.join(QLatin1Char('|'));
}

} // namespace

// Typing another row's secondary seal and leaving the chooser only types: no save, no re-keying,
// no message; the key typed is checked when the row is saved, and Close > No drops it.
TEST(RimSealEditor, ATypedSecondarySealIsOnlySavedOrRefusedBySave)
{
    for (const bool otherWelded : {false, true}) {
        SCOPED_TRACE(otherWelded ? "the other row is welded" : "the other row is riveted");
        Session s;
        addRimSeal(s, "None", true, 1.0);
        addRimSeal(s, "Rim-mounted", otherWelded, 2.0);
        const QString before = s.dump(QStringLiteral("rimseal"));
        s.open("mnuEditRim", [&](QWidget *d) {
            auto *f = dynamic_cast<frmRimSeal *>(d);
            ASSERT_NE(f, nullptr);
            Ui::select(f->dbcboPrimSeal, QStringLiteral("Foam"));
            ASSERT_EQ(f->cboSecSeal->text(), QStringLiteral("None"));
            ASSERT_EQ(f->cboConstruct->text(), QStringLiteral("Welded"));
            const QString counter = f->txtCounter->text();

            oxtest::UiDriver::retype(f->cboSecSeal, QStringLiteral("Rim-mounted"));
            Ui::key(Qt::Key_Tab, Qt::NoModifier, f->cboSecSeal);
            EXPECT_TRUE(s.ui.messages().empty()) << s.ui.messageTexts().join('|').toStdString();
            EXPECT_EQ(f->txtCounter->text(), counter);
            EXPECT_EQ(f->txtSecSeal->text(), QStringLiteral("Rim-mounted")); // the typing copy
            EXPECT_EQ(s.dump(QStringLiteral("rimseal")), before);

            if (otherWelded) { // Foam/Rim-mounted/Welded is taken: Save refuses, the typed key stays
                const QString boxes = keyBoxes(f);
                s.ui.answer(MsgResult::OK);
                Ui::click(f->cmdSave);
                EXPECT_EQ(s.ui.lastMessage(), kRimSealDuplicate);
                EXPECT_EQ(keyBoxes(f), boxes);
                EXPECT_EQ(s.dump(QStringLiteral("rimseal")), before);
            }
            s.ui.answer(MsgResult::No);
            Ui::click(f->cmdClose);
            EXPECT_FALSE(f->isVisible());
        });
        EXPECT_EQ(s.dump(QStringLiteral("rimseal")), before);
        EXPECT_EQ(s.count(QStringLiteral("rimseal"), QStringLiteral("PRIM_SEAL = 'Foam' AND SECND_SEAL = 'None' AND WELDED <> 0")), 1);
        EXPECT_EQ(s.count(QStringLiteral("rimseal"), QStringLiteral("PRIM_SEAL = 'Foam' AND SECND_SEAL = 'Rim-mounted'")), 1);
    }
}

// A new row whose key is taken: the refused save leaves the key boxes as the user left them
// (an empty secondary seal is not yet "None"); the row is stored once its key is free.
TEST(RimSealEditor, ARefusedSaveLeavesTheKeyBoxesAsTheyWere)
{
    Session s;
    addRimSeal(s, "None", true, 1.0);
    const int rows = s.count(QStringLiteral("rimseal"));
    s.open("mnuEditRim", [&](QWidget *d) {
        auto *f = dynamic_cast<frmRimSeal *>(d);
        ASSERT_NE(f, nullptr);
        Ui::click(f->cmdAddNew); // stores the new row empty
        ASSERT_TRUE(f->mbNewRecord);
        const QString afterAddNew = s.dump(QStringLiteral("rimseal"));
        oxtest::UiDriver::retype(f->dbcboPrimSeal, QStringLiteral("Foam"));
        Ui::select(f->cboConstruct, QStringLiteral("Welded"));
        oxtest::UiDriver::retype(f->txtKRA, QStringLiteral("4.5"));
        const QString boxes = keyBoxes(f);
        EXPECT_EQ(f->txtSecSeal->text(), QString());

        s.ui.answer(MsgResult::OK);
        Ui::click(f->cmdSave); // Foam/None/Welded is taken
        EXPECT_EQ(s.ui.lastMessage(), kRimSealDuplicate);
        EXPECT_EQ(keyBoxes(f), boxes);
        EXPECT_EQ(s.dump(QStringLiteral("rimseal")), afterAddNew);
        EXPECT_TRUE(f->mbNewRecord);

        oxtest::UiDriver::retype(f->cboSecSeal, QStringLiteral("Weather shield"));
        s.ui.answer(MsgResult::No); // "Add Another Record?"
        Ui::click(f->cmdSave);
        EXPECT_EQ(s.ui.lastMessage(), QStringLiteral("Add Another Record?"));
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    EXPECT_EQ(s.count(QStringLiteral("rimseal")), rows + 1);
    EXPECT_DOUBLE_EQ(storedKra(s, "Weather shield", true), 4.5);
}
