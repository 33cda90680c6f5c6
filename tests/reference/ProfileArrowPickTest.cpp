// The arrow keys in the closed profile picker pick the profile they bring up, as a pick in the
// list does: the shown profile's changes are asked about first (Yes saves them, No drops them),
// a save that is refused keeps the shown profile shown with the picker back on it, and no
// profile's components are ever shown under another's name. A text no profile has, typed in a
// shipped profile's picker, picks nothing when the list is opened. One program; the file is
// read after.
#include "tests/support/FileRows.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

const QString &kNames = reftest::kProfileNames;
const QString &kComponents = reftest::kProfileComponents;
using reftest::lines;

const QString kGasoline = QStringLiteral("Gasoline storage tank vapor (EPA SPECIATE 2490)");
const QString kOver100 = QStringLiteral("Sum of component percent is over 100%.");
const QString kDuplicate = QStringLiteral("Duplicate profile name.");

// What the editor shows of a profile: the picker, the name it will be saved under, the first
// component and the count.
struct Shown {
    QString name, chemical, position;
};
const Shown kPA{QStringLiteral("P-A"), QStringLiteral("Benzene"), QStringLiteral("Component 1 of 1")};
const Shown kPC{QStringLiteral("P-C"), QStringLiteral("Toluene"), QStringLiteral("Component 1 of 2")};
const Shown kPD{QStringLiteral("P-D"), QStringLiteral("Xylene (-m)"), QStringLiteral("Component 1 of 1")};

void expectShown(reference::frmProfile *f, const Shown &p, const QString &pickerText)
{
    EXPECT_EQ(f->dbcboProfName->text().toStdString(), pickerText.toStdString());
    EXPECT_EQ(f->txtProfName->text().toStdString(), pickerText.toStdString());
    EXPECT_EQ(f->txtChemName->text().toStdString(), p.chemical.toStdString());
    EXPECT_EQ(f->lblCompXofX->text().toStdString(), p.position.toStdString());
}

} // namespace

TEST(ProfileArrowPick, AnArrowKeyPicksTheProfileItBringsUp)
{
    struct Case {
        const char *how;
        Qt::Key key;
        QString typedName; // typed over P-C's name first (null: none)
        QString weight;    // typed into P-C's first component first (null: none)
        MsgResult answer;  // to "Save changes to ...?"
        Shown shown;       // the profile shown after the key
        QString pcName;    // P-C's name in the file at the end
        double toluene;    // P-C's Toluene share in the file at the end
        QStringList told;
    };
    const QString askPC = QStringLiteral("Save changes to P-C?");
    const QString askPX = QStringLiteral("Save changes to P-X?");
    const QString askPA = QStringLiteral("Save changes to P-A?");
    const Case cases[] = {
        {"Down, nothing changed, No", Qt::Key_Down, {}, {}, MsgResult::No, kPD, "P-C", 40, {askPC}},
        {"PageDown, nothing changed, Yes", Qt::Key_PageDown, {}, {}, MsgResult::Yes, kPD, "P-C", 40, {askPC}},
        {"Up, a weight changed, Yes saves it", Qt::Key_Up, {}, "30", MsgResult::Yes, kPA, "P-C", 30, {askPC}},
        {"PageUp, a weight changed, No drops it", Qt::Key_PageUp, {}, "30", MsgResult::No, kPA, "P-C", 40, {askPC}},
        {"Down, a weight over 100, Yes refused", Qt::Key_Down, {}, "150", MsgResult::Yes, kPC, "P-C", 40, {askPC, kOver100}},
        {"Up, a weight over 100, Yes refused", Qt::Key_Up, {}, "150", MsgResult::Yes, kPC, "P-C", 40, {askPC, kOver100}},
        {"P-X typed, Down, Yes saves the name", Qt::Key_Down, "P-X", {}, MsgResult::Yes, kPD, "P-X", 40, {askPX}},
        {"P-X typed, Up, No drops it", Qt::Key_Up, "P-X", {}, MsgResult::No, kPA, "P-C", 40, {askPX}},
        {"P-A typed, Down, Yes refused", Qt::Key_Down, "P-A", {}, MsgResult::Yes, kPC, "P-C", 40, {askPA, kDuplicate}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        Session s;
        reftest::addUserProfile(s, QStringLiteral("P-A"), {{"Benzene", 60.0}});
        const QVariant pc = reftest::addUserProfile(s, QStringLiteral("P-C"), {{"Toluene", 40.0}, {"Benzene", 20.0}});
        const QVariant pd = reftest::addUserProfile(s, QStringLiteral("P-D"), {{"Xylene (-m)", 70.0}});
        s.engine.endReads();
        const bool refused = c.told.size() > 1;

        s.open("mnuEditSpec", [&](QWidget *d) {
            auto *f = dynamic_cast<reference::frmProfile *>(d);
            ASSERT_NE(f, nullptr);
            Ui::select(f->dbcboProfName, QStringLiteral("P-C"));
            expectShown(f, kPC, QStringLiteral("P-C"));
            if (!c.weight.isNull())
                Ui::retype(f->txtLiqWeight, c.weight);
            QTest::mouseClick(f->dbcboProfName->lineEdit(), Qt::LeftButton); // into the name
            if (!c.typedName.isNull())
                Ui::retype(f->dbcboProfName, c.typedName);
            s.told();
            s.ui.answer(c.answer);
            if (refused)
                s.ui.answer(MsgResult::OK);
            Ui::key(c.key, Qt::NoModifier, f->dbcboProfName);
            EXPECT_EQ(s.told(), lines(c.told));
            Ui::pressTab(f);
            // Refused: P-C stays shown under the name it is to be saved under, its edits kept.
            expectShown(f, c.shown, refused && !c.typedName.isNull() ? c.typedName : c.shown.name);
            if (refused && c.typedName.isNull()) {
                EXPECT_EQ(f->txtLiqWeight->text(), c.weight);
                // The picker is back on P-C in its list: the next key moves on from there.
                Ui::retype(f->txtLiqWeight, QStringLiteral("40"));
                s.ui.answer(MsgResult::No);
                Ui::key(c.key, Qt::NoModifier, f->dbcboProfName);
                EXPECT_EQ(s.told(), lines({askPC}));
                expectShown(f, c.key == Qt::Key_Up ? kPA : kPD, c.key == Qt::Key_Up ? kPA.name : kPD.name);
            }
            // Close > Yes saves the profile shown under its own name (No where a name typed
            // over P-C's was refused).
            const bool typedRefused = refused && !c.typedName.isNull();
            s.ui.answer(typedRefused ? MsgResult::No : MsgResult::Yes);
            Ui::click(f->cmdClose);
            EXPECT_EQ(s.told(), "Save Changes?");
            EXPECT_FALSE(f->isVisible());
        });
        s.engine.endReads();
        EXPECT_EQ(s.value(kNames, QStringLiteral("Profile Name"), QStringLiteral("[Spec ID] = ?"), {pc}).toString().toStdString(),
                  c.pcName.toStdString());
        EXPECT_EQ(s.value(kNames, QStringLiteral("Profile Name"), QStringLiteral("[Spec ID] = ?"), {pd}).toString().toStdString(),
                  "P-D");
        EXPECT_EQ(s.value(kComponents, QStringLiteral("WT_FRACT"), QStringLiteral("[spec id] = ? AND NAME = 'Toluene'"), {pc})
                      .toDouble(),
                  c.toluene);
    }
}

// A shipped profile is picked by the arrow keys as well, with nothing asked.
TEST(ProfileArrowPick, FromAShippedProfileNothingIsAsked)
{
    Session s;
    reftest::addUserProfile(s, QStringLiteral("P-A"), {{"Benzene", 60.0}});
    s.engine.endReads();
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboProfName, kGasoline);
        ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("0"));
        s.told();
        Ui::focus(f->dbcboProfName);
        Ui::key(Qt::Key_Down, Qt::NoModifier, f->dbcboProfName);
        EXPECT_EQ(s.told(), "");
        expectShown(f, kPA, kPA.name);
        EXPECT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
        s.ui.answer(MsgResult::No);
        Ui::click(f->cmdClose);
        EXPECT_EQ(s.told(), "Save Changes?");
    });
}

