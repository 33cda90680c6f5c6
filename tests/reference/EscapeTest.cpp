// Esc in a reference editor presses Close as the mouse does, and its close box closes as Close
// does: the box being left runs its leave (its checks, the values it derives) first, and the
// editor then asks and saves as after a click.
// What counts is read from the file, with the mouse as the model.
#include "EditorTestSupport.h"

#include "reference/EditorFrame.h"
#include "reference/FrmChemical.h"
#include "reference/FrmDeckSeam.h"
#include "reference/FrmFitting.h"
#include "reference/FrmMet.h"
#include "reference/FrmRimSeal.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

using namespace reference;
using reftest::Session;
using Ui = oxtest::UiDriver;
using ui::MsgResult;

namespace {

// A copy of the table's first shipped row as a row of the user's under another key.
void copyAsUsers(Session &s, const QString &table, const QString &keyColumn, const QString &userColumn, const QString &key,
                 const QVariantMap &also = {})
{
    auto from = s.tankData->openDynaset(QStringLiteral("SELECT * FROM [%1] WHERE [%2] = 0").arg(table, userColumn));
    ASSERT_FALSE(from->eof()) << table.toStdString();
    QVariantMap row;
    for (int i = 0; i < from->fieldCount(); ++i)
        if (from->fieldName(i) != QLatin1String("_rowkey") && from->fieldName(i).compare(QLatin1String("Counter"), Qt::CaseInsensitive) != 0)
            row.insert(from->fieldName(i), from->value(i));
    row.insert(keyColumn, key);
    row.insert(userColumn, db::yesNo(true));
    row.insert(also);
    s.add(table, row);
}

struct Editor {
    const char *menu;
    QString table;
    std::function<void(Session &)> prepare;      // the user's row
    std::function<void(QWidget *)> pick;         // shows it
    QString box;                                 // a number box of it
    QString keyBox;                              // where its key is typed
    QString newKey;                              // a key of no other row
};

std::vector<Editor> editors()
{
    return {
        {"mnuEditChem", QStringLiteral("chemical"),
         [](Session &s) { copyAsUsers(s, QStringLiteral("chemical"), QStringLiteral("NAME"), QStringLiteral("USER_DEF"), QStringLiteral("My Solvent")); },
         [](QWidget *d) { Ui::select(dynamic_cast<frmchemical *>(d)->dbcboChemName, QStringLiteral("My Solvent")); },
         QStringLiteral("txtLDens"), QStringLiteral("dbcboChemName"), QStringLiteral("My Solvent 2")},
        {"mnuEditMet", QStringLiteral("met"),
         [](Session &s) { copyAsUsers(s, QStringLiteral("met"), QStringLiteral("CTYST"), QStringLiteral("USER DEF"), QStringLiteral("Testville, ZZ"),
                                     {{QStringLiteral("CITY"), QStringLiteral("Testville")}, {QStringLiteral("STATE"), QStringLiteral("ZZ")}}); },
         [](QWidget *d) { Ui::select(dynamic_cast<frmMet *>(d)->dbcboMetCTYST, QStringLiteral("Testville, ZZ")); },
         QStringLiteral("txtWindJUL"), QStringLiteral("dbcboMetCTYST"), QStringLiteral("Newtown, ZZ")},
        {"mnuEditFit", QStringLiteral("fitting"),
         [](Session &s) {
             s.add(QStringLiteral("fitting"), {{"FIT_TYPE", "Sample Well"}, {"COVR_TYPE", "Bolted Cover, Gasketed"},
                                               {"USER_DEF", db::yesNo(true)}, {"K_FA", 1.6}, {"K_FB", 0.5}, {"K_M", 1.1}, {"QUANTITY", 1.0}});
         },
         [](QWidget *d) { Ui::select(dynamic_cast<frmFitting *>(d)->dbcboFitType, QStringLiteral("Sample Well")); },
         QStringLiteral("txtKFA"), QStringLiteral("dbcboFitType"), QStringLiteral("Sample Well 2")},
        {"mnuEditRim", QStringLiteral("rimseal"),
         [](Session &s) {
             s.add(QStringLiteral("rimseal"), {{"PRIM_SEAL", "Foam"}, {"SECND_SEAL", "None"}, {"WELDED", db::yesNo(true)},
                                               {"RIVETED", db::yesNo(false)}, {"USER_DEF", db::yesNo(true)}, {"K_RA", 1.5},
                                               {"K_RB", 0.1}, {"N_FACTOR", 1.0}});
         },
         [](QWidget *d) { Ui::select(dynamic_cast<frmRimSeal *>(d)->dbcboPrimSeal, QStringLiteral("Foam")); },
         QStringLiteral("txtKRA"), QStringLiteral("dbcboPrimSeal"), QStringLiteral("Foam 2")},
        {"mnuEditDeck", QStringLiteral("deckseam"),
         [](Session &s) {
             s.add(QStringLiteral("deckseam"), {{"Name", "Sheet: 9 ft Wide"}, {"CONSTRUC", "Sheet"}, {"USER_DEF", db::yesNo(true)},
                                                {"KD", 0.14}, {"SD", 0.11}, {"PLENGTH", 0.0}, {"PWIDTH", 0.0}, {"SWIDTH", 9.0}});
         },
         [](QWidget *d) { Ui::select(dynamic_cast<frmDeckSeam *>(d)->dbcboName, QStringLiteral("Sheet: 9 ft Wide")); },
         QStringLiteral("txtKD"), QStringLiteral("txtSheetWidth"), QStringLiteral("4")},
    };
}

// What a way out of the editor left: the boxes shown, the table, errors reported, and whether
// the editor closed.
struct Outcome {
    QStringList messages;
    QString before, table;
    QStringList errors;
    bool closed = false;
};

using Way = Ui::CloseWay;

// "Save Changes?" answered Yes, any other box OK.
Outcome closeWithAValuePending(const Editor &e, const QString &boxName, const QString &typed, Way way)
{
    Session s;
    e.prepare(s);
    Outcome out;
    out.before = s.dump(e.table);
    s.open(e.menu, [&](QWidget *d) {
        auto *f = dynamic_cast<EditorFrame *>(d);
        ASSERT_NE(f, nullptr);
        e.pick(d);
        QWidget *box = d->findChild<QWidget *>(boxName);
        ASSERT_NE(box, nullptr);
        oxtest::UiDriver::retype(box, typed);
        bool leaving = false; // the editor left open is closed without saving
        const ui::MessageHandler driver = ui::setMessageHandler([&](const ui::ShownMessage &m) {
            if (leaving)
                return m.text == QLatin1String("Save Changes?") ? MsgResult::No : MsgResult::OK;
            out.messages << m.text;
            return m.text == QLatin1String("Save Changes?") ? MsgResult::Yes : MsgResult::OK;
        });
        Ui::close(f->cmdClose, box, way);
        out.closed = !f->isVisible();
        leaving = true;
        if (!out.closed)
            Ui::click(f->cmdClose);
        ui::setMessageHandler(driver);
    });
    out.table = s.dump(e.table);
    for (const ox::ReportedError &r : s.rec.errors)
        out.errors << r.description + QStringLiteral(" in ") + r.where;
    s.rec.errors.clear();
    return out;
}

std::string joined(const QStringList &l) { return l.join(QStringLiteral(" | ")).toStdString(); }

} // namespace

