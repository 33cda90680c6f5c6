// The Tank Contents tab driven as a user would: the category filter, the single-chemical
// look-ups, the property calculation on the form, and moving, adding and deleting mixtures.
#include "tests/support/LookUpRefusals.h"
#include "TankFormFixture.h"
#include "tests/support/TestEnv.h"

#include "tankform/contents/ContentsTab.h"
#include "tankform/rules/Components.h"
#include "tankform/schedule/ScheduleTab.h"

#include "emission/properties/CalcProp.h"
#include "emission/properties/Temperatures.h"
#include "emission/properties/VaporPressure.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/Shell.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

// Chemicals of each category besides the generator's organic liquids (which have no CAS).
void addChemicals(db::Database &tankData)
{
    auto chem = tankData.openTable(QStringLiteral("chemical"));
    // The number and the weight are QVariant so that a row can leave its column empty: QVariant()
    // in place of a text or a figure gives a chemical without that value.
    struct C { const char *name, *cat; QVariant cas, molwt; };
    // Each row sets up a case. Two crude oils share the number CRUDE-5, so a list of numbers must
    // drop the repeat; the heavy one has no number at all; "mystery liquid" has a number but no
    // liquid weight, which makes filling the form from it fail half way. Changing a row changes
    // what several tests below expect.
    const C rows[] = {{"Crude oil (RVP 5)", "Crude Oils", "CRUDE-5", 50.0},
                      {"Crude oil (RVP 8)", "Crude Oils", "CRUDE-5", 50.0},
                      {"Crude oil heavy", "Crude Oils", QVariant(), 60.0},
                      {"Gasoline (RVP 10)", "Petroleum Distillates", "GAS-10", 66.0},
                      {"xylene", "Organic Liquids", "1330-20-7", 106.17},
                      {"mystery liquid", "Organic Liquids", "999-99-9", QVariant()}};
    for (const C &c : rows) {
        chem->addNew();
        chem->setValue(QStringLiteral("NAME"), QString::fromLatin1(c.name));
        chem->setValue(QStringLiteral("CATEGORY"), QString::fromLatin1(c.cat));
        chem->setValue(QStringLiteral("CAS"), c.cas);
        chem->setValue(QStringLiteral("MOLWT"), c.molwt);
        // These properties are the same for all six rows, so the rows differ in name, category,
        // number, liquid weight and the user-defined mark. "mystery liquid" therefore lacks its
        // liquid weight and nothing else.
        chem->setValue(QStringLiteral("VP_MOLWT"), 106.0);
        chem->setValue(QStringLiteral("L_DENS"), 7.24);
        // Yes for "mystery liquid" alone. The others count as shipped chemicals, and the reminder
        // expected when xylene is picked as a speciated name concerns a shipped organic liquid.
        chem->setValue(QStringLiteral("USER_DEF"), db::yesNo(QLatin1String(c.name) == QLatin1String("mystery liquid")));
        // Pressures and column names are paired by index, so both arrays must keep the same length
        // and order as the loop bound: index 3 writes 0.14 to VP_70.
        const double vp[] = {0.05, 0.07, 0.1, 0.14, 0.2, 0.27, 0.36};
        const char *cols[] = {"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100"};
        for (int i = 0; i < 7; ++i)
            chem->setValue(QString::fromLatin1(cols[i]), vp[i]);
        chem->setValue(QStringLiteral("VP_COEF_A"), 6.99);
        chem->setValue(QStringLiteral("VP_COEF_B"), 1460.0);
        chem->setValue(QStringLiteral("VP_COEF_C"), 215.0);
        chem->update();
    }
}

// Reads the entries by position through the combo's own list, so a comparison with a QStringList
// checks the order and repeats as well as the names.
QStringList listOf(ui::DataCombo *c)
{
    QStringList out;
    for (int i = 0; i < c->listCount(); ++i)
        out << c->list(i);
    return out;
}

// googletest builds a new object for each test, so the database, the tank and the form start
// afresh. The form pointer is borrowed from the fixture and the tab pointer comes from the form: a
// test that opens or saves and then goes on with the form fetches both again, form first.
struct ContentsFixture : ::testing::Test {
    Fixture fx;
    long id = 0;
    tankform::frmTank *f = nullptr;
    tankform::ContentsTab *c = nullptr;

    // Brings a test to the contents tab of a new tank of the given type. The chemicals go in
    // before the form opens, so that its lists can find them. The results go to fields instead of
    // a return value because ASSERT_NE needs a function returning void. Tests that must change
    // rows before the form reads them do these steps themselves.
    void openTank(int type)
    {
        addChemicals(*fx.tankData);
        id = fx.addTank(type);
        fx.open(id);
        f = fx.form();
        ASSERT_NE(f, nullptr);
        c = f->contents;
        f->tabDataEntry->setTab(3);
    }
    // Reads one column of a mixture from the database and not from the form, so it shows what has
    // been stored. The mixture is found by its present number, which a deletion can change.
    QVariant mix(int mixId, const char *field)
    {
        return fx.value(QStringLiteral("mixtures"), id, QString::fromLatin1(field), QStringLiteral("AND [MIX ID] = ?"),
                        {mixId});
    }
    // A COUNT(*) query returns one row even when nothing matches, so the value can be read without
    // testing for the end first. A mixture that does not exist gives 0.
    int components(int mixId)
    {
        auto rs = fx.client->openDynaset(QStringLiteral("SELECT COUNT(*) FROM components WHERE ID = ? AND [MIX ID] = ?"),
                                         {qlonglong(id), mixId});
        return int(db::nzDouble(rs->value(0)));
    }
    // The ORDER BY makes the result independent of the order in which rows lie in the table, which
    // matters once mixtures have been renumbered.
    QStringList componentNames(int mixId)
    {
        QStringList out;
        auto rs = fx.client->openDynaset(
            QStringLiteral("SELECT NAME FROM components WHERE ID = ? AND [MIX ID] = ? ORDER BY [COMP ID]"),
            {qlonglong(id), mixId});
        for (; !rs->eof(); rs->moveNext())
            out << db::nzText(rs->value(0));
        return out;
    }
};

// The two look-up lists depend on the category: picking one fills both, and taking it away empties
// both. Other tests therefore pick a category before they pick a chemical.
TEST_F(ContentsFixture, CategoryNarrowsBothLookupListsAndClearingEmptiesThem)
{
    openTank(0);
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    UiDriver::select(c->cboChemCat, QStringLiteral("Crude Oils"));
    EXPECT_EQ(listOf(c->dbcboChemName),
              (QStringList{"Crude oil (RVP 5)", "Crude oil (RVP 8)", "Crude oil heavy"}));
    EXPECT_EQ(listOf(c->dbcboCAS), QStringList{"CRUDE-5"}); // once; the empty one left out
    EXPECT_EQ(f->txtChemCat->text(), QStringLiteral("Crude Oils"));
    // Index -1 means that no item is selected. It is set from code, since there is no list item to
    // pick for it.
    c->cboChemCat->setListIndex(-1);
    EXPECT_TRUE(listOf(c->dbcboChemName).isEmpty());
    EXPECT_TRUE(listOf(c->dbcboCAS).isEmpty());
    EXPECT_EQ(f->txtChemCat->text(), QString());
}

