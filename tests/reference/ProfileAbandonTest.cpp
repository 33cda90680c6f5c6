// A new profile the user abandons (Add New again, answering No) leaves no row behind.
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"

#include <gtest/gtest.h>

using reftest::Session;
using Ui = oxtest::UiDriver;

TEST(ProfileEditor, AnAbandonedNewProfileIsRemoved)
{
    Session s;
    const int before = s.count(QStringLiteral("profile names"));
    const QString orphans = QStringLiteral("[spec id] NOT IN (SELECT [Spec ID] FROM [profile names])");
    const int orphansBefore = s.count(QStringLiteral("profile components"), orphans);
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        Ui::click(f->cmdAddNew);
        ASSERT_EQ(s.count(QStringLiteral("profile names")), before + 1);
        s.ui.answer(ui::MsgResult::No);
        Ui::click(f->cmdAddNew);
        // A profile never named is asked about by the editor's caption.
        EXPECT_EQ(s.ui.lastMessage(), QStringLiteral("Save changes to Speciation Profile?"));
        EXPECT_TRUE(f->mbNewRecord);
        // Only the second new profile is stored, with its one empty component.
        EXPECT_EQ(s.count(QStringLiteral("profile names")), before + 1);
        EXPECT_EQ(s.count(QStringLiteral("profile components"), orphans), orphansBefore);
        s.ui.answer(ui::MsgResult::OK); // "Are you sure you want to delete this profile?"
        Ui::click(f->cmdDelete);
        Ui::click(f->cmdClose);
    });
    EXPECT_TRUE(s.rec.errors.empty());
    EXPECT_EQ(s.count(QStringLiteral("profile names")), before);
    EXPECT_EQ(s.count(QStringLiteral("profile names"), QStringLiteral("[Profile Name] IS NULL")), 0);
    EXPECT_EQ(s.count(QStringLiteral("profile components"), orphans), orphansBefore);
}

// The name of the user's profile emptied in its box, then Add New: the question names the
// profile by its stored name.
TEST(ProfileEditor, AProfileWhoseNameWasEmptiedIsAskedAboutByItsName)
{
    Session s;
    s.add(QStringLiteral("profile names"), {{QStringLiteral("Profile Name"), QStringLiteral("AA Blend")},
                                            {QStringLiteral("Type"), QStringLiteral("Partial")},
                                            {QStringLiteral("User"), -1}});
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboProfName, QStringLiteral("AA Blend"));
        Ui::retype(f->txtProfName, QString());
        s.ui.answer(ui::MsgResult::No);
        Ui::click(f->cmdAddNew);
        EXPECT_EQ(s.ui.messageTexts().value(0), QStringLiteral("Save changes to AA Blend?"));
        s.ui.answer(ui::MsgResult::OK); // "Are you sure you want to delete this profile?"
        Ui::click(f->cmdDelete);
        Ui::click(f->cmdClose);
    });
    EXPECT_TRUE(s.rec.errors.empty());
    EXPECT_EQ(s.count(QStringLiteral("profile names"), QStringLiteral("[Profile Name] = 'AA Blend'")), 1);
}

// The editor shows the second component of the user's profile; another program deletes it and
// adds a component to the profile, which takes a row key of its own. Delete on the component shown,
// OK: nothing is deleted, the user is told the component is gone, and the new one stays.
TEST(ProfileEditor, DeletingAComponentAnotherProgramReplacedDeletesNothing)
{
    Session s;
    s.add(QStringLiteral("profile names"), {{QStringLiteral("Profile Name"), QStringLiteral("AA Blend")},
                                            {QStringLiteral("Type"), QStringLiteral("Partial")},
                                            {QStringLiteral("User"), -1}});
    const QVariant spec = s.value(QStringLiteral("profile names"), QStringLiteral("Spec ID"),
                                  QStringLiteral("[Profile Name] = 'AA Blend'"), {});
    for (const char *name : {"Toluene", "Benzene"})
        s.add(QStringLiteral("profile components"), {{QStringLiteral("spec id"), spec},
                                                     {QStringLiteral("NAME"), QString::fromLatin1(name)},
                                                     {QStringLiteral("WT_FRACT"), 50.0}});
    const QString ofTheProfile = QStringLiteral("[spec id] = ? AND NAME = ?");
    const QVariant benzeneKey =
        s.value(QStringLiteral("profile components"), QStringLiteral("_rowkey"), ofTheProfile, {spec, QStringLiteral("Benzene")});
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboProfName, QStringLiteral("AA Blend"));
        Ui::click(f->cmdNextComp);
        ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Benzene"));
        s.engine.endReads(); // the program waits for its user
        {
            db::Engine otherProgram;
            db::Database *other = otherProgram.open(s.path);
            other->execute(QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ? AND NAME = 'Benzene'"), {spec});
            other->execute(QStringLiteral("INSERT INTO [profile components] ([spec id], NAME, WT_FRACT) "
                                          "VALUES (?, 'Xylene', 50)"),
                           {spec});
        }
        ASSERT_GT(s.value(QStringLiteral("profile components"), QStringLiteral("_rowkey"), ofTheProfile,
                          {spec, QStringLiteral("Xylene")})
                      .toLongLong(),
                  benzeneKey.toLongLong())
            << "the new row took the deleted one's key";
        const QString before = s.dump(QStringLiteral("profile components"));
        s.rec.errors.clear();
        s.ui.answer(ui::MsgResult::OK); // "Are you sure you want to delete this record?"
        Ui::click(f->cmdDeleteComp);
        QStringList told;
        for (const ox::ReportedError &e : s.rec.errors)
            told << ox::errorBoxText(e);
        EXPECT_EQ(told, QStringList{QStringLiteral("Component Benzene was deleted by another program after it was "
                                                   "opened here: it was not deleted.")});
        s.rec.errors.clear(); // told, as it should be
        EXPECT_EQ(s.dump(QStringLiteral("profile components")), before);
        f->unload();
    });
}
