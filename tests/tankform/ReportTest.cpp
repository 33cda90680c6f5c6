// Run Report from the form reports exactly this tank, by its key, and reloads the record; a tank
// entered through the form gives the same emission rows as the same tank written directly.
#include "TankFormFixture.h"

#include "emission/properties/CalcProp.h"
#include "exchange/frmprintrep.h"
#include "platform/core/Reporting.h"
#include "report/RunReport.h"
#include "report/forms/ReportForms.h"
#include "tankform/TankRecords.h"
#include "tankform/components/Frmcomponent.h"
#include "tankform/components/ProfilePicker.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/schedule/ScheduleTab.h"
#include "tests/support/TestEnv.h"
#include "tests/report/TankGenerator.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanktest;
using ui::MsgResult;
using oxtest::UiDriver;

namespace {

// Emission rows of a tank without its key and identification, in a stable order.
std::vector<QVariantList> emissionOf(Fixture &fx, long id)
{
    auto rs = fx.client->openDynaset(
        QStringLiteral("SELECT * FROM emission WHERE ID = ? ORDER BY [MIX ID], MONTH, NAME, [PRIMARY]"), {qlonglong(id)});
    std::vector<QVariantList> out;
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList r;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString name = rs->fieldName(i);
            if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0
                && name.compare(QLatin1String("USER ID"), Qt::CaseInsensitive) != 0)
                r << rs->value(i);
        }
        out.push_back(r);
    }
    return out;
}

// Answers the report type dialog Run Report opens: an annual brief report, then the dialog closes.
void answerAnnualBrief(Fixture &fx)
{
    fx.ui.whenModal([](QWidget *dialog) {
        auto *d = dynamic_cast<report::Frmreptyp *>(dialog);
        ASSERT_NE(d, nullptr);
        UiDriver::select(d->cboRepType, QStringLiteral("Brief"));
        UiDriver::select(d->cboRepTime, QStringLiteral("Annual"));
        UiDriver::click(d->cmdOK);
        UiDriver::click(d->cmdCancel);
    });
}

TEST(TankFormReport, RunReportReportsThisTankByItsKey)
{
    Fixture fx;
    // Another tank with the same identification must not be reported instead.
    const long twin = fx.addTank(0, QStringLiteral("Same"));
    const long id = fx.addTank(1, QStringLiteral("Same"));
    QString selection;
    int outputs = 0;
    fx.open(id);
    answerAnnualBrief(fx);
    // The run ends in the output dialog over the computed tank's rows.
    fx.ui.whenModal([&](QWidget *dialog) {
        auto *out = dynamic_cast<exchange::frmprintrep *>(dialog);
        ASSERT_NE(out, nullptr);
        ++outputs;
        selection = out->context().selection.criteria;
        UiDriver::click(out->cmdClose);
    });
    // The twin shares the identification: the save warns once; a unique one goes on.
    UiDriver::type(fx.form()->txtUserID, QStringLiteral("Same-2"));
    UiDriver::click(fx.form()->cmdRunReport);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(outputs, 1);
    EXPECT_EQ(selection, report::selectionText({id}));
    EXPECT_GT(fx.count(QStringLiteral("emission"), id), 0);
    EXPECT_EQ(fx.count(QStringLiteral("emission"), twin), 0);
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_TRUE(fx.form()->isVisible());
    EXPECT_EQ(fx.form()->tabDataEntry->tab(), 0);
    EXPECT_EQ(fx.form()->txtUserID->text(), QStringLiteral("Same-2"));
}

// Run Report saves the record first: leaving it afterwards without saving keeps that save.
TEST(TankFormReport, CloseNoAfterRunReportKeepsWhatTheReportSaved)
{
    Fixture fx;
    const long id = fx.addTank(0, QStringLiteral("V"));
    fx.open(id);
    UiDriver::type(fx.form()->txtDesc, QStringLiteral("Generated tank reported"));
    answerAnnualBrief(fx);
    fx.ui.whenModal([&](QWidget *dialog) {
        auto *out = dynamic_cast<exchange::frmprintrep *>(dialog);
        ASSERT_NE(out, nullptr);
        UiDriver::click(out->cmdClose);
    });
    UiDriver::click(fx.form()->cmdRunReport);
    ASSERT_GT(fx.count(QStringLiteral("emission"), id), 0);
    const auto reported = fx.tankState(id);
    fx.closeWith(MsgResult::No);
    EXPECT_EQ(fx.form(), nullptr);
    EXPECT_EQ(fx.value(QStringLiteral("tank"), id, QStringLiteral("DESC")).toString(), QStringLiteral("Generated tank reported"));
    EXPECT_EQ(fx.tankState(id), reported);
}

