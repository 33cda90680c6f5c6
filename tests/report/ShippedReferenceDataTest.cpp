// The reference database of the built program folder is enough to compute with: a new user's
// tanks of every type, naming only shipped stations, seals, deck seams and liquids with typical
// fittings, run through annual and monthly reports without an error row.
#include "emission/common/CalcContext.h"
#include "emission/floatroof/TypicalFittings.h"
#include "emission/properties/CalcProp.h"
#include "emission/properties/VaporPressure.h"
#include "platform/db/Schema.h"
#include "report/ReportRequest.h"
#include "report/RunReport.h"
#include "tankform/rules/Components.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace report;

namespace {

const char *const kMonthSuffix[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char *const kMonths[] = {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                               "October", "November", "December"};

// A writable copy of the program folder's reference database: tests never change the program folder.
db::Database *openShippedTankData(db::Engine &engine, const QTemporaryDir &dir)
{
    const QString copy = dir.filePath(QStringLiteral("tankdata.mdb"));
    if (!QFile::copy(QDir(oxtest::programDir()).filePath(QStringLiteral("tankdata.mdb")), copy))
        return nullptr;
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return engine.open(copy);
}

QVariant addRow(db::Database &database, const QString &table, const QVariantMap &values)
{
    auto rs = database.openTable(table);
    rs->addNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
    rs->setBookmark(rs->lastModified());
    return rs->value(0);
}

template <typename F>
void forEachRow(db::Database &database, const QString &table, F f)
{
    auto rs = database.openTable(table);
    if (rs->recordCount() == 0)
        return;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        f(*rs);
}

QStringList errorRows(db::Database &client)
{
    QStringList out;
    forEachRow(client, QStringLiteral("error"), [&](db::Recordset &rs) {
        out << db::nzText(rs.value(1)) + QStringLiteral(": ") + db::nzText(rs.value(2));
    });
    return out;
}

struct NewTank {
    const char *userId, *type, *liquid, *category;
    QVariantMap fields;
};

class ShippedReferenceData : public ::testing::Test {
protected:
    void SetUp() override
    {
        tankData = openShippedTankData(engine, dir);
        ASSERT_NE(tankData, nullptr) << "no tankdata.mdb in " << oxtest::programDir().toStdString();
        client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
    }
    void TearDown() override
    {
        setReportFolder(QString());
        engine.closeAll();
    }

    // Tanks as the tank form would store them: one liquid stored all year.
    static QVariantMap commonFields()
    {
        return {{"COMPANY", "First Day Storage"}, {"CITY", "Birmingham"}, {"STATE", "AL"}, {"MET CTYST", kStation},
                {"SHL COLSHD", "White/White"}, {"PT_COND", "Good"}, {"RF_COLSHD", "White/White"}, {"RF_COND", "Good"},
                {"HEATED", db::yesNo(false)}, {"UNDER", db::yesNo(false)}, {"SELF_SUP", db::yesNo(true)}};
    }

    // One tank with its mixture. A "Typical" floating roof gets its set as the tank form's choice
    // builds it from the shipped fitting table; the mixture carries its computed properties, as
    // the form's save leaves it (after `beforeSave`, which may change the mixture's rows).
    long addTank(const NewTank &t, const QString &specOption = QStringLiteral("None"),
                 const std::function<void(long)> &beforeSave = {})
    {
        QVariantMap row = commonFields();
        row.insert(t.fields);
        row.insert({{"USER ID", t.userId}, {"DESC", t.liquid}, {"TANK_TYPE", t.type}});
        const long id = db::toLong(addRow(*client, QStringLiteral("tank"), row));
        keys.push_back(id);
        ids << QString::fromLatin1(t.userId);

        const double qnet = row.value(QStringLiteral("Q_NET")).toDouble();
        const bool single = specOption == QLatin1String("None");
        QVariantMap mix = {{"ID", qlonglong(id)}, {"MIX ID", 1}, {"MIX NAME", t.liquid}, {"C_CATEGORY", t.category},
                           {"COMPONENT", single ? "Single" : "Multiple"}, {"SPEC_OPT", specOption}};
        for (int m = 0; m < 12; ++m) {
            mix[QLatin1String(kMonths[m])] = db::yesNo(true);
            mix[QLatin1String(kMonthSuffix[m]) + QStringLiteral("_THRU")] = qnet / 12.0;
        }
        addRow(*client, QStringLiteral("mixtures"), mix);

        const QString type = QString::fromLatin1(t.type);
        const double D = row.value(QStringLiteral("DIAMETER")).toDouble();
        if (row.value(QStringLiteral("FITTING")).toString() == QLatin1String("Typical")) {
            if (type == QLatin1String("Internal Floating Roof Tank"))
                emission::TypicalFitIFRT(*client, *tankData, id, row.value(QStringLiteral("DECK_TYPE")).toString(), false, D);
            else
                emission::TypicalFitEFRT(*client, *tankData, id, row.value(QStringLiteral("RF_TYPE")).toString(),
                                         row.value(QStringLiteral("RIM_PRIM")).toString(), D);
        }
        if (beforeSave)
            beforeSave(id);
        emission::CalcProp(*client, *tankData, id);
        return id;
    }

    // One tank of each type.
    void addTanks()
    {
        const NewTank tanks[] = {
            {"VFR-1", "Vertical Fixed Roof Tank", "Toluene", "Organic Liquids",
             {{"DIAMETER", 30.0}, {"HEIGHT S", 40.0}, {"HEIGHT ML", 36.0}, {"HEIGHT AL", 18.0}, {"VOLUME", 190356.0},
              {"TURNOVER", 10.0}, {"Q_NET", 1903560.0}, {"RF_TYPE", "Cone"}, {"RF_HEIGHT", 0.9375}, {"C_SLOPE", 0.0625},
              {"VENT_P", 0.03}, {"VENT_V", -0.03}}},
            {"HOR-1", "Horizontal Tank", "Motor gasoline RVP 7", "Petroleum Distillates",
             {{"DIAMETER", 8.0}, {"HEIGHT S", 20.0}, {"VOLUME", 7520.0}, {"TURNOVER", 12.0}, {"Q_NET", 90240.0},
              {"VENT_P", 0.03}, {"VENT_V", -0.03}}},
            {"IFR-1", "Internal Floating Roof Tank", "Jet naphtha (JP-4)", "Petroleum Distillates",
             {{"DIAMETER", 50.0}, {"VOLUME", 500000.0}, {"TURNOVER", 8.0}, {"Q_NET", 4000000.0},
              {"SELF_SUP", db::yesNo(false)}, {"COL_NO", 0.0}, {"COL_DIAM", 0.0}, {"SHL_COND", "Light Rust"},
              {"TANK_CONSTRUCT", "Welded"}, {"RIM_PRIM", "Vapor-mounted"}, {"RIM_SEC", "Weather shield"},
              {"DECK_TYPE", "Bolted"}, {"DECK_CONSTRUCT", "Sheet"}, {"DECK_SEAM", "Sheet: 5 ft Wide"}, {"SD", 0.2},
              {"DECK_SEAM_LENGTH", 392.7}, {"FITTING", "Typical"}}},
            {"EFR-1", "External Floating Roof Tank", "Midcontinent crude oil (RVP 5)", "Crude Oils", externalRoof("Riveted", "Mechanical Shoe", "Shoe-mounted", "Pontoon")},
            {"DEFR-1", "Domed External Floating Roof Tank", "Motor gasoline RVP 13", "Petroleum Distillates",
             externalRoof("Welded", "Liquid-mounted", "Rim-mounted", "Double Deck")},
        };
        for (const NewTank &t : tanks)
            addTank(t);
    }

    // An external or domed external roof of 100 ft with typical fittings.
    static QVariantMap externalRoof(const char *construction, const char *primary, const char *secondary, const char *roof)
    {
        return {{"DIAMETER", 100.0}, {"VOLUME", 2000000.0}, {"TURNOVER", 6.0}, {"Q_NET", 12000000.0},
                {"SHL_COND", "Light Rust"}, {"RF_TYPE", roof}, {"FITTING", "Typical"}, {"TANK_CONSTRUCT", construction},
                {"RIM_PRIM", primary}, {"RIM_SEC", secondary}};
    }

    void run(const QString &period)
    {
        ReportRequest request(QStringLiteral("Brief"), period);
        request.months.fill(true);
        request.setTanks(ids, keys);
        setReportFolder(dir.path());
        outputs.clear();
        const RunResult result = RunReport(request, ReportEnv{client, tankData, nullptr});
        if (!result.printWhat.isEmpty())
            outputs << result.printWhat;
    }

    // The mixture-level rows of one tank: losses of each row, by field.
    std::vector<QVariantMap> primaryRows(long key)
    {
        std::vector<QVariantMap> out;
        auto rs = client->openDynaset(QStringLiteral("SELECT * FROM emission WHERE ID = ? AND [PRIMARY] <> 0"), {qlonglong(key)});
        if (rs->bof() && rs->eof())
            return out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QVariantMap row;
            for (const char *f : {"MONTH", "TANK_TYPE", "S_LOSS", "W_LOSS", "RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"})
                row[QLatin1String(f)] = rs->value(QLatin1String(f));
            out.push_back(row);
        }
        return out;
    }

    static inline const QString kStation = QStringLiteral("BIRMINGHAM AP, AL");
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    std::vector<long> keys;
    QStringList ids, outputs;
    oxtest::ReportRecorder rec;
};

} // namespace

