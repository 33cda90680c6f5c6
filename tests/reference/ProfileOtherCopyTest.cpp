// The profile editor with another copy of the program on the same file. Every write of the editor
// checks the shown profile in its transaction: where the other copy deleted or changed it, the
// write refuses, writes nothing, and one box names the profile (or the component); the typed
// values stay on the form. Showing a profile the other copy deleted says so, once, first. No names
// only rows this copy wrote, by what it wrote.
//
// Another db::Engine connection plays the other copy (its saves, as they reach the file). Each of
// its writes goes to the live file and to a copy taken before the editor opened: the copy is the
// file as it should end, compared row for row (with the hidden row keys) afterwards.
#include "tests/support/FileRows.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"
#include "reference/rules/ProfileStore.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

const QString kNames = QStringLiteral("profile names");
const QString kComponents = QStringLiteral("profile components");

QString deleted(const QString &record, const QString &notDone)
{
    return record + QStringLiteral(" was deleted by another program after it was opened here: ") + notDone +
           QLatin1Char('.');
}
QString changed(const QString &record, const QString &notDone)
{
    return record + QStringLiteral(" was changed by another program after it was opened here: ") + notDone +
           QStringLiteral(". Open it again to see what is stored.");
}

using reftest::lines;

class ProfileOtherCopy : public ::testing::Test {
protected:
    void SetUp() override
    {
        // P-Omega's row comes first: a look-up by name finds it before P-Alpha when it bears that name.
        omega = addProfile(QStringLiteral("P-Omega"), QStringLiteral("Partial"), {{"Hexane (-n)", 30, 0}});
        alpha = addProfile(QStringLiteral("P-Alpha"), QStringLiteral("Partial"),
                           {{"Benzene", 10, 0}, {"Toluene", 20, 0}, {"Xylene (-m)", 30, 0}});
        beta = addProfile(QStringLiteral("P-Beta"), QStringLiteral("Partial"), {{"Styrene", 15, 0}, {"Cyclohexane", 25, 0}});
        gamma = addProfile(QStringLiteral("P-Gamma"), QStringLiteral("Full"), {{"Benzene", 40, 0}, {"Toluene", 60, 0}});
        s.engine.endReads();
        expected = s.dir.filePath(QStringLiteral("expected.mdb"));
        ASSERT_TRUE(QFile::copy(s.path, expected));
    }

    struct Share {
        const char *chemical;
        double liquid, vapour;
    };
    qlonglong addProfile(const QString &name, const QString &type, std::initializer_list<Share> components)
    {
        const QVariant profile = s.add(kNames, {{QStringLiteral("Profile Name"), name},
                                             {QStringLiteral("Type"), type},
                                             {QStringLiteral("User"), -1}});
        for (const Share &c : components)
            s.add(kComponents, {{QStringLiteral("spec id"), profile},
                                {QStringLiteral("NAME"), QString::fromLatin1(c.chemical)},
                                {QStringLiteral("WT_FRACT"), c.liquid},
                                {QStringLiteral("VP_FRACT"), c.vapour}});
        return profile.toLongLong();
    }

    // A write of the other copy, in the live file and in the file as it should end.
    void otherCopy(const QString &sql, const QVariantList &params = {})
    {
        reftest::writeAsAnotherProgram(s, {s.path, expected}, sql, params);
    }
    void otherCopyDeletes(qlonglong profile)
    {
        otherCopy(QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ?"), {profile});
        otherCopy(QStringLiteral("DELETE FROM [profile names] WHERE [Spec ID] = ?"), {profile});
    }

    double liquid(qlonglong profile, const char *chemical)
    {
        return s.value(kComponents, QStringLiteral("WT_FRACT"), QStringLiteral("[spec id] = ? AND NAME = ?"),
                       {profile, QString::fromLatin1(chemical)})
            .toDouble();
    }

    // Every box shown since the last call, one a line: the questions and notes, then the errors
    // reported.
    std::string told() { return s.told(); }

    void expectFileAsExpected()
    {
        s.engine.endReads();
        for (const QString &table : {kNames, kComponents})
            EXPECT_EQ(lines(oxtest::storedRows(s.path, table)), lines(oxtest::storedRows(expected, table)))
                << table.toStdString();
    }

    static reference::frmProfile *editor(QWidget *d)
    {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        EXPECT_NE(f, nullptr);
        return f;
    }
    static void show(reference::frmProfile *f, const QString &profile)
    {
        Ui::select(f->dbcboProfName, profile);
        ASSERT_EQ(f->txtProfName->text(), profile);
    }

    Session s;
    QString expected;
    qlonglong omega = 0, alpha = 0, beta = 0, gamma = 0;
};

const QString kAlpha = QStringLiteral("Speciation Profile P-Alpha");

} // namespace

