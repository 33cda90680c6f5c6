// The profile editor's No goes back to the profile as it was first shown (or last saved here),
// whatever the user clicked meanwhile: opening the profile list and closing it, Alt+Down, a click
// into the name's box show the same profile again and keep that point. One program; the profile
// tables are read from the file afterwards, each row with its hidden row key.
#include "tests/support/FileRows.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

const QString kNames = QStringLiteral("profile names");
const QString kComponents = QStringLiteral("profile components");

// Both profile tables, every row with its table's name in front.
using FileRows = QStringList;

// Two user profiles: AA Blend with three components, BB Blend with two.
void addProfiles(Session &s)
{
    reftest::addUserProfile(s, QStringLiteral("AA Blend"), {{"Toluene", 40}, {"Benzene", 30}, {"Xylene", 20}});
    reftest::addUserProfile(s, QStringLiteral("BB Blend"), {{"Hexane", 50}, {"Heptane", 40}});
}

FileRows fileRows(Session &s)
{
    s.engine.endReads();
    QStringList rows;
    for (const QString &table : {kNames, kComponents})
        for (const QString &row : oxtest::storedRows(s.path, table))
            rows << table + QLatin1Char(' ') + row;
    return rows;
}

double share(Session &s, const char *column, const char *chemical)
{
    return s.value(kComponents, QString::fromLatin1(column),
                   QStringLiteral("[spec id] IN (SELECT [Spec ID] FROM [profile names] WHERE [Profile Name] = 'AA Blend') "
                                  "AND NAME = ?"),
                   {QString::fromLatin1(chemical)})
        .toDouble();
}

// Shows the profile again from another component than its first, and checks that it was: the
// first component is shown again.
void reshow(reference::frmProfile *f, const reftest::Reshow &way)
{
    ASSERT_FALSE(f->lblCompXofX->text().startsWith(QStringLiteral("Component 1 ")));
    way.act(f->dbcboProfName);
    ASSERT_FALSE(f->dbcboProfName->view()->isVisible());
    ASSERT_EQ(f->lblCompXofX->text(), QStringLiteral("Component 1 of 3")) << "shown again";
    ASSERT_EQ(f->txtProfName->text(), QStringLiteral("AA Blend"));
}

} // namespace

// Writes before and after the profile is shown again (a weight, then a change of type that zeroes
// every liquid weight, and a vapour weight): No, by Close or by choosing BB Blend in the list
// opened with its arrow, puts back every one of them.
TEST(ProfileUndoPoint, NoGoesBackToTheProfileAsFirstShownWhateverShowedItAgain)
{
    struct Ending {
        const char *how;
        QStringList told;
    };
    const Ending endings[] = {
        {"Close, No", {QStringLiteral("Save Changes?")}},
        {"BB Blend chosen in the list, No", {QStringLiteral("Save changes to AA Blend?"), QStringLiteral("Save Changes?")}},
    };
    for (const reftest::Reshow &way : reftest::kReshows)
        for (const Ending &ending : endings) {
            SCOPED_TRACE(std::string(way.how) + "; " + ending.how);
            Session s;
            addProfiles(s);
            const FileRows before = fileRows(s);
            s.open("mnuEditSpec", [&](QWidget *d) {
                auto *f = dynamic_cast<reference::frmProfile *>(d);
                ASSERT_NE(f, nullptr);
                Ui::select(f->dbcboProfName, QStringLiteral("AA Blend"));
                Ui::click(f->cmdNextComp);
                ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Benzene"));
                oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("11"));
                Ui::click(f->cmdNextComp);
                ASSERT_EQ(share(s, "WT_FRACT", "Benzene"), 11.0) << "written on moving on";
                reshow(f, way);
                Ui::select(f->cboProfType, QStringLiteral("Vapor"));
                ASSERT_EQ(share(s, "WT_FRACT", "Toluene"), 0.0) << "the change of type zeroed the liquid weights";
                oxtest::UiDriver::retype(f->txtVapWeight, QStringLiteral("5"));
                Ui::click(f->cmdNextComp);
                ASSERT_EQ(share(s, "VP_FRACT", "Toluene"), 5.0) << "written on moving on";
                reshow(f, way);
                s.ui.clearMessages();
                if (QLatin1String(ending.how).startsWith(QLatin1String("BB"))) {
                    s.ui.answer(MsgResult::No); // "Save changes to AA Blend?"
                    Ui::clickArrow(f->dbcboProfName);
                    QAbstractItemView *list = f->dbcboProfName->view();
                    ASSERT_TRUE(list->isVisible());
                    list->setCurrentIndex(list->model()->index(f->dbcboProfName->findText(QStringLiteral("BB Blend")), 0));
                    Ui::pressEnter(list);
                    ASSERT_EQ(f->txtProfName->text(), QStringLiteral("BB Blend"));
                }
                s.ui.answer(MsgResult::No); // "Save Changes?"
                Ui::click(f->cmdClose);
                EXPECT_EQ(s.ui.messageTexts(), ending.told);
            });
            EXPECT_EQ(fileRows(s), before);
        }
}

