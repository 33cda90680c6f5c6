// A reference editor whose shown record another program (a second copy on the same file, played
// by a connection of its own) deleted: Close > Yes says why it cannot save and stays open; Close >
// No ends. Nothing is written, and nothing is done without a word.
#include "EditorTestSupport.h"

#include "reference/FrmChemical.h"

#include <gtest/gtest.h>

using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

TEST(EditorGoneRecord, CloseSaysWhyItCannotSaveAndNoEnds)
{
    Session s;
    const QString table = QStringLiteral("chemical");
    for (const char *name : {"AA-ONE", "AA-TWO"})
        s.add(table, {{QStringLiteral("NAME"), QString::fromLatin1(name)},
                      {QStringLiteral("CATEGORY"), QStringLiteral("Organic Liquids")},
                      {QStringLiteral("MOLWT"), 72.1},
                      {QStringLiteral("VP_MOLWT"), 72.1},
                      {QStringLiteral("L_DENS"), 5.5},
                      {QStringLiteral("VP_COEF_A"), 7.0},
                      {QStringLiteral("VP_COEF_B"), 7.0},
                      {QStringLiteral("VP_COEF_C"), 224.0},
                      {QStringLiteral("USER_DEF"), -1}});
    s.engine.endReads();
    s.open("mnuEditChem", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmchemical *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboChemName, QStringLiteral("AA-TWO"));
        ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
        s.engine.endReads(); // the program waits for its user
        {
            db::Engine otherProgram;
            otherProgram.open(s.path)->execute(QStringLiteral("DELETE FROM chemical WHERE NAME = 'AA-TWO'"));
        }
        const QString before = s.dump(table);
        oxtest::UiDriver::retype(f->numbers.at(QStringLiteral("txtLDens")), QStringLiteral("6.5"));
        auto told = [&s] {
            QStringList out = s.ui.messageTexts();
            for (const ox::ReportedError &e : s.rec.errors)
                out << ox::errorBoxText(e);
            s.ui.clearMessages();
            s.rec.errors.clear();
            return out.join(QLatin1Char('\n')).toStdString();
        };
        told();
        s.ui.answer(MsgResult::Yes); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), "Save Changes?\nChemical AA-TWO was deleted by another program after it was opened here: your "
                          "changes were not saved.");
        ASSERT_TRUE(f->isVisible()) << "not saved: not closed";
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(told(), "Save Changes?");
        EXPECT_FALSE(f->isVisible()) << "closed";
        EXPECT_EQ(s.dump(table), before);
    });
    EXPECT_EQ(s.count(table, QStringLiteral("NAME = 'AA-TWO'")), 0);
    EXPECT_EQ(s.count(table, QStringLiteral("NAME = 'AA-ONE'")), 1);
}