// Add on a profile the other copy deleted writes no row and says so; No then puts nothing back
// and says that.
TEST_F(ProfileOtherCopy, AddOnAProfileAnotherCopyDeletedWritesNothingAndSaysSo)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("11"));
        Ui::click(f->cmdNextComp);
        ASSERT_EQ(liquid(alpha, "Benzene"), 11.0) << "written on moving on";
        otherCopyDeletes(alpha);
        told();
        Ui::click(f->cmdAdd);
        EXPECT_EQ(told(), lines({deleted(kAlpha, QStringLiteral("no component was added"))}));
        EXPECT_EQ(f->lblCompXofX->text(), QStringLiteral("Component 2 of 3")) << "the form stays as it was";
        s.ui.answer(MsgResult::No); // "Save Changes?"
        s.ui.answer(MsgResult::OK);
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), lines({QStringLiteral("Save Changes?"), deleted(kAlpha, QStringLiteral("nothing was put back"))}));
        EXPECT_FALSE(f->isVisible()) << "closed";
    });
    expectFileAsExpected();
}

// Save with the shown component deleted by the other copy says so and keeps the typed value; Close
// > Yes says so again and stays; Close > No ends. With the whole profile deleted, Close > No tells
// it in one box.
TEST_F(ProfileOtherCopy, SaveAndCloseTellWhenTheShownComponentOrProfileIsGone)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Benzene"));
        otherCopy(QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ? AND NAME = 'Benzene'"), {alpha});
        told();
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("11"));
        Ui::click(f->cmdSave);
        const QString gone = deleted(QStringLiteral("Component Benzene"), QStringLiteral("your changes were not saved"));
        EXPECT_EQ(told(), lines({gone}));
        EXPECT_EQ(f->txtLiqWeight->text(), QStringLiteral("11")) << "the typed value stays";
        s.ui.answer(MsgResult::Yes); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), lines({QStringLiteral("Save Changes?"), gone}));
        ASSERT_TRUE(f->isVisible()) << "not saved: not closed";
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), lines({QStringLiteral("Save Changes?")}));
        EXPECT_FALSE(f->isVisible()) << "closed";
    });
    expectFileAsExpected();

    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Beta"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("12"));
        Ui::click(f->cmdNextComp);
        otherCopyDeletes(beta);
        told();
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("13"));
        s.ui.answer(MsgResult::No); // "Save Changes?"
        s.ui.answer(MsgResult::OK);
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), lines({QStringLiteral("Save Changes?"),
                                       deleted(QStringLiteral("Speciation Profile P-Beta"), QStringLiteral("nothing was put back"))}));
        EXPECT_FALSE(f->isVisible()) << "closed";
    });
    expectFileAsExpected();
}