TEST_F(ShippedReferenceData, EveryTankTypeComputesAnnuallyAndMonthlyWithEveryLossTerm)
{
    addTanks();
    // The loss terms each type has.
    const std::map<QString, QStringList> terms = {
        {QStringLiteral("Vertical Fixed Roof Tank"), {"S_LOSS", "W_LOSS"}},
        {QStringLiteral("Horizontal Tank"), {"S_LOSS", "W_LOSS"}},
        {QStringLiteral("Internal Floating Roof Tank"), {"RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"}},
        {QStringLiteral("External Floating Roof Tank"), {"RIM_LOSS", "WD_LOSS", "DECKF_LOSS"}},
        {QStringLiteral("Domed External Floating Roof Tank"), {"RIM_LOSS", "WD_LOSS", "DECKF_LOSS"}},
    };
    for (const auto &[period, rowsPerTank] : {std::pair{QStringLiteral("Annual"), 1}, std::pair{QStringLiteral("Monthly"), 12}}) {
        SCOPED_TRACE(period.toStdString());
        run(period);
        EXPECT_EQ(outputs, QStringList{QStringLiteral("Report")});
        const QStringList errors = errorRows(*client);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        for (const auto &e : rec.errors)
            ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(ids[int(i)].toStdString());
            const auto rows = primaryRows(keys[i]);
            ASSERT_EQ(int(rows.size()), rowsPerTank);
            for (const QVariantMap &row : rows) {
                const QString type = row.value(QStringLiteral("TANK_TYPE")).toString();
                ASSERT_TRUE(terms.count(type)) << type.toStdString();
                for (const QString &term : terms.at(type))
                    EXPECT_GT(db::toDouble(row.value(term)), 0.0) << term.toStdString() << " "
                                                                  << row.value(QStringLiteral("MONTH")).toString().toStdString();
            }
        }
    }
}