// One program, a long session: AA Blend edited and given up on choosing BB Blend; BB Blend edited
// and saved; AA Blend shown again, edited, a component deleted and one added, its type changed,
// shown again each way meanwhile. Close > No: every row as it stood when AA Blend was shown the
// second time, row keys included, which for AA Blend is how it started.
TEST(ProfileUndoPoint, ALongSessionEndingInCloseNoLeavesTheProfileExactlyAsShown)
{
    Session s;
    addProfiles(s);
    const FileRows atStart = fileRows(s);
    const qlonglong aa =
        s.value(kNames, QStringLiteral("Spec ID"), QStringLiteral("[Profile Name] = 'AA Blend'"), {}).toLongLong();
    const QString ofAA = QStringLiteral("WHERE [spec id] = ?");
    const QStringList aaAtStart = oxtest::storedRows(s.path, kComponents, ofAA, aa);
    FileRows shown;
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboProfName, QStringLiteral("AA Blend"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("45"));
        Ui::click(f->cmdNextComp);
        reshow(f, reftest::kReshows[2]);
        s.ui.answer(MsgResult::No); // "Save changes to AA Blend?"
        Ui::select(f->dbcboProfName, QStringLiteral("BB Blend"));

        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("55"));
        Ui::click(f->cmdNextComp);
        s.ui.clearMessages();
        Ui::click(f->cmdSave);
        ASSERT_EQ(s.ui.messageTexts(), QStringList{}) << "saved";
        s.ui.answer(MsgResult::No); // "Save changes to BB Blend?"
        Ui::select(f->dbcboProfName, QStringLiteral("AA Blend"));
        shown = fileRows(s);
        ASSERT_NE(shown, atStart) << "BB Blend was saved";
        ASSERT_EQ(oxtest::storedRows(s.path, kComponents, ofAA, aa), aaAtStart) << "the first No put AA Blend back";

        for (const reftest::Reshow &way : reftest::kReshows) {
            SCOPED_TRACE(way.how);
            oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("41"));
            Ui::click(f->cmdNextComp);
            reshow(f, way);
        }
        Ui::click(f->cmdNextComp);
        s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this record?"
        Ui::click(f->cmdDeleteComp);
        ASSERT_EQ(f->lblCompXofX->text(), QStringLiteral("Component 1 of 2"));
        Ui::click(f->cmdAdd);
        Ui::select(f->dbcboChemName, 0);
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("5"));
        Ui::click(f->cmdPrevComp);
        Ui::select(f->cboProfType, QStringLiteral("Full"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("60"));
        Ui::click(f->cmdNextComp);
        Ui::key(Qt::Key_Down, Qt::AltModifier, f->dbcboProfName);
        Ui::pressEscape(f->dbcboProfName->view());
        ASSERT_EQ(f->lblCompXofX->text(), QStringLiteral("Component 1 of 3")) << "shown again";
        s.ui.clearMessages();
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(s.ui.messageTexts(), QStringList{QStringLiteral("Save Changes?")});
    });
    EXPECT_EQ(fileRows(s), shown);
    EXPECT_EQ(oxtest::storedRows(s.path, kComponents, ofAA, aa), aaAtStart);
}