// Follows one pick through the whole chain: the number box, the mixture's own name and number, the
// weights and density, then the pressure at the temperature on the form, and at last the stored
// row. Composition and category come first because the name list is empty without them.
TEST_F(ContentsFixture, PickingANameFillsTheMixtureAndComputesItsVapourPressure)
{
    openTank(0);
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    EXPECT_EQ(components(1), 0); // Single drops this mixture's components only
    EXPECT_EQ(components(2), 4);
    UiDriver::select(c->cboChemCat, QStringLiteral("Organic Liquids"));
    UiDriver::select(c->dbcboChemName, QStringLiteral("xylene"));
    EXPECT_EQ(c->dbcboCAS->text(), QStringLiteral("1330-20-7"));
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("xylene"));
    EXPECT_EQ(f->txtCAS->text(), QStringLiteral("1330-20-7"));
    EXPECT_EQ(c->txtLMWSingle->text(), QStringLiteral("106.17"));
    EXPECT_EQ(c->txtVMWSingle->text(), QStringLiteral("106"));
    EXPECT_EQ(c->txtLDensSingle->text(), QStringLiteral("7.24"));
    // The temperature is taken from the box as shown, in Fahrenheit, and turned into Rankine for
    // PVA by adding 459.67: 71.40 F would become 531.07 R. The expected text then passes through
    // the pressure formatter, so the two sides are compared as a user sees them.
    const double tla = emission::FtoR(ox::format::toDouble(c->txtALSTSingle->text()));
    EXPECT_EQ(c->txtVPALSTSingle->text(),
              ox::format::formatVapourPressure(emission::PVA(*fx.tankData, QStringLiteral("xylene"), tla)));
    EXPECT_NE(c->txtVPALSTSingle->text(), QString());

    // The save stores what the form shows.
    UiDriver::click(f->cmdSave);
    // From here on the values come from the table. The pick alone is not enough for this: the save
    // comes first.
    EXPECT_EQ(mix(1, "MIX NAME").toString(), QStringLiteral("xylene"));
    EXPECT_EQ(mix(1, "CAS").toString(), QStringLiteral("1330-20-7"));
    EXPECT_DOUBLE_EQ(mix(1, "MOLWT").toDouble(), 106.17);
    EXPECT_EQ(components(2), 4);
}

// The same look-up from the other side. GAS-10 belongs to a single chemical, so the name it must
// give is certain; CRUDE-5 would fit two names.
TEST_F(ContentsFixture, PickingACasFillsTheName)
{
    openTank(0);
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    UiDriver::select(c->cboChemCat, QStringLiteral("Petroleum Distillates"));
    UiDriver::select(c->dbcboCAS, QStringLiteral("GAS-10"));
    EXPECT_EQ(c->dbcboChemName->text(), QStringLiteral("Gasoline (RVP 10)"));
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("Gasoline (RVP 10)"));
    EXPECT_EQ(c->txtLMWSingle->text(), QStringLiteral("66"));
}

// Picks a complete chemical first, so that the boxes hold known values when the second pick fails.
// The number box takes the new chemical's number before the missing weight ends the handler, while
// the weight and pressure still show xylene's figures. The test fixes this order of steps.
TEST_F(ContentsFixture, AChemicalWithoutMolecularWeightReportsAndDoesNotCalculate)
{
    openTank(0);
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    UiDriver::select(c->cboChemCat, QStringLiteral("Organic Liquids"));
    UiDriver::select(c->dbcboChemName, QStringLiteral("xylene"));
    const QString vpBefore = c->txtVPALSTSingle->text();
    // Created after the xylene pick, so that the one error counted below belongs to the second
    // pick.
    oxtest::ReportRecorder reported;
    UiDriver::select(c->dbcboChemName, QStringLiteral("mystery liquid"));
    // ASSERT and not EXPECT, because the next lines read element 0, which must exist.
    ASSERT_EQ(reported.errors.size(), 1u);
    EXPECT_EQ(reported.errors[0].where, QStringLiteral("frmTank.dbcboChemName_Click"));
    EXPECT_EQ(reported.errors[0].number, 94);
    EXPECT_EQ(c->dbcboCAS->text(), QStringLiteral("999-99-9"));
    EXPECT_EQ(c->txtLMWSingle->text(), QStringLiteral("106.17")); // kept
    EXPECT_EQ(c->txtVPALSTSingle->text(), vpBefore);            // no calculation
}

// Text that names no chemical is refused when the box is left: a message appears and the box
// returns to the last accepted chemical. The save afterwards shows that nothing of the refused
// text reaches the row.
TEST_F(ContentsFixture, TheChemicalBoxesTakeNoTextThatIsNoChemical)
{
    openTank(0);
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    UiDriver::select(c->cboChemCat, QStringLiteral("Organic Liquids"));
    UiDriver::select(c->dbcboChemName, QStringLiteral("xylene"));
    fx.ui.clearMessages();
    // One OK for each of the two boxes, as each refusal shows its own message.
    fx.ui.answer(ui::MsgResult::OK, 2);
    // Moving the focus to the calculation button is what triggers the check. The boxes are handled
    // in a fixed order, name and then number, and the expected message list relies on it.
    for (ui::DataCombo *box : {c->dbcboChemName, c->dbcboCAS}) {
        UiDriver::focus(box);
        box->lineEdit()->selectAll();
        UiDriver::type(box, box == c->dbcboCAS ? QStringLiteral("Not-a-number") : QStringLiteral("Not-a-chemical"));
        UiDriver::focus(c->cmdCalcProp);
    }
    EXPECT_EQ(fx.ui.messageTexts(), (QStringList{oxtest::notAChemicalName(QStringLiteral("Not-a-chemical")),
                                                 oxtest::notAChemicalCas(QStringLiteral("Not-a-number"))}));
    EXPECT_EQ(c->dbcboChemName->text(), QStringLiteral("xylene"));
    EXPECT_EQ(c->dbcboCAS->text(), QStringLiteral("1330-20-7"));
    // Read before the save, while the form the pointers belong to is the one on screen.
    const QStringList names = listOf(c->dbcboChemName);
    UiDriver::click(f->cmdSave);
    // What is stored is a chemical of the list, with that chemical's own number and weights.
    const QString stored = mix(1, "MIX NAME").toString();
    EXPECT_TRUE(names.contains(stored)) << stored.toStdString();
    // Looks the chemical up by the stored name and compares the rest with its own row. A mixture
    // that paired one chemical's name with the number or weight of another would pass the check on
    // the name and fail here.
    auto chem = fx.tankData->openDynaset(QStringLiteral("SELECT CAS, MOLWT FROM chemical WHERE NAME = ?"), {stored});
    ASSERT_FALSE(chem->eof());
    EXPECT_EQ(mix(1, "CAS").toString(), db::nzText(chem->value(0)));
    EXPECT_DOUBLE_EQ(mix(1, "MOLWT").toDouble(), db::nzDouble(chem->value(1)));
}

// The stored name differs from the list's "xylene" in letter case, so the list has no exact entry
// for it. Such a name must be shown, survive leaving the box without a change, and be saved as it
// was; a pick from the list is what replaces it.
TEST_F(ContentsFixture, AStoredNameTheListLacksIsShownAndKept)
{
    // The steps of openTank are written out here because the row must be changed between adding
    // the tank and opening it. The form shows what it read on opening.
    addChemicals(*fx.tankData);
    id = fx.addTank(0);
    fx.client->execute(QStringLiteral("UPDATE mixtures SET COMPONENT = 'Single', C_CATEGORY = 'Organic Liquids', "
                                      "[MIX NAME] = 'XYLENE', CAS = '1330-20-7' WHERE ID = ? AND [MIX ID] = 1"),
                       {qlonglong(id)});
    fx.open(id);
    f = fx.form();
    c = f->contents;
    f->tabDataEntry->setTab(3);
    EXPECT_EQ(c->dbcboChemName->text(), QStringLiteral("XYLENE"));
    UiDriver::focus(c->dbcboChemName);
    UiDriver::focus(c->cmdCalcProp); // leaving copies the box into the mixture's name
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("XYLENE"));
    UiDriver::click(f->cmdSave);
    EXPECT_EQ(mix(1, "MIX NAME").toString(), QStringLiteral("XYLENE"));
    // A pick from the list replaces it.
    f = fx.form();
    // The form was fetched again after the save, so the tab pointer has to be renewed with it
    // before it is used.
    c = f->contents;
    UiDriver::select(c->dbcboChemName, QStringLiteral("xylene"));
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("xylene"));
}

