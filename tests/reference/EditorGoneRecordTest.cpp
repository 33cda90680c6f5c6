// A reference editor whose shown record another program (a second copy on the same file, played
// by a connection of its own) deleted: Close > Yes says why it cannot save and stays open; Close >
// No ends; Save and Delete name the record and say what was not done. Nothing is written, and
// nothing is done without a word.
#include "EditorTestSupport.h"

#include "reference/FrmChemical.h"

#include <functional>
#include <gtest/gtest.h>

using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

const QString kChemical = QStringLiteral("chemical");

// A chemical of the user's own, with every value a calculation reads.
void addUserChemical(Session &s, const QString &name)
{
    s.add(kChemical, {{QStringLiteral("NAME"), name},
                      {QStringLiteral("CATEGORY"), QStringLiteral("Organic Liquids")},
                      {QStringLiteral("MOLWT"), 72.1},
                      {QStringLiteral("VP_MOLWT"), 72.1},
                      {QStringLiteral("L_DENS"), 5.5},
                      {QStringLiteral("VP_COEF_A"), 7.0},
                      {QStringLiteral("VP_COEF_B"), 7.0},
                      {QStringLiteral("VP_COEF_C"), 224.0},
                      {QStringLiteral("USER_DEF"), -1}});
}

// Opens the chemical editor on AA-TWO, a user's chemical, to which another program then does
// `otherWrite` (deletes it), and lets `user` go on.
void onChemicalWrittenElsewhere(Session &s, const std::function<void(reference::frmchemical *)> &user,
                                const QString &otherWrite = QStringLiteral("DELETE FROM chemical WHERE NAME = 'AA-TWO'"))
{
    for (const char *name : {"AA-ONE", "AA-TWO"})
        addUserChemical(s, QString::fromLatin1(name));
    s.engine.endReads();
    s.open("mnuEditChem", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmchemical *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboChemName, QStringLiteral("AA-TWO"));
        ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
        s.engine.endReads(); // the program waits for its user
        {
            db::Engine otherProgram;
            otherProgram.open(s.path)->execute(otherWrite);
        }
        user(f);
    });
}

} // namespace

TEST(EditorGoneRecord, CloseSaysWhyItCannotSaveAndNoEnds)
{
    Session s;
    onChemicalWrittenElsewhere(s, [&](reference::frmchemical *f) {
        const QString before = s.dump(kChemical);
        oxtest::UiDriver::retype(f->numbers.at(QStringLiteral("txtLDens")), QStringLiteral("6.5"));
        s.told();
        s.ui.answer(MsgResult::Yes); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(s.told(), "Save Changes?\nChemical AA-TWO was deleted by another program after it was opened here: "
                            "your changes were not saved.");
        ASSERT_TRUE(f->isVisible()) << "not saved: not closed";
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_EQ(s.told(), "Save Changes?");
        EXPECT_FALSE(f->isVisible()) << "closed";
        EXPECT_EQ(s.dump(kChemical), before);
    });
    EXPECT_EQ(s.count(kChemical, QStringLiteral("NAME = 'AA-TWO'")), 0);
    EXPECT_EQ(s.count(kChemical, QStringLiteral("NAME = 'AA-ONE'")), 1);
}

TEST(EditorGoneRecord, SaveAndDeleteNameTheRecordGone)
{
    struct Case {
        const char *action;
        bool typed;
        const char *told;
    };
    const Case cases[] = {
        {"Save", true,
         "Chemical AA-TWO was deleted by another program after it was opened here: your changes were not saved."},
        {"Save", false, "Chemical AA-TWO was deleted by another program after it was opened here: it was not saved."},
        {"Delete", false,
         "Are you sure you want to delete this record?\nChemical AA-TWO was deleted by another program after it was "
         "opened here: it was not deleted."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.typed ? ", a value typed" : ", nothing typed"));
        Session s;
        onChemicalWrittenElsewhere(s, [&](reference::frmchemical *f) {
            const QString before = s.dump(kChemical);
            if (c.typed)
                Ui::retype(f->numbers.at(QStringLiteral("txtLDens")), QStringLiteral("6.5"));
            s.told();
            if (QLatin1String(c.action) == QLatin1String("Save")) {
                Ui::click(f->cmdSave);
            } else {
                s.ui.answer(MsgResult::OK); // "Are you sure ...?"
                Ui::click(f->cmdDelete);
            }
            EXPECT_EQ(s.told(), c.told);
            EXPECT_EQ(s.dump(kChemical), before);
            s.ui.answer(MsgResult::No); // "Save Changes?"
            Ui::click(f->cmdClose);
            f->hide();
        });
        EXPECT_EQ(s.count(kChemical, QStringLiteral("NAME = 'AA-ONE'")), 1);
    }
}