TEST(TankFormReport, RefusedSaveRunsNoReport)
{
    Fixture fx;
    const long id = fx.addTank(1, QStringLiteral("H"));
    fx.open(id);
    fx.form()->txtUserID->setText(QString());
    fx.ui.answer(MsgResult::OK);
    UiDriver::click(fx.form()->cmdRunReport);
    EXPECT_TRUE(fx.ui.messageTexts() == QStringList{QStringLiteral("Please enter an Identification Number for this record.")});
    EXPECT_EQ(fx.count(QStringLiteral("emission"), id), 0);
}

TEST(TankFormReport, TankEnteredThroughTheFormComputesAsTheFixtureTank)
{
    Fixture fx;
    // The calculation tests' horizontal tank with one single-chemical mixture and no schedule.
    auto tankRs = fx.client->openTable(QStringLiteral("tank"));
    const long fixture = db::toLong(reporttest::gen::addRow(
        *tankRs, {{"USER ID", "fixture"}, {"TANK_TYPE", "Horizontal Tank"}, {"MET CTYST", "Gulf City, TX"},
                  {"ATMOS_PRS", 14.7}, {"DIAMETER", 8.0}, {"HEIGHT S", 20.0}, {"VOLUME", 7520.0}, {"TURNOVER", 12.0},
                  {"Q_NET", 90240.0}, {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"}, {"HEATED", db::yesNo(false)},
                  {"UNDER", db::yesNo(false)}, {"VENT_P", 0.03}, {"VENT_V", -0.03}}));
    auto mixRs = fx.client->openTable(QStringLiteral("mixtures"));
    reporttest::gen::addRow(*mixRs, {{"ID", qlonglong(fixture)}, {"MIX ID", 1}, {"MIX NAME", "toluene"},
                                     {"C_CATEGORY", "Organic Liquids"}, {"COMPONENT", "Single"}});

    long typed = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        typed = f->tankId();
        UiDriver::type(f->txtUserID, QStringLiteral("typed"));
        tankform::PhysicalTab *p = f->physical;
        const std::pair<const char *, const char *> boxes[] = {
            {"txtShellLengthHT", "20"}, {"txtShellDiamHT", "8"},      {"txtVolumeHT", "7520"},
            {"txtTurnoversHT", "12"},   {"txtThroughputHT", "90240"}, {"txtVacuumHT", "-0.03"},
            {"txtPressureHT", "0.03"}};
        f->tabDataEntry->setTab(1);
        fx.ui.answer(MsgResult::No); // the new throughput is not spread over the months
        for (const auto &[name, text] : boxes)
            UiDriver::type(p->box(QString::fromLatin1(name)), QString::fromLatin1(text));
        UiDriver::select(p->combo(QStringLiteral("cboShellColorHT")), QStringLiteral("White/White (D)"));
        UiDriver::select(p->combo(QStringLiteral("cboShellCondHT")), QStringLiteral("Good (D)"));
        f->tabDataEntry->setTab(2);
        UiDriver::select(f->dbcboMetCTYST, QStringLiteral("Gulf City, TX"));
        f->tabDataEntry->setTab(3);
        UiDriver::select(f->contents->cboChemCat, QStringLiteral("Organic Liquids"));
        UiDriver::select(f->contents->cboSingleMultiple, QStringLiteral("Single"));
        f->txtMixName->setText(QStringLiteral("toluene")); // what the chemical look-up stores
        UiDriver::click(f->cmdSave);
    });
    fx.menu(QStringLiteral("mnuNewHT"));
    ASSERT_NE(typed, 0);
    EXPECT_TRUE(fx.ui.messageTexts() == QStringList{QStringLiteral("Update monthly throughput information?")})
        << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_EQ(fx.value(QStringLiteral("tank"), typed, QStringLiteral("ATMOS_PRS")).toDouble(), 14.7);

    // As opening it in the form would, the fixture tank's properties are computed first.
    emission::CalcProp(*fx.client, *fx.tankData, fixture);
    report::ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
    request.setTanks({QStringLiteral("fixture"), QStringLiteral("typed")}, {fixture, typed});
    report::RunReport(request, report::ReportEnv{fx.client, fx.tankData, nullptr});
    const auto expected = emissionOf(fx, fixture);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(emissionOf(fx, typed), expected);
}