// Typing can report an error while the text is entered and again when the box is left, so the
// number of errors is left open. What is fixed is that each comes from this box, has the same
// number, and that the last one comes from leaving.
TEST_F(ContentsFixture, ASpeciatedNameWhoseChemicalLacksAWeightIsReported)
{
    openTank(0);
    // The generated mixture is stored with full speciation, so its frame shows at once. The rest
    // of the test types into a box of that frame.
    ASSERT_FALSE(c->fraFull->isHidden());
    const QString lmw = c->txtLMWFull->text();
    oxtest::ReportRecorder reported;
    UiDriver::focus(c->dbcboMixNameFull);
    c->dbcboMixNameFull->lineEdit()->selectAll();
    UiDriver::type(c->dbcboMixNameFull, QStringLiteral("mystery liquid"));
    UiDriver::focus(c->cmdCalcProp);
    ASSERT_FALSE(reported.errors.empty());
    for (const ox::ReportedError &e : reported.errors) {
        EXPECT_EQ(e.number, 94);
        EXPECT_TRUE(e.where.startsWith(QStringLiteral("frmTank.dbcboMixNameFull_"))) << e.where.toStdString();
    }
    EXPECT_EQ(reported.errors.back().where, QStringLiteral("frmTank.dbcboMixNameFull_LostFocus"));
    // The typed name is taken over although the look-up fails, while the weight keeps its former
    // figure. The two are handled separately.
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("mystery liquid"));
    EXPECT_EQ(c->txtLMWFull->text(), lmw); // not an empty box
}

// The figures a box shows, read back: the value and half a unit of its last shown digit.
std::pair<double, double> shownValue(const ui::TextBox *box)
{
    // The tolerance follows from the text itself. "71.40" has its point at index 2 and five
    // characters, so 5 - 2 - 1 = 2 decimals and half a unit is 0.005; "66" has no point, so 0.5.
    // The characters after the point are counted, so this fits plain decimal figures and not a
    // text with an exponent.
    const QString text = box->text();
    const int point = text.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(text.size()) - point - 1;
    // A text that is no number becomes -1e300, far from any expected figure, so the comparison
    // fails instead of passing by chance. The added 1e-9 absorbs binary rounding when a value lies
    // right on the half unit.
    return {ox::format::toNumber(text).value_or(-1e300), 0.5 * std::pow(10.0, -decimals) + 1e-9};
}

// The generated tank's first mixture (toluene, ethylbenzene, hexane and heptane, 25 % each by
// weight) at Gulf City, TX (annual 78.5 / 60.5 F, 1405 Btu/ft2 day) in white paint (0.17):
//   T_AA = 69.5 F, T_B = 69.5 + 6*0.17 - 1 = 69.52 F
//   T_LA = 0.44*529.17 + 0.56*529.19 + 0.0079*0.17*1405 = 531.068115 R = 71.398115 F
//   dT_V = 0.72*18 + 0.028*0.17*1405 = 19.6478: T_LX = 76.310065 F, T_LN = 66.486165 F
//   M_L = 100 / sum(25/M_i) = 95.564316; density 100 / sum(25/rho_i) = 6.359760
//   Antoine pressures, Raoult's law: P = 1.0435678 psia; M_V = sum(x_i p_i M_i) / P = 89.947644
TEST_F(ContentsFixture, FormCalculationShowsTheWorkedFigures)
{
    openTank(0);
    // Kept to show at the end that both calculations left the stored rows alone.
    const auto stored = fx.rows(QStringLiteral("mixtures"), id);
    // All eight boxes are set to 0 first. None of the expected figures is near 0, so a box the
    // calculation skips is found.
    for (ui::TextBox *box : {c->txtALSTFull, c->txtMLSTFull, c->txtXLSTFull, c->txtBulkFull, c->txtLMWFull,
                             c->txtVMWFull, c->txtLDensFull, c->txtVPALSTFull})
        box->setText(QStringLiteral("0"));
    UiDriver::click(c->cmdCalcProp);
    const std::pair<ui::TextBox *, double> expected[] = {
        {c->txtALSTFull, 71.398115}, {c->txtMLSTFull, 66.486165}, {c->txtXLSTFull, 76.310065},
        {c->txtBulkFull, 69.52},     {c->txtLMWFull, 95.564316},  {c->txtVMWFull, 89.947644},
        {c->txtLDensFull, 6.359760}, {c->txtVPALSTFull, 1.0435678}};
    for (const auto &[box, value] : expected) {
        // The allowed difference is half the last shown digit, but at least 1e-6, since the
        // expected figures are themselves rounded. A box showing 71.40 passes against 71.398115:
        // the difference 0.001885 is below 0.005.
        const auto [shown, halfDigit] = shownValue(box);
        EXPECT_NEAR(shown, value, std::max(halfDigit, 1e-6)) << box->objectName().toStdString() << " shows "
                                                              << box->text().toStdString();
    }
    // A changed station changes the figures on the form, and the calculation writes no row.
    f->txtTAA->setText(QStringLiteral("50"));
    // By the formulas above, an average of 50 F in place of 69.5 F lowers each temperature by
    // 19.5, which gives T_LA = 71.398115 - 19.5 = 51.898115 F. The limit of 71 is loose, but the
    // former figure lies above it.
    UiDriver::click(c->cmdCalcProp);
    EXPECT_LT(shownValue(c->txtALSTFull).first, 71.0);
    EXPECT_EQ(fx.rows(QStringLiteral("mixtures"), id), stored);
}

// Without a station the calculation ends before it writes anything and shows no message. The 1 put
// into the box beforehand is the sign that nothing was written.
TEST_F(ContentsFixture, AnEmptyStationStopsQuietly)
{
    openTank(0);
    c->txtALSTFull->setText(QStringLiteral("1"));
    f->dbcboMetCTYST->setText(QString());
    fx.ui.clearMessages();
    // The handler is called directly, so moving the focus to the button plays no part in the
    // outcome.
    c->cmdCalcProp_Click();
    EXPECT_EQ(c->txtALSTFull->text(), QStringLiteral("1"));
    EXPECT_TRUE(fx.ui.messages().empty());
}

TEST_F(ContentsFixture, DeletingTheMiddleMixtureKeepsEachMixtureItsOwnComponents)
{
    // Opens by hand, as a third mixture must exist before the form reads the tank; the generator
    // gives two.
    addChemicals(*fx.tankData);
    id = fx.addTank(0);
    fx.client->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID], [MIX NAME], C_CATEGORY, COMPONENT, SPEC_OPT) "
                                      "VALUES (?, 3, 'Blend C', 'Organic Liquids', 'Multiple', 'Full Speciation')"),
                       {qlonglong(id)});
    // The third mixture gets a component that the first two lack, so its name shows where the row
    // went when the mixtures are renumbered.
    fx.client->execute(QStringLiteral("INSERT INTO components (ID, [MIX ID], [COMP ID], NAME, WEIGHT, WT_FRACT) "
                                      "VALUES (?, 3, 1, 'xylene', 100, 100)"),
                       {qlonglong(id)});
    fx.open(id);
    f = fx.form();
    c = f->contents;
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 1 of 3"));
    EXPECT_FALSE(c->cmdPrevMix->isEnabled());
    UiDriver::click(c->cmdNextMix);
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 2 of 3"));
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend B"));
    // The index counts months from 0, so 6 is July. It names the mixture about to be deleted and
    // is looked at again afterwards.
    EXPECT_EQ(f->schedule->cboMix[6]->text(), QStringLiteral("Solvent blend B"));

    UiDriver::click(c->cmdDelete);
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 2);
    EXPECT_EQ(mix(1, "MIX NAME").toString(), QStringLiteral("Solvent blend A"));
    // Mixture 3 has become mixture 2, and its component row must move with it. Had the components
    // kept their numbers, mixture 2 would show none of its own.
    EXPECT_EQ(mix(2, "MIX NAME").toString(), QStringLiteral("Blend C"));
    EXPECT_EQ(componentNames(1), (QStringList{"toluene", "ethylbenzene", "hexane", "heptane"}));
    EXPECT_EQ(componentNames(2), QStringList{"xylene"});
    // Nothing is left under the old number: the component was moved, not copied.
    EXPECT_EQ(components(3), 0);
    // After a deletion the form shows the mixture before the deleted one, here the first, and the
    // move buttons are set for the new count.
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 1 of 2"));
    EXPECT_FALSE(c->cmdPrevMix->isEnabled());
    EXPECT_TRUE(c->cmdNextMix->isEnabled());
    // The months that named it are cleared; the others keep their mixture by its new number.
    EXPECT_EQ(f->schedule->cboMix[6]->listIndex(), -1);
    EXPECT_EQ(f->schedule->cboMix[0]->text(), QStringLiteral("Solvent blend A"));
    // Each month entry carries the mixture's number as item data. A list that kept 3 for "Blend C"
    // would point to a number that is gone.
    for (int i = 0; i < f->schedule->cboMix[0]->count(); ++i) {
        if (f->schedule->cboMix[0]->itemText(i) == QLatin1String("Blend C")) {
            EXPECT_EQ(f->schedule->cboMix[0]->itemData(i), 2);
        }
    }

    UiDriver::click(c->cmdNextMix);
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 2 of 2"));
    EXPECT_FALSE(c->cmdNextMix->isEnabled());
    EXPECT_TRUE(c->cmdPrevMix->isEnabled());
}