// Changed, not deleted, by the other program: a Save with nothing typed has nothing of the
// user's to lose and writes nothing; the record stays there to show, as the file now holds it.
TEST(EditorGoneRecord, SaveWithNothingTypedOnARecordChangedElsewhereSaysAndWritesNothing)
{
    Session s;
    onChemicalWrittenElsewhere(
        s,
        [&](reference::frmchemical *f) {
            const QString before = s.dump(kChemical);
            s.told();
            Ui::click(f->cmdSave);
            EXPECT_EQ(s.told(), "");
            EXPECT_EQ(s.dump(kChemical), before);
            EXPECT_EQ(f->dbcboChemName->text().toStdString(), "AA-TWO");
            EXPECT_EQ(f->numbers.at(QStringLiteral("txtLDens"))->text().toStdString(), "6.5");
            s.ui.answer(MsgResult::No); // "Save Changes?"
            Ui::click(f->cmdClose);
        },
        QStringLiteral("UPDATE chemical SET L_DENS = 6.5 WHERE NAME = 'AA-TWO'"));
    EXPECT_EQ(s.value(kChemical, QStringLiteral("L_DENS"), QStringLiteral("NAME = 'AA-TWO'"), {}).toDouble(), 6.5);
}

// ZZCHEM shown with 80 typed into Liq. Mol. Weight; another program changes its liquid density.
// A move to another record saves first: refused, it tells why in the Save's words, the editor
// stays on ZZCHEM with the 80, and nothing is written.
TEST(EditorGoneRecord, AMoveWhoseSaveIsRefusedSaysWhyAsTheSaveDoes)
{
    const std::string refused = "Chemical ZZCHEM was changed by another program after it was opened here: your changes "
                                "were not saved. Open it again to see what is stored.";
    struct Move {
        const char *how;
        std::function<void(Session &, reference::frmchemical *)> act;
        std::string told;
    };
    const Move moves[] = {
        {"a pick in the name picker", [](Session &, reference::frmchemical *f) { Ui::select(f->dbcboChemName, QStringLiteral("Benzene")); },
         refused},
        {"an arrow key in the name picker", [](Session &, reference::frmchemical *f) { Ui::key(Qt::Key_Up, Qt::NoModifier, f->dbcboChemName); },
         refused},
        {"a pick in the CAS picker",
         [](Session &, reference::frmchemical *f) { Ui::select(f->dbcboCAS, QStringLiteral("71-43-2")); }, refused},
        {"Add New", [](Session &, reference::frmchemical *f) { Ui::click(f->cmdAddNew); }, refused},
        {"Close > Yes",
         [](Session &s, reference::frmchemical *f) {
             s.ui.answer(MsgResult::Yes); // "Save Changes?"
             Ui::click(f->cmdClose);
         },
         "Save Changes?\n" + refused},
        {"Save", [](Session &, reference::frmchemical *f) { Ui::click(f->cmdSave); }, refused},
    };
    for (const Move &m : moves) {
        SCOPED_TRACE(m.how);
        Session s;
        addUserChemical(s, QStringLiteral("ZZCHEM"));
        s.engine.endReads();
        s.open("mnuEditChem", [&](QWidget *d) {
            auto *f = dynamic_cast<reference::frmchemical *>(d);
            ASSERT_NE(f, nullptr);
            Ui::select(f->dbcboChemName, QStringLiteral("ZZCHEM"));
            ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
            Ui::retype(f->numbers.at(QStringLiteral("txtLMW")), QStringLiteral("80"));
            reftest::writeAsAnotherProgram(s, {s.path}, QStringLiteral("UPDATE chemical SET L_DENS = 6.5 WHERE NAME = 'ZZCHEM'"));
            const QString before = s.dump(kChemical);
            s.told();
            m.act(s, f);
            EXPECT_EQ(s.told(), m.told);
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(f->dbcboChemName->text().toStdString(), "ZZCHEM");
            EXPECT_EQ(f->txtChemName->text().toStdString(), "ZZCHEM");
            EXPECT_EQ(f->numbers.at(QStringLiteral("txtLMW"))->text().toStdString(), "80");
            EXPECT_EQ(s.dump(kChemical), before);
            s.ui.answer(MsgResult::No); // "Save Changes?"
            Ui::click(f->cmdClose);
            EXPECT_FALSE(f->isVisible());
        });
        EXPECT_EQ(s.value(kChemical, QStringLiteral("MOLWT"), QStringLiteral("NAME = 'ZZCHEM'"), {}).toDouble(), 72.1);
        EXPECT_EQ(s.value(kChemical, QStringLiteral("L_DENS"), QStringLiteral("NAME = 'ZZCHEM'"), {}).toDouble(), 6.5);
    }
}
