// An editor's action that finds no current record to act on stops and tells the user, never
// silently: where another program deleted or changed the record shown, the box names it; where
// nothing names a record (a profile whose component rows another program or an earlier build
// left out), the error box says there is no current record. Nothing is written either way.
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

} // namespace

TEST(EditorNoCurrentRecord, AnActionWithNoRecordToActOnTellsTheUser)
{
    struct Case {
        const char *otherProgram; // what another program did to the shown profile, SQL on its key
        const char *action;
        const char *told; // "" where the error box names no record
    };
    const Case cases[] = {
        {"", "Add", ""},
        {"", "Full", ""},
        {"UPDATE [profile names] SET [Profile Name] = 'P-F' WHERE [Spec ID] = ?", "Add",
         "Speciation Profile P-E was changed by another program after it was opened here: what you asked was not "
         "done. Open it again to see what is stored."},
        {"DELETE FROM [profile names] WHERE [Spec ID] = ?", "Add",
         "Speciation Profile P-E was deleted by another program after it was opened here: what you asked was not "
         "done."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + (*c.otherProgram ? std::string(" after ") + c.otherProgram : ""));
        Session s;
        reftest::addUserProfile(s, QStringLiteral("P-A"), {{"Benzene", 60.0}});
        const QVariant pe = reftest::addUserProfile(s, QStringLiteral("P-E"), {}); // no component rows
        s.engine.endReads();
        const QString expected = s.dir.filePath(QStringLiteral("expected.mdb"));
        ASSERT_TRUE(QFile::copy(s.path, expected));
        s.open("mnuEditSpec", [&](QWidget *d) {
            auto *f = dynamic_cast<reference::frmProfile *>(d);
            ASSERT_NE(f, nullptr);
            Ui::select(f->dbcboProfName, QStringLiteral("P-E"));
            ASSERT_EQ(f->lblCompXofX->text(), QStringLiteral("Component 1 of 0"));
            if (*c.otherProgram)
                reftest::writeAsAnotherProgram(s, {s.path, expected}, QString::fromLatin1(c.otherProgram), {pe});
            s.told();
            if (QLatin1String(c.action) == QLatin1String("Add"))
                Ui::click(f->cmdAdd);
            else
                Ui::select(f->cboProfType, QStringLiteral("Full"));
            const std::string told = s.told();
            if (*c.told) {
                EXPECT_EQ(told, c.told);
            } else {
                EXPECT_NE(told.find("No current record"), std::string::npos) << told;
            }
            s.ui.answer(MsgResult::No); // "Save Changes?"
            if (QString::fromLatin1(c.otherProgram).startsWith(QLatin1String("DELETE")))
                s.ui.answer(MsgResult::OK); // "... nothing was put back."
            Ui::click(f->cmdClose);
            f->hide();
        });
        s.engine.endReads();
        for (const QString &table : {kNames, kComponents})
            EXPECT_EQ(lines(oxtest::storedRows(s.path, table)), lines(oxtest::storedRows(expected, table)))
                << table.toStdString();
    }
}