// The first deletion goes through without a message and leaves one mixture. The answer is queued
// just before the second, which is the refused one.
TEST_F(ContentsFixture, TheOnlyMixtureCannotBeDeleted)
{
    openTank(0);
    UiDriver::click(c->cmdDelete);
    fx.ui.answer(ui::MsgResult::OK);
    UiDriver::click(c->cmdDelete);
    EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("This is the only mixture for this tank.  It cannot be deleted."));
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 1);
}

// Name comparison distinguishes letter case. The same text as another mixture stops both the move
// and the add, while a text that differs in case alone lets both pass.
TEST_F(ContentsFixture, ADuplicateNameIsRefusedButTheSameNameInOtherCaseIsAnother)
{
    openTank(0);
    f->txtMixName->setText(QStringLiteral("Solvent blend B"));
    // Two answers, because Next and Add are each refused with a message of their own.
    fx.ui.answer(ui::MsgResult::OK, 2);
    UiDriver::click(c->cmdNextMix);
    EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("Duplicate Mixture Name"));
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 1 of 2"));
    fx.ui.clearMessages();
    UiDriver::click(c->cmdAdd);
    EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("Duplicate Mixture Name"));
    // The refused add must come to nothing in the table: there are still two rows.
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 2);
    // The row keeps the name typed, as the form shows it.
    EXPECT_EQ(mix(1, "MIX NAME").toString(), QStringLiteral("Solvent blend B"));

    // Differing in letter case only, it is a name of its own: the move and the add go on.
    fx.ui.clearMessages();
    f->txtMixName->setText(QStringLiteral("SOLVENT BLEND B"));
    UiDriver::click(c->cmdNextMix);
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 2 of 2"));
    UiDriver::click(c->cmdAdd);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 3);
    EXPECT_EQ(mix(1, "MIX NAME").toString(), QStringLiteral("SOLVENT BLEND B"));
    EXPECT_EQ(mix(2, "MIX NAME").toString(), QStringLiteral("Solvent blend B"));
}

namespace {
// Renumbers the tank's mixtures (and their components) as other programs may leave them.
void renumberMixtures(db::Database &client, long id, const std::vector<std::pair<int, int>> &moves)
{
    // The moves run in the order given, and that order matters when a target number is in use.
    // With {2, 5} before {1, 2}, number 2 is free when mixture 1 takes it; the other way round
    // both would meet under 2 and then go to 5 together. Each move covers both tables, so the
    // components stay with their mixture. The table name is put into the text because SQL
    // parameters stand for values, not names.
    for (const auto &[from, to] : moves)
        for (const char *table : {"mixtures", "components"})
            client.execute(QStringLiteral("UPDATE %1 SET [MIX ID] = ? WHERE ID = ? AND [MIX ID] = ?").arg(QLatin1String(table)),
                           {to, qlonglong(id), from});
}
} // namespace

// A tank whose mixtures are numbered 2 and 5 is opened, saved, extended and cut back. Opening and
// saving must leave the numbers as they are, adding takes the count plus one if that number is
// free, and a deletion brings the numbers back to 1..n.
TEST_F(ContentsFixture, MixturesNotNumberedFromOneOpenSaveAndAreRepaired)
{
    oxtest::ReportRecorder reported;
    addChemicals(*fx.tankData);
    // A form that took the first mixture row of the table, instead of the first of its own tank,
    // would show this tank's mixture.
    const long other = fx.addTank(0); // its rows come first in the table
    id = fx.addTank(0);
    renumberMixtures(*fx.client, id, {{2, 5}, {1, 2}});
    fx.open(id);
    f = fx.form();
    c = f->contents;
    // Its own first mixture, whatever its number.
    EXPECT_EQ(f->txtMixTankID->text(), QString::number(id));
    // The first figure of the label is the mixture's own number and the second is the count. They
    // agree for tanks numbered from 1; here the first mixture reads "2 of 2", and further down the
    // label reads "5 of 4".
    EXPECT_EQ(f->txtMixID->text(), QStringLiteral("2"));
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 2 of 2"));
    EXPECT_FALSE(c->fraFull->isHidden());
    UiDriver::click(f->cmdSave);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    // The streamed part of a googletest check is evaluated when the check fails, so front() is not
    // called on an empty list.
    EXPECT_TRUE(reported.errors.empty()) << reported.errors.front().description.toStdString();
    // Saving writes the rows back under the numbers they had. The renumbering belongs to deletion.
    EXPECT_EQ(mix(2, "MIX NAME").toString(), QStringLiteral("Solvent blend A"));
    EXPECT_EQ(mix(5, "MIX NAME").toString(), QStringLiteral("Solvent blend B"));
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), other), 2);

    // Add: the number one past the count, 3, which is free.
    f = fx.form();
    c = f->contents;
    // The tank has two mixtures, so the new number is 2 + 1 = 3.
    UiDriver::click(c->cmdAdd);
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 3);
    EXPECT_EQ(f->txtMixID->text(), QStringLiteral("3"));
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 3 of 3"));
    // Add again: 4 is free as well; then 5 is taken, and nothing is added.
    f->txtMixName->setText(QStringLiteral("Third"));
    // A mixture can be left without a message once it has a name and a composition. Both are set
    // before each further move, as no answers are queued here.
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    UiDriver::click(c->cmdAdd);
    EXPECT_EQ(f->txtMixID->text(), QStringLiteral("4"));
    f->txtMixName->setText(QStringLiteral("Fourth"));
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    // Four mixtures are stored, so the next number would be 4 + 1 = 5, which "Solvent blend B"
    // holds. The count stays 4 and the form moves on to that mixture.
    UiDriver::click(c->cmdAdd);
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 4);
    EXPECT_EQ(f->txtMixID->text(), QStringLiteral("5"));
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend B"));
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 5 of 4"));

    // Delete: the others take the numbers 1..n in their order, each with its own components.
    UiDriver::click(c->cmdPrevMix); // mixture 4, "Fourth"
    ASSERT_EQ(f->txtMixName->text(), QStringLiteral("Fourth"));
    // Numbers 2, 3 and 5 remain and become 1, 2 and 3 in that order. The mixture before the
    // deleted one is then shown: "Third", whose number went from 3 to 2.
    UiDriver::click(c->cmdDelete);
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 3);
    EXPECT_EQ(mix(1, "MIX NAME").toString(), QStringLiteral("Solvent blend A"));
    EXPECT_EQ(mix(2, "MIX NAME").toString(), QStringLiteral("Third"));
    EXPECT_EQ(mix(3, "MIX NAME").toString(), QStringLiteral("Solvent blend B"));
    EXPECT_EQ(componentNames(1), (QStringList{"toluene", "ethylbenzene", "hexane", "heptane"}));
    // The four components that lay under number 5 have followed their mixture to 3.
    EXPECT_EQ(components(3), 4);
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("Third"));
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 2 of 3"));
    // The months that named a mixture keep it under its new number.
    EXPECT_EQ(f->schedule->cboMix[0]->text(), QStringLiteral("Solvent blend A"));
    EXPECT_EQ(f->schedule->cboMix[11]->text(), QStringLiteral("Solvent blend B"));
    UiDriver::click(f->cmdSave);
    EXPECT_TRUE(reported.errors.empty()) << reported.errors.front().description.toStdString();
    // The month columns are yes/no values, with -1 for yes. December was stored with this mixture
    // while its number was 5 and must be found under 3 after the save.
    EXPECT_EQ(fx.value(QStringLiteral("mixtures"), id, QStringLiteral("December"), QStringLiteral("AND [MIX ID] = 3"))
                  .toInt(),
              -1);
}