TEST_F(ShippedReferenceData, EveryStationHoldsEveryFieldACalculationReads)
{
    QStringList fields = {QStringLiteral("A_TEMP_DAA"), QStringLiteral("ATMOS_PRS")};
    for (const char *prefix : {"TAX_", "TAN_", "INSOL_", "WIND_"}) {
        for (const char *m : kMonthSuffix)
            fields << QLatin1String(prefix) + QLatin1String(m);
        fields << QLatin1String(prefix) + QStringLiteral("ANN");
    }
    int stations = 0;
    forEachRow(*tankData, QStringLiteral("met"), [&](db::Recordset &rs) {
        ++stations;
        const QString key = db::nzText(rs.value(QStringLiteral("CTYST")));
        EXPECT_EQ(key, db::nzText(rs.value(QStringLiteral("CITY"))) + QStringLiteral(", ")
                           + db::nzText(rs.value(QStringLiteral("STATE"))));
        for (const QString &f : fields)
            EXPECT_FALSE(db::isNull(rs.value(f))) << key.toStdString() << " " << f.toStdString();
        EXPECT_GT(db::toDouble(rs.value(QStringLiteral("ATMOS_PRS"))), 10.0) << key.toStdString();
        for (const char *m : kMonthSuffix) // 0 is a value: Barrow's December
            EXPECT_GE(db::toDouble(rs.value(QStringLiteral("INSOL_") + QLatin1String(m))), 0.0) << key.toStdString();
        EXPECT_GT(db::toDouble(rs.value(QStringLiteral("INSOL_ANN"))), 0.0) << key.toStdString();
    });
    EXPECT_GT(stations, 200);
}

