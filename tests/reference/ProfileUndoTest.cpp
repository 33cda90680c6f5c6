// Close > No (and No to "Save changes to <name>?") in the profile editor puts back what this
// program wrote to the shown profile since it was shown, and nothing else: another program's
// saves to the same profile meanwhile stay, and a row it changed after this program wrote it is
// left as it saved it and named. With one program the profile comes back exactly as shown.
//
// Another db::Engine connection on the same file plays the other copy of the program. Each of
// its writes goes to the live file and to a copy taken before the editor opened: the copy is the
// file as it should end, compared row for row (with the hidden row keys) afterwards.
#include "tests/support/FileRows.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"

#include <QFile>
#include <gtest/gtest.h>

using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

const QString kNames = QStringLiteral("profile names");
const QString kComponents = QStringLiteral("profile components");

// Two user profiles of two and three components, and the file as it stands then.
class ProfileUndo : public ::testing::Test {
protected:
    void SetUp() override
    {
        aa = addProfile(QStringLiteral("AA Blend"), {{"Toluene", 40}, {"Benzene", 30}, {"Xylene", 20}});
        addProfile(QStringLiteral("BB Blend"), {{"Hexane", 50}, {"Heptane", 40}});
        s.engine.endReads();
        expected = s.dir.filePath(QStringLiteral("expected.mdb"));
        ASSERT_TRUE(QFile::copy(s.path, expected));
    }

    qlonglong addProfile(const QString &name, std::initializer_list<std::pair<const char *, double>> components)
    {
        const QVariant spec = s.add(kNames, {{QStringLiteral("Profile Name"), name},
                                             {QStringLiteral("Type"), QStringLiteral("Partial")},
                                             {QStringLiteral("User"), -1}});
        for (const auto &[chemical, share] : components)
            s.add(kComponents, {{QStringLiteral("spec id"), spec},
                                {QStringLiteral("NAME"), QString::fromLatin1(chemical)},
                                {QStringLiteral("WT_FRACT"), share}});
        return spec.toLongLong();
    }

    // A save of the other program, in the live file and in the file as it should end.
    void otherProgram(const QString &sql, const QVariantList &params = {})
    {
        reftest::writeAsAnotherProgram(s, {s.path, expected}, sql, params);
    }

    // A component's liquid weight in AA Blend.
    double share(const char *chemical)
    {
        return s.value(kComponents, QStringLiteral("WT_FRACT"), QStringLiteral("[spec id] = ? AND NAME = ?"),
                       {aa, QString::fromLatin1(chemical)})
            .toDouble();
    }

    void expectFileAsExpected()
    {
        s.engine.endReads();
        for (const QString &table : {kNames, kComponents})
            EXPECT_EQ(oxtest::storedRows(s.path, table), oxtest::storedRows(expected, table)) << table.toStdString();
    }

    // Shows the profile and types a liquid weight into each of its first components in turn,
    // moving on (which writes it) after each.
    static void editAndMoveOn(reference::frmProfile *f, const QString &profile, const QStringList &weights)
    {
        Ui::select(f->dbcboProfName, profile);
        ASSERT_EQ(f->txtProfName->text(), profile);
        for (const QString &w : weights) {
            oxtest::UiDriver::retype(f->txtLiqWeight, w);
            Ui::click(f->cmdNextComp);
        }
    }

    Session s;
    QString expected;
    qlonglong aa = 0;
};

} // namespace

// This program's written weight is undone; the component the other program added, its rename of
// another component and of the profile stay. No box but the question.
TEST_F(ProfileUndo, CloseNoKeepsAnotherProgramsSavesToTheProfile)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        editAndMoveOn(f, QStringLiteral("AA Blend"), {QStringLiteral("45")});
        ASSERT_EQ(share("Toluene"), 45.0) << "the weight was written on moving on";
        ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Benzene"));
        otherProgram(QStringLiteral("INSERT INTO [profile components] ([spec id], NAME, WT_FRACT) VALUES (?, 'Ethanol', 5)"), {aa});
        otherProgram(QStringLiteral("UPDATE [profile components] SET NAME = 'm-Xylene' WHERE [spec id] = ? AND NAME = 'Xylene'"), {aa});
        otherProgram(QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'AA Blend 2' WHERE [Spec ID] = ?"), {aa});
        s.ui.clearMessages();
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(s.ui.messageTexts(), QStringList{QStringLiteral("Save Changes?")});
    });
    expectFileAsExpected();
}