// A tank without mixtures opens with empty mixture boxes, although the table holds rows of another
// tank. Add then gives number 0 + 1 = 1, and the other tank's rows stay as they were.
TEST_F(ContentsFixture, ATankWithoutMixturesShowsNoOtherTanksAndAddGivesItsFirst)
{
    oxtest::ReportRecorder reported;
    addChemicals(*fx.tankData);
    const long other = fx.addTank(0);
    id = fx.addTank(0);
    fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ?"), {qlonglong(id)});
    fx.client->execute(QStringLiteral("DELETE FROM mixtures WHERE ID = ?"), {qlonglong(id)});
    // A full copy of the other tank's rows, so that a changed value is noticed and not just a
    // changed count.
    const auto others = fx.rows(QStringLiteral("mixtures"), other);
    fx.open(id);
    f = fx.form();
    c = f->contents;
    EXPECT_EQ(f->txtMixName->text(), QString());
    EXPECT_EQ(f->txtMixTankID->text(), QString());
    UiDriver::click(c->cmdAdd);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 1);
    EXPECT_EQ(f->txtMixID->text(), QStringLiteral("1"));
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 1 of 1"));
    EXPECT_EQ(fx.rows(QStringLiteral("mixtures"), other), others);
    EXPECT_TRUE(reported.errors.empty()) << reported.errors.front().description.toStdString();
}

// Watches the status line and the pointer together during each click. The hourglass must be set by
// the time the first status text arrives, and the work must end with "Ready" and the normal
// pointer.
TEST_F(ContentsFixture, MixtureButtonsAndTheFillShowTheHourglassFromTheStart)
{
    openTank(0);
    UiDriver::click(c->cmdAdd);
    f->txtMixName->setText(QStringLiteral("Third"));
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    // The pointer is read inside the status handler, at the moment of the message. Read after the
    // click, it would show the state once the work was over.
    struct Seen {
        QString status;
        ui::Pointer pointer;
    };
    std::vector<Seen> seen;
    // The handler holds a reference to the vector above, so the former handler must be put back
    // before the vector goes out of scope. The return value is kept for that.
    const ox::StatusHandler old = ox::setStatusHandler(
        [&seen](const QString &t, bool busy) { seen.push_back({ox::statusText(t, busy), ui::pointer()}); });
    // The order matters. The form starts on mixture 3: previous shows 2, next returns to 3, add
    // goes on to an empty mixture 4. That one has no name and could not be left by a move, but
    // delete removes it, and the fill then runs on a tank whose mixtures are all named.
    const std::pair<const char *, QAbstractButton *> buttons[] = {
        {"previous", c->cmdPrevMix}, {"next", c->cmdNextMix}, {"add", c->cmdAdd},
        {"delete", c->cmdDelete},    {"fill", f->schedule->cmdFillMixName}};
    for (const auto &[what, button] : buttons) {
        if (QLatin1String(what) == QLatin1String("add"))
            f->txtMixName->setText(QStringLiteral("Fourth"));
        // Emptied before each click, so that front and back are the first and last messages of
        // this button.
        seen.clear();
        UiDriver::click(button);
        ASSERT_FALSE(seen.empty()) << what;
        EXPECT_EQ(seen.front().status, QStringLiteral("Processing, please wait...")) << what;
        EXPECT_EQ(seen.front().pointer, ui::Pointer::Hourglass) << what;
        EXPECT_EQ(seen.back().status, QStringLiteral("Ready")) << what;
        EXPECT_EQ(ui::pointer(), ui::Pointer::Normal) << what;
    }
    ox::setStatusHandler(old);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
}

// Goes through the states of a newly added mixture: without a name it cannot be left, with a name
// but no composition it can be left after a message, and on return it must show its own empty
// state and nothing from the mixture shown in between.
TEST_F(ContentsFixture, AddingShowsAnEmptyLastMixtureThatNeedsAName)
{
    openTank(0);
    UiDriver::click(c->cmdAdd);
    EXPECT_EQ(fx.count(QStringLiteral("mixtures"), id), 3);
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 3 of 3"));
    EXPECT_FALSE(c->cmdNextMix->isEnabled());
    EXPECT_TRUE(c->cmdPrevMix->isEnabled());
    EXPECT_EQ(f->txtMixName->text(), QString());
    EXPECT_EQ(c->cboChemCat->listIndex(), -1);
    EXPECT_TRUE(c->fraFull->isHidden());
    // The refusal needs an answer, and the form stays on the mixture.
    fx.ui.answer(ui::MsgResult::OK);
    UiDriver::click(c->cmdPrevMix);
    EXPECT_EQ(fx.ui.lastMessage(),
              QStringLiteral("Mixture name cannot be null.  Delete this mixture if you do not wish to save it."));
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 3 of 3"));
    // Named but without a composition: shown again later, nothing of mixture 2's layout stays.
    f->txtMixName->setText(QStringLiteral("Later"));
    const QString noOption = QStringLiteral("Speciation Option must be selected before properties are calculated.");
    fx.ui.answer(ui::MsgResult::OK); // leaving calculates, and there is nothing to calculate with
    UiDriver::click(c->cmdPrevMix);
    EXPECT_EQ(fx.ui.lastMessage(), noOption);
    // Mixture 2 is fully speciated and its frame shows. This is the layout that must be gone again
    // when mixture 3 returns.
    EXPECT_FALSE(c->fraFull->isHidden());
    UiDriver::click(c->cmdNextMix);
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 3 of 3"));
    EXPECT_EQ(c->cboSingleMultiple->listIndex(), -1);
    EXPECT_TRUE(c->fraFull->isHidden());
    EXPECT_TRUE(c->cboSpecOpt->isHidden());
    // "Multiple" without an option: the option list waits, still no frame, and Add stays enabled.
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Multiple"));
    EXPECT_EQ(c->cboSpecOpt->listIndex(), -1); // not mixture 2's option
    EXPECT_TRUE(c->fraFull->isHidden());
    // Leaving calculates again, and without an option the message comes again, so another answer
    // is needed.
    fx.ui.answer(ui::MsgResult::OK);
    UiDriver::click(c->cmdPrevMix);
    UiDriver::click(c->cmdNextMix);
    EXPECT_FALSE(c->cboSpecOpt->isHidden());
    EXPECT_EQ(c->cboSpecOpt->listIndex(), -1);
    EXPECT_TRUE(c->fraFull->isHidden());
    EXPECT_TRUE(c->fraPartial->isHidden());
    EXPECT_TRUE(c->cmdAdd->isEnabled());
    // Next stays reachable past twelve mixtures.
    for (int i = 3; i < 13; ++i) {
        // Composition and name come before the add, so that the mixture can be left without a
        // message. The loop runs for i = 3 to 12: the pass with i names mixture i and adds mixture
        // i + 1, so ten passes end at 13.
        UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
        f->txtMixName->setText(QStringLiteral("Mixture %1").arg(i));
        UiDriver::click(c->cmdAdd);
    }
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 13 of 13"));
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    f->txtMixName->setText(QStringLiteral("Mixture 13"));
    // Two steps back, from 13 to 11, leave two mixtures ahead, which the two clicks on Next then
    // cover.
    c->cmdPrevMix->Click();
    c->cmdPrevMix->Click();
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 11 of 13"));
    EXPECT_TRUE(c->cmdNextMix->isEnabled());
    UiDriver::click(c->cmdNextMix);
    UiDriver::click(c->cmdNextMix);
    EXPECT_EQ(c->lblMixtureXofX->text(), QStringLiteral("Mixture 13 of 13"));
}