// Showing the profile again after the other copy deleted it (its list opened) says so once,
// before anything else is shown or asked; the next pick then asks nothing of it.
TEST_F(ProfileOtherCopy, ShowingAProfileAnotherCopyDeletedSaysSoOnceFirst)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("11"));
        Ui::click(f->cmdNextComp);
        otherCopyDeletes(alpha);
        told();
        s.ui.answer(MsgResult::OK);
        Ui::clickArrow(f->dbcboProfName);
        EXPECT_EQ(told(), lines({deleted(kAlpha, QStringLiteral("your changes were not saved"))}));
        QAbstractItemView *list = f->dbcboProfName->view();
        ASSERT_TRUE(list->isVisible());
        EXPECT_EQ(f->dbcboProfName->findText(QStringLiteral("P-Alpha")), -1) << "gone from the list";
        list->setCurrentIndex(list->model()->index(f->dbcboProfName->findText(QStringLiteral("P-Beta")), 0));
        Ui::pressEnter(list);
        EXPECT_EQ(f->txtProfName->text(), QStringLiteral("P-Beta"));
        EXPECT_EQ(told(), lines(QStringList{})) << "nothing asked of the deleted profile";
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), lines({QStringLiteral("Save Changes?")}));
    });
    expectFileAsExpected();
}

// The type change and the weight-mode switch write every component: after the other copy saved
// one, they refuse naming the profile, and its value stays.
TEST_F(ProfileOtherCopy, TypeChangeAndWeightModeRefuseAfterAnotherCopysSave)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Beta"));
        otherCopy(QStringLiteral("UPDATE [profile components] SET WT_FRACT = 16 WHERE [spec id] = ? AND NAME = 'Styrene'"), {beta});
        told();
        Ui::select(f->cboProfType, QStringLiteral("Vapor"));
        EXPECT_EQ(told(), lines({changed(QStringLiteral("Speciation Profile P-Beta"), QStringLiteral("its type was not changed"))}));
        EXPECT_EQ(f->cboProfType->text(), QStringLiteral("Partial")) << "the type stored";
        EXPECT_EQ(liquid(beta, "Styrene"), 16.0);

        s.ui.answer(MsgResult::No); // "Save changes to P-Beta?"
        show(f, QStringLiteral("P-Gamma"));
        ASSERT_TRUE(f->cmdRelLiq->isVisible());
        otherCopy(QStringLiteral("UPDATE [profile components] SET WT_FRACT = 45 WHERE [spec id] = ? AND NAME = 'Benzene'"), {gamma});
        otherCopy(QStringLiteral("UPDATE [profile components] SET WT_FRACT = 55 WHERE [spec id] = ? AND NAME = 'Toluene'"), {gamma});
        told();
        Ui::click(f->cmdRelLiq);
        EXPECT_EQ(told(), lines({changed(QStringLiteral("Speciation Profile P-Gamma"),
                                              QStringLiteral("the weights were not switched"))}));
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    expectFileAsExpected();
}

// This copy adds Styrene; the other copy deletes it and adds Octane, which takes a row key of its
// own. No leaves the rows right, says Styrene is gone, and names no row this copy never wrote.
TEST_F(ProfileOtherCopy, NoNamesOnlyRowsThisCopyWrote)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("11"));
        Ui::click(f->cmdNextComp);
        Ui::click(f->cmdAdd);
        Ui::select(f->dbcboChemName, QStringLiteral("Styrene"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("3"));
        Ui::click(f->cmdPrevComp);
        ASSERT_EQ(liquid(alpha, "Styrene"), 3.0) << "written on moving on";
        s.engine.endReads();
        const QByteArray ofAlpha = " AND [spec id] = " + QByteArray::number(alpha);
        const QString styreneRow = oxtest::queriedValue(
            s.path, "SELECT rowid FROM [profile components] WHERE NAME = 'Styrene'" + ofAlpha);
        reftest::writeAsAnotherProgram(
            s, {s.path}, QStringLiteral("DELETE FROM [profile components] WHERE NAME = 'Styrene' AND [spec id] = ?"), {alpha});
        reftest::writeAsAnotherProgram(
            s, {s.path}, QStringLiteral("INSERT INTO [profile components] ([spec id], NAME, WT_FRACT) VALUES (?, 'Octane (-n)', 4)"),
            {alpha});
        s.engine.endReads();
        const QString octaneRow =
            oxtest::queriedValue(s.path, "SELECT rowid FROM [profile components] WHERE NAME = 'Octane (-n)'" + ofAlpha);
        EXPECT_GT(octaneRow.toLongLong(), styreneRow.toLongLong()) << "Octane took the key of the row added here";
        reftest::writeAsAnotherProgram(s, {expected},
                                       QStringLiteral("INSERT INTO [profile components] (_rowkey, [spec id], NAME, WT_FRACT) "
                                                      "VALUES (?, ?, 'Octane (-n)', 4)"),
                                       {octaneRow.toLongLong(), alpha});
        told();
        s.ui.answer(MsgResult::No); // "Save Changes?"
        s.ui.answer(MsgResult::OK);
        Ui::click(f->cmdClose);
        const std::string boxes = told();
        EXPECT_EQ(boxes.rfind("Save Changes?", 0), 0u) << boxes;
        EXPECT_EQ(QString::fromStdString(boxes).split(QLatin1Char('\n')).mid(1),
                  QStringList{QStringLiteral("Component Styrene was added here and is gone: another program deleted it.")})
            << boxes;
    });
    expectFileAsExpected();
}

