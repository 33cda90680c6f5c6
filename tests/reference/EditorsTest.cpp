// Every reference editor driven as a user drives it, on the built reference database and on
// one with empty tables: shipped rows stay read-only, a new complete row is stored as the
// user's and can be picked and edited after reopening, an incomplete or duplicate row is
// refused with nothing stored.
#include "EditorTestSupport.h"

#include "reference/FrmChemical.h"
#include "reference/FrmDeckSeam.h"
#include "reference/FrmFitting.h"
#include "reference/FrmMet.h"
#include "reference/FrmProfile.h"
#include "reference/FrmRimSeal.h"
#include "reference/rules/ChemicalRules.h"
#include "reference/rules/DeckSeamRules.h"
#include "reference/rules/MetRules.h"
#include "reference/rules/ProfileRules.h"
#include "reference/rules/RimSealRules.h"
#include "tests/support/UiPrint.h"
#include "tests/report/TankGenerator.h"

#include "emission/properties/CalcProp.h"
#include "platform/db/Schema.h"
#include "report/RunReport.h"

#include <gtest/gtest.h>

using namespace reference;
using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

const QString kNotUserDefined = QStringLiteral("Record is not user defined.  It cannot be deleted.");

template <class T> T *as(QWidget *w)
{
    T *t = dynamic_cast<T *>(w);
    EXPECT_NE(t, nullptr);
    return t;
}

