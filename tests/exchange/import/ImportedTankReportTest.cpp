// An imported tank gives the same losses in a report run as the same tank entered by hand.
#include "ImportEnv.h"

#include "exchange/import/TankImport.h"
#include "report/RunReport.h"

#include <QVariantMap>
#include <gtest/gtest.h>

using namespace importtest;

namespace {

const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char *const kThru[] = {"JAN_THRU", "FEB_THRU", "MAR_THRU", "APR_THRU", "MAY_THRU", "JUN_THRU",
                             "JUL_THRU", "AUG_THRU", "SEP_THRU", "OCT_THRU", "NOV_THRU", "DEC_THRU"};

long add(db::Database &d, const QString &table, const QVariantMap &values)
{
    auto rs = d.openTable(table);
    rs->addNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
    rs->setBookmark(rs->lastModified());
    return db::toLong(rs->value(0));
}

// The fixture's tank VFR-1 as a user types it into the tank form.
long typeInFixedRoofTank(db::Database &c)
{
    const long id = add(c, QStringLiteral("tank"),
                        {{"USER ID", "HAND-1"}, {"TANK_TYPE", "Vertical Fixed Roof Tank"}, {"CITY", "Mobile"},
                         {"STATE", "AL"}, {"COMPANY", "Gulf Storage"}, {"DESC", "Cone roof tank"},
                         {"MET CTYST", "BIRMINGHAM AP, AL"}, {"ATMOS_PRS", 14.4}, {"DIAMETER", 30.0}, {"HEIGHT S", 40.0},
                         {"HEIGHT ML", 36.0}, {"HEIGHT AL", 20.0}, {"VOLUME", 190338.4}, {"VENT_P", 0.03},
                         {"VENT_V", -0.03}, {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"},
                         {"RF_COLSHD", "White/White"}, {"RF_COND", "Good"}, {"RF_TYPE", "Cone"}, {"RF_HEIGHT", 1.0},
                         {"D_RADIUS", 0.0}, {"C_SLOPE", 0.0625}, {"Q_NET", 1200000.0}, {"TURNOVER", 6.3},
                         {"HEATED", db::yesNo(false)}, {"SELF_SUP", db::yesNo(false)}, {"UNDER", db::yesNo(false)},
                         {"DECK_SEAM_LENGTH", 0.0}, {"COL_NO", 0.0}, {"COL_DIAM", 0.0}});
    QVariantMap mix = {{"ID", qlonglong(id)}, {"MIX ID", 1}, {"MIX NAME", "benzene"}, {"C_CATEGORY", "Organic Liquids"},
                       {"COMPONENT", "Single"}, {"SPEC_OPT", "None"}, {"MOLWT", 78.1}, {"VP_MOLWT", 78.1},
                       {"L_DENS", 7.36}};
    const std::pair<const char *, double> properties[] = {{"ALS_TEMP", 65.0}, {"MLS_TEMP", 58.0}, {"XLS_TEMP", 72.0},
                                                          {"BULK_TEMP", 63.0}, {"VP", 1.5},       {"VP_MIN", 1.2},
                                                          {"VP_MAX", 1.8}};
    for (const auto &[f, v] : properties)
        mix[QString::fromLatin1(f)] = v;
    for (int m = 0; m < 12; ++m) {
        mix[QString::fromLatin1(kMonths[m])] = db::yesNo(true);
        mix[QString::fromLatin1(kThru[m])] = 100000.0;
    }
    add(c, QStringLiteral("mixtures"), mix);
    return id;
}

} // namespace

TEST(ImportedTankReport, GivesTheLossesOfTheSameTankEnteredByHand)
{
    ImportEnv env;
    import::TankImportPaths paths{env.file(QStringLiteral("tank.dbf")), env.file(QStringLiteral("mixture.dbf")),
                                  env.file(QStringLiteral("fittings.dbf")), env.file(QStringLiteral("storage.dbf")),
                                  {}, {}, {}, {}};
    import::runTankImport(paths, env.tankData(), env.client());
    const long imported = db::toLong(env.value(env.client(), QStringLiteral("SELECT ID FROM tank WHERE [USER ID] = 'VFR-1'")));
    const long hand = typeInFixedRoofTank(env.client());

    report::ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
    request.setTanks({QStringLiteral("VFR-1"), QStringLiteral("HAND-1")}, {imported, hand});
    const report::RunResult result = report::RunReport(request, report::ReportEnv{&env.client(), &env.tankData(), nullptr});
    if (result.printWhat != QLatin1String("Report")) {
        auto errors = env.client().openTable(QStringLiteral("error"));
        for (errors->moveFirst(); !errors->eof(); errors->moveNext())
            ADD_FAILURE() << db::nzText(errors->value(1)).toStdString() << ": " << db::nzText(errors->value(2)).toStdString();
    }
    ASSERT_EQ(result.printWhat, QStringLiteral("Report"));

    for (const char *loss : {"S_LOSS", "W_LOSS"}) {
        const QString sql = QStringLiteral("SELECT SUM(%1) FROM emission WHERE ID = ? AND [PRIMARY] = True").arg(QLatin1String(loss));
        const double a = env.value(env.client(), sql, {qlonglong(imported)}).toDouble();
        const double b = env.value(env.client(), sql, {qlonglong(hand)}).toDouble();
        EXPECT_GT(a, 0.0) << loss;
        EXPECT_DOUBLE_EQ(a, b) << loss;
    }
}