// This copy deletes P-Gamma's Toluene, the newest component row of the file; the other copy adds
// a component to P-Beta. No puts Toluene back under its own key, P-Gamma sums to 100% again, and
// nothing but the question is asked.
TEST_F(ProfileOtherCopy, NoPutsBackAComponentWhateverTheOtherCopyAddedToAnotherProfile)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Gamma"));
        Ui::click(f->cmdNextComp);
        ASSERT_EQ(f->dbcboChemName->text(), QStringLiteral("Toluene"));
        s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this record?"
        Ui::click(f->cmdDeleteComp);
        ASSERT_EQ(liquid(gamma, "Toluene"), 0.0) << "deleted";
        otherCopy(QStringLiteral("INSERT INTO [profile components] ([spec id], NAME, WT_FRACT) VALUES (?, 'Octane (-n)', 4)"),
                  {beta});
        told();
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        const std::string boxes = told();
        EXPECT_EQ(QString::fromStdString(boxes).split(QLatin1Char('\n')).size(), 1) << boxes;
    });
    EXPECT_EQ(liquid(gamma, "Benzene") + liquid(gamma, "Toluene"), 100.0);
    expectFileAsExpected();
}

// This copy deletes P-Alpha's Toluene; the other copy then adds a Toluene to P-Alpha with the very
// same values, under a row key of its own: another record. Each copy's No takes back its own
// write and nothing else: after this copy's No both rows stand, after the other copy's the
// profile is as it started. Had a row with equal values kept this copy's Toluene from coming
// back, the other copy's No would have left P-Alpha without one.
TEST_F(ProfileOtherCopy, EachCopysNoTakesBackItsOwnWriteAlsoWhereTheOtherAddedTheSameValues)
{
    db::Engine otherEngine;
    db::Database *other = otherEngine.open(s.path);
    reference::ProfileWrites otherWrites = reference::recordProfileWrites(*other, long(alpha));
    otherEngine.endReads();
    const QString toluene = QStringLiteral("[spec id] = ? AND NAME = 'Toluene'");
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        Ui::click(f->cmdNextComp);
        ASSERT_EQ(f->dbcboChemName->text(), QStringLiteral("Toluene"));
        s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this record?"
        Ui::click(f->cmdDeleteComp);
        ASSERT_EQ(s.count(kComponents, toluene, {alpha}), 0) << "deleted";
        s.engine.endReads();
        other->execute(QStringLiteral("INSERT INTO [profile components] ([spec id], NAME, WT_FRACT) VALUES (?, 'Toluene', 20)"),
                       {alpha});
        otherEngine.endReads();
        told();
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        const std::string boxes = told();
        EXPECT_EQ(QString::fromStdString(boxes).split(QLatin1Char('\n')).size(), 1) << boxes;
    });
    s.engine.endReads();
    // Both Toluenes: this copy's under its own key, the other copy's under its own.
    EXPECT_EQ(s.count(kComponents, toluene, {alpha}), 2);
    s.engine.endReads();
    const reference::ProfileUndo undone = reference::undoProfileWrites(otherWrites, long(alpha));
    EXPECT_TRUE(undone.undone);
    EXPECT_EQ(undone.message(), QString());
    otherEngine.endReads();
    expectFileAsExpected();
}

