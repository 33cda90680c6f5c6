// A pick in the profile list (or Add New Profile, or Close) whose save is refused leaves the shown profile shown by its own name,
// the picker included: a later Save stores it under that name and renames nothing, also where the
// name picked became free meanwhile (another copy deleted that profile). The tables are read
// afterwards against a copy of the file taken before the editor opened, which gets the other
// copy's writes too.
#include "tests/support/FileRows.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"

#include <QFile>
#include <gtest/gtest.h>

using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

const QString &kNames = reftest::kProfileNames;
const QString &kComponents = reftest::kProfileComponents;
using reftest::lines;

const QString kSaveToPC = QStringLiteral("Save changes to P-C?");
const QString kOver100 = QStringLiteral("Sum of component percent is over 100%.");

// The user picks `name` in the profile list, answers Yes to saving the shown profile and OK to
// the refusal.
void pickAndSave(Session &s, reference::frmProfile *f, const QString &name)
{
    s.ui.answer(MsgResult::Yes);
    s.ui.answer(MsgResult::OK);
    Ui::select(f->dbcboProfName, name);
}

} // namespace

TEST(ProfileRefusedPick, TheShownProfileKeepsItsNameAndSavesUnderIt)
{
    for (const bool pickedFreed : {false, true}) {
        SCOPED_TRACE(pickedFreed ? "P-D deleted by another copy before the Save" : "one copy");
        Session s;
        reftest::addUserProfile(s, QStringLiteral("P-A"), {{"Benzene", 60.0}});
        const QVariant pc = reftest::addUserProfile(s, QStringLiteral("P-C"), {{"Benzene", 50.0}, {"Toluene", 40.0}});
        const QVariant pd = reftest::addUserProfile(s, QStringLiteral("P-D"), {{"Toluene", 70.0}});
        s.engine.endReads();
        const QString expected = s.dir.filePath(QStringLiteral("expected.mdb"));
        ASSERT_TRUE(QFile::copy(s.path, expected));

        s.open("mnuEditSpec", [&](QWidget *d) {
            auto *f = dynamic_cast<reference::frmProfile *>(d);
            ASSERT_NE(f, nullptr);
            Ui::select(f->dbcboProfName, QStringLiteral("P-C"));
            ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Benzene"));
            Ui::retype(f->txtLiqWeight, QStringLiteral("99"));
            Ui::click(f->cmdNextComp);
            ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Toluene"));
            s.ui.clearMessages();

            pickAndSave(s, f, QStringLiteral("P-A"));
            EXPECT_EQ(lines(s.ui.messageTexts()), lines({kSaveToPC, kOver100}));
            EXPECT_EQ(f->dbcboProfName->text().toStdString(), "P-C");
            EXPECT_EQ(f->txtProfName->text().toStdString(), "P-C");
            EXPECT_EQ(f->txtChemName->text().toStdString(), "Toluene");

            s.ui.clearMessages();
            pickAndSave(s, f, QStringLiteral("P-D"));
            EXPECT_EQ(lines(s.ui.messageTexts()), lines({kSaveToPC, kOver100}));
            EXPECT_EQ(f->dbcboProfName->text().toStdString(), "P-C");

            // Add New Profile and Close, refused as well, leave the name as it is.
            s.ui.clearMessages();
            s.ui.answer(MsgResult::Yes);
            s.ui.answer(MsgResult::OK);
            Ui::click(f->cmdAddNew);
            s.ui.answer(MsgResult::Yes);
            s.ui.answer(MsgResult::OK);
            Ui::click(f->cmdClose);
            EXPECT_EQ(lines(s.ui.messageTexts()), lines({kSaveToPC, kOver100, QStringLiteral("Save Changes?"), kOver100}));
            ASSERT_TRUE(f->isVisible());
            EXPECT_EQ(f->dbcboProfName->text().toStdString(), "P-C");
            EXPECT_EQ(f->txtProfName->text().toStdString(), "P-C");

            if (pickedFreed) {
                const QString sql[] = {QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ?"),
                                       QStringLiteral("DELETE FROM [profile names] WHERE [Spec ID] = ?")};
                for (const QString &q : sql)
                    reftest::writeAsAnotherProgram(s, {s.path, expected}, q, {pd});
            }
            s.ui.clearMessages();
            Ui::click(f->cmdPrevComp);
            ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Benzene"));
            EXPECT_EQ(f->txtProfName->text().toStdString(), "P-C");
            Ui::retype(f->txtLiqWeight, QStringLiteral("50"));
            Ui::click(f->cmdSave);
            EXPECT_EQ(lines(s.ui.messageTexts()), "");
            EXPECT_EQ(f->dbcboProfName->text().toStdString(), "P-C");
            s.ui.answer(MsgResult::No);
            Ui::click(f->cmdClose);
        });
        EXPECT_EQ(s.value(kNames, QStringLiteral("Profile Name"), QStringLiteral("[Spec ID] = ?"), {pc}).toString().toStdString(),
                  "P-C");
        s.engine.endReads();
        for (const QString &table : {kNames, kComponents})
            EXPECT_EQ(lines(oxtest::storedRows(s.path, table)), lines(oxtest::storedRows(expected, table))) << table.toStdString();
    }
}