// A number, or a new key, typed into a user's row and not left, then Esc (or the close box) and
// Yes: the same boxes, the same row stored and the same close as Close by the mouse.
TEST(EditorEscape, EscClosesAsTheMouseDoes)
{
    for (const Editor &e : editors()) {
        for (const auto &[box, typed] : {std::pair{e.box, QStringLiteral("7")}, std::pair{e.keyBox, e.newKey}})
        for (const Way way : {Way::Esc, Way::CloseBox}) {
            SCOPED_TRACE(std::string(e.menu) + ": " + typed.toStdString() + " in " + box.toStdString() + ", " + Ui::nameOf(way));
            const Outcome mouse = closeWithAValuePending(e, box, typed, Way::Mouse);
            const Outcome esc = closeWithAValuePending(e, box, typed, way);
            EXPECT_EQ(joined(esc.errors), "");
            EXPECT_EQ(joined(mouse.errors), "");
            EXPECT_EQ(joined(esc.messages), joined(mouse.messages));
            EXPECT_EQ(joined(mouse.messages), "Save Changes?");
            EXPECT_TRUE(esc.closed);
            EXPECT_TRUE(mouse.closed);
            EXPECT_TRUE(esc.table == mouse.table) << "the row stored differs from the mouse's";
            EXPECT_TRUE(esc.table != esc.before) << "the value typed was not stored";
        }
    }
}