// This copy deletes P-Alpha's Toluene; the other copy then restores a colleague's copy of the file,
// taken before, whose component rows another program numbered its own way (every key 100 higher):
// Toluene's key holds nothing there. No puts this copy's Toluene back under its own key and adds
// nothing else; the restored rows stay as restored, the colleague's Toluene among them.
TEST_F(ProfileOtherCopy, NoAfterARestoreOfAFileNumberedElsewherePutsBackUnderTheOwnKeyOnly)
{
    const QString colleagues = s.dir.filePath(QStringLiteral("colleague.mdb"));
    ASSERT_TRUE(QFile::copy(expected, colleagues));
    const auto run = [](const QString &file, const QString &sql) {
        sqlite3 *h = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sql.toStdString();
        sqlite3_close(h);
    };
    run(colleagues, QStringLiteral("UPDATE [profile components] SET _rowkey = _rowkey + 100"));
    // The file as it should end: the colleague's, and this copy's Toluene under its own key.
    const QString original = s.dir.filePath(QStringLiteral("original.mdb"));
    ASSERT_TRUE(QFile::rename(expected, original));
    ASSERT_TRUE(QFile::copy(colleagues, expected));
    run(expected, QStringLiteral("ATTACH '%1' AS original; INSERT INTO [profile components] SELECT * FROM "
                                 "original.[profile components] WHERE [spec id] = %2 AND NAME = 'Toluene'")
                      .arg(original)
                      .arg(alpha));
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        Ui::click(f->cmdNextComp);
        ASSERT_EQ(f->dbcboChemName->text(), QStringLiteral("Toluene"));
        s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this record?"
        Ui::click(f->cmdDeleteComp);
        s.engine.endReads();
        db::Engine::restoreDatabase(colleagues, s.path, 5000);
        told();
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        const std::string boxes = told();
        EXPECT_EQ(QString::fromStdString(boxes).split(QLatin1Char('\n')).size(), 1) << boxes;
    });
    expectFileAsExpected();
    EXPECT_EQ(s.count(kComponents, QStringLiteral("[spec id] = ? AND NAME = 'Toluene'"), {alpha}), 2);
}

// The shown profile picked again is the one shown, by its row key, also when the other copy gave
// its name to another profile meanwhile: this copy's writes stay in it and No puts them back.
TEST_F(ProfileOtherCopy, TheProfilePickedAgainIsFoundByItsRowKey)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("11"));
        Ui::click(f->cmdNextComp);
        otherCopy(QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'P-Alpha' WHERE [Spec ID] = ?"), {omega});
        told();
        QTest::mouseClick(f->dbcboProfName->lineEdit(), Qt::LeftButton);
        EXPECT_EQ(told(), lines(QStringList{}));
        EXPECT_EQ(f->txtCounter->text(), QString::number(alpha));
        EXPECT_EQ(f->txtChemName->text(), QStringLiteral("Benzene"));
        EXPECT_EQ(f->txtLiqWeight->text(), QStringLiteral("11"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("12"));
        Ui::click(f->cmdNextComp);
        EXPECT_EQ(liquid(alpha, "Benzene"), 12.0);
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), lines({QStringLiteral("Save Changes?")}));
    });
    expectFileAsExpected();
}