// Choosing "Multiple" must show the option stored in the mixture's own row. The first half has a
// row without an option, the second a row that has one although its composition is a single
// chemical.
TEST_F(ContentsFixture, MultipleShowsTheStoredOptionNotTheOneLeftFromTheMixtureBefore)
{
    openTank(0);
    UiDriver::click(c->cmdAdd);
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Multiple"));
    EXPECT_EQ(c->cboSpecOpt->listIndex(), -1);
    EXPECT_TRUE(c->fraFull->isHidden());
    EXPECT_TRUE(c->fraPartial->isHidden());

    // A mixture stored as a single chemical with an option left in its row shows that option.
    fx.client->execute(QStringLiteral("UPDATE mixtures SET COMPONENT = 'Single', SPEC_OPT = 'Partial Speciation' "
                                      "WHERE ID = ? AND [MIX ID] = 2"),
                       {qlonglong(id)});
    // Removes the mixture added above. The form on screen does not take part in these changes;
    // opening the tank again reads them.
    fx.client->execute(QStringLiteral("DELETE FROM mixtures WHERE ID = ? AND [MIX ID] = 3"), {qlonglong(id)});
    fx.open(id);
    f = fx.form();
    c = f->contents;
    UiDriver::click(c->cmdNextMix);
    // Index 0 is the single composition, so the option in the row has had no visible effect until
    // "Multiple" is chosen.
    EXPECT_EQ(c->cboSingleMultiple->listIndex(), 0);
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Multiple"));
    EXPECT_EQ(c->cboSpecOpt->text(), QStringLiteral("Partial Speciation"));
    EXPECT_FALSE(c->fraPartial->isHidden());
    EXPECT_EQ(f->txtSpecOpt->text(), QStringLiteral("Partial Speciation"));
}

TEST_F(ContentsFixture, AFloatingRoofVapourWeightMixtureKeepsItsOptionAndComponents)
{
    id = 0;
    addChemicals(*fx.tankData);
    id = fx.addTank(2);
    // Written straight to the rows, because the list of a floating-roof tank does not offer this
    // option. Both mixtures get it.
    fx.client->execute(QStringLiteral("UPDATE mixtures SET SPEC_OPT = 'Vapor Weight Speciation' WHERE ID = ?"),
                       {qlonglong(id)});
    fx.open(id);
    f = fx.form();
    c = f->contents;
    // The floating-roof list has no such item: none is selected ("None" would stand for it).
    EXPECT_EQ(c->cboSpecOpt->listIndex(), -1);
    EXPECT_FALSE(c->fraPartial->isHidden());
    // Moving away, coming back and saving each give the form a chance to write the empty selection
    // back. Taken as "None", it would cost the mixture its option and its components.
    UiDriver::click(c->cmdNextMix);
    UiDriver::click(c->cmdPrevMix);
    UiDriver::click(f->cmdSave);
    EXPECT_EQ(mix(1, "SPEC_OPT").toString(), QStringLiteral("Vapor Weight Speciation"));
    EXPECT_EQ(components(1), 4);
    EXPECT_EQ(components(2), 4);
}

// The count is for the first mixture, which starts with four components.
struct OptionCase {
    const char *option;
    int componentsLeft;
};
class OptionChoice : public ContentsFixture, public ::testing::WithParamInterface<OptionCase> {};

// Choosing an option acts on the table at once, without a save: "None" removes the components of
// the mixture shown, the other options keep them. The second mixture must keep its four in either
// case.
TEST_P(OptionChoice, NoneDropsTheComponentsTheOthersKeepThem)
{
    openTank(0);
    UiDriver::select(c->cboSpecOpt, QString::fromLatin1(GetParam().option));
    EXPECT_EQ(f->txtSpecOpt->text(), QString::fromLatin1(GetParam().option));
    EXPECT_EQ(components(1), GetParam().componentsLeft);
    EXPECT_EQ(components(2), 4);
}
INSTANTIATE_TEST_SUITE_P(Contents, OptionChoice,
                         ::testing::Values(OptionCase{"Partial Speciation", 4}, OptionCase{"Vapor Weight Speciation", 4},
                                           OptionCase{"None", 0}));

// The partial boxes can be edited while the name is no chemical and are closed as soon as it is
// one. The test covers the three ways a name arrives: typed key by key, picked from the list, and
// put in from code, which does not count as a choice.
TEST_F(ContentsFixture, ASpeciatedNameOpensThePartialBoxesUnlessItIsAChemical)
{
    openTank(0);
    UiDriver::select(c->cboSpecOpt, QStringLiteral("Partial Speciation"));
    UiDriver::select(c->cboChemCat, QStringLiteral("Organic Liquids"));
    UiDriver::focus(c->dbcboMixNamePartial);
    // Emptied from code first, so that the typed letters make up the whole name.
    c->dbcboMixNamePartial->setText(QString());
    UiDriver::type(c->dbcboMixNamePartial, QStringLiteral("My blend"));
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("My blend"));
    EXPECT_TRUE(c->txtVPPartial->isEnabled());
    EXPECT_TRUE(c->txtLMWPartial->isEnabled());
    // Everything but the last letter is set from code, so a single key completes the name and the
    // effect can be tied to that key.
    c->dbcboMixNamePartial->setText(QStringLiteral("toluen"));
    UiDriver::type(c->dbcboMixNamePartial, QStringLiteral("e"));
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("toluene"));
    EXPECT_FALSE(c->txtVPPartial->isEnabled()); // at that key
    EXPECT_EQ(c->txtLMWPartial->text(), QStringLiteral("92.13842"));

    // A shipped organic liquid picked from the list: one reminder, then the recalculation.
    fx.ui.clearMessages();
    fx.ui.answer(ui::MsgResult::OK);
    UiDriver::select(c->dbcboMixNamePartial, QStringLiteral("xylene"));
    EXPECT_EQ(fx.ui.messageTexts().filter(QStringLiteral("speciate this organic liquid")).size(), 1);
    EXPECT_EQ(c->txtLMWPartial->text(), QStringLiteral("106.17"));
    EXPECT_FALSE(c->txtVPPartial->text().isEmpty());
    // The drop-down button does nothing.
    c->dbcboMixNamePartial->setText(QStringLiteral("My blend"));
    // The box now reads "My blend", but a click on the arrow is not a pick. The mixture's name
    // must stay at the last one chosen.
    c->dbcboMixNamePartial->Click(ui::DataCombo::AreaButton);
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("xylene"));
}

// Both mixtures use partial speciation, but the first carries a chemical's name and the second a
// blend's. The boxes must therefore change from closed to open on the move, and not keep the state
// of the mixture shown before.
TEST_F(ContentsFixture, ThePartialBoxesFollowTheMixtureShown)
{
    openTank(0);
    fx.client->execute(QStringLiteral("UPDATE mixtures SET SPEC_OPT = 'Partial Speciation', [MIX NAME] = 'toluene' "
                                      "WHERE ID = ? AND [MIX ID] = 1"), {qlonglong(id)});
    fx.client->execute(QStringLiteral("UPDATE mixtures SET SPEC_OPT = 'Partial Speciation' WHERE ID = ? AND [MIX ID] = 2"),
                       {qlonglong(id)});
    fx.open(id);
    f = fx.form();
    c = f->contents;
    EXPECT_FALSE(c->txtVPPartial->isEnabled());
    UiDriver::click(c->cmdNextMix);
    EXPECT_TRUE(c->txtVPPartial->isEnabled());
}