// Every seal pair the tank form's choosers offer (by roof kind and construction) is found by the
// rim-seal loss calculation, every primary seal has a "None" row (the validation's default), and
// the seal the external typical set asks for is there.
TEST_F(ShippedReferenceData, EverySealTheChoosersOfferHasItsFactors)
{
    struct Seal { QString prim, sec; bool welded, riveted, eflt, iflt; };
    std::vector<Seal> seals;
    forEachRow(*tankData, QStringLiteral("rimseal"), [&](db::Recordset &rs) {
        seals.push_back({db::nzText(rs.value(QStringLiteral("PRIM_SEAL"))), db::nzText(rs.value(QStringLiteral("SECND_SEAL"))),
                         db::toLong(rs.value(QStringLiteral("WELDED"))) != 0, db::toLong(rs.value(QStringLiteral("RIVETED"))) != 0,
                         db::toLong(rs.value(QStringLiteral("EFLT"))) != 0, db::toLong(rs.value(QStringLiteral("IFLT"))) != 0});
    });
    ASSERT_FALSE(seals.empty());
    auto rim = tankData->openTable(QStringLiteral("rimseal"));
    rim->setIndex(QStringLiteral("rimid"));
    auto lookUp = [&](const Seal &s, bool welded) {
        rim->seek(QStringLiteral("="), {s.prim, s.sec, db::yesNo(welded), db::yesNo(!welded)});
        return !rim->noMatch() && !db::isNull(rim->value(QStringLiteral("K_RA")))
            && !db::isNull(rim->value(QStringLiteral("K_RB"))) && !db::isNull(rim->value(QStringLiteral("N_FACTOR")));
    };
    bool shoe = false;
    for (const Seal &s : seals) {
        SCOPED_TRACE((s.prim + QStringLiteral(" / ") + s.sec).toStdString());
        // External and domed choosers: by the construction flags; the calculation looks the
        // construction up as chosen. Internal choosers: IFLT; the calculation looks up welded.
        if (s.eflt && s.welded) {
            EXPECT_TRUE(lookUp(s, true));
        }
        if (s.eflt && s.riveted) {
            EXPECT_TRUE(lookUp(s, false));
        }
        if (s.iflt) {
            EXPECT_TRUE(lookUp(s, true));
        }
        EXPECT_TRUE(s.eflt || s.iflt) << "offered by no chooser";
        const Seal none{s.prim, QStringLiteral("None"), s.welded, s.riveted, s.eflt, s.iflt};
        EXPECT_TRUE(lookUp(none, s.welded)) << "no \"None\" secondary seal";
        shoe = shoe || s.prim == QLatin1String("Mechanical Shoe");
    }
    EXPECT_TRUE(shoe);
}

