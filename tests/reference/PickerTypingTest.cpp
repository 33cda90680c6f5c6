// Typing into an editor's picker and leaving it with Tab only types: nothing is stored, the
// editor stays on its record, and Close > No leaves every row as it was, also when the typed
// text is another record's key (in its own or in other letter case; a chemical's look-up box
// shows the chemical's own letters). A pick from the list still
// saves the user's changed record first and moves to the record picked.
#include "EditorTestSupport.h"

#include "reference/FrmChemical.h"
#include "reference/FrmDeckSeam.h"
#include "reference/FrmFitting.h"
#include "reference/FrmMet.h"
#include "reference/FrmProfile.h"
#include "reference/FrmRimSeal.h"
#include "reference/rules/MetRules.h"
#include "tests/support/UiPrint.h"

#include <gtest/gtest.h>

using namespace reference;
using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

template <class T> T *as(QWidget *w)
{
    T *t = dynamic_cast<T *>(w);
    EXPECT_NE(t, nullptr);
    return t;
}

// One record of the user's in each reference table, beside the shipped ones.
void addUserRows(Session &s)
{
    s.add(QStringLiteral("chemical"), {{"NAME", "My Solvent"}, {"CAS", "999-00-1"}, {"CATEGORY", "Organic Liquids"},
                                       {"USER_DEF", db::yesNo(true)}, {"MOLWT", 100.0}, {"L_DENS", 7.0},
                                       {"VP_MOLWT", 100.0}, {"VP_COEF_A", 7.0}, {"VP_COEF_B", 1200.0},
                                       {"VP_COEF_C", 220.0}});
    QVariantMap met{{"CTYST", "MYTOWN, OK"}, {"CITY", "MYTOWN"}, {"STATE", "OK"}, {"USER DEF", db::yesNo(true)},
                    {"A_TEMP_DAA", 60.0}, {"ATMOS_PRS", 14.5}};
    for (const QString &m : metMonthSuffixes())
        for (const char *c : {"TAX_", "TAN_", "INSOL_", "WIND_"})
            met.insert(QString::fromLatin1(c) + m, 50.0);
    s.add(QStringLiteral("met"), met);
    s.add(QStringLiteral("fitting"), {{"FIT_TYPE", "Access Hatch"}, {"COVR_TYPE", "My Cover"}, {"USER_DEF", db::yesNo(true)},
                                      {"K_FA", 2.0}, {"K_FB", 0.5}, {"K_M", 1.0}, {"QUANTITY", 1.0}});
    s.add(QStringLiteral("deckseam"), {{"Name", "Sheet: 9 ft Wide"}, {"CONSTRUC", "Sheet"}, {"USER_DEF", db::yesNo(true)},
                                       {"KD", 0.14}, {"SD", 0.11}, {"SWIDTH", 9.0}});
    const QVariant spec = s.add(QStringLiteral("profile names"),
                                {{"Profile Name", "My Profile"}, {"Type", "Partial"}, {"User", db::yesNo(true)}});
    s.add(QStringLiteral("profile components"), {{"spec id", spec}, {"Name", "Benzene"}, {"CAS", "71-43-2"},
                                                 {"WT_FRACT", 40.0}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11}});
    for (auto [secondary, welded] : {std::pair{"None", true}, std::pair{"Rim-mounted", false}, std::pair{"None", false}})
        s.add(QStringLiteral("rimseal"), {{"PRIM_SEAL", "Foam"}, {"SECND_SEAL", secondary}, {"WELDED", db::yesNo(welded)},
                                          {"RIVETED", db::yesNo(!welded)}, {"USER_DEF", db::yesNo(true)},
                                          {"K_RA", 1.0}, {"K_RB", 0.1}, {"N_FACTOR", 1.0}});
}

const QStringList kTables = {"chemical", "met", "fitting", "deckseam", "profile names", "profile components", "rimseal"};

// Every row of the reference tables, sorted (an undo that writes rows back may store them anew).
QString allRows(Session &s)
{
    QStringList out;
    for (const QString &t : kTables) {
        QStringList rows = s.dump(t).split(QLatin1Char('\n'));
        rows.sort();
        out << t << rows;
    }
    return out.join(QLatin1Char('\n'));
}

// An editor, how its user's record is reached (by picks from the lists), and where it is typed.
struct Editor {
    const char *menu;
    std::function<void(QWidget *)> reachUserRecord;
};

const Editor kChemical{"mnuEditChem", [](QWidget *d) { Ui::select(as<frmchemical>(d)->dbcboChemName, QStringLiteral("My Solvent")); }};
const Editor kMet{"mnuEditMet", [](QWidget *d) { Ui::select(as<frmMet>(d)->dbcboMetCTYST, QStringLiteral("MYTOWN, OK")); }};
const Editor kFitting{"mnuEditFit", [](QWidget *d) {
                          Ui::select(as<frmFitting>(d)->dbcboFitType, QStringLiteral("Access Hatch"));
                          Ui::select(as<frmFitting>(d)->cboStatus, QStringLiteral("My Cover"));
                      }};