// For a heated tank the four temperatures are input and not results. They are set far from the 66
// to 77 F that the weather would give, so a recalculated figure would be noticed. The pressure
// still follows from them.
TEST_F(ContentsFixture, AHeatedTankKeepsItsTypedTemperatures)
{
    openTank(0);
    f->txtHeated->setText(QStringLiteral("-1"));
    c->txtALSTFull->setText(QStringLiteral("120.00"));
    c->txtMLSTFull->setText(QStringLiteral("110.00"));
    c->txtXLSTFull->setText(QStringLiteral("130.00"));
    c->txtBulkFull->setText(QStringLiteral("125.00"));
    const QString vpBefore = c->txtVPALSTFull->text();
    c->cmdCalcProp_Click();
    EXPECT_EQ(c->txtALSTFull->text(), QStringLiteral("120.00"));
    EXPECT_EQ(c->txtBulkFull->text(), QStringLiteral("125.00"));
    EXPECT_NE(c->txtVPALSTFull->text(), vpBefore); // computed at the typed temperature
}

// A name without a row in the chemical table does not stop the calculation. The pressure is 0, and
// the text shows the form in which a zero is written.
TEST_F(ContentsFixture, ASingleChemicalNotInTheTableShowsAZeroPressureInScientificForm)
{
    openTank(0);
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    f->txtMixName->setText(QStringLiteral("no such chemical"));
    c->cmdCalcProp_Click();
    EXPECT_EQ(c->txtVPALSTSingle->text(), QStringLiteral("0.00E+00"));
}

struct BoxCase {
    const char *typed;
    const char *kept; // nullptr: refused, the box reads "0"
};
class PropertyBox : public ContentsFixture, public ::testing::WithParamInterface<BoxCase> {};

// The box checks its text when it is left. A number stays exactly as typed; anything else gives a
// message, a 0 and the focus back in the box.
TEST_P(PropertyBox, LeavingWithANonNumberResetsToZero)
{
    openTank(0);
    UiDriver::select(c->cboSpecOpt, QStringLiteral("Partial Speciation"));
    f->txtMixName->setText(QStringLiteral("My blend"));
    // The boxes are opened directly, since putting the name in from code does not run the typing
    // handler that would do it.
    c->setPartialPropertiesEnabled(true);
    UiDriver::focus(c->txtVPPartial);
    UiDriver::type(c->txtVPPartial, QString::fromLatin1(GetParam().typed));
    // The answer is queued for the refused text alone. An accepted text must bring no message,
    // which the branch below checks.
    if (!GetParam().kept)
        fx.ui.answer(ui::MsgResult::OK);
    UiDriver::pressTab(f);
    if (GetParam().kept) {
        EXPECT_EQ(c->txtVPPartial->text(), QString::fromLatin1(GetParam().kept));
        EXPECT_TRUE(fx.ui.messages().empty());
    } else {
        EXPECT_EQ(fx.ui.lastMessage(), QStringLiteral("Please enter a number."));
        EXPECT_EQ(c->txtVPPartial->text(), QStringLiteral("0"));
        EXPECT_EQ(UiDriver::focused(), c->txtVPPartial);
    }
}
// "12abc" begins with digits but must not pass as 12. The other two show that a group separator
// and an exponent are accepted and not rewritten.
INSTANTIATE_TEST_SUITE_P(Contents, PropertyBox,
                         ::testing::Values(BoxCase{"12abc", nullptr}, BoxCase{"1,234.5", "1,234.5"},
                                           BoxCase{"1.2E-05", "1.2E-05"}));

// The limit holds for typed keys: of thirteen digits the last is dropped. Text set from code
// passes it, so a longer computed or stored figure is not cut off.
TEST_F(ContentsFixture, TypingStopsAtTwelveCharactersButCodeWritesMore)
{
    openTank(0);
    UiDriver::select(c->cboSpecOpt, QStringLiteral("Partial Speciation"));
    c->setPartialPropertiesEnabled(true);
    UiDriver::focus(c->txtVPPartial);
    UiDriver::type(c->txtVPPartial, QStringLiteral("1234567890123"));
    EXPECT_EQ(c->txtVPPartial->text(), QStringLiteral("123456789012"));
    c->txtVPPartial->setText(QStringLiteral("12345678901234"));
    EXPECT_EQ(c->txtVPPartial->text(), QStringLiteral("12345678901234"));
}

// Moving through the list with the arrows changes the text of the box and nothing else. Name,
// weight and number stay together as one chemical until the box is left, when they change
// together.
TEST_F(ContentsFixture, ArrowKeysChangeNothingUntilTheBoxIsLeft)
{
    openTank(0);
    UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
    UiDriver::select(c->cboChemCat, QStringLiteral("Organic Liquids"));
    UiDriver::select(c->dbcboChemName, QStringLiteral("xylene"));
    const QString lmw = c->txtLMWSingle->text();
    UiDriver::focus(c->dbcboChemName);
    UiDriver::key(Qt::Key_Up, Qt::NoModifier, c->dbcboChemName);
    const QString shown = c->dbcboChemName->text();
    EXPECT_NE(shown, QStringLiteral("xylene"));
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("xylene")); // the name waits with its values
    EXPECT_EQ(c->txtLMWSingle->text(), lmw);
    EXPECT_EQ(c->dbcboCAS->text(), QStringLiteral("1330-20-7"));
    UiDriver::focus(c->cmdCalcProp);
    EXPECT_EQ(f->txtMixName->text(), shown);
    EXPECT_NE(c->txtLMWSingle->text(), lmw);
}

// The paint the form calculation reads, by tank type, and the sun of an underground tank. Tanks at
// Gulf City, TX (annual 69.5 / 78.5 / 60.5 F, 1405 Btu/ft2 day); White/White in good condition
// has the absorptance 0.17 (Red/Primer 0.89):
//   alpha 0.17: T_LA = 0.44*529.17 + 0.56*(529.17 + 6*0.17 - 1) + 0.0079*0.17*1405 = 71.398115 F,
//               T_LX, T_LN = T_LA +- 0.25*(0.72*18 + 0.028*0.17*1405) = 76.310065, 66.486165 F,
//               T_B = 69.5 + 6*0.17 - 1 = 69.52 F
//   alpha 0:    T_LA = 0.44*529.17 + 0.56*528.17 = 68.94 F, T_B = 68.5 F, T_LX, T_LN = 68.94 +- 3.24 F
//               (an underground tank: both 68.94 F)
struct PaintCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char *name;
    int type;
    std::vector<std::pair<const char *, QVariant>> stored; // tank columns changed before opening
    bool computes;
    double average, minimum, maximum, bulk; // F, when it computes
};
class FormCalculationPaint : public ContentsFixture, public ::testing::WithParamInterface<PaintCase> {};

// A paint value that the tank type needs but does not have stops the calculation without a
// message. One it does not need must neither stop it nor change a figure, and that is why some
// cases remove or alter values and still expect the usual temperatures.
TEST_P(FormCalculationPaint, ReadsThePaintOfTheTypeAndKeepsAnUndergroundTankOutOfTheSun)
{
    const PaintCase &p = GetParam();
    addChemicals(*fx.tankData);
    id = fx.addTank(p.type);
    // The changes go in between adding and opening, so the form reads them as stored. The brackets
    // are needed for column names with a space, such as SHL COLSHD.
    for (const auto &[column, value] : p.stored)
        fx.client->execute(QStringLiteral("UPDATE tank SET [%1] = ? WHERE ID = ?").arg(QLatin1String(column)),
                           {value, qlonglong(id)});
    fx.open(id);
    f = fx.form();
    ASSERT_NE(f, nullptr);
    c = f->contents;
    f->tabDataEntry->setTab(3);
    ui::TextBox *const boxes[] = {c->txtALSTFull, c->txtMLSTFull, c->txtXLSTFull, c->txtBulkFull};
    // With 0 in each box, the quiet stop and a finished calculation are told apart: the expected
    // temperatures all lie above 65.
    for (ui::TextBox *box : boxes)
        box->setText(QStringLiteral("0"));
    fx.ui.clearMessages();
    UiDriver::click(c->cmdCalcProp);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    const double expected[] = {p.average, p.minimum, p.maximum, p.bulk};
    for (int i = 0; i < 4; ++i) {
        if (!p.computes) { // the quiet stop: no box changes
            EXPECT_EQ(boxes[i]->text(), QStringLiteral("0")) << boxes[i]->objectName().toStdString();
            continue;
        }
        const auto [shown, halfDigit] = shownValue(boxes[i]);
        EXPECT_NEAR(shown, expected[i], halfDigit) << boxes[i]->objectName().toStdString() << " shows "
                                                   << boxes[i]->text().toStdString();
    }
}

