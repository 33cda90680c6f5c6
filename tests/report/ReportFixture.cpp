#include "ReportFixture.h"

#include "tests/support/TestEnv.h"
#include "platform/db/Schema.h"
#include "report/ReportRequest.h"

#include <QDir>
#include <QFile>

namespace reporttest {

namespace {

const QStringList kMonths = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                             QStringLiteral("April"), QStringLiteral("May"), QStringLiteral("June"),
                             QStringLiteral("July"), QStringLiteral("August"), QStringLiteral("September"),
                             QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};

QVariantMap months(std::initializer_list<int> stored)
{
    QVariantMap m;
    for (int i = 0; i < 12; ++i)
        m[kMonths[i]] = db::yesNo(false);
    for (int i : stored)
        m[kMonths[i]] = db::yesNo(true);
    return m;
}

QVariantMap allYear()
{
    return months({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
}

QVariantMap merged(QVariantMap a, const QVariantMap &b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a[it.key()] = it.value();
    return a;
}

} // namespace

Fixture::Fixture() : m_engine(std::make_unique<db::Engine>())
{
    m_tankData = m_engine->create(m_dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
    m_client = m_engine->create(m_dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());

    // One transaction: the fixture is written in milliseconds instead of one sync per row.
    db::Transaction trans(*m_engine);
    db::Database &t = *m_tankData;
    add(t, QStringLiteral("met"), {{"CTYST", "Houston, TX"}, {"CITY", "Houston"}, {"STATE", "TX"}, {"ATMOS_PRS", 14.696}});
    add(t, QStringLiteral("met"), {{"CTYST", "Denver, CO"}, {"CITY", "Denver"}, {"STATE", "CO"}, {"ATMOS_PRS", 12.08}});
    add(t, QStringLiteral("chemical"), {{"NAME", "Benzene"}, {"CATEGORY", "Organic Liquids"}, {"VP_COEF_A", 6.905},
                                        {"VP_COEF_B", 1211.033}, {"VP_COEF_C", 220.79}, {"VP_40", 0.82}});
    add(t, QStringLiteral("chemical"), {{"NAME", "Toluene"}, {"CATEGORY", "Organic Liquids"}, {"VP_40", 0.085},
                                        {"VP_50", 0.132}, {"VP_60", 0.2}, {"VP_70", 0.294}, {"VP_80", 0.421},
                                        {"VP_90", 0.59}, {"VP_100", 0.81}});
    add(t, QStringLiteral("chemical"), {{"NAME", "Gasoline (RVP 10)"}, {"CATEGORY", "Petroleum Distillates"},
                                        {"REID", 10.0}, {"ASTM_SLOPE", 3.0}});
    add(t, QStringLiteral("chemical"), {{"NAME", "Crude oil (RVP 5)"}, {"CATEGORY", "Crude Oils"}, {"REID", 5.0}});

    db::Database &c = *m_client;
    const QVariantMap common = {{"CITY", "Houston"}, {"STATE", "TX"}, {"COMPANY", "Gulf Storage"}, {"MET CTYST", "Houston, TX"}};

    vfr = db::toLong(add(c, QStringLiteral("tank"), merged(common, {
        {"USER ID", kOddId}, {"COMPANY", kOddCompany}, {"DESC", "Cone roof <tank> & more"},
        {"TANK_TYPE", "Vertical Fixed Roof Tank"}, {"HEIGHT S", 40.0}, {"DIAMETER", 30.0}, {"HEIGHT ML", 36.0},
        {"HEIGHT AL", 20.0}, {"VOLUME", 190338.4}, {"TURNOVER", 10.5}, {"Q_NET", 1998553.2}, {"HEATED", db::yesNo(false)},
        {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"}, {"RF_COLSHD", "White/White"}, {"RF_COND", "Good"},
        {"RF_TYPE", "Cone"}, {"RF_HEIGHT", 1.0}, {"C_SLOPE", 0.0625}, {"VENT_V", -0.03}, {"VENT_P", 0.03}})));
    hor = db::toLong(add(c, QStringLiteral("tank"), merged(common, {
        {"USER ID", "H-2"}, {"STATE", QVariant()}, {"CITY", "Denver"}, {"MET CTYST", "Denver, CO"},
        {"TANK_TYPE", "Horizontal Tank"}, {"HEIGHT S", 20.0}, {"DIAMETER", 8.0}, {"VOLUME", 7520.0},
        {"TURNOVER", 12.0}, {"Q_NET", 90240.0}, {"HEATED", db::yesNo(false)}, {"UNDER", db::yesNo(true)},
        {"SHL COLSHD", "Gray/Light"}, {"PT_COND", "Poor"}, {"VENT_V", -0.03}, {"VENT_P", 0.03}})));
    ifr = db::toLong(add(c, QStringLiteral("tank"), merged(common, {
        {"USER ID", "I-3"}, {"TANK_TYPE", "Internal Floating Roof Tank"}, {"DIAMETER", 50.0}, {"VOLUME", 1000000.0},
        {"TURNOVER", 8.0}, {"Q_NET", 8000000.0}, {"SELF_SUP", db::yesNo(false)}, {"COL_NO", 4.0}, {"COL_DIAM", 1.0},
        {"SHL_COND", "Light Rust"}, {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"}, {"RF_COLSHD", "White/White"},
        {"RF_COND", "Good"}, {"RIM_PRIM", "Vapor Mounted"}, {"RIM_SEC", "None"}, {"DECK_TYPE", "Bolted"},
        {"DECK_CONSTRUCT", "Sheet"}, {"DECK_SEAM", "Sheet: 5 ft wide"}, {"DECK_SEAM_LENGTH", 392.7}, {"SD", 0.2},
        {"FITTING", "Detail"}})));
    efr = db::toLong(add(c, QStringLiteral("tank"), merged(common, {
        {"USER ID", "E-4"}, {"TANK_TYPE", "External Floating Roof Tank"}, {"DIAMETER", 100.0}, {"VOLUME", 2000000.0},
        {"TURNOVER", 6.0}, {"Q_NET", 12000000.0}, {"SHL_COND", "Light Rust"}, {"SHL COLSHD", "White/White"},
        {"PT_COND", "Good"}, {"RF_TYPE", "Pontoon"}, {"FITTING", "Typical"}, {"TANK_CONSTRUCT", "Welded"},
        {"RIM_PRIM", "Mechanical Shoe"}, {"RIM_SEC", "Rim-mounted"}})));
    dom = db::toLong(add(c, QStringLiteral("tank"), merged(common, {
        {"USER ID", "D-5"}, {"TANK_TYPE", "Domed External Floating Roof Tank"}, {"DIAMETER", 60.0},
        {"VOLUME", 800000.0}, {"TURNOVER", 5.0}, {"Q_NET", 4000000.0}, {"SHL_COND", "Light Rust"},
        {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"}, {"RF_TYPE", "Double Deck"}, {"FITTING", "Detail"},
        {"TANK_CONSTRUCT", "Riveted"}, {"RIM_PRIM", "Liquid-mounted"}, {"RIM_SEC", "Weather shield"}})));
    dup1 = db::toLong(add(c, QStringLiteral("tank"), merged(common, {
        {"USER ID", "DUP"}, {"CITY", "Austin"}, {"TANK_TYPE", "Vertical Fixed Roof Tank"}, {"RF_TYPE", "Dome"},
        {"D_RADIUS", 30.0}, {"DIAMETER", 20.0}})));
    dup2 = db::toLong(add(c, QStringLiteral("tank"), merged(common, {
        {"USER ID", "DUP"}, {"CITY", "Dallas"}, {"TANK_TYPE", "Horizontal Tank"}, {"DIAMETER", 6.0}})));

    // Mixtures.
    add(c, QStringLiteral("mixtures"), merged(allYear(), {{"ID", qlonglong(vfr)}, {"MIX ID", 1}, {"MIX NAME", kOddMixture}}));
    add(c, QStringLiteral("mixtures"), merged(months({5, 6, 7}), {{"ID", qlonglong(hor)}, {"MIX ID", 1}, {"MIX NAME", "Gasoline (RVP 10)"}}));
    add(c, QStringLiteral("mixtures"), merged(allYear(), {{"ID", qlonglong(ifr)}, {"MIX ID", 1}, {"MIX NAME", "Crude oil (RVP 5)"}}));
    add(c, QStringLiteral("mixtures"), merged(allYear(), {{"ID", qlonglong(efr)}, {"MIX ID", 1}, {"MIX NAME", "Toluene"}}));
    add(c, QStringLiteral("mixtures"), merged(months({0, 1, 2}), {{"ID", qlonglong(dom)}, {"MIX ID", 1}, {"MIX NAME", "Benzene"}}));
    add(c, QStringLiteral("mixtures"), merged(months({2, 3}), {{"ID", qlonglong(dom)}, {"MIX ID", 2}, {"MIX NAME", "Toluene"}}));
    add(c, QStringLiteral("mixtures"), merged(allYear(), {{"ID", qlonglong(dup1)}, {"MIX ID", 1}, {"MIX NAME", "Benzene"}}));
    add(c, QStringLiteral("mixtures"), merged(allYear(), {{"ID", qlonglong(dup2)}, {"MIX ID", 1}, {"MIX NAME", "Toluene"}}));

    // Fittings (stored out of FIT ID order on purpose).
    add(c, QStringLiteral("fittings"), {{"ID", qlonglong(ifr)}, {"FIT ID", 2}, {"FIT_TYPE", "Column Well"},
                                        {"COVR_TYPE", QVariant()}, {"QUANTITY", 4.0}, {"K_FA", 47.0}, {"K_FB", 0.0}, {"K_M", 0.0}});
    add(c, QStringLiteral("fittings"), {{"ID", qlonglong(ifr)}, {"FIT ID", 1}, {"FIT_TYPE", "Access Hatch"},
                                        {"COVR_TYPE", "Bolted Cover, Gasketed"}, {"QUANTITY", 1.0}, {"K_FA", 1.6}, {"K_FB", 0.0}, {"K_M", 0.0}});
    add(c, QStringLiteral("fittings"), {{"ID", qlonglong(efr)}, {"FIT ID", 1}, {"FIT_TYPE", "Gauge-Float Well"},
                                        {"COVR_TYPE", "Unbolted Cover, Ungasketed"}, {"QUANTITY", 1.5}, {"K_FA", 2.3},
                                        {"K_FB", 5.9}, {"K_M", 1.2}});
    add(c, QStringLiteral("fittings"), {{"ID", qlonglong(dom)}, {"FIT ID", 1}, {"FIT_TYPE", "Vacuum Breaker"},
                                        {"COVR_TYPE", "Weighted Mech. Actuation, Gask."}, {"QUANTITY", 2.0}, {"K_FA", 6.2},
                                        {"K_FB", 1.2}, {"K_M", 0.94}});

    // Emission rows as the run leaves them.
    addEmission(vfr, 1, true, kOddMixture, QStringLiteral("Annual"), {{"RF_TYPE", "Cone"}, {"S_LOSS", 1234.5}, {"W_LOSS", 2345.678}});
    addEmission(vfr, 1, false, QStringLiteral("Benzene"), QStringLiteral("Annual"), {{"S_LOSS", 1000.0}, {"W_LOSS", 2000.004}});
    addEmission(vfr, 1, false, kOddChemical, QStringLiteral("Annual"), {{"S_LOSS", 234.5}, {"W_LOSS", 345.674}});
    for (int m : {5, 6, 7})
        addEmission(hor, 1, true, QStringLiteral("Gasoline (RVP 10)"), kMonths[m], {{"UNDER", db::yesNo(true)}, {"S_LOSS", 0.0}, {"W_LOSS", 10.0 + m}});
    addEmission(ifr, 1, true, QStringLiteral("Crude oil (RVP 5)"), QStringLiteral("Annual"),
                {{"RIM_LOSS", 100.0}, {"WD_LOSS", 20.0}, {"DECKF_LOSS", 300.0}, {"DECKS_LOSS", 4.004}});
    addEmission(ifr, 1, false, QStringLiteral("Benzene"), QStringLiteral("Annual"),
                {{"RIM_LOSS", 10.0}, {"WD_LOSS", 2.0}, {"DECKF_LOSS", 30.0}, {"DECKS_LOSS", 0.4}});
    addEmission(efr, 1, true, QStringLiteral("Toluene"), QStringLiteral("Annual"),
                {{"RIM_LOSS", 12345.678}, {"WD_LOSS", 1.0}, {"DECKF_LOSS", 2.0}, {"DECKS_LOSS", 0.0}, {"M_V", 10.0}});
    for (int m : {0, 1, 2})
        addEmission(dom, 1, true, QStringLiteral("Benzene"), kMonths[m], {{"RIM_LOSS", 1.0 + m}, {"WD_LOSS", 1.0}, {"DECKF_LOSS", 1.0}, {"DECKS_LOSS", 0.0}});
    for (int m : {2, 3})
        addEmission(dom, 2, true, QStringLiteral("Toluene"), kMonths[m], {{"RIM_LOSS", 5.0 + m}, {"WD_LOSS", 2.0}, {"DECKF_LOSS", 2.0}, {"DECKS_LOSS", 0.0}});
    addEmission(dup1, 1, true, QStringLiteral("Benzene"), QStringLiteral("Annual"), {{"S_LOSS", 1.0}, {"W_LOSS", 2.0}});
    addEmission(dup2, 1, true, QStringLiteral("Toluene"), QStringLiteral("Annual"), {{"S_LOSS", 30.0}, {"W_LOSS", 40.0}});
    trans.commit();
}

Fixture::~Fixture()
{
    report::setReportFolder(QString());
    m_engine->closeAll();
}

QVariant Fixture::add(db::Database &db, const QString &table, const QVariantMap &values)
{
    auto rs = db.openTable(table);
    rs->addNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
    rs->setBookmark(rs->lastModified());
    return rs->value(0);
}

void Fixture::addEmission(long id, long mixId, bool primary, const QString &name, const QString &month,
                          const QVariantMap &overrides)
{
    auto rs = m_client->openTable(QStringLiteral("emission"));
    const auto fields = m_client->fields(QStringLiteral("emission"));
    // The tank's copies.
    auto tank = m_client->openTable(QStringLiteral("tank"));
    tank->setIndex(QStringLiteral("ID"));
    tank->seek(QStringLiteral("="), {qlonglong(id)});
    ++m_rowSeed;
    rs->addNew();
    int i = 0;
    for (const db::FieldInfo &f : fields) {
        ++i;
        if (f.type == db::FieldType::Double)
            rs->setValue(f.name, 1.25 * i + 0.5 * m_rowSeed);
    }
    for (const char *copy : {"USER ID", "TANK_TYPE", "CITY", "STATE", "COMPANY"})
        rs->setValue(QString::fromLatin1(copy), tank->value(QString::fromLatin1(copy)));
    rs->setValue(QStringLiteral("ID"), qlonglong(id));
    rs->setValue(QStringLiteral("MIX ID"), qlonglong(mixId));
    rs->setValue(QStringLiteral("PRIMARY"), db::yesNo(primary));
    rs->setValue(QStringLiteral("NAME"), name);
    rs->setValue(QStringLiteral("MONTH"), month);
    rs->setValue(QStringLiteral("ALS_TEMP"), 519.67 + m_rowSeed); // 60 deg F and up
    for (const char *flag : {"UNDER", "HEATED", "SELF_SUP"})
        rs->setValue(QString::fromLatin1(flag), db::yesNo(false));
    for (const char *loss : {"S_LOSS", "W_LOSS", "RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"})
        rs->setValue(QString::fromLatin1(loss), QVariant());
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
}

void Fixture::useAsReportFolder()
{
    for (const char *xsl : {"summarydisplay.xsl", "briefdisplay.xsl"}) {
        const QString target = QDir(folder()).filePath(QString::fromLatin1(xsl));
        QFile::remove(target);
        QFile::copy(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/") + QString::fromLatin1(xsl)), target);
    }
    report::setReportFolder(folder());
}

} // namespace reporttest