// After a write refused because the other copy changed the profile, the user opens it again (a
// click into its name) and sees what is stored; the writes then go through.
TEST_F(ProfileOtherCopy, OpenedAgainAfterAnotherCopysChangeTheWritesGoThrough)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        otherCopy(QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'P-Alpha 2' WHERE [Spec ID] = ?"), {alpha});
        otherCopy(QStringLiteral("UPDATE [profile components] SET WT_FRACT = 16 WHERE [spec id] = ? AND NAME = 'Toluene'"),
                  {alpha});
        told();
        Ui::select(f->cboProfType, QStringLiteral("Vapor"));
        EXPECT_EQ(told(), lines({changed(kAlpha, QStringLiteral("its type was not changed"))}));

        QTest::mouseClick(f->dbcboProfName->lineEdit(), Qt::LeftButton);
        EXPECT_EQ(told(), "");
        EXPECT_EQ(f->dbcboProfName->text(), QStringLiteral("P-Alpha 2")) << "shown as stored";
        Ui::click(f->cmdNextComp);
        EXPECT_EQ(f->txtLiqWeight->text(), QStringLiteral("16"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("17"));
        Ui::click(f->cmdNextComp);
        EXPECT_EQ(told(), "");
        EXPECT_EQ(liquid(alpha, "Toluene"), 17.0);
        Ui::select(f->cboProfType, QStringLiteral("Vapor"));
        EXPECT_EQ(told(), "");
        EXPECT_EQ(liquid(alpha, "Toluene"), 0.0);
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), "Save Changes?");
    });
    expectFileAsExpected();
}

// Add New Profile with a weight typed into a profile the other copy renamed: its save refuses
// naming the profile, and no new profile is added. Into a profile the other copy deleted: that is
// said first, and the new profile follows (a new profile is no write to the one that is gone).
TEST_F(ProfileOtherCopy, AddNewProfileChecksTheProfileShownFirst)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        otherCopy(QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'P-Alpha 2' WHERE [Spec ID] = ?"), {alpha});
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("11"));
        told();
        s.ui.answer(MsgResult::Yes); // "Save changes to P-Alpha?"
        Ui::click(f->cmdAddNew);
        EXPECT_EQ(told(), lines({QStringLiteral("Save changes to P-Alpha?"),
                                 changed(kAlpha, QStringLiteral("your changes were not saved"))}));
        EXPECT_FALSE(f->mbNewRecord);
        EXPECT_EQ(f->txtLiqWeight->text(), QStringLiteral("11")) << "the typed value stays";
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    expectFileAsExpected();

    const int profiles = s.count(kNames);
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Beta"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("12"));
        otherCopyDeletes(beta);
        told();
        s.ui.answer(MsgResult::OK);
        Ui::click(f->cmdAddNew);
        EXPECT_EQ(told(), lines({deleted(QStringLiteral("Speciation Profile P-Beta"), QStringLiteral("your changes were not saved"))}));
        EXPECT_TRUE(f->mbNewRecord);
        EXPECT_EQ(s.count(kNames), profiles) << "P-Beta gone, the new profile added";
        s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this profile?"
        Ui::click(f->cmdDelete);
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), lines({QStringLiteral("Are you sure you want to delete this profile?")}));
    });
    expectFileAsExpected();
}

// Each write of the component panel and Save, after the other copy deleted the profile or renamed
// it: refused in one box naming the profile, nothing written, the typed value still on the form.
struct RefusedWrite {
    const char *what;
    bool deletedThere; // else renamed there
    const char *notDone;
};
void PrintTo(const RefusedWrite &w, std::ostream *os) { *os << w.what << (w.deletedThere ? " after delete" : " after rename"); }
class ProfileWriteAfterAnotherCopy : public ProfileOtherCopy, public ::testing::WithParamInterface<RefusedWrite> {};

