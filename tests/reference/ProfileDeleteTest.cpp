// Delete Profile deletes the profile the editor shows, as the file holds it in the delete's
// transaction. Another program (a second copy on the same file, played by a connection of its
// own) may have changed it, deleted it, or put another profile under its key since it was shown:
// the delete then refuses naming the profile and deletes nothing.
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
        {"deleted",
         {QStringLiteral("DELETE FROM [profile components] WHERE [spec id] = ?"),
          QStringLiteral("DELETE FROM [profile names] WHERE [Spec ID] = ?")},
         changed("deleted")},
        // The new profile takes the freed row key (the profile shown is the last row).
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
