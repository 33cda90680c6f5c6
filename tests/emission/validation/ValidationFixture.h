#pragma once
// A small client and tank reference database built for each test: one station, one rim seal,
// two chemicals with constant vapour pressures, and helpers that add a tank of each type that
// passes every check, so a test changes only the fields it is about.
#include "emission/validation/Validate.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiPrint.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace oxtest {

inline const QString kVFRT = QStringLiteral("Vertical Fixed Roof Tank");
inline const QString kHT = QStringLiteral("Horizontal Tank");
inline const QString kIFRT = QStringLiteral("Internal Floating Roof Tank");
inline const QString kEFRT = QStringLiteral("External Floating Roof Tank");
inline const QString kDEFRT = QStringLiteral("Domed External Floating Roof Tank");
inline const QString kGate = QStringLiteral("Tank errors must be fixed before mixture information can be checked.");
inline const QString kNoCity = QStringLiteral("Nearest major city must be specified.");

struct ErrorRow {
    qlonglong id = 0;
    QString userId;
    QVariant error;
};

class ValidationDb : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine = std::make_unique<db::Engine>();
        client = engine->create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        tankData = engine->create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        ASSERT_NE(client, nullptr);
        ASSERT_NE(tankData, nullptr);

        QVariantMap met{{"CTYST", "Houston, TX"}, {"CITY", "Houston"}, {"STATE", "TX"},
                        {"ATMOS_PRS", 14.7},      {"INSOL_ANN", 1500.0}, {"A_TEMP_DAA", 70.0}};
        addRow(*tankData, "met", met);
        addRow(*tankData, "rimseal", {{"PRIM_SEAL", "Mechanical Shoe"}, {"SECND_SEAL", "None"}});
        addChemical("Benzene", 78.0, 2.0);
        addChemical("Toluene", 92.0, 0.5);
        bTankErrors = false;
    }

    void TearDown() override
    {
        client = tankData = nullptr;
        engine.reset();
    }

    static qlonglong addRow(db::Database &database, const QString &table, const QVariantMap &fields,
                            const char *keyField = nullptr)
    {
        auto rs = database.openTable(table);
        rs->addNew();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            rs->setValue(it.key(), it.value());
        rs->update();
        if (!keyField)
            return 0;
        rs->setBookmark(rs->lastModified());
        return rs->value(QString::fromLatin1(keyField)).toLongLong();
    }

    void addChemical(const QString &name, double molwt, double vp)
    {
        QVariantMap c{{"NAME", name}, {"CATEGORY", "Organic Liquids"}, {"MOLWT", molwt}, {"VP_MOLWT", molwt},
                      {"L_DENS", 7.0}};
        for (const char *f : {"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100"})
            c.insert(QString::fromLatin1(f), vp);
        addRow(*tankData, "chemical", c);
    }

    // A tank of the given type that passes every tank check; `changes` replace its fields
    // (an invalid QVariant stores Null). Floating-roof tanks get one fitting row.
    long addTank(const QString &type, const QVariantMap &changes = {})
    {
        QVariantMap t{{"USER ID", QStringLiteral("TANK-%1").arg(++m_tanks)},
                      {"TANK_TYPE", type},
                      {"MET CTYST", "Houston, TX"},
                      {"HEATED", 0},
                      {"UNDER", 0},
                      {"SELF_SUP", -1},
                      {"VENT_P", 0.03},
                      {"VENT_V", -0.03},
                      {"SHL COLSHD", "White/White"},
                      {"PT_COND", "Good"},
                      {"RF_COLSHD", "White/White"},
                      {"RF_COND", "Good"}};
        if (type == kVFRT) {
            t.insert({{"DIAMETER", 10.0}, {"HEIGHT S", 24.0}, {"HEIGHT ML", 20.0}, {"HEIGHT AL", 10.0},
                      {"VOLUME", 11750.0}, {"TURNOVER", 10.0}, {"Q_NET", 117500.0}, {"RF_TYPE", "Cone"}});
        } else if (type == kHT) {
            t.insert({{"DIAMETER", 8.0}, {"HEIGHT S", 30.0}, {"VOLUME", 11280.0}, {"TURNOVER", 10.0},
                      {"Q_NET", 112800.0}});
        } else {
            t.insert({{"DIAMETER", 50.0}, {"VOLUME", 400000.0}, {"TURNOVER", 5.0}, {"Q_NET", 2000000.0},
                      {"SHL_COND", "Light Rust"}, {"RIM_PRIM", "Mechanical Shoe"}, {"RIM_SEC", "Rim-mounted"},
                      {"FITTING", "Typical"}, {"DECK_TYPE", "Welded"}, {"TANK_CONSTRUCT", "Welded"},
                      {"RF_TYPE", "Pontoon"}, {"COL_NO", 0.0}, {"COL_DIAM", 0.0}});
        }
        for (auto it = changes.begin(); it != changes.end(); ++it)
            t.insert(it.key(), it.value());
        long id = long(addRow(*client, "tank", t, "ID"));
        if (type == kIFRT || type == kEFRT || type == kDEFRT)
            addFitting(id);
        return id;
    }

    void addFitting(long tankId)
    {
        addRow(*client, "fittings", {{"ID", qlonglong(tankId)}, {"FIT ID", 1}, {"FIT_TYPE", "Access Hatch"},
                                     {"COVR_TYPE", "Bolted Cover, Gasketed"}, {"QUANTITY", 1.0}});
    }

    // A mixture that passes every check, stored all year with a twelfth of the tank's throughput
    // in each month unless `changes` say otherwise.
    void addMixture(long tankId, int mixId, const QVariantMap &changes = {})
    {
        double monthly = tankValue(tankId, "Q_NET").toDouble() / 12.0;
        QVariantMap m{{"ID", qlonglong(tankId)},
                      {"MIX ID", mixId},
                      {"MIX NAME", QStringLiteral("Mix %1").arg(mixId)},
                      {"C_CATEGORY", "Organic Liquids"},
                      {"COMPONENT", "Multiple"},
                      {"SPEC_OPT", "None"},
                      {"ALS_TEMP", 60.0},
                      {"MLS_TEMP", 55.0},
                      {"XLS_TEMP", 65.0},
                      {"BULK_TEMP", 60.0},
                      {"VP", 1.0},
                      {"VP_MIN", 0.9},
                      {"VP_MAX", 1.1},
                      {"MOLWT", 80.0},
                      {"VP_MOLWT", 60.0},
                      {"L_DENS", 6.5}};
        for (const QString &month : months())
            m.insert(month, -1);
        for (const QString &thru : thruFields())
            m.insert(thru, monthly);
        for (auto it = changes.begin(); it != changes.end(); ++it)
            m.insert(it.key(), it.value());
        addRow(*client, "mixtures", m);
    }

    void addComponent(long tankId, int mixId, int compId, const QVariantMap &fields)
    {
        QVariantMap c{{"ID", qlonglong(tankId)}, {"MIX ID", mixId}, {"COMP ID", compId}};
        for (auto it = fields.begin(); it != fields.end(); ++it)
            c.insert(it.key(), it.value());
        addRow(*client, "components", c);
    }

    static QStringList months()
    {
        return {"January", "February", "March", "April", "May", "June",
                "July", "August", "September", "October", "November", "December"};
    }
    static QStringList thruFields()
    {
        return {"JAN_THRU", "FEB_THRU", "MAR_THRU", "APR_THRU", "MAY_THRU", "JUN_THRU",
                "JUL_THRU", "AUG_THRU", "SEP_THRU", "OCT_THRU", "NOV_THRU", "DEC_THRU"};
    }
    // Mixture changes that store it in no month with no throughput.
    static QVariantMap unscheduled()
    {
        QVariantMap m;
        for (const QString &month : months())
            m.insert(month, 0);
        for (const QString &thru : thruFields())
            m.insert(thru, 0.0);
        return m;
    }

    QVariant tankValue(long tankId, const char *field)
    {
        auto rs = client->openTable(QStringLiteral("tank"));
        rs->setIndex(QStringLiteral("ID"));
        rs->seek(QStringLiteral("="), {qlonglong(tankId)});
        return rs->noMatch() ? QVariant() : rs->value(QString::fromLatin1(field));
    }

    QVariant mixtureValue(long tankId, int mixId, const QString &field)
    {
        auto rs = client->openTable(QStringLiteral("mixtures"));
        rs->setIndex(QStringLiteral("idmix"));
        rs->seek(QStringLiteral("="), {qlonglong(tankId), mixId});
        return rs->noMatch() ? QVariant() : rs->value(field);
    }

    std::vector<ErrorRow> errorRows()
    {
        std::vector<ErrorRow> rows;
        auto rs = client->openTable(QStringLiteral("error"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            rows.push_back({rs->value(QStringLiteral("ID")).toLongLong(),
                            rs->value(QStringLiteral("USER ID")).toString(), rs->value(QStringLiteral("error"))});
        return rows;
    }

    QStringList messages()
    {
        QStringList list;
        for (const auto &row : errorRows())
            list << row.error.toString();
        return list;
    }

    void validate(long tankId, const QString &period = QStringLiteral("Annual"),
                  const emission::MonthFlags &monthSelected = {})
    {
        emission::CalcContext ctx(*client, *tankData, &calcUi);
        ctx.bTankErrors = bTankErrors;
        emission::Validate(ctx, tankId, period, monthSelected);
        bTankErrors = ctx.bTankErrors;
    }

    // The window layer of the validations: records the tank form's loading flag.
    struct RecordingUi : emission::CalcUi {
        std::vector<bool> loading;
        void setTankFormLoading(bool on) override { loading.push_back(on); }
    } calcUi;
    bool bTankErrors = false; // the last validation's context flag

    QTemporaryDir dir;
    std::unique_ptr<db::Engine> engine;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    ReportRecorder reports;

private:
    int m_tanks = 0;
};

} // namespace oxtest