TEST(TankFormReport, SpeciatedTankEnteredThroughTheFormComputesAsTheFixtureTank)
{
    Fixture fx;
    // The calculation tests' horizontal tank: two fully speciated mixtures of four components each.
    const long fixture = fx.addTank(1, QStringLiteral("fixture"));
    const long typed = fx.addTank(1, QStringLiteral("typed"));
    fx.client->execute(QStringLiteral("DELETE FROM components WHERE ID = ?"), {qlonglong(typed)});
    // Mixture 2's components come from a profile: the fixture's names and percents; two rows leave
    // out the molecular weights, which the copy then takes from the chemicals.
    fx.tankData->execute(QStringLiteral("INSERT INTO [profile names] ([Profile Name], Type) VALUES ('Blend B', 'Full')"));
    const qlonglong spec = fx.tankData->openDynaset(QStringLiteral("SELECT [Spec ID] FROM [profile names]"))->value(0)
                               .toLongLong();
    const std::pair<const char *, QVariant> profileRows[] = {
        {"heptane", QVariant()}, {"hexane", 0.0}, {"toluene", 92.13842}, {"ethylbenzene", 106.165}};
    for (const auto &[name, molwt] : profileRows)
        fx.tankData->execute(QStringLiteral("INSERT INTO [profile components] ([spec id], Name, WT_FRACT, MOLWT, VP_MOLWT) "
                                            "VALUES (?, ?, 25, ?, ?)"),
                             {spec, QString::fromLatin1(name), molwt, molwt});

    // Nothing on the way reports an error.
    QStringList reported;
    const ox::ErrorHandler oldHandler = ox::setErrorHandler([&reported](const ox::ReportedError &e) { reported << e.where; });
    struct Restore {
        ox::ErrorHandler h;
        ~Restore() { ox::setErrorHandler(h); }
    } restore{oldHandler};
    fx.open(typed);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    tankform::ContentsTab *c = f->contents;
    f->tabDataEntry->setTab(3);
    // Mixture 1 typed in the component editor.
    fx.ui.whenModal([](QWidget *w) {
        auto &e = *static_cast<tankform::Frmcomponent *>(w);
        const char *names[] = {"toluene", "ethylbenzene", "hexane", "heptane"};
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                UiDriver::click(e.cmdAdd);
            UiDriver::select(e.dbcboChemName, QString::fromLatin1(names[i]));
            UiDriver::type(e.txtPercent, QStringLiteral("25"));
        }
        EXPECT_EQ(e.lblCompXofX->text(), QStringLiteral("Component 4 of 4"));
        UiDriver::click(e.cmdClose);
    });
    UiDriver::click(c->cmdSpecCompFull);
    // Mixture 2 copied from the profile.
    UiDriver::click(c->cmdNextMix);
    fx.ui.whenModal([](QWidget *w) {
        auto &p = *static_cast<tankform::Frmspecpro *>(w);
        UiDriver::select(p.cboProfile, QStringLiteral("Blend B"));
        UiDriver::click(p.cmdOK);
    });
    UiDriver::click(c->cmdCopySpecFull);
    UiDriver::click(f->cmdSave);
    EXPECT_TRUE(fx.ui.messages().empty()) << fx.ui.messageTexts().join('|').toStdString();
    EXPECT_TRUE(reported.isEmpty()) << reported.join('|').toStdString();
    EXPECT_EQ(fx.count(QStringLiteral("components"), typed), 8);

    emission::CalcProp(*fx.client, *fx.tankData, fixture);
    report::ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
    request.setTanks({QStringLiteral("fixture"), QStringLiteral("typed")}, {fixture, typed});
    report::RunReport(request, report::ReportEnv{fx.client, fx.tankData, nullptr});
    const auto expected = emissionOf(fx, fixture);
    ASSERT_EQ(expected.size(), 2u * 6u * 5u); // per mixture and stored month: its row and four component rows
    EXPECT_EQ(emissionOf(fx, typed), expected);
}