// The typical sets select fitting rows with their factors, for every roof the form can describe,
// and the internal set holds the column well whose count follows the number of columns.
TEST_F(ShippedReferenceData, TypicalSetsOfEveryRoofHaveFactoredRows)
{
    struct Config { bool internal; QString a, b; bool selfSup; } const configs[] = {
        {true, QStringLiteral("Bolted"), {}, false}, {true, QStringLiteral("Bolted"), {}, true},
        {true, QStringLiteral("Welded"), {}, false}, {true, QStringLiteral("Welded"), {}, true},
        {false, QStringLiteral("Pontoon"), QStringLiteral("Mechanical Shoe"), false},
        {false, QStringLiteral("Pontoon"), QStringLiteral("Liquid-mounted"), false},
        {false, QStringLiteral("Double Deck"), QStringLiteral("Mechanical Shoe"), false},
        {false, QStringLiteral("Double Deck"), QStringLiteral("Vapor-mounted"), false},
    };
    long id = 0;
    for (const Config &c : configs) {
        SCOPED_TRACE((c.a + QLatin1Char(' ') + c.b + (c.selfSup ? QStringLiteral(" self-supporting") : QString())).toStdString());
        ++id;
        if (c.internal) {
            EXPECT_TRUE(emission::HasTypicalSetIFRT(*tankData, c.a, c.selfSup, 100));
            emission::TypicalFitIFRT(*client, *tankData, id, c.a, c.selfSup, 100);
        } else {
            EXPECT_TRUE(emission::HasTypicalSetEFRT(*tankData, c.a, c.b, 100));
            emission::TypicalFitEFRT(*client, *tankData, id, c.a, c.b, 100);
        }
        int rows = 0;
        bool columnWell = false;
        auto rs = client->openDynaset(QStringLiteral("SELECT * FROM fittings WHERE ID = ?"), {qlonglong(id)});
        if (!(rs->bof() && rs->eof())) {
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                ++rows;
                const QString type = db::nzText(rs->value(QStringLiteral("FIT_TYPE")));
                for (const char *f : {"K_FA", "K_FB", "K_M", "QUANTITY"})
                    EXPECT_FALSE(db::isNull(rs->value(QLatin1String(f)))) << type.toStdString() << " " << f;
                EXPECT_GT(db::toDouble(rs->value(QStringLiteral("QUANTITY"))), 0.0) << type.toStdString();
                columnWell = columnWell || type.startsWith(QLatin1String("Column Well"));
            }
        }
        EXPECT_GT(rows, 0);
        EXPECT_EQ(columnWell, c.internal && !c.selfSup);
    }
    EXPECT_TRUE(rec.errors.empty());
}

// The deck seam lists of the form ("*Sheet*" and "*Panel*" names) offer seams whose loss factor
// the calculation reads.
TEST_F(ShippedReferenceData, EveryDeckSeamHasItsLossFactor)
{
    int sheet = 0, panel = 0;
    forEachRow(*tankData, QStringLiteral("deckseam"), [&](db::Recordset &rs) {
        const QString name = db::nzText(rs.value(QStringLiteral("Name")));
        sheet += name.contains(QLatin1String("Sheet"));
        panel += name.contains(QLatin1String("Panel"));
        EXPECT_DOUBLE_EQ(db::toDouble(rs.value(QStringLiteral("KD"))), 0.14) << name.toStdString();
        EXPECT_GT(db::toDouble(rs.value(QStringLiteral("SD"))), 0.0) << name.toStdString();
    });
    EXPECT_GT(sheet, 0);
    EXPECT_GT(panel, 0);
}

// Each petroleum liquid's vapour pressure at 60 F, computed by the program from the data it
// ships, agrees with the tabulated value to the table's rounding (half a unit of its last digit).
// One exception: the RVP 13 gasoline gives 6.947 psia against the table's 7.0 (its own constants
// A, B give 6.949 too); the table seems to take 60 F as 520 R there, which gives 6.990. It is held
// to one unit of the last digit.
TEST_F(ShippedReferenceData, PetroleumLiquidsVapourPressureAt60FMatchesTheTable)
{
    struct Liquid { const char *name, *category; double table, halfUnit; } const liquids[] = {
        {"Motor gasoline RVP 13", "Petroleum Distillates", 7.0, 0.1},
        {"Motor gasoline RVP 10", "Petroleum Distillates", 5.2, 0.05},
        {"Motor gasoline RVP 7", "Petroleum Distillates", 3.5, 0.05},
        {"Jet naphtha (JP-4)", "Petroleum Distillates", 1.3, 0.05},
        {"Jet kerosene", "Petroleum Distillates", 0.008, 0.0005},
        {"Distillate fuel oil No. 2", "Petroleum Distillates", 0.006, 0.0005},
        {"Residual oil No. 6", "Petroleum Distillates", 0.002, 0.0005},
        {"Vacuum residual oil", "Petroleum Distillates", 0.00004, 0.000005},
    };
    const double t60 = 60.0 + 459.67;
    auto chem = tankData->openTable(QStringLiteral("chemical"));
    chem->setIndex(QStringLiteral("chemname"));
    for (const Liquid &l : liquids) {
        SCOPED_TRACE(l.name);
        chem->seek(QStringLiteral("="), {QString::fromLatin1(l.name)});
        ASSERT_FALSE(chem->noMatch());
        EXPECT_EQ(db::nzText(chem->value(QStringLiteral("CATEGORY"))), QLatin1String(l.category));
        EXPECT_NEAR(emission::PVA(*tankData, QString::fromLatin1(l.name), t60), l.table, l.halfUnit);
    }
    // Crude oil: no tabulated 60 F value; its Reid correlation gives 2.8965 psia at 520 R for RVP 5.
    chem->seek(QStringLiteral("="), {QStringLiteral("Midcontinent crude oil (RVP 5)")});
    ASSERT_FALSE(chem->noMatch());
    EXPECT_EQ(db::nzText(chem->value(QStringLiteral("CATEGORY"))), QStringLiteral("Crude Oils"));
    EXPECT_NEAR(emission::PVA(*tankData, QStringLiteral("Midcontinent crude oil (RVP 5)"), 520.0), 2.8965, 0.00005);
    EXPECT_TRUE(rec.errors.empty());
}