const Editor kDeckSeam{"mnuEditDeck", [](QWidget *d) { Ui::select(as<frmDeckSeam>(d)->dbcboName, QStringLiteral("Sheet: 9 ft Wide")); }};
const Editor kProfile{"mnuEditSpec", [](QWidget *d) { Ui::select(as<frmProfile>(d)->dbcboProfName, QStringLiteral("My Profile")); }};
const Editor kRimSeal{"mnuEditRim", [](QWidget *d) { Ui::select(as<frmRimSeal>(d)->dbcboPrimSeal, QStringLiteral("Foam")); }};

struct Typing {
    const Editor *editor;
    const char *picker; // the control's name
    QString text;       // another record's key (or a list entry) as the list spells it
};

} // namespace

TEST(ReferencePickers, TypingAnotherKeyThenTabStoresNothingAndStaysOnTheRecord)
{
    const std::vector<Typing> cases = {
        {&kChemical, "dbcboChemName", QStringLiteral("Benzene")},
        {&kChemical, "dbcboCAS", QStringLiteral("71-43-2")},
        {&kMet, "dbcboMetCTYST", QStringLiteral("HUNTSVILLE, AL")},
        {&kMet, "dbcboState", QStringLiteral("AL")},
        {&kFitting, "dbcboFitType", QStringLiteral("Column Well (24-in. Diam.)")},
        {&kFitting, "cboStatus", QStringLiteral("Bolted cover, gasketed")},
        {&kDeckSeam, "dbcboName", QStringLiteral("Sheet: 5 ft Wide")},
        {&kProfile, "dbcboProfName", QStringLiteral("Gasoline storage tank vapor (EPA SPECIATE 2490)")},
        {&kProfile, "dbcboChemName", QStringLiteral("Toluene")},
        {&kProfile, "dbcboCAS", QStringLiteral("108-88-3")},
        {&kRimSeal, "dbcboPrimSeal", QStringLiteral("Mechanical Shoe")},
        {&kRimSeal, "cboSecSeal", QStringLiteral("Rim-mounted")},
        {&kRimSeal, "cboConstruct", QStringLiteral("Riveted")},
    };
    for (const Typing &c : cases) {
        QStringList spellings = {c.text, c.text.toLower(), c.text.toUpper()};
        spellings.removeDuplicates();
        for (const QString &typed : spellings) {
            SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(c.editor->menu), QString::fromLatin1(c.picker), typed)
                             .toStdString());
            Session s;
            addUserRows(s);
            const QString before = allRows(s);
            s.open(c.editor->menu, [&](QWidget *d) {
                auto *f = as<EditorFrame>(d);
                c.editor->reachUserRecord(d);
                ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
                const QString counter = f->txtCounter->text();
                auto *picker = d->findChild<QComboBox *>(QString::fromLatin1(c.picker));
                ASSERT_NE(picker, nullptr);
                ASSERT_TRUE(picker->findText(c.text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) << "an entry of the list";

                oxtest::UiDriver::retype(picker, typed);
                Ui::key(Qt::Key_Tab, Qt::NoModifier, picker);
                EXPECT_NE(Ui::focused(), picker) << "Tab left the picker";
                // A chemical's look-up box takes the name typed whole and shows the chemical's letters.
                const auto *lookUp = dynamic_cast<ui::DataCombo *>(picker);
                EXPECT_EQ(picker->currentText(), lookUp && lookUp->lookUp() ? c.text : typed)
                    << "the typed text stays as typed";
                EXPECT_TRUE(s.ui.messages().empty()) << s.ui.messageTexts().join('|').toStdString();
                EXPECT_EQ(f->txtCounter->text(), counter) << "still on the user's record";
                EXPECT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
                EXPECT_EQ(allRows(s), before) << "nothing stored on leaving the picker";

                s.ui.answer(MsgResult::No);
                Ui::click(f->cmdClose);
                EXPECT_EQ(s.ui.lastMessage(), QStringLiteral("Save Changes?"));
                EXPECT_FALSE(f->isVisible());
            });
            EXPECT_EQ(allRows(s), before) << "Close > No leaves every row as it was";
        }
    }
}

