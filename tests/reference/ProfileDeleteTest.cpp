// Delete Profile deletes the profile the editor shows, its header and its components, as the file
// holds them in the delete's transaction. Another program (a second copy on the same file, played
// by a connection of its own) may have changed it or one of its components, deleted it, or
// deleted it and added another since it was shown: the delete then refuses naming the profile
// and deletes nothing. This program's own writes since are no reason to refuse.
//
// Each of the other program's writes goes to the live file and to a copy taken before the editor
// opened: the copy is the file as it should end, compared row for row (with the hidden row keys).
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

QString changed(const char *how)
{
    return QStringLiteral("Speciation Profile AA Blend was %1 by another program after it was opened here: it was not "
                          "deleted.")
        .arg(QLatin1String(how));
}

} // namespace

TEST(ProfileDelete, RefusesAProfileAnotherProgramChangedDeletedOrReplacedAfterItWasShown)
{
    struct Case {
        const char *what;
        QStringList sql; // the other program's writes; ? is AA Blend's key
        QString told;
    };
    const Case cases[] = {
        {"renamed", {QStringLiteral("UPDATE [profile names] SET [Profile Name] = 'AA Blend 2' WHERE [Spec ID] = ?")},
         changed("changed") + QStringLiteral(" Open it again to see what is stored.")},
        {"a component's weight saved",
         {QStringLiteral("UPDATE [profile components] SET WT_FRACT = 13 WHERE [spec id] = ? AND NAME = 'Benzene'")},
         changed("changed") + QStringLiteral(" Open it again to see what is stored.")},
        {"a component added",
         {QStringLiteral("INSERT INTO [profile components] ([spec id], NAME, WT_FRACT) VALUES (?, 'Xylene', 10)")},
         changed("changed") + QStringLiteral(" Open it again to see what is stored.")},
        {"a component deleted",
         {QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ? AND NAME = 'Benzene'")},
         changed("changed") + QStringLiteral(" Open it again to see what is stored.")},
        // The new component takes a row key of its own, never the deleted one's (the last row).
        {"a component replaced",
         {QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ? AND NAME = 'Benzene'"),
          QStringLiteral("INSERT INTO [profile components] ([spec id], NAME, WT_FRACT) VALUES (?, 'Benzene', 13)")},
         changed("changed") + QStringLiteral(" Open it again to see what is stored.")},
        {"deleted",
         {QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ?"),
          QStringLiteral("DELETE FROM [profile names] WHERE [Spec ID] = ?")},
         changed("deleted")},
        // The new profile takes a row key of its own (the profile shown is the last row).
        {"replaced",
         {QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ?"),
          QStringLiteral("DELETE FROM [profile names] WHERE [Spec ID] = ?"),
          QStringLiteral("INSERT INTO [profile names] ([Profile Name], Type, [User]) VALUES ('CC Blend', 'Partial', -1)")},
         changed("deleted")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Session s;
        auto addProfile = [&s](const QString &name, std::initializer_list<const char *> chemicals) {
            const QVariant profileKey = s.add(kNames, {{QStringLiteral("Profile Name"), name},
                                                 {QStringLiteral("Type"), QStringLiteral("Partial")},
                                                 {QStringLiteral("User"), -1}});
            for (const char *chemical : chemicals)
                s.add(kComponents, {{QStringLiteral("spec id"), profileKey},
                                    {QStringLiteral("NAME"), QString::fromLatin1(chemical)},
                                    {QStringLiteral("WT_FRACT"), 40.0}});
            return profileKey;
        };
        addProfile(QStringLiteral("BB Blend"), {"Hexane", "Heptane"});
        const QVariant aa = addProfile(QStringLiteral("AA Blend"), {"Toluene", "Benzene"});
        s.engine.endReads();
        const QString expected = s.dir.filePath(QStringLiteral("expected.mdb"));
        ASSERT_TRUE(QFile::copy(s.path, expected));

        s.open("mnuEditSpec", [&](QWidget *d) {
            auto *f = dynamic_cast<reference::frmProfile *>(d);
            ASSERT_NE(f, nullptr);
            Ui::select(f->dbcboProfName, QStringLiteral("AA Blend"));
            ASSERT_EQ(f->txtProfName->text(), QStringLiteral("AA Blend"));
            s.engine.endReads(); // the program waits for its user
            for (const QString &file : {s.path, expected}) {
                db::Engine otherProgram;
                db::Database *other = otherProgram.open(file);
                for (const QString &sql : c.sql)
                    other->execute(sql, sql.contains(QLatin1Char('?')) ? QVariantList{aa} : QVariantList{});
            }
            s.rec.errors.clear();
            s.ui.clearMessages();
            s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this profile?"
            Ui::click(f->cmdDelete);
            QStringList told;
            for (const ox::ReportedError &e : s.rec.errors)
                told << ox::errorBoxText(e);
            EXPECT_EQ(told, QStringList{c.told});
            s.rec.errors.clear(); // told, as it should be
            f->unload();
        });
        s.engine.endReads();
        for (const QString &table : {kNames, kComponents})
            EXPECT_EQ(oxtest::storedRows(s.path, table), oxtest::storedRows(expected, table)) << table.toStdString();
    }
}

// This program's own writes to the shown profile since it was shown (a weight, a component deleted
// and one added, a change of type that zeroes a column of every component) are no change by
// another program: Delete Profile deletes the header and every component, and nothing else.
TEST(ProfileDelete, DeletesTheProfileAfterThisProgramsOwnWritesToIt)
{
    Session s;
    QVariant aa;
    for (const char *name : {"AA Blend", "BB Blend"}) {
        const QVariant key = s.add(kNames, {{QStringLiteral("Profile Name"), QString::fromLatin1(name)},
                                            {QStringLiteral("Type"), QStringLiteral("Partial")},
                                            {QStringLiteral("User"), -1}});
        for (const char *chemical : {"Toluene", "Benzene", "Xylene"})
            s.add(kComponents, {{QStringLiteral("spec id"), key},
                                {QStringLiteral("NAME"), QString::fromLatin1(chemical)},
                                {QStringLiteral("WT_FRACT"), 30.0}});
        if (!aa.isValid())
            aa = key;
    }
    s.engine.endReads();
    const QStringList namesLeft = oxtest::storedRows(s.path, kNames, QStringLiteral("WHERE [Spec ID] <> ?"), aa.toLongLong());
    const QStringList componentsLeft =
        oxtest::storedRows(s.path, kComponents, QStringLiteral("WHERE [spec id] <> ?"), aa.toLongLong());
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboProfName, QStringLiteral("AA Blend"));
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("35"));
        Ui::click(f->cmdNextComp);
        s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this record?"
        Ui::click(f->cmdDeleteComp);
        Ui::click(f->cmdAdd);
        Ui::select(f->dbcboChemName, 0);
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("5"));
        Ui::click(f->cmdPrevComp);
        Ui::select(f->cboProfType, QStringLiteral("Vapor"));
        ASSERT_EQ(s.count(kComponents, QStringLiteral("[spec id] = ? AND WT_FRACT = 0"), {aa}), 3) << "written";
        s.ui.clearMessages();
        s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this profile?"
        Ui::click(f->cmdDelete);
        EXPECT_EQ(s.ui.messageTexts(), QStringList{QStringLiteral("Are you sure you want to delete this profile?")});
        f->unload();
    });
    s.engine.endReads();
    EXPECT_EQ(oxtest::storedRows(s.path, kNames), namesLeft);
    EXPECT_EQ(oxtest::storedRows(s.path, kComponents), componentsLeft);
}