// The typical set of an external and of a domed external roof (pontoon, 100 ft) holds the
// regulation's typical constructions with the typical numbers of the count tables: 17 legs in the
// pontoon area and 16 in the centre area, one vacuum breaker, one rim vent, one of each well and
// hatch. A "Typical" tank's deck-fitting loss is that of the same tank with those fittings typed
// in detail.
TEST_F(ShippedReferenceData, ExternalRoofTypicalSetsHoldLegsBreakerAndRimVentAndLoseAsTheSameFittingsTyped)
{
    struct Fitting { const char *type, *cover; long quantity; };
    const Fitting expected[] = {
        {"Access Hatch", "Bolted cover, gasketed", 1},
        {"Unslotted Guide-Pole Well", "Ungasketed sliding cover", 1},
        {"Gauge-Float Well (Automatic Gauge)", "Unbolted cover, ungasketed", 1},
        {"Gauge-Hatch/Sample Port", "Weighted mechanical actuation, gasketed", 1},
        {"Vacuum Breaker", "Weighted mechanical actuation, gasketed", 1},
        {"Roof Leg (EFR Type)", "Adjustable, Pontoon Area, Ungasketed", 17},
        {"Roof Leg (EFR Type)", "Adjustable, Center Area or Double Deck, Ungasketed", 16},
        {"Rim Vent (6-in. Diam.)", "Weighted mechanical actuation, gasketed", 1},
    };
    std::map<QString, long> expectedSet;
    for (const Fitting &f : expected)
        expectedSet[QLatin1String(f.type) + QLatin1Char('|') + QLatin1String(f.cover)] = f.quantity;

    // The same rows as the fittings editor stores them: the factors of the picked reference row.
    auto typeFittings = [&](long id) {
        auto reference = tankData->openTable(QStringLiteral("fitting"));
        reference->setIndex(QStringLiteral("TYPE"));
        long fitId = 0;
        for (const Fitting &f : expected) {
            reference->seek(QStringLiteral("="), {QString::fromLatin1(f.type), QString::fromLatin1(f.cover)});
            ASSERT_FALSE(reference->noMatch()) << f.type << " " << f.cover;
            addRow(*client, QStringLiteral("fittings"),
                   {{"ID", qlonglong(id)}, {"FIT ID", qlonglong(++fitId)}, {"FIT_TYPE", f.type}, {"COVR_TYPE", f.cover},
                    {"QUANTITY", double(f.quantity)}, {"K_FA", reference->value(QStringLiteral("K_FA"))},
                    {"K_FB", reference->value(QStringLiteral("K_FB"))}, {"K_M", reference->value(QStringLiteral("K_M"))}});
        }
    };
    struct Pair { long typical, detail; const char *what; };
    std::vector<Pair> pairs;
    struct Roof { const char *type, *typicalId, *detailId; } const roofs[] = {
        {"External Floating Roof Tank", "EFR-T", "EFR-D"},
        {"Domed External Floating Roof Tank", "DEFR-T", "DEFR-D"},
    };
    for (const Roof &r : roofs) {
        QVariantMap fields = externalRoof("Welded", "Mechanical Shoe", "Rim-mounted", "Pontoon");
        const long typical = addTank({r.typicalId, r.type, "Motor gasoline RVP 10", "Petroleum Distillates", fields});
        fields[QStringLiteral("FITTING")] = QStringLiteral("Detail");
        const long detail = addTank({r.detailId, r.type, "Motor gasoline RVP 10", "Petroleum Distillates", fields},
                                    QStringLiteral("None"), typeFittings);
        pairs.push_back({typical, detail, r.type});
    }

    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.what);
        std::map<QString, long> set;
        auto rs = client->openDynaset(QStringLiteral("SELECT * FROM fittings WHERE ID = ?"), {qlonglong(p.typical)});
        for (; !rs->eof(); rs->moveNext())
            set[db::nzText(rs->value(QStringLiteral("FIT_TYPE"))) + QLatin1Char('|') + db::nzText(rs->value(QStringLiteral("COVR_TYPE")))] =
                db::toLong(rs->value(QStringLiteral("QUANTITY")));
        EXPECT_EQ(set, expectedSet);
    }

    run(QStringLiteral("Annual"));
    EXPECT_TRUE(errorRows(*client).isEmpty()) << errorRows(*client).join(QLatin1Char('\n')).toStdString();
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.what);
        const auto typical = primaryRows(p.typical);
        const auto detail = primaryRows(p.detail);
        ASSERT_EQ(typical.size(), 1u);
        ASSERT_EQ(detail.size(), 1u);
        const double loss = db::toDouble(typical[0].value(QStringLiteral("DECKF_LOSS")));
        EXPECT_GT(loss, 0.0);
        EXPECT_DOUBLE_EQ(loss, db::toDouble(detail[0].value(QStringLiteral("DECKF_LOSS"))));
    }
    EXPECT_TRUE(rec.errors.empty());
}