// A multi-component mixture with the option "None" typed on a new cone-roof tank, on the shipped
// reference data: the form shows no liquid molecular weight for it, so none is stored, and the
// report computes its losses all the same. The tank, at the shipped station of Houston, is the
// cone-roof tank whose losses tests/report/RunReportDataTest.cpp works by hand: standing 3391.45 lb,
// working 1500.0 lb.
TEST(TankFormReport, ANoneMixtureTypedOnTheFormGetsItsLosses)
{
    QTemporaryDir shipped;
    for (const char *file : {"tankdata.mdb", "client1.mdb"})
        ASSERT_TRUE(QFile::copy(oxtest::programDir() + QLatin1Char('/') + QLatin1String(file),
                                shipped.filePath(QLatin1String(file))));
    Fixture fx(shipped.path());
    oxtest::ReportRecorder rec;
    long typed = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        typed = f->tankId();
        UiDriver::type(f->txtUserID, QStringLiteral("None blend tank"));
        auto box = [f](const char *name) { return f->physical->box(QString::fromLatin1(name)); };
        auto combo = [f](const char *name) { return f->physical->combo(QString::fromLatin1(name)); };
        f->tabDataEntry->setTab(1);
        for (const auto &[name, text] : {std::pair{"txtShellHeightVT", "40"}, std::pair{"txtShellDiamVT", "30"},
                                         std::pair{"txtMaxLiqHgtVT", "36"}, std::pair{"txtAvgLiqHgtVT", "20"},
                                         std::pair{"txtVolumeVT", "190356"}}) {
            UiDriver::type(box(name), QString::fromLatin1(text));
            UiDriver::pressTab(f);
        }
        UiDriver::focus(box("txtThruVT"));
        UiDriver::type(box("txtThruVT"), QStringLiteral("600000"));
        fx.ui.answer(MsgResult::No); // the months are given the throughput below
        UiDriver::pressTab(f);
        UiDriver::select(combo("cboShellColorVT"), QStringLiteral("White/White (D)"));
        UiDriver::select(combo("cboShellCondVT"), QStringLiteral("Poor"));
        UiDriver::select(combo("cboRoofColorVT"), QStringLiteral("Aluminum/Specular"));
        UiDriver::select(combo("cboRoofCondVT"), QStringLiteral("Good (D)"));
        UiDriver::select(combo("cboRoofTypeVT"), QStringLiteral("Cone"));
        UiDriver::type(box("txtRoofHeightVT"), QStringLiteral("1.5"));
        fx.ui.answer(MsgResult::Yes); // the calculated cone slope
        UiDriver::pressTab(f);
        UiDriver::type(box("txtVacuumVT"), QStringLiteral("-0.03"));
        UiDriver::pressTab(f);
        UiDriver::type(box("txtPressureVT"), QStringLiteral("0.03"));
        UiDriver::pressTab(f);
        f->tabDataEntry->setTab(2);
        UiDriver::select(f->dbcboMetCTYST, QStringLiteral("HOUSTON, TX"));

        f->tabDataEntry->setTab(3);
        tankform::ContentsTab *c = f->contents;
        UiDriver::select(c->cboChemCat, QStringLiteral("Petroleum Distillates"));
        UiDriver::select(c->cboSingleMultiple, QStringLiteral("Multiple"));
        UiDriver::select(c->cboSpecOpt, QStringLiteral("None"));
        EXPECT_FALSE(c->txtLMWPartial->isVisible());
        UiDriver::type(c->dbcboMixNamePartial, QStringLiteral("Refinery blend"));
        for (const auto &[b, text] : {std::pair{c->txtVPPartial, "1.5"}, std::pair{c->txtVPMPartial, "1.2"},
                                      std::pair{c->txtVPXPartial, "1.8"}, std::pair{c->txtVMWPartial, "70"}}) {
            ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
            UiDriver::type(b, QString::fromLatin1(text));
            UiDriver::pressTab(f);
        }

        f->tabDataEntry->setTab(4);
        tankform::ScheduleTab *sched = f->schedule;
        for (ui::CheckBox *month : sched->chk)
            UiDriver::click(month);
        UiDriver::click(sched->cmdFillMixName);
        UiDriver::click(sched->cmdDistribute);
        EXPECT_EQ(sched->txtTotalMonths->text(), QStringLiteral("600,000.00"));
        UiDriver::click(f->cmdSave);
    });
    fx.menu(QStringLiteral("mnuNewVFRT"));
    ASSERT_NE(typed, 0);
    ASSERT_NE(fx.form(), nullptr);
    EXPECT_TRUE(fx.value(QStringLiteral("mixtures"), typed, QStringLiteral("MOLWT")).isNull());

    QString printWhat;
    answerAnnualBrief(fx);
    fx.ui.whenModal([&](QWidget *dialog) {
        auto *out = dynamic_cast<exchange::frmprintrep *>(dialog);
        ASSERT_NE(out, nullptr);
        printWhat = out->context().printWhat;
        UiDriver::click(out->cmdClose);
    });
    UiDriver::click(fx.form()->cmdRunReport);
    EXPECT_EQ(printWhat, QStringLiteral("Report"));
    EXPECT_EQ(fx.count(QStringLiteral("error")), 0)
        << fx.value(QStringLiteral("error"), typed, QStringLiteral("error")).toString().toStdString();
    const QString mixtureRow = QStringLiteral("AND [PRIMARY] <> 0 AND MONTH = 'Annual'");
    // Each within half a unit of the figure's last digit.
    EXPECT_NEAR(fx.value(QStringLiteral("emission"), typed, QStringLiteral("S_LOSS"), mixtureRow).toDouble(), 3391.45, 0.005);
    EXPECT_NEAR(fx.value(QStringLiteral("emission"), typed, QStringLiteral("W_LOSS"), mixtureRow).toDouble(), 1500.0, 0.05);
    EXPECT_TRUE(rec.errors.empty()) << (rec.errors.empty() ? "" : rec.errors[0].description.toStdString());
}

} // namespace