// A text no profile has, typed in a shipped profile's picker, picks none when the list is opened
// or the name clicked into: the shipped profile stays shown, and nothing is asked or written.
TEST(ProfileArrowPick, AnUnknownNameTypedInAShippedProfilePicksNothing)
{
    for (const reftest::Reshow &way : reftest::kReshows) {
        SCOPED_TRACE(way.how);
        Session s;
        reftest::addUserProfile(s, QStringLiteral("P-A"), {{"Benzene", 60.0}});
        s.engine.endReads();
        const QString before = s.dir.filePath(QStringLiteral("before.mdb"));
        ASSERT_TRUE(QFile::copy(s.path, before));
        s.open("mnuEditSpec", [&](QWidget *d) {
            auto *f = dynamic_cast<reference::frmProfile *>(d);
            ASSERT_NE(f, nullptr);
            Ui::select(f->dbcboProfName, kGasoline);
            ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("0"));
            const QString counter = f->txtCounter->text();
            const QString chemical = f->txtChemName->text();
            const QString position = f->lblCompXofX->text();
            s.told();
            Ui::retype(f->dbcboProfName, QStringLiteral("No Such Profile"));
            way.act(f->dbcboProfName);
            EXPECT_EQ(s.told(), "");
            EXPECT_EQ(f->txtCounter->text().toStdString(), counter.toStdString()) << "the shipped profile is still shown";
            EXPECT_EQ(f->txtProfName->text().toStdString(), kGasoline.toStdString());
            EXPECT_EQ(f->txtChemName->text().toStdString(), chemical.toStdString());
            EXPECT_EQ(f->lblCompXofX->text().toStdString(), position.toStdString());
            Ui::click(f->cmdClose);
            EXPECT_EQ(s.told(), "");
        });
        s.engine.endReads();
        for (const QString &table : {kNames, kComponents})
            EXPECT_EQ(lines(oxtest::storedRows(s.path, table)), lines(oxtest::storedRows(before, table))) << table.toStdString();
    }
}