// A gasoline tank whose mixture takes the shipped gasoline storage-tank vapour profile (as the
// component editor's profile copy does) reports a row for each HAP the profile names, each with
// the profile's share of the vapour, and the unidentified remainder; together they are the tank's
// total loss.
TEST_F(ShippedReferenceData, GasolineVapourProfileSplitsTheLossIntoHapRowsAndTheRemainder)
{
    const QString profile = QStringLiteral("Gasoline storage tank vapor (EPA SPECIATE 2490)");
    ASSERT_TRUE(tankform::rules::profileNames(*tankData, QStringLiteral("Vapor")).contains(profile));
    const long id = addTank({"GAS-1", "Vertical Fixed Roof Tank", "Motor gasoline RVP 10", "Petroleum Distillates",
                             {{"DIAMETER", 30.0}, {"HEIGHT S", 40.0}, {"HEIGHT ML", 36.0}, {"HEIGHT AL", 18.0},
                              {"VOLUME", 190356.0}, {"TURNOVER", 10.0}, {"Q_NET", 1903560.0}, {"RF_TYPE", "Cone"},
                              {"RF_HEIGHT", 0.9375}, {"C_SLOPE", 0.0625}, {"VENT_P", 0.03}, {"VENT_V", -0.03}}},
                            QStringLiteral("Vapor Weight Speciation"), [&](long tank) {
                                ASSERT_TRUE(tankform::rules::copyProfile(*client, *tankData, tank, 1, profile));
                            });
    run(QStringLiteral("Annual"));
    EXPECT_TRUE(errorRows(*client).isEmpty()) << errorRows(*client).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rec.errors.empty());

    auto total = [](db::Recordset &rs) {
        return db::nzDouble(rs.value(QStringLiteral("S_LOSS"))) + db::nzDouble(rs.value(QStringLiteral("W_LOSS")));
    };
    double mixture = 0, components = 0;
    std::map<QString, double> share;
    auto rs = client->openDynaset(QStringLiteral("SELECT * FROM emission WHERE ID = ? AND [MONTH] = 'Annual'"), {qlonglong(id)});
    for (; !rs->eof(); rs->moveNext()) {
        if (db::toLong(rs->value(QStringLiteral("PRIMARY"))) != 0) {
            mixture = total(*rs);
        } else {
            components += total(*rs);
            share[db::nzText(rs->value(QStringLiteral("NAME")))] = total(*rs);
        }
    }
    ASSERT_GT(mixture, 0.0);
    // SPECIATE 2490, weight percent of the vapour.
    for (const auto &[name, percent] : {std::pair{"Benzene", 1.41}, std::pair{"Toluene", 1.25}, std::pair{"Hexane (-n)", 3.75}}) {
        ASSERT_TRUE(share.count(QLatin1String(name))) << name;
        EXPECT_NEAR(share[QLatin1String(name)] / mixture, percent / 100.0, 1e-12) << name;
    }
    ASSERT_TRUE(share.count(QStringLiteral("Unidentified Components")));
    EXPECT_EQ(share.size(), 8u); // seven components of the profile and the remainder
    EXPECT_NEAR(components, mixture, mixture * 1e-12);
}