TEST_P(ProfileWriteAfterAnotherCopy, IsRefusedNamingTheProfile)
{
    const RefusedWrite &w = GetParam();
    const bool typed = QLatin1String(w.what) != QLatin1String("Delete");
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        Ui::click(f->cmdNextComp);
        if (w.deletedThere)
            otherCopyDeletes(alpha);
        else
            otherCopy(QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'P-Alpha 2' WHERE [Spec ID] = ?"), {alpha});
        if (typed)
            oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("11"));
        told();
        const QLatin1String what(w.what);
        if (what == QLatin1String("Next")) {
            Ui::click(f->cmdNextComp);
        } else if (what == QLatin1String("Previous")) {
            Ui::click(f->cmdPrevComp);
        } else if (what == QLatin1String("Save")) {
            Ui::click(f->cmdSave);
        } else if (what == QLatin1String("Add")) {
            Ui::click(f->cmdAdd);
        } else {
            s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this record?"
            Ui::click(f->cmdDeleteComp);
            s.ui.clearMessages();
        }
        const QString notDone = QString::fromLatin1(w.notDone);
        EXPECT_EQ(told(), lines({w.deletedThere ? deleted(kAlpha, notDone) : changed(kAlpha, notDone)}));
        EXPECT_EQ(f->lblCompXofX->text(), QStringLiteral("Component 2 of 3"));
        if (typed) {
            EXPECT_EQ(f->txtLiqWeight->text(), QStringLiteral("11")) << "the typed value stays";
        }
        s.ui.answer(MsgResult::No); // "Save Changes?"
        if (w.deletedThere)
            s.ui.answer(MsgResult::OK); // nothing was put back
        Ui::click(f->cmdClose);
        EXPECT_FALSE(f->isVisible());
    });
    expectFileAsExpected();
}

INSTANTIATE_TEST_SUITE_P(
    DeletedOrRenamed, ProfileWriteAfterAnotherCopy,
    ::testing::Values(RefusedWrite{"Next", true, "your changes were not saved"},
                      RefusedWrite{"Previous", true, "your changes were not saved"},
                      RefusedWrite{"Save", true, "your changes were not saved"},
                      RefusedWrite{"Add", true, "your changes were not saved"},
                      RefusedWrite{"Delete", true, "no component was deleted"},
                      RefusedWrite{"Next", false, "your changes were not saved"},
                      RefusedWrite{"Save", false, "your changes were not saved"},
                      RefusedWrite{"Delete", false, "no component was deleted"}),
    [](const ::testing::TestParamInfo<RefusedWrite> &i) {
        return std::string(i.param.what) + (i.param.deletedThere ? "AfterDelete" : "AfterRename");
    });

// Where nothing the user typed or wrote is lost, no box says "your changes were not saved": a
// profile only looked at that the other copy deleted is said to be gone from the list, and a Save
// with nothing typed on a profile the other copy renamed says the profile was not saved.
TEST_F(ProfileOtherCopy, NothingTypedIsNeverToldAsChangesNotSaved)
{
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = editor(d);
        show(f, QStringLiteral("P-Alpha"));
        Ui::click(f->cmdNextComp);
        otherCopyDeletes(alpha);
        told();
        s.ui.answer(MsgResult::OK);
        Ui::clickArrow(f->dbcboProfName);
        EXPECT_EQ(told(), lines({deleted(kAlpha, QStringLiteral("it is no longer in the list"))}));
        QAbstractItemView *list = f->dbcboProfName->view();
        ASSERT_TRUE(list->isVisible());
        list->setCurrentIndex(list->model()->index(f->dbcboProfName->findText(QStringLiteral("P-Beta")), 0));
        Ui::pressEnter(list);
        ASSERT_EQ(f->txtProfName->text(), QStringLiteral("P-Beta"));
        otherCopy(QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'P-Beta 2' WHERE [Spec ID] = ?"), {beta});
        told();
        Ui::click(f->cmdSave);
        EXPECT_EQ(told(), lines({changed(QStringLiteral("Speciation Profile P-Beta"), QStringLiteral("the profile was not saved"))}));
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_FALSE(f->isVisible());
    });
    expectFileAsExpected();
}
