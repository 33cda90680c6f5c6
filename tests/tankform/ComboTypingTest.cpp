// The tank form's editable combo boxes under typing: a text typed and left with Tab stays as
// typed, and leaving runs what the box's own leaving handler does, never what a pick from its
// list does, also when the text is a list entry in its own or in other letter case.
#include "TankFormFixture.h"

#include "tankform/TankRecords.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tests/report/TankGenerator.h"
#include "tests/support/UiPrint.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using oxtest::UiDriver;
using tankform::frmTank;
using tanktest::Fixture;

namespace {

// A station and a shipped chemical besides the generated reference data.
void addReferenceRows(Fixture &fx)
{
    QVariantMap met = {{"CTYST", "Port Town, LA"}, {"CITY", "Port Town"}, {"STATE", "LA"}, {"A_TEMP_DAA", 71.25},
                       {"ATMOS_PRS", 14.68}, {"TAX_ANN", 79.5}, {"TAN_ANN", 61.5}, {"INSOL_ANN", 1410.0}, {"WIND_ANN", 8.25}};
    auto rs = fx.tankData->openTable(QStringLiteral("met"));
    rs->addNew();
    for (auto it = met.begin(); it != met.end(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
    auto chem = fx.tankData->openTable(QStringLiteral("chemical"));
    chem->addNew();
    const QVariantMap benzene = {{"NAME", "benzene"},     {"CAS", "71-43-2"},  {"CATEGORY", "Organic Liquids"},
                                 {"MOLWT", 78.11},        {"VP_MOLWT", 78.11}, {"L_DENS", 7.36},
                                 {"USER_DEF", db::yesNo(false)}};
    for (auto it = benzene.begin(); it != benzene.end(); ++it)
        chem->setValue(it.key(), it.value());
    chem->update();
}

struct Typing {
    const char *combo;
    int tankType, tab;
    QString typed;
    // What leaving the box must have done (and nothing else: no message box is answered).
    std::function<void(frmTank *, const QString &typed)> check;
};

} // namespace

TEST(TankFormCombos, TypingAnEntryThenTabKeepsTheTypedTextAndRunsOnlyTheLeavingHandler)
{
    auto stationLookedUp = [](frmTank *f, const QString &) {
        EXPECT_EQ(f->txtTAA->text(), QStringLiteral("71.25"));
        EXPECT_EQ(f->txtAvgWind->text(), QStringLiteral("8.25"));
        EXPECT_EQ(f->txtPA->text(), QStringLiteral("14.68"));
    };
    auto diameterKept = [](frmTank *f, const QString &) { EXPECT_EQ(f->txtColDiam->text(), QStringLiteral("2.5")); };
    auto diameterTyped = [](frmTank *f, const QString &typed) { EXPECT_EQ(f->txtColDiam->text(), typed); };
    auto speciatedName = [](frmTank *f, const QString &typed) {
        EXPECT_EQ(f->txtMixName->text(), typed);
        EXPECT_EQ(f->contents->txtLMWFull->text(), QStringLiteral("78.11"));
    };
    const std::vector<Typing> cases = {
        {"dbcboCompany", 0, 0, QStringLiteral("GULF STORAGE"), {}},
        {"dbcboState", 0, 0, QStringLiteral("tx"), {}},
        {"dbcboMetCTYST", 0, 2, QStringLiteral("Port Town, LA"), stationLookedUp},
        {"dbcboMetCTYST", 0, 2, QStringLiteral("port town, la"), stationLookedUp},
        // A column type typed (not picked) is no diameter: the stored one stays.
        {"cboColDiamIT", 2, 1, QStringLiteral("Unknown"), diameterKept},
        {"cboColDiamIT", 2, 1, QStringLiteral("unknown"), diameterKept},
        {"cboColDiamIT", 2, 1, QStringLiteral("8\" Diameter Pipe"), diameterKept},
        {"cboColDiamIT", 2, 1, QStringLiteral("1.5"), diameterTyped},
        // A shipped organic liquid typed as a speciated mixture's name: its values, no warning.
        {"dbcboMixNameFull", 0, 3, QStringLiteral("benzene"), speciatedName},
        {"dbcboMixNameFull", 0, 3, QStringLiteral("BENZENE"), speciatedName},
    };
    for (const Typing &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(c.combo), c.typed).toStdString());
        Fixture fx;
        addReferenceRows(fx);
        const long id = fx.addTank(c.tankType);
        fx.client->execute(QStringLiteral("UPDATE tank SET SELF_SUP = 0, COL_DIAM = 2.5 WHERE ID = ?"), {qlonglong(id)});
        tankform::editRecord(*fx.session, fx.main.get(), id, reporttest::gen::typeNames()[c.tankType], true);
        frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        UiDriver::show(f);
        f->tabDataEntry->setTab(c.tab);
        auto *combo = f->findChild<QComboBox *>(QString::fromLatin1(c.combo));
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isVisible() && combo->isEnabled() && combo->isEditable());

        UiDriver::focus(combo);
        UiDriver::key(Qt::Key_A, Qt::ControlModifier, combo);
        UiDriver::key(Qt::Key_Delete, Qt::NoModifier, combo);
        UiDriver::type(combo, c.typed);
        UiDriver::key(Qt::Key_Tab, Qt::NoModifier, combo);
        EXPECT_NE(UiDriver::focused(), combo);
        EXPECT_EQ(combo->currentText(), c.typed) << "as typed";
        EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
        if (c.check)
            c.check(f, c.typed);
    }
}