// A text that is no number typed into a user's row, then Esc or the close box: the box's own
// check refuses it with the sentence the mouse's click shows first, and the close stops there:
// nothing written, never an internal error box. (A mouse click's release goes to that box; the
// test's boxes answer at once and let it click, so the mouse is the model only for the sentence.)
TEST(EditorEscape, ATextThatIsNoNumberIsRefusedBeforeTheClose)
{
    for (const Editor &e : editors())
    for (const Way way : {Way::Esc, Way::CloseBox}) {
        SCOPED_TRACE(std::string(e.menu) + ", " + Ui::nameOf(way));
        const Outcome mouse = closeWithAValuePending(e, e.box, QStringLiteral("abc"), Way::Mouse);
        const Outcome esc = closeWithAValuePending(e, e.box, QStringLiteral("abc"), way);
        EXPECT_EQ(joined(esc.errors), "");
        ASSERT_FALSE(mouse.messages.isEmpty());
        EXPECT_EQ(joined(esc.messages), joined({mouse.messages.first()}));
        EXPECT_EQ(joined(esc.messages), "Please enter a number.");
        EXPECT_FALSE(esc.closed);
        EXPECT_TRUE(esc.table == esc.before) << "the table changed";
    }
}

// A user's deck seam of width 9 (factor 0.11), Sheet Width 4 typed, then Esc and Yes: the width's
// leave derives the factor 1 / 4 = 0.25 and the name, and they are stored with it.
TEST(EditorEscape, TheDeckSeamStoredByEscHoldsTheFactorOfItsNewWidth)
{
    Session s;
    s.add(QStringLiteral("deckseam"), {{"Name", "Sheet: 9 ft Wide"}, {"CONSTRUC", "Sheet"}, {"USER_DEF", db::yesNo(true)},
                                       {"KD", 0.14}, {"SD", 0.11}, {"PLENGTH", 0.0}, {"PWIDTH", 0.0}, {"SWIDTH", 9.0}});
    s.open("mnuEditDeck", [&](QWidget *d) {
        auto *f = dynamic_cast<frmDeckSeam *>(d);
        ASSERT_NE(f, nullptr);
        Ui::select(f->dbcboName, QStringLiteral("Sheet: 9 ft Wide"));
        oxtest::UiDriver::retype(f->txtSheetWidth, QStringLiteral("4"));
        s.ui.answer(MsgResult::Yes); // "Save Changes?"
        Ui::pressEscape(f->txtSheetWidth);
        EXPECT_FALSE(f->isVisible());
        if (f->isVisible())
            f->unload();
    });
    EXPECT_EQ(s.ui.messageTexts(), QStringList{QStringLiteral("Save Changes?")});
    const QString where = QStringLiteral("Name = ?");
    const QVariantList named{QStringLiteral("Sheet: 4 ft Wide")};
    ASSERT_EQ(s.count(QStringLiteral("deckseam"), where, named), 1);
    EXPECT_EQ(s.value(QStringLiteral("deckseam"), QStringLiteral("SWIDTH"), where, named).toDouble(), 4.0);
    EXPECT_EQ(s.value(QStringLiteral("deckseam"), QStringLiteral("SD"), where, named).toDouble(), 0.25);
    EXPECT_EQ(s.count(QStringLiteral("deckseam"), where, {QStringLiteral("Sheet: 9 ft Wide")}), 0);
}