namespace {

// A pick in each editor's key picker, the user's record changed first.
struct Pick {
    const Editor *editor;
    const char *picker, *edited; // the picker, and a box of the user's record changed first
    QString picked;              // the shipped record picked
    const char *table, *column;  // where the changed box is stored, in the user's record
    QString where;
    const char *keyBox;          // the hidden box of the shown record's key the picker names
};
const std::vector<Pick> kPicks = {
    {&kChemical, "dbcboChemName", "txtLDens", QStringLiteral("Benzene"), "chemical", "L_DENS", "NAME = 'My Solvent'",
     "txtChemName"},
    {&kMet, "dbcboMetCTYST", "txtPA", QStringLiteral("HUNTSVILLE, AL"), "met", "ATMOS_PRS", "CTYST = 'MYTOWN, OK'",
     "txtMetCTYST"},
    {&kFitting, "dbcboFitType", "txtKFA", QStringLiteral("Column Well (24-in. Diam.)"), "fitting", "K_FA",
     "COVR_TYPE = 'My Cover'", "txtFitType"},
    {&kDeckSeam, "dbcboName", "txtKD", QStringLiteral("Sheet: 5 ft Wide"), "deckseam", "KD", "SWIDTH = 9", "txtName"},
    {&kRimSeal, "dbcboPrimSeal", "txtKRA", QStringLiteral("Mechanical Shoe"), "rimseal", "K_RA",
     "PRIM_SEAL = 'Foam' AND SECND_SEAL = 'None'", "txtPrimSeal"},
};

} // namespace

TEST(ReferencePickers, APickFromTheListSavesTheChangedRecordFirstAndMoves)
{
    Session s;
    addUserRows(s);
    for (const Pick &c : kPicks) {
        SCOPED_TRACE(c.editor->menu);
        s.open(c.editor->menu, [&](QWidget *d) {
            auto *f = as<EditorFrame>(d);
            c.editor->reachUserRecord(d);
            ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
            oxtest::UiDriver::retype(d->findChild<QWidget *>(QString::fromLatin1(c.edited)), QStringLiteral("0.75"));
            auto *picker = d->findChild<QComboBox *>(QString::fromLatin1(c.picker));
            ASSERT_NE(picker, nullptr);
            Ui::select(picker, c.picked);
            EXPECT_TRUE(s.ui.messages().empty()) << s.ui.messageTexts().join('|').toStdString();
            EXPECT_EQ(f->txtUserDef->text(), QStringLiteral("0")) << "on the shipped record picked";
            EXPECT_EQ(picker->currentText(), c.picked);
            Ui::click(f->cmdClose);
        });
        EXPECT_DOUBLE_EQ(db::toDouble(s.value(QString::fromLatin1(c.table), QString::fromLatin1(c.column), c.where, {})), 0.75)
            << "the user's record was saved before the editor moved";
    }
}

// An arrow key in a closed key picker picks the record it brings up, as a pick from the list
// does: the user's changed record is saved first, and the record shown is the one the picker
// names, never the user's under another's key.
TEST(ReferencePickers, AnArrowKeyInTheClosedPickerPicksTheRecordItBringsUp)
{
    Session s;
    addUserRows(s);
    for (const Pick &c : kPicks) {
        SCOPED_TRACE(c.editor->menu);
        s.open(c.editor->menu, [&](QWidget *d) {
            auto *f = as<EditorFrame>(d);
            c.editor->reachUserRecord(d);
            ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
            const QString counter = f->txtCounter->text();
            oxtest::UiDriver::retype(d->findChild<QWidget *>(QString::fromLatin1(c.edited)), QStringLiteral("0.75"));
            auto *picker = d->findChild<QComboBox *>(QString::fromLatin1(c.picker));
            auto *keyBox = d->findChild<ui::TextBox *>(QString::fromLatin1(c.keyBox));
            ASSERT_NE(picker, nullptr);
            ASSERT_NE(keyBox, nullptr);
            // Down to the list's next entry, or Up where the user's is the last.
            const int at = picker->currentIndex();
            ASSERT_GE(at, 0);
            const bool down = at + 1 < picker->count();
            const QString next = picker->itemText(down ? at + 1 : at - 1);
            ASSERT_NE(next, picker->currentText());

            Ui::focus(picker);
            Ui::key(down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier, picker);
            Ui::pressTab(f);
            EXPECT_TRUE(s.ui.messages().empty()) << s.ui.messageTexts().join('|').toStdString();
            EXPECT_EQ(picker->currentText(), next);
            EXPECT_EQ(keyBox->text(), next) << "the record shown is the one picked";
            EXPECT_NE(f->txtCounter->text(), counter);
            EXPECT_EQ(f->txtUserDef->text(), QStringLiteral("0")) << "on the shipped record picked";
            Ui::click(f->cmdClose);
            EXPECT_FALSE(f->isVisible());
        });
        EXPECT_DOUBLE_EQ(db::toDouble(s.value(QString::fromLatin1(c.table), QString::fromLatin1(c.column), c.where, {})), 0.75)
            << "the user's record was saved before the editor moved";
    }
}
