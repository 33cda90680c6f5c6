// A profile picked in the list is the profile shown, whatever was typed into the shown profile's
// name before the list was opened (a new name, another profile's, or none; the box left by Tab or
// not) and whatever the user answers to saving the shown profile: Yes keeps the typed name as the
// shown profile's, No (as Esc) puts the profile back; only a save that is refused keeps the shown
// profile shown, with the name as the user typed it. Opening the list asks nothing and keeps the
// typed name. One program; the file is read after.
#include "tests/support/FileRows.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"

#include <QAbstractItemView>
#include <QFile>
#include <gtest/gtest.h>

using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

const QString &kNames = reftest::kProfileNames;
const QString &kComponents = reftest::kProfileComponents;
using reftest::lines;

const QString kNoName =
    QStringLiteral("Record cannot be saved. The profile must have a name and be of type 'Partial', 'Full' or 'Vapor'.");
const QString kOver100 = QStringLiteral("Sum of component percent is over 100%.");
const QString kDuplicate = QStringLiteral("Duplicate profile name.");

struct Typing {
    const char *how;
    QString name; // typed over the shown profile's name
    bool tab;     // the box left by Tab before the list is opened
};
const Typing kTypings[] = {
    {"P-D typed", QStringLiteral("P-D"), false},
    {"P-D typed, then Tab", QStringLiteral("P-D"), true},
    {"the name deleted", QString(), false},
    {"the name deleted, then Tab", QString(), true},
    {"P-A typed (another profile's name)", QStringLiteral("P-A"), false},
};

// The user's flow, P-C shown: its name typed over, the list opened with its arrow (nothing
// asked, the typed name kept), `picked` clicked in it, the question answered (and the save's
// refusal, when `refused`).
void typeThenPick(Session &s, reference::frmProfile *f, const Typing &t, const QString &picked, MsgResult answer,
                  bool refused)
{
    ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Toluene"));
    s.told();
    Ui::retype(f->dbcboProfName, t.name);
    if (t.tab)
        Ui::pressTab(f);
    Ui::clickArrow(f->dbcboProfName);
    ASSERT_TRUE(f->dbcboProfName->view()->isVisible()) << "the list opened";
    EXPECT_EQ(s.told(), "") << "opening the list asks nothing";
    EXPECT_EQ(f->dbcboProfName->text().toStdString(), t.name.toStdString());
    EXPECT_EQ(f->txtChemName->text().toStdString(), "Toluene");
    s.ui.answer(answer);
    if (refused)
        s.ui.answer(MsgResult::OK);
    Ui::clickInList(f->dbcboProfName, picked);
}

} // namespace

TEST(ProfileTypedThenPicked, ThePickedProfileIsShownWhateverWasTypedAndAnswered)
{
    for (const Typing &t : kTypings)
        for (const QString &picked : {QStringLiteral("P-A"), QStringLiteral("P-C")})
            for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
                const bool yes = answer == MsgResult::Yes;
                SCOPED_TRACE(std::string(t.how) + "; " + picked.toStdString() + " picked; " + (yes ? "Yes" : "No"));
                Session s;
                reftest::addUserProfile(s, QStringLiteral("P-A"), {{"Benzene", 60.0}});
                const QVariant pc = reftest::addUserProfile(s, QStringLiteral("P-C"), {{"Toluene", 40.0}});
                s.engine.endReads();
                const QString before = s.dir.filePath(QStringLiteral("before.mdb"));
                ASSERT_TRUE(QFile::copy(s.path, before));
                // Yes saves the shown profile under the name typed: none, or another's, is refused.
                const QString refusal = t.name.isEmpty() ? kNoName : t.name == QStringLiteral("P-A") ? kDuplicate : QString();
                const bool refused = yes && !refusal.isEmpty();
                // The profile shown at the end, and the name the file gives P-C's row.
                const QString shownChemical = picked == QStringLiteral("P-A") && !refused ? "Benzene" : "Toluene";
                const QString shownName = refused || (yes && picked == QStringLiteral("P-C")) ? t.name : picked;
                const QString pcName = yes && !refused ? t.name : QStringLiteral("P-C");

                s.open("mnuEditSpec", [&](QWidget *d) {
                    auto *f = dynamic_cast<reference::frmProfile *>(d);
                    ASSERT_NE(f, nullptr);
                    Ui::select(f->dbcboProfName, QStringLiteral("P-C"));
                    typeThenPick(s, f, t, picked, answer, refused);
                    const QStringList told = s.ui.messageTexts();
                    ASSERT_EQ(told.size(), refused ? 2 : 1) << lines(told);
                    if (!t.name.isEmpty()) {
                        EXPECT_EQ(told.first().toStdString(), "Save changes to " + t.name.toStdString() + "?");
                    }
                    if (refused) {
                        EXPECT_EQ(told.last().toStdString(), refusal.toStdString());
                    }
                    s.ui.clearMessages();
                    EXPECT_EQ(f->txtChemName->text().toStdString(), shownChemical.toStdString());
                    EXPECT_EQ(f->dbcboProfName->text().toStdString(), shownName.toStdString());
                    EXPECT_EQ(f->txtProfName->text().toStdString(), shownName.toStdString());
                    s.ui.answer(MsgResult::No); // "Save Changes?"
                    Ui::click(f->cmdClose);
                });
                s.engine.endReads();
                EXPECT_EQ(s.value(kNames, QStringLiteral("Profile Name"), QStringLiteral("[Spec ID] = ?"), {pc}).toString().toStdString(),
                          pcName.toStdString());
                if (!yes || refused) {
                    for (const QString &table : {kNames, kComponents})
                        EXPECT_EQ(lines(oxtest::storedRows(s.path, table)), lines(oxtest::storedRows(before, table)))
                            << table.toStdString();
                }
            }
}

// A save refused under the pick leaves the picker showing the name the user typed, not the
// stored one, and a later Save stores the profile under it.
TEST(ProfileTypedThenPicked, ARefusedSaveKeepsTheTypedNameInThePicker)
{
    Session s;
    reftest::addUserProfile(s, QStringLiteral("P-A"), {{"Benzene", 60.0}});
    const QVariant pc = reftest::addUserProfile(s, QStringLiteral("P-C"), {{"Toluene", 40.0}});
    s.engine.endReads();
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboProfName, QStringLiteral("P-C"));
        Ui::retype(f->txtLiqWeight, QStringLiteral("150"));
        typeThenPick(s, f, kTypings[0], QStringLiteral("P-A"), MsgResult::Yes, true);
        EXPECT_EQ(lines(s.ui.messageTexts()), lines({QStringLiteral("Save changes to P-D?"), kOver100}));
        EXPECT_EQ(f->dbcboProfName->text().toStdString(), "P-D");
        EXPECT_EQ(f->txtProfName->text().toStdString(), "P-D");
        EXPECT_EQ(f->txtChemName->text().toStdString(), "Toluene");
        s.told();
        Ui::retype(f->txtLiqWeight, QStringLiteral("40"));
        Ui::click(f->cmdSave);
        EXPECT_EQ(s.told(), "");
        EXPECT_EQ(f->dbcboProfName->text().toStdString(), "P-D");
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    s.engine.endReads();
    EXPECT_EQ(s.value(kNames, QStringLiteral("Profile Name"), QStringLiteral("[Spec ID] = ?"), {pc}).toString().toStdString(),
              "P-D");
}