// Every shipped profile names chemicals of the shipped table under their own CAS numbers (the
// component editor looks them up by name), and its vapour percents leave a remainder of 0 or more.
TEST_F(ShippedReferenceData, EveryProfileComponentIsAShippedChemical)
{
    auto chemical = tankData->openTable(QStringLiteral("chemical"));
    chemical->setIndex(QStringLiteral("chemname"));
    std::map<long, double> sums;
    int rows = 0;
    forEachRow(*tankData, QStringLiteral("profile components"), [&](db::Recordset &rs) {
        ++rows;
        const QString name = db::nzText(rs.value(QStringLiteral("Name")));
        chemical->seek(QStringLiteral("="), {name});
        ASSERT_FALSE(chemical->noMatch()) << name.toStdString();
        EXPECT_EQ(db::nzText(chemical->value(QStringLiteral("CAS"))), db::nzText(rs.value(QStringLiteral("CAS"))));
        EXPECT_DOUBLE_EQ(db::toDouble(chemical->value(QStringLiteral("VP_MOLWT"))), db::toDouble(rs.value(QStringLiteral("VP_MOLWT"))));
        sums[db::toLong(rs.value(QStringLiteral("spec id")))] += db::toDouble(rs.value(QStringLiteral("VP_FRACT")));
    });
    EXPECT_GT(rows, 0);
    int profiles = 0;
    forEachRow(*tankData, QStringLiteral("profile names"), [&](db::Recordset &rs) {
        ++profiles;
        const long specId = db::toLong(rs.value(QStringLiteral("Spec ID")));
        SCOPED_TRACE(db::nzText(rs.value(QStringLiteral("Profile Name"))).toStdString());
        EXPECT_EQ(db::nzText(rs.value(QStringLiteral("Type"))), QStringLiteral("Vapor"));
        EXPECT_EQ(db::toLong(rs.value(QStringLiteral("User"))), 0);
        ASSERT_TRUE(sums.count(specId));
        EXPECT_GT(sums[specId], 0.0);
        EXPECT_LE(sums[specId], 100.0);
    });
    EXPECT_EQ(profiles, int(sums.size()));
}

// The chemicals are found under the names of the method chapter's table; the CAS look-up finds
// the same rows.
TEST_F(ShippedReferenceData, ChemicalsAreFoundByTheirCommonNamesAndByCas)
{
    auto byName = tankData->openTable(QStringLiteral("chemical"));
    byName->setIndex(QStringLiteral("chemname"));
    auto byCas = tankData->openTable(QStringLiteral("chemical"));
    byCas->setIndex(QStringLiteral("zCAS"));
    const std::pair<const char *, const char *> chemicals[] = {
        {"Acetone", "67-64-1"}, {"Methyl ethyl ketone", "78-93-3"}, {"Ethyl acetate", "141-78-6"},
        {"Xylene (-o)", "95-47-6"}, {"Carbon tetrachloride", "56-23-5"}, {"Benzene", "71-43-2"},
    };
    for (const auto &[name, cas] : chemicals) {
        SCOPED_TRACE(name);
        byName->seek(QStringLiteral("="), {QString::fromLatin1(name)});
        ASSERT_FALSE(byName->noMatch());
        EXPECT_EQ(db::nzText(byName->value(QStringLiteral("CAS"))), QLatin1String(cas));
        byCas->seek(QStringLiteral("="), {QString::fromLatin1(cas)});
        ASSERT_FALSE(byCas->noMatch());
        EXPECT_EQ(db::nzText(byCas->value(QStringLiteral("NAME"))), QLatin1String(name));
    }
}