QStringList entries(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// What differs from one editor to the next; the scenario below is the same for all.
struct Script {
    Script(const char *m, QString t, QString kc, QString oc, QString inc, QString dup,
           QString another = QStringLiteral("Add Another Record?"))
        : menu(m), table(std::move(t)), keyColumn(std::move(kc)), ownerColumn(std::move(oc)), incomplete(std::move(inc)),
          duplicate(std::move(dup)), addAnother(std::move(another))
    {
    }
    const char *menu;
    QString table, keyColumn, ownerColumn;
    // Fills the pending new row: complete, under `key`, or left incomplete.
    std::function<void(QWidget *, const QString &key, bool complete)> fill;
    QString incomplete, duplicate;
    QString addAnother;
    std::function<void(QWidget *, const QString &key)> pick;
    QComboBox *(*picker)(QWidget *);
    // Changes one value of the shown row; where that value is stored, and the value.
    std::function<void(QWidget *)> edit;
    std::function<double(Session &, const QString &key)> stored;
    double editedValue = 0;
};

// Delete and Save of a shipped row change nothing; Close leaves without a question.
void shippedRowIsReadOnly(Session &s, const Script &k)
{
    const QString before = s.dump(k.table);
    s.open(k.menu, [&](QWidget *d) {
        auto *f = as<EditorFrame>(d);
        EXPECT_EQ(f->txtUserDef->text(), QStringLiteral("0")) << k.menu;
        EXPECT_FALSE(f->fieldFrame()->isEnabled()) << k.menu;
        s.ui.answer(MsgResult::OK);
        Ui::click(f->cmdDelete);
        EXPECT_EQ(s.ui.lastMessage(), kNotUserDefined) << k.menu;
        s.ui.clearMessages();
        Ui::click(f->cmdSave);
        Ui::click(f->cmdClose);
        EXPECT_TRUE(s.ui.messages().empty()) << k.menu;
    });
    EXPECT_EQ(s.dump(k.table), before) << k.menu;
}

// Add New, an incomplete save, a duplicate save (when `existingKey` is given), then a complete
// save; Close; reopen, pick the new row, edit it and save it on Close.
void addEditAndRefuse(Session &s, const Script &k, const QString &existingKey, const QString &newKey)
{
    const int rowsBefore = s.count(k.table);
    s.open(k.menu, [&](QWidget *d) {
        auto *f = as<EditorFrame>(d);
        Ui::click(f->cmdAddNew);
        EXPECT_TRUE(f->mbNewRecord) << k.menu;
        const QString afterAddNew = s.dump(k.table);

        k.fill(d, newKey, false);
        s.ui.answer(MsgResult::OK);
        Ui::click(f->cmdSave);
        EXPECT_EQ(s.ui.lastMessage(), k.incomplete) << k.menu;
        EXPECT_EQ(s.dump(k.table), afterAddNew) << k.menu << ": an incomplete row is not stored";

        if (!existingKey.isEmpty()) {
            k.fill(d, existingKey, true);
            const int holders = s.count(k.table, QStringLiteral("[%1] = ?").arg(k.keyColumn), {existingKey});
            s.ui.answer(MsgResult::OK);
            Ui::click(f->cmdSave);
            EXPECT_EQ(s.ui.lastMessage(), k.duplicate) << k.menu;
            EXPECT_EQ(s.dump(k.table), afterAddNew) << k.menu << ": a duplicate is not stored";
            EXPECT_EQ(s.count(k.table, QStringLiteral("[%1] = ?").arg(k.keyColumn), {existingKey}), holders) << k.menu;
            EXPECT_TRUE(f->mbNewRecord) << k.menu;
        }

        k.fill(d, newKey, true);
        s.ui.answer(MsgResult::No);
        Ui::click(f->cmdSave);
        EXPECT_EQ(s.ui.lastMessage(), k.addAnother) << k.menu;
        EXPECT_FALSE(f->mbNewRecord) << k.menu;
        EXPECT_TRUE(entries(k.picker(d)).contains(newKey)) << k.menu << ": the new key is listed";
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    EXPECT_EQ(s.count(k.table), rowsBefore + 1) << k.menu;
    const QString where = QStringLiteral("[%1] = ?").arg(k.keyColumn);
    ASSERT_EQ(s.count(k.table, where, {newKey}), 1) << k.menu;
    EXPECT_EQ(db::toLong(s.value(k.table, k.ownerColumn, where, {newKey})), -1) << k.menu;

    s.open(k.menu, [&](QWidget *d) {
        auto *f = as<EditorFrame>(d);
        k.pick(d, newKey);
        EXPECT_TRUE(f->fieldFrame()->isEnabled()) << k.menu << ": the user's row is editable";
        k.edit(d);
        s.ui.answer(MsgResult::Yes); // "Save Changes?"
        Ui::click(f->cmdClose);
        EXPECT_FALSE(f->isVisible()) << k.menu;
    });
    EXPECT_DOUBLE_EQ(k.stored(s, newKey), k.editedValue) << k.menu;
}

void typeNumbers(QWidget *form, const QStringList &boxes, const QString &text)
{
    for (const QString &b : boxes)
        oxtest::UiDriver::retype(form->findChild<QWidget *>(b), text);
}

// -- the six scripts

Script chemicalScript()
{
    Script k("mnuEditChem", QStringLiteral("chemical"), QStringLiteral("NAME"), QStringLiteral("USER_DEF"), kChemicalIncomplete,
             kChemicalDuplicate);
    k.fill = [](QWidget *d, const QString &key, bool complete) {
        auto *f = as<frmchemical>(d);
        oxtest::UiDriver::retype(f->dbcboChemName, key);
        oxtest::UiDriver::retype(f->dbcboCAS, QStringLiteral("999-99-9"));
        Ui::select(f->cboCategory, QStringLiteral("Organic Liquids"));
        typeNumbers(d, {"txtLMW", "txtVMW"}, QStringLiteral("86.2"));
        typeNumbers(d, {"txtLDens"}, QStringLiteral("5.5"));
        typeNumbers(d, {"txtCAntoineA", "txtCAntoineB"}, QStringLiteral("7"));
        typeNumbers(d, {"txtCAntoineC"}, complete ? QStringLiteral("224") : QStringLiteral("0"));
    };
    k.pick = [](QWidget *d, const QString &key) { Ui::select(as<frmchemical>(d)->dbcboChemName, key); };
    k.picker = [](QWidget *d) -> QComboBox * { return as<frmchemical>(d)->dbcboChemName; };
    k.edit = [](QWidget *d) { typeNumbers(d, {"txtLDens"}, QStringLiteral("6.25")); };
    k.stored = [](Session &s, const QString &key) {
        return db::toDouble(s.value(QStringLiteral("chemical"), QStringLiteral("L_DENS"), QStringLiteral("[%1] = ?").arg(QStringLiteral("NAME")), {key}));
    };
    k.editedValue = 6.25;
    return k;
}

Script metScript()
{
    Script k("mnuEditMet", QStringLiteral("met"), QStringLiteral("CTYST"), QStringLiteral("USER DEF"), kMetIncomplete,
             kMetDuplicate);
    k.fill = [](QWidget *d, const QString &key, bool complete) {
        auto *f = as<frmMet>(d);
        const CityState cs = splitStationKey(key);
        oxtest::UiDriver::retype(f->txtCity, cs.city);
        oxtest::UiDriver::retype(f->dbcboState, cs.state);
        typeNumbers(d, {"txtTAA"}, QStringLiteral("60.5"));
        typeNumbers(d, {"txtPA"}, QStringLiteral("14.3"));
        for (const QString &m : metMonthSuffixes().mid(0, 12))
            for (const char *c : {"txtTAA", "txtMTAA", "txtSolar", "txtWind"})
                typeNumbers(d, {QString::fromLatin1(c) + m}, QStringLiteral("55"));
        if (!complete) // a January minimum of 0 F counts as not filled in
            typeNumbers(d, {"txtMTAAJAN"}, QStringLiteral("0"));
    };
    k.pick = [](QWidget *d, const QString &key) { Ui::select(as<frmMet>(d)->dbcboMetCTYST, key); };
    k.picker = [](QWidget *d) -> QComboBox * { return as<frmMet>(d)->dbcboMetCTYST; };
    k.edit = [](QWidget *d) { typeNumbers(d, {"txtWindJUL"}, QStringLiteral("9.5")); };
    k.stored = [](Session &s, const QString &key) {
        return db::toDouble(s.value(QStringLiteral("met"), QStringLiteral("WIND_JUL"), QStringLiteral("[%1] = ?").arg(QStringLiteral("CTYST")), {key}));
    };
    k.editedValue = 9.5;
    return k;
}

Script fittingScript()
{
    Script k("mnuEditFit", QStringLiteral("fitting"), QStringLiteral("FIT_TYPE"), QStringLiteral("USER_DEF"),
             QStringLiteral("Record cannot be saved. The fitting type must be filled in."),
             QStringLiteral("Duplicate fitting type/status combination."));
    k.fill = [](QWidget *d, const QString &key, bool complete) {
        auto *f = as<frmFitting>(d);
        oxtest::UiDriver::retype(f->dbcboFitType, complete ? key : QString());
        oxtest::UiDriver::retype(f->cboStatus, QStringLiteral("Bolted Cover, Gasketed"));
        typeNumbers(d, {"txtKFA"}, QStringLiteral("1.6"));
        typeNumbers(d, {"txtKFB"}, QStringLiteral("0.5"));
        typeNumbers(d, {"txtM"}, QStringLiteral("1.1"));
        typeNumbers(d, {"txtQuantity"}, QStringLiteral("1"));
    };
    k.pick = [](QWidget *d, const QString &key) { Ui::select(as<frmFitting>(d)->dbcboFitType, key); };
    k.picker = [](QWidget *d) -> QComboBox * { return as<frmFitting>(d)->dbcboFitType; };
    k.edit = [](QWidget *d) { typeNumbers(d, {"txtKFA"}, QStringLiteral("2.75")); };
    k.stored = [](Session &s, const QString &key) {
        return db::toDouble(s.value(QStringLiteral("fitting"), QStringLiteral("K_FA"), QStringLiteral("[%1] = ?").arg(QStringLiteral("FIT_TYPE")), {key}));
    };
    k.editedValue = 2.75;
    return k;
}

// The deck seam's key is its name, built from the sheet width given as the key's number.
Script deckSeamScript()
{
    Script k("mnuEditDeck", QStringLiteral("deckseam"), QStringLiteral("Name"), QStringLiteral("USER_DEF"),
             kDeckSeamIncomplete, kDeckSeamDuplicate);
    k.fill = [](QWidget *d, const QString &key, bool complete) {
        auto *f = as<frmDeckSeam>(d);
        Ui::select(f->cboConstruct, QStringLiteral("Sheet"));
        const QString width = key.section(QLatin1Char(' '), 1, 1); // "Sheet: 7 ft Wide" -> "7"
        oxtest::UiDriver::retype(f->txtSheetWidth, complete ? width : QStringLiteral("0"));
        Ui::pressTab(d);
        typeNumbers(d, {"txtKD"}, QStringLiteral("0.14"));
    };
    k.pick = [](QWidget *d, const QString &key) { Ui::select(as<frmDeckSeam>(d)->dbcboName, key); };
    k.picker = [](QWidget *d) -> QComboBox * { return as<frmDeckSeam>(d)->dbcboName; };
    k.edit = [](QWidget *d) { typeNumbers(d, {"txtKD"}, QStringLiteral("0.3")); };
    k.stored = [](Session &s, const QString &key) {
        return db::toDouble(s.value(QStringLiteral("deckseam"), QStringLiteral("KD"), QStringLiteral("[%1] = ?").arg(QStringLiteral("Name")), {key}));
    };
    k.editedValue = 0.3;
    return k;
}

Script rimSealScript()
{
    Script k("mnuEditRim", QStringLiteral("rimseal"), QStringLiteral("PRIM_SEAL"), QStringLiteral("USER_DEF"),
             kRimSealIncomplete, kRimSealDuplicate);
    k.fill = [](QWidget *d, const QString &key, bool complete) {
        auto *f = as<frmRimSeal>(d);
        oxtest::UiDriver::retype(f->dbcboPrimSeal, complete ? key : QString());
        oxtest::UiDriver::retype(f->cboSecSeal, QString()); // stored as "None"
        // The construction is picked with the mouse from the list Add New prepared.
        Ui::select(f->cboConstruct, QStringLiteral("Welded"));
        typeNumbers(d, {"txtKRA"}, QStringLiteral("1.5"));
        typeNumbers(d, {"txtKRB"}, QStringLiteral("0.2"));
        typeNumbers(d, {"txtN"}, QStringLiteral("1.4"));
        Ui::select(f->cboEFRT, QStringLiteral("Yes"));
    };
    k.pick = [](QWidget *d, const QString &key) { Ui::select(as<frmRimSeal>(d)->dbcboPrimSeal, key); };
    k.picker = [](QWidget *d) -> QComboBox * { return as<frmRimSeal>(d)->dbcboPrimSeal; };
    k.edit = [](QWidget *d) { typeNumbers(d, {"txtKRA"}, QStringLiteral("1.75")); };
    k.stored = [](Session &s, const QString &key) {
        return db::toDouble(s.value(QStringLiteral("rimseal"), QStringLiteral("K_RA"), QStringLiteral("[%1] = ?").arg(QStringLiteral("PRIM_SEAL")), {key}));
    };
    k.editedValue = 1.75;
    return k;
}

Script profileScript()
{
    Script k("mnuEditSpec", QStringLiteral("profile names"), QStringLiteral("Profile Name"), QStringLiteral("User"),
             kProfileHeader, kProfileDuplicate, QStringLiteral("Add Another Profile?"));
    k.fill = [](QWidget *d, const QString &key, bool complete) {
        auto *f = as<frmProfile>(d);
        oxtest::UiDriver::retype(f->dbcboProfName, complete ? key : QString());
        Ui::select(f->cboProfType, QStringLiteral("Partial"));
        Ui::select(f->dbcboChemName, 0);
        typeNumbers(d, {"txtLiqWeight"}, QStringLiteral("40"));
    };
    k.pick = [](QWidget *d, const QString &key) { Ui::select(as<frmProfile>(d)->dbcboProfName, key); };
    k.picker = [](QWidget *d) -> QComboBox * { return as<frmProfile>(d)->dbcboProfName; };
    k.edit = [](QWidget *d) { typeNumbers(d, {"txtLiqWeight"}, QStringLiteral("35")); };
    k.stored = [](Session &s, const QString &key) {
        return db::toDouble(s.value(QStringLiteral("profile components"), QStringLiteral("WT_FRACT"),
                                    QStringLiteral("[spec id] IN (SELECT [Spec ID] FROM [profile names] WHERE [Profile Name] = ?)"),
                                    {key}));
    };
    k.editedValue = 35;
    return k;
}

// Adds one row in an editor as a user does: Add New, fill, Save (no further row), Close.
void addInEditor(Session &s, const Script &k, const QString &key)
{
    s.open(k.menu, [&](QWidget *d) {
        auto *f = as<EditorFrame>(d);
        Ui::click(f->cmdAddNew);
        k.fill(d, key, true);
        s.ui.answer(MsgResult::No); // "Add Another Record?"
        Ui::click(f->cmdSave);
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
}

// Two rows of the user's, `a` and `b`. An edit of `b` is left pending while the editor moves
// its data control: `b` picked again (the edit is saved into `b` first), then `a`; an edit of
// `a` dropped by Close > No. Only `b`'s row of the whole table changes, and only by the edit.
void editsStayInTheirRow(Session &s, const Script &k, const QString &a, const QString &b)
{
    addInEditor(s, k, a);
    addInEditor(s, k, b);
    const QStringList before = s.dump(k.table).split(QLatin1Char('\n'));
    const double aBefore = k.stored(s, a);
    s.open(k.menu, [&](QWidget *d) {
        auto *f = as<EditorFrame>(d);
        k.pick(d, b);
        k.edit(d);
        k.pick(d, b);
        k.pick(d, a);
        EXPECT_EQ(k.picker(d)->currentText(), a) << k.menu;
        k.edit(d);
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    EXPECT_DOUBLE_EQ(k.stored(s, b), k.editedValue) << k.menu;
    EXPECT_DOUBLE_EQ(k.stored(s, a), aBefore) << k.menu;
    const QStringList after = s.dump(k.table).split(QLatin1Char('\n'));
    ASSERT_EQ(after.size(), before.size()) << k.menu;
    int changed = 0;
    for (int i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(changed, 1) << k.menu;
}

} // namespace

TEST(ReferenceEditors, AnEditPendingWhileTheRowChangesStaysInItsRow)
{
    Session s;
    // A shipped row ahead of the user's in the tables the built database leaves empty.
    s.add(QStringLiteral("fitting"), {{"FIT_TYPE", "Access Hatch"}, {"COVR_TYPE", "Bolted Cover, Gasketed"},
                                      {"USER_DEF", db::yesNo(false)}, {"K_FA", 1.6}});
    s.add(QStringLiteral("rimseal"), {{"PRIM_SEAL", "Mechanical Shoe"}, {"SECND_SEAL", "None"}, {"WELDED", db::yesNo(true)},
                                      {"USER_DEF", db::yesNo(false)}, {"K_RA", 5.8}, {"N_FACTOR", 0.0}});
    editsStayInTheirRow(s, chemicalScript(), QStringLiteral("My Solvent A"), QStringLiteral("My Solvent B"));
    editsStayInTheirRow(s, metScript(), QStringLiteral("Testville, ZZ"), QStringLiteral("Otherton, ZZ"));
    editsStayInTheirRow(s, fittingScript(), QStringLiteral("Sample Well A"), QStringLiteral("Sample Well B"));
    editsStayInTheirRow(s, deckSeamScript(), QStringLiteral("Sheet: 7.5 ft Wide"), QStringLiteral("Sheet: 8.5 ft Wide"));
    editsStayInTheirRow(s, rimSealScript(), QStringLiteral("Foam Seal A"), QStringLiteral("Foam Seal B"));
}

TEST(ChemicalEditor, ShippedRowsAreReadOnlyAndTheUsersRowsAreAddedEditedAndChecked)
{
    Session s;
    const Script k = chemicalScript();
    shippedRowIsReadOnly(s, k);
    const QString shipped = s.value(QStringLiteral("chemical"), QStringLiteral("NAME"), QStringLiteral("USER_DEF = 0"), {}).toString();
    addEditAndRefuse(s, k, shipped, QStringLiteral("My Solvent"));
}

TEST(MetEditor, ShippedRowsAreReadOnlyAndTheUsersRowsAreAddedEditedAndChecked)
{
    Session s;
    const Script k = metScript();
    shippedRowIsReadOnly(s, k);
    const QString shipped = s.value(QStringLiteral("met"), QStringLiteral("CTYST"), QStringLiteral("[USER DEF] = 0"), {}).toString();
    addEditAndRefuse(s, k, shipped, QStringLiteral("Testville, ZZ"));
}

TEST(DeckSeamEditor, ShippedRowsAreReadOnlyAndTheUsersRowsAreAddedEditedAndChecked)
{
    Session s;
    const Script k = deckSeamScript();
    shippedRowIsReadOnly(s, k);
    addEditAndRefuse(s, k, QStringLiteral("Sheet: 5 ft Wide"), QStringLiteral("Sheet: 7.5 ft Wide"));
    EXPECT_EQ(s.value(QStringLiteral("deckseam"), QStringLiteral("SD"), QStringLiteral("Name = ?"), {QStringLiteral("Sheet: 7.5 ft Wide")})
                  .toDouble(),
              0.13); // 1 / 7.5 as the box shows it
}

TEST(FittingEditor, ShippedRowsAreReadOnlyAndTheUsersRowsAreAddedEditedAndChecked)
{
    Session s;
    // The built database ships no fitting: one as a shipped row would be.
    s.add(QStringLiteral("fitting"), {{"FIT_TYPE", "Access Hatch"}, {"COVR_TYPE", "Bolted Cover, Gasketed"},
                                      {"USER_DEF", db::yesNo(false)}, {"K_FA", 1.6}});
    const Script k = fittingScript();
    shippedRowIsReadOnly(s, k);
    addEditAndRefuse(s, k, QStringLiteral("Access Hatch"), QStringLiteral("Sample Well"));
}

TEST(RimSealEditor, ShippedRowsAreReadOnlyAndTheUsersRowsAreAddedEditedAndChecked)
{
    Session s;
    s.add(QStringLiteral("rimseal"), {{"PRIM_SEAL", "Mechanical Shoe"}, {"SECND_SEAL", "None"}, {"WELDED", db::yesNo(true)},
                                      {"USER_DEF", db::yesNo(false)}, {"K_RA", 5.8}, {"N_FACTOR", 0.0}});
    const Script k = rimSealScript();
    shippedRowIsReadOnly(s, k);
    addEditAndRefuse(s, k, QStringLiteral("Mechanical Shoe"), QStringLiteral("Foam Seal"));
    // Picked with the mouse, the construction is stored; the empty secondary seal as "None".
    const QString where = QStringLiteral("PRIM_SEAL = 'Foam Seal'");
    EXPECT_EQ(db::toLong(s.value(QStringLiteral("rimseal"), QStringLiteral("WELDED"), where, {})), -1);
    EXPECT_EQ(db::toLong(s.value(QStringLiteral("rimseal"), QStringLiteral("RIVETED"), where, {})), 0);
    EXPECT_EQ(s.value(QStringLiteral("rimseal"), QStringLiteral("SECND_SEAL"), where, {}).toString(), QStringLiteral("None"));
    EXPECT_EQ(db::toLong(s.value(QStringLiteral("rimseal"), QStringLiteral("EFLT"), where, {})), -1);
}

TEST(ProfileEditor, ShippedRowsAreReadOnlyAndTheUsersRowsAreAddedEditedAndChecked)
{
    Session s;
    const long shipped = db::toLong(s.add(QStringLiteral("profile names"),
                                          {{"Profile Name", "Jet Kerosene"}, {"Type", "Partial"}, {"User", db::yesNo(false)}}));
    s.add(QStringLiteral("profile components"), {{"spec id", qlonglong(shipped)}, {"Name", "Benzene"}, {"WT_FRACT", 2.0}});
    const Script k = profileScript();
    const int components = s.count(QStringLiteral("profile components"));
    shippedRowIsReadOnly(s, k);
    EXPECT_EQ(s.count(QStringLiteral("profile components")), components);
    EXPECT_EQ(s.count(QStringLiteral("profile components"), QStringLiteral("[spec id] = ?"), {qlonglong(shipped)}), 1);
    addEditAndRefuse(s, k, QStringLiteral("Jet Kerosene"), QStringLiteral("My Blend"));
    const long id = db::toLong(s.value(QStringLiteral("profile names"), QStringLiteral("Spec ID"), QStringLiteral("[Profile Name] = 'My Blend'"), {}));
    EXPECT_EQ(s.value(QStringLiteral("profile names"), QStringLiteral("Type"), QStringLiteral("[Spec ID] = ?"), {qlonglong(id)}).toString(),
              QStringLiteral("Partial"));
    EXPECT_EQ(s.count(QStringLiteral("profile components"), QStringLiteral("[spec id] = ?"), {qlonglong(id)}), 1);
}

// A new reference database: every editor opens on its empty table and takes a first row.
TEST(ReferenceEditors, OpenOnEmptyTablesAndTakeTheFirstRow)
{
    Session s(true);
    // The profile's component is picked from the chemicals: one chemical is there first.
    s.add(QStringLiteral("chemical"), {{"NAME", "Benzene"}, {"CAS", "71-43-2"}, {"MOLWT", 78.11}, {"VP_MOLWT", 78.11},
                                       {"USER_DEF", db::yesNo(false)}});
    struct Case {
        Script script;
        QString key;
    };
    const std::vector<Case> cases = {{chemicalScript(), QStringLiteral("My Solvent")},
                                     {metScript(), QStringLiteral("Testville, ZZ")},
                                     {fittingScript(), QStringLiteral("Sample Well")},
                                     {deckSeamScript(), QStringLiteral("Sheet: 7.5 ft Wide")},
                                     {rimSealScript(), QStringLiteral("Foam Seal")},
                                     {profileScript(), QStringLiteral("My Blend")}};
    for (const Case &c : cases)
        addEditAndRefuse(s, c.script, QString(), c.key);
}

namespace {

double sum(db::Database &client, const char *column, long tank)
{
    auto rs = client.openDynaset(QStringLiteral("SELECT Sum(%1) FROM emission WHERE ID = ? AND [PRIMARY] <> 0")
                                     .arg(QString::fromLatin1(column)),
                                 {qlonglong(tank)});
    rs->moveFirst();
    return db::nzDouble(rs->value(0));
}

} // namespace

// A station, a rim seal and a fitting type added in the editors serve the calculations of an
// external floating roof tank that names them.
TEST(ReferenceEditors, ARunUsesTheStationRimSealAndFittingTypeAddedInTheEditors)
{
    Session s(true);
    reporttest::gen::addReferenceData(*s.tankData);
    db::Database *client = s.engine.create(s.dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
    const long tank = reporttest::gen::addTank(*client, 1, 3);

    addInEditor(s, metScript(), QStringLiteral("Testville, ZZ"));
    addInEditor(s, rimSealScript(), QStringLiteral("Foam Seal"));
    addInEditor(s, fittingScript(), QStringLiteral("Sample Well"));

    // The tank names them; its fitting takes the factors of the new fitting type, as the tank's
    // fittings editor copies them.
    client->execute(QStringLiteral("UPDATE tank SET [MET CTYST] = ?, RIM_PRIM = ?, RIM_SEC = ? WHERE ID = ?"),
                    {QStringLiteral("Testville, ZZ"), QStringLiteral("Foam Seal"), QStringLiteral("None"), qlonglong(tank)});
    client->execute(QStringLiteral("DELETE * FROM fittings WHERE ID = ?"), {qlonglong(tank)});
    auto type = s.tankData->openDynaset(QStringLiteral("SELECT * FROM fitting WHERE FIT_TYPE = 'Sample Well'"));
    ASSERT_FALSE(type->bof() && type->eof());
    type->moveFirst();
    auto fits = client->openTable(QStringLiteral("fittings"));
    fits->addNew();
    fits->setValue(QStringLiteral("ID"), qlonglong(tank));
    fits->setValue(QStringLiteral("FIT ID"), 1);
    for (const char *c : {"FIT_TYPE", "COVR_TYPE", "K_FA", "K_FB", "K_M", "QUANTITY"})
        fits->setValue(QString::fromLatin1(c), type->value(QString::fromLatin1(c)));
    fits->update();
    emission::CalcProp(*client, *s.tankData, tank);

    report::ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
    request.setTanks({QStringLiteral("T-00001")}, {tank});
    report::ReportUi window;
    const report::RunResult result = report::RunReport(request, report::ReportEnv{client, s.tankData, &window});
    ASSERT_EQ(result.printWhat, QStringLiteral("Report"));
    EXPECT_GT(s.count(QStringLiteral("met")), 1);
    EXPECT_GT(sum(*client, "RIM_LOSS", tank), 0.0);
    EXPECT_GT(sum(*client, "DECKF_LOSS", tank), 0.0);
    EXPECT_GT(sum(*client, "WD_LOSS", tank), 0.0);
}

// A Full profile entered as relative weights is saved on its weights; declining to save a
// later change of its type puts the stored components back.
TEST(ProfileEditor, RelativeWeightsAreSavedAndAnUnsavedTypeChangeIsUndone)
{
    Session s;
    const QString where = QStringLiteral("[spec id] IN (SELECT [Spec ID] FROM [profile names] WHERE [Profile Name] = 'Rel')");
    auto weights = [&] {
        QStringList out;
        auto rs = s.tankData->openDynaset(QStringLiteral("SELECT WT_FRACT, Weight FROM [profile components] WHERE ") + where);
        if (!(rs->bof() && rs->eof()))
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                out << rs->value(0).toString() + QLatin1Char('/') + rs->value(1).toString();
        return out;
    };
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = as<frmProfile>(d);
        Ui::click(f->cmdAddNew);
        oxtest::UiDriver::retype(f->dbcboProfName, QStringLiteral("Rel"));
        Ui::select(f->cboProfType, QStringLiteral("Full"));
        ASSERT_TRUE(f->cmdRelLiq->isVisible());
        Ui::click(f->cmdRelLiq);
        EXPECT_FALSE(f->txtLiqWeight->isEnabled());
        Ui::select(f->dbcboChemName, 0);
        oxtest::UiDriver::retype(f->txtRelWeight, QStringLiteral("3"));
        Ui::click(f->cmdAdd);
        EXPECT_EQ(f->lblCompXofX->text(), QStringLiteral("Component 2 of 2"));
        Ui::select(f->dbcboChemName, 1);
        oxtest::UiDriver::retype(f->txtRelWeight, QStringLiteral("2"));
        s.ui.answer(MsgResult::No); // "Add Another Profile?"
        Ui::click(f->cmdSave);
        EXPECT_EQ(s.ui.lastMessage(), QStringLiteral("Add Another Profile?"));
        EXPECT_EQ(weights(), (QStringList{"0/3", "0/2"}));

        Ui::select(f->cboProfType, QStringLiteral("Vapor")); // zeroes the weights at once
        EXPECT_EQ(weights(), (QStringList{"0/0", "0/0"}));
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    EXPECT_EQ(weights(), (QStringList{"0/3", "0/2"}));
    EXPECT_EQ(s.value(QStringLiteral("profile names"), QStringLiteral("Type"), QStringLiteral("[Profile Name] = 'Rel'"), {}).toString(),
              QStringLiteral("Full"));
}

// The save checks the component on the screen as its boxes hold it, found by its row and not by
// its place in the list: here another program removed an earlier component while the editor
// showed the last one, so the stored list is one shorter than the editor's.
TEST(ProfileEditor, TheSaveCountsTheShownComponentWhateverItsPlace)
{
    Session s;
    const QString where =
        QStringLiteral("[spec id] IN (SELECT [Spec ID] FROM [profile names] WHERE [Profile Name] = 'Three')");
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = as<frmProfile>(d);
        Ui::click(f->cmdAddNew);
        oxtest::UiDriver::retype(f->dbcboProfName, QStringLiteral("Three"));
        Ui::select(f->cboProfType, QStringLiteral("Full"));
        const char *shares[] = {"20", "30", "50"};
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                Ui::click(f->cmdAdd);
            Ui::select(f->dbcboChemName, i);
            oxtest::UiDriver::retype(f->txtLiqWeight, QString::fromLatin1(shares[i]));
        }
        ASSERT_EQ(f->lblCompXofX->text(), QStringLiteral("Component 3 of 3"));
        // The new profile is named only when it is saved: its components are found by its key.
        ASSERT_EQ(s.tankData->execute(QStringLiteral("DELETE FROM [profile components] WHERE WT_FRACT = 20 AND [spec id] = ?"),
                                      {f->txtSpecID->text().toLongLong()}),
                  1);
        // 30 stored and 70 on the screen make the Full profile's 100.
        oxtest::UiDriver::retype(f->txtLiqWeight, QStringLiteral("70"));
        s.ui.answer(MsgResult::No); // "Add Another Profile?"
        Ui::click(f->cmdSave);
        EXPECT_EQ(s.ui.lastMessage(), QStringLiteral("Add Another Profile?"));
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    EXPECT_TRUE(s.rec.errors.empty());
    EXPECT_EQ(s.count(QStringLiteral("profile components"), where), 2);
    EXPECT_EQ(s.count(QStringLiteral("profile components"), QStringLiteral("WT_FRACT = 70 AND ") + where), 1);
}

// A station key typed without the blank after its comma still splits into city and state.
TEST(MetEditor, AKeyTypedIntoThePickerSplitsAtItsFirstComma)
{
    Session s(true);
    QVariantMap row = {{"CTYST", "Testville, ZZ"}, {"CITY", "Testville"}, {"STATE", "ZZ"}};
    s.add(QStringLiteral("met"), row);
    s.open("mnuEditMet", [&](QWidget *d) {
        auto *f = as<frmMet>(d);
        ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
        oxtest::UiDriver::retype(f->dbcboMetCTYST, QStringLiteral("Tulsa,OK"));
        EXPECT_EQ(f->txtCity->text(), QStringLiteral("Tulsa"));
        EXPECT_EQ(f->dbcboState->text(), QStringLiteral("OK"));
        oxtest::UiDriver::retype(f->dbcboMetCTYST, QStringLiteral("Enid"));
        EXPECT_EQ(f->txtCity->text(), QStringLiteral("Enid"));
        EXPECT_EQ(f->dbcboState->text(), QString());
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    EXPECT_EQ(s.count(QStringLiteral("met"), QStringLiteral("CTYST = 'Testville, ZZ'")), 1);
}

// Another program (a second copy on the same file) changes the chemical shown in the editor while
// an edit of it is pending: the Save writes nothing of it, names the chemical, and the other
// program's value stays; the other chemical's row is untouched.
TEST(ReferenceEditors, ASaveOverAnotherProgramsChangeTellsTheUserAndWritesNothing)
{
    Session s;
    const Script k = chemicalScript();
    const QString a = QStringLiteral("My Solvent A"), b = QStringLiteral("My Solvent B");
    addInEditor(s, k, a);
    addInEditor(s, k, b);
    const double aBefore = k.stored(s, a);
    s.open(k.menu, [&](QWidget *d) {
        auto *f = as<EditorFrame>(d);
        k.pick(d, b);
        k.edit(d);
        s.engine.endReads(); // the program waits for its user
        {
            db::Engine otherProgram;
            otherProgram.open(s.path)->execute(QStringLiteral("UPDATE chemical SET L_DENS = 4.321 WHERE NAME = ?"), {b});
        }
        s.rec.errors.clear();
        Ui::click(f->cmdSave);
        QStringList told;
        for (const ox::ReportedError &e : s.rec.errors)
            told << ox::errorBoxText(e);
        EXPECT_EQ(told, QStringList{QStringLiteral("Chemical My Solvent B was changed by another program after it was "
                                                   "opened here: your changes were not saved. Open it again to see "
                                                   "what is stored.")});
        s.rec.errors.clear(); // told, as it should be
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    EXPECT_DOUBLE_EQ(k.stored(s, b), 4.321);
    EXPECT_DOUBLE_EQ(k.stored(s, a), aBefore);
}

// The editor shows the user's chemical AA-TWO, the newest row; another program deletes it and adds
// AA-THREE, which takes a row key of its own, never AA-TWO's. Delete, OK: nothing is deleted, the
// user is told AA-TWO is gone, and AA-THREE and AA-ONE stay.
TEST(ReferenceEditors, ADeleteAfterAnotherProgramReplacedTheRowShownDeletesNothing)
{
    Session s;
    const Script k = chemicalScript();
    const QString one = QStringLiteral("AA-ONE"), two = QStringLiteral("AA-TWO"), three = QStringLiteral("AA-THREE");
    addInEditor(s, k, one);
    addInEditor(s, k, two);
    const QString byName = QStringLiteral("NAME = ?");
    const QVariant twoKey = s.value(QStringLiteral("chemical"), QStringLiteral("_rowkey"), byName, {two});
    s.open(k.menu, [&](QWidget *d) {
        auto *f = as<EditorFrame>(d);
        k.pick(d, two);
        ASSERT_EQ(f->txtUserDef->text(), QStringLiteral("-1"));
        s.engine.endReads(); // the program waits for its user
        {
            db::Engine otherProgram;
            db::Database *other = otherProgram.open(s.path);
            other->execute(QStringLiteral("DELETE FROM chemical WHERE NAME = ?"), {two});
            other->execute(QStringLiteral("INSERT INTO chemical (NAME, CATEGORY, MOLWT, VP_MOLWT, USER_DEF) "
                                          "VALUES (?, 'Organic Liquids', 72.1, 72.1, -1)"),
                           {three});
        }
        ASSERT_GT(s.value(QStringLiteral("chemical"), QStringLiteral("_rowkey"), byName, {three}).toLongLong(),
                  twoKey.toLongLong())
            << "the new row took the deleted one's key";
        const QString before = s.dump(QStringLiteral("chemical"));
        s.rec.errors.clear();
        s.ui.answer(MsgResult::OK); // "Are you sure you want to delete this record?"
        Ui::click(f->cmdDelete);
        QStringList told;
        for (const ox::ReportedError &e : s.rec.errors)
            told << ox::errorBoxText(e);
        EXPECT_EQ(told, QStringList{QStringLiteral("Chemical AA-TWO was deleted by another program after it was opened "
                                                   "here: it was not deleted.")});
        s.rec.errors.clear(); // told, as it should be
        EXPECT_EQ(s.dump(QStringLiteral("chemical")), before);
        s.ui.answer(MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
    EXPECT_EQ(s.count(QStringLiteral("chemical"), byName, {three}), 1);
    EXPECT_EQ(s.count(QStringLiteral("chemical"), byName, {one}), 1);
    EXPECT_EQ(s.count(QStringLiteral("chemical"), byName, {two}), 0);
}