const QVariant kNoValue;
// The external floating case gives the roof a dark paint to show that it is not read. Averaged
// with the shell, 0.89 and 0.17 would give 0.53 and a bulk of 69.5 + 6*0.53 - 1 = 71.68 F instead
// of 69.52. Without an answer on underground, the absorptance is 0 but the daily swing stays:
// 68.94 - 3.24 = 65.70 and 68.94 + 3.24 = 72.18 F.
INSTANTIATE_TEST_SUITE_P(
    Contents, FormCalculationPaint,
    ::testing::Values(
        PaintCase{"FixedRoofWithoutRoofColour", 0, {{"RF_COLSHD", kNoValue}}, false, 0, 0, 0, 0},
        PaintCase{"InternalFloatingWithoutRoofCondition", 2, {{"RF_COND", kNoValue}}, false, 0, 0, 0, 0},
        PaintCase{"ExternalFloatingWithoutShellColour", 3, {{"SHL COLSHD", kNoValue}}, false, 0, 0, 0, 0},
        PaintCase{"ExternalFloatingTakesTheShellAlone", 3, {{"RF_COLSHD", "Red/Primer"}, {"RF_COND", "Good"}}, true,
                  71.398115, 66.486165, 76.310065, 69.52},
        PaintCase{"DomedExternalWithoutRoofPaint", 4, {{"RF_COLSHD", kNoValue}, {"RF_COND", kNoValue}}, true,
                  71.398115, 66.486165, 76.310065, 69.52},
        PaintCase{"HorizontalAboveGroundWithoutShellCondition", 1, {{"PT_COND", kNoValue}}, false, 0, 0, 0, 0},
        PaintCase{"HorizontalUndergroundNeedsNoPaint", 1,
                  {{"UNDER", qlonglong(-1)}, {"SHL COLSHD", kNoValue}, {"PT_COND", kNoValue}}, true,
                  68.94, 68.94, 68.94, 68.5},
        PaintCase{"HorizontalWithoutUndergroundAnswerReadsNoPaint", 1, {{"UNDER", kNoValue}}, true,
                  68.94, 65.70, 72.18, 68.5}),
    [](const ::testing::TestParamInfo<PaintCase> &i) { return std::string(i.param.name); });

// A tank whose one mixture is a single chemical, or a mixture without speciation, stored with a
// component row (left from an earlier composition, or written by the earlier-version import):
// the report from the menu computes it as it is; opening the tank drops the row, as choosing
// that composition or option does, and Close > No brings it back; saved, it reports again.
struct LeftoverCase {
    const char *name;
    // A null option leaves the column empty, as for a single chemical; the test must not build a
    // string from it.
    const char *composition, *option;
};
class LeftoverComponents : public ContentsFixture, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverComponents, AreLeftUnreadByTheReportAndGoWhenTheTankIsOpened)
{
    const LeftoverCase &l = GetParam();
    oxtest::ReportRecorder rec;
    addChemicals(*fx.tankData);
    id = fx.addTank(0);
    // One mixture, toluene, stored all year; one component row of toluene left under it.
    fx.client->execute(QStringLiteral("DELETE FROM mixtures WHERE ID = ? AND [MIX ID] = 2"), {qlonglong(id)});
    // Keeps one component row, the first of mixture 1, which the checks on the names then expect
    // to be toluene.
    fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ? AND NOT ([MIX ID] = 1 AND [COMP ID] = 1)"),
                       {qlonglong(id)});
    fx.client->execute(QStringLiteral("UPDATE components SET WT_FRACT = 100, WEIGHT = 100 WHERE ID = ?"), {qlonglong(id)});
    QString months;
    // Each pass adds one month, for example "[January] = True, Jan_THRU = 158630, ". QLocale::c()
    // gives English names whatever the language of the machine, and the first three letters form
    // the name of the throughput column.
    for (int m = 1; m <= 12; ++m) { // English month names, as the columns are named
        const QString name = QLocale::c().monthName(m);
        months += QStringLiteral("[%1] = True, %2_THRU = 158630, ").arg(name, name.left(3));
    }
    // Takes off the last comma and space, as the list is followed by a comma in the statement
    // below.
    months.chop(2);
    // The values are bound in the order of the question marks: composition, option, tank.
    fx.client->execute(QStringLiteral("UPDATE mixtures SET %1, COMPONENT = ?, SPEC_OPT = ?, [MIX NAME] = 'toluene', "
                                      "MOLWT = 92.13842, VP_MOLWT = 92.13842, L_DENS = 7.281 WHERE ID = ?")
                           .arg(months),
                       {QString::fromLatin1(l.composition), l.option ? QVariant(QString::fromLatin1(l.option)) : QVariant(),
                        qlonglong(id)});
    emission::CalcProp(*fx.client, *fx.tankData, id); // the properties an imported or saved mixture carries
    ASSERT_EQ(componentNames(1), QStringList{QStringLiteral("toluene")});
    auto emissionRows = [&](bool primary) {
        auto rs = fx.client->openDynaset(QStringLiteral("SELECT COUNT(*) FROM emission WHERE ID = ? AND [PRIMARY] = ?"),
                                         {qlonglong(id), db::yesNo(primary)});
        return int(db::nzDouble(rs->value(0)));
    };
    // Runs the report from the menu and requires a result without an error row, a reported error
    // or a message. The recorded errors are cleared at the end, so the second run is judged by its
    // own.
    auto reports = [&](const char *when) {
        SCOPED_TRACE(when);
        fx.ui.clearMessages();
        EXPECT_EQ(fx.reportAllFromMenu(), QStringLiteral("Report"));
        EXPECT_EQ(fx.count(QStringLiteral("error")), 0)
            << fx.value(QStringLiteral("error"), 0, QStringLiteral("error"), QStringLiteral("OR 1 = 1")).toString().toStdString();
        EXPECT_GT(emissionRows(true), 0);
        for (const ox::ReportedError &e : rec.errors)
            ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
        rec.errors.clear();
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    };
    reports("before the tank is opened");

    fx.open(id);
    ASSERT_NE(fx.form(), nullptr);
    // Opening alone has removed the component. Closing with No must undo that, so the removal is
    // part of the unsaved changes.
    EXPECT_EQ(components(1), 0);
    fx.closeWith(ui::MsgResult::No);
    EXPECT_EQ(componentNames(1), QStringList{QStringLiteral("toluene")});

    fx.open(id);
    ASSERT_NE(fx.form(), nullptr);
    // This time the save comes before the same No, so the removal is kept.
    UiDriver::click(fx.form()->cmdSave);
    fx.closeWith(ui::MsgResult::No);
    EXPECT_EQ(components(1), 0);
    reports("once saved");
    // With the component gone, the report writes rows for the mixture itself and none of the other
    // kind.
    EXPECT_EQ(emissionRows(false), 0);
}

INSTANTIATE_TEST_SUITE_P(Contents, LeftoverComponents,
                         ::testing::Values(LeftoverCase{"Single", "Single", nullptr},
                                           LeftoverCase{"MultipleNone", "Multiple", "None"}),
                         [](const ::testing::TestParamInfo<LeftoverCase> &i) { return std::string(i.param.name); });

} // namespace