// This program wrote Toluene and Benzene; the other program then changed Toluene. No (on picking
// another profile) leaves Toluene as the other program saved it and names it, and still puts
// Benzene back.
TEST_F(ProfileUndo, NoLeavesAndNamesAComponentAnotherProgramChangedAfterThisOneWroteIt)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        editAndMoveOn(f, QStringLiteral("AA Blend"), {QStringLiteral("45"), QStringLiteral("25")});
        ASSERT_EQ(share("Benzene"), 25.0) << "the weight was written on moving on";
        otherProgram(QStringLiteral("UPDATE [profile components] SET WT_FRACT = 35 WHERE [spec id] = ? AND NAME = 'Toluene'"), {aa});
        s.ui.clearMessages();
        s.ui.answer(MsgResult::No); // "Save changes to AA Blend?"
        s.ui.answer(MsgResult::OK); // the records not undone
        Ui::select(f->dbcboProfName, QStringLiteral("BB Blend"));
        EXPECT_EQ(s.ui.messageTexts(),
                  (QStringList{QStringLiteral("Save changes to AA Blend?"),
                               QStringLiteral("Your changes to these records were not undone: another program changed "
                                              "them after they were written here, and they are left as it saved them: "
                                              "Component Toluene.")}));
        EXPECT_EQ(f->txtProfName->text(), QStringLiteral("BB Blend"));
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    expectFileAsExpected();
}

// One program: a written weight, a deleted component, an added one and a change of type (which
// zeroes a share column of every component) are all undone: every row of the profile comes back
// as it was shown, under its own key, and the other profile is untouched.
TEST_F(ProfileUndo, WithOneProgramTheProfileComesBackExactlyAsShown)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        editAndMoveOn(f, QStringLiteral("AA Blend"), {QStringLiteral("45")});
        s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this record?"
        Ui::click(f->cmdDeleteComp);
        ASSERT_EQ(s.count(kComponents, QStringLiteral("[spec id] = ? AND NAME = 'Benzene'"), {aa}), 0);
        Ui::click(f->cmdAdd);
        Ui::select(f->dbcboChemName, 0);
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("5"));
        Ui::select(f->cboProfType, QStringLiteral("Vapor"));
        ASSERT_EQ(share("Xylene"), 0.0) << "the change of type zeroed the liquid weights";
        s.ui.clearMessages();
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(s.ui.messageTexts(), QStringList{QStringLiteral("Save Changes?")});
    });
    expectFileAsExpected();
}

// The other program deletes AA Blend, header and components, after this program wrote to it. No,
// by Close, writes nothing (no orphan component comes back) and says in one box that the profile
// is gone. Picking BB Blend says it first, and asks nothing of the profile that is gone.
struct DeletedCase {
    const char *how;
    QStringList told; // every box shown, in order
};
const QString kGone = QStringLiteral("Speciation Profile AA Blend was deleted by another program after it was opened "
                                     "here: nothing was put back.");
class ProfileUndoOfADeletedProfile : public ProfileUndo, public ::testing::WithParamInterface<DeletedCase> {};

TEST_P(ProfileUndoOfADeletedProfile, NoSaysSoInOneBoxAndWritesNothing)
{
    const DeletedCase &c = GetParam();
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        editAndMoveOn(f, QStringLiteral("AA Blend"), {QStringLiteral("45")});
        otherProgram(QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ?"), {aa});
        otherProgram(QStringLiteral("DELETE FROM [profile names] WHERE [Spec ID] = ?"), {aa});
        s.ui.clearMessages();
        if (c.told.first() == QStringLiteral("Save Changes?")) {
            s.ui.answer(MsgResult::No); // the question
            s.ui.answer(MsgResult::OK); // the profile is gone
            Ui::click(f->cmdClose);
        } else {
            s.ui.answer(MsgResult::OK); // the profile is gone
            Ui::select(f->dbcboProfName, QStringLiteral("BB Blend"));
            EXPECT_EQ(f->txtProfName->text(), QStringLiteral("BB Blend"));
            s.ui.answer(MsgResult::No); // "Save Changes?"
            Ui::click(f->cmdClose);
        }
        EXPECT_EQ(s.ui.messageTexts(), c.told);
    });
    expectFileAsExpected();
}

INSTANTIATE_TEST_SUITE_P(ByCloseOrPick, ProfileUndoOfADeletedProfile,
                         ::testing::Values(DeletedCase{"Close", {QStringLiteral("Save Changes?"), kGone}},
                                           DeletedCase{"Pick", {QStringLiteral("Speciation Profile AA Blend was deleted by "
                                                                               "another program after it was opened here: "
                                                                               "your changes were not saved."),
                                                                QStringLiteral("Save Changes?")}}),
                         [](const ::testing::TestParamInfo<DeletedCase> &i) { return std::string(i.param.how); });
