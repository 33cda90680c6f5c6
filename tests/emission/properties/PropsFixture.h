/*
 * Builds the databases that a test reads and changes. Constructing a Fixture creates a tank-data
 * file with the station and chemicals and a client file to which the constructor adds no rows. A
 * test then adds a tank, uses the returned ID as the key for its mixtures and components, runs the
 * code under test and looks the results up. Rows are written through short-lived recordsets, while
 * a row that is found is handed to the caller as an open recordset.
 */
#pragma once
// A small pair of databases built in a temporary folder for the property and fixed-roof tests:
// one meteorological station, a few chemicals, and helpers to add tanks, mixtures and components.
#include "emission/common/CalcContext.h"
#include "emission/common/Periods.h"
#include "platform/db/Schema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace propsfixture {

using Row = std::vector<std::pair<QString, QVariant>>;

// Monthly weather of the station "Testville, TS" (deg F, Btu/ft2 day); the year: 60 F average,
// 70 / 50 F extremes, 1500 Btu, 14.7 psia.
inline const double kTax[12] = {40, 45, 55, 65, 75, 83, 85, 84, 77, 66, 52, 42};
// Each minimum is below the kTax entry of the same index, so the monthly temperature range stays
// positive.
inline const double kTan[12] = {20, 25, 33, 45, 53, 62, 65, 64, 57, 46, 35, 24};
inline const double kInsol[12] = {600, 800, 1100, 1400, 1700, 1900, 2000, 1800, 1400, 1000, 700, 550};

class Fixture {
public:
    Fixture()
    {
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor,
        // so a bad folder is recorded as a failure and construction goes on.
        EXPECT_TRUE(m_dir.isValid());
        m_tankData = m_engine.create(m_dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        m_client = m_engine.create(m_dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        // Writes through m_tankData, so it has to follow the create call above.
        addStation(QStringLiteral("Testville, TS"));
        // Antoine constants (deg C, mmHg).
        addChemical({{"NAME", "Benzene"}, {"CAS", "71432"}, {"CATEGORY", "Organic Liquids"}, {"MOLWT", 78.11},
                     {"VP_MOLWT", 78.11}, {"L_DENS", 7.37}, {"VP_COEF_A", 6.905}, {"VP_COEF_B", 1211.033},
                     {"VP_COEF_C", 220.79}});
        addChemical({{"NAME", "Toluene"}, {"CAS", "108883"}, {"CATEGORY", "Organic Liquids"}, {"MOLWT", 92.14},
                     {"VP_MOLWT", 92.14}, {"L_DENS", 7.29}, {"VP_COEF_A", 6.954}, {"VP_COEF_B", 1344.8},
                     {"VP_COEF_C", 219.48}});
        // Tabulated pressures at 40 .. 100 F.
        addChemical({{"NAME", "Hexane"}, {"CAS", "110543"}, {"CATEGORY", "Organic Liquids"}, {"MOLWT", 86.17},
                     {"VP_MOLWT", 86.17}, {"L_DENS", 5.45}, {"VP_40", 1.1}, {"VP_50", 1.4}, {"VP_60", 1.8},
                     {"VP_70", 2.2}, {"VP_80", 2.7}, {"VP_90", 3.3}, {"VP_100", 4.0}});
    }

    db::Database &client() { return *m_client; }
    db::Database &tankData() { return *m_tankData; }
    db::Engine &engine() { return m_engine; }

    // Sets the fields in list order, so the last value counts when a name occurs twice; addMixture
    // relies on this.
    static void setRow(db::Recordset &rs, const Row &fields)
    {
        for (const auto &[name, value] : fields)
            rs.setValue(name, value);
    }

    void addRow(db::Database &database, const QString &table, const Row &fields)
    {
        auto rs = database.openTable(table);
        rs->addNew();
        setRow(*rs, fields);
        rs->update();
    }

    void addChemical(const Row &fields) { addRow(*m_tankData, QStringLiteral("chemical"), fields); }

    void addStation(const QString &ctyst)
    {
        // CITY is the text before the first comma: "Testville, TS" gives "Testville". The weather
        // does not depend on the name.
        Row r = {{"CTYST", ctyst}, {"CITY", ctyst.section(QLatin1Char(','), 0, 0)}, {"A_TEMP_DAA", 60.0},
                 {"ATMOS_PRS", 14.7}, {"TAX_ANN", 70.0}, {"TAN_ANN", 50.0}, {"INSOL_ANN", 1500.0}, {"WIND_ANN", 10.0}};
        for (int m = 0; m < 12; ++m) {
            r.push_back({emission::metField(QStringLiteral("TAX_"), m), kTax[m]});
            r.push_back({emission::metField(QStringLiteral("TAN_"), m), kTan[m]});
            r.push_back({emission::metField(QStringLiteral("INSOL_"), m), kInsol[m]});
            r.push_back({emission::metField(QStringLiteral("WIND_"), m), 10.0});
        }
        addRow(*m_tankData, QStringLiteral("met"), r);
    }

    // Adds a tank row; returns its ID.
    long addTank(const Row &fields)
    {
        auto rs = m_client->openTable(QStringLiteral("tank"));
        rs->addNew();
        setRow(*rs, fields);
        rs->update();
        // The ID is read from the current row, so the recordset is first moved to the row just
        // stored.
        rs->setBookmark(rs->lastModified());
        return long(rs->value(QStringLiteral("ID")).toLongLong());
    }

    // A mixture row; `months` lists the months stored (all twelve when empty) and their throughput.
    void addMixture(long tankId, long mixId, const Row &fields, std::vector<int> months = {}, double thru = 0)
    {
        Row r = {{"ID", qlonglong(tankId)}, {"MIX ID", qlonglong(mixId)}};
        // An empty list stands for the whole year, so a mixture without a single month cannot be
        // asked for through this argument.
        if (months.empty())
            for (int m = 0; m < 12; ++m)
                months.push_back(m);
        for (int m : months) {
            r.push_back({emission::months()[size_t(m)].name, qlonglong(-1)});
            // The throughput is stored per month and not divided: 1000 with the default months
            // makes 12000 for the year.
            r.push_back({emission::months()[size_t(m)].thruField, thru});
        }
        r.insert(r.end(), fields.begin(), fields.end()); // the caller's fields win
        addRow(*m_client, QStringLiteral("mixtures"), r);
    }

    void addComponent(long tankId, long mixId, long compId, Row fields)
    {
        // The keys are appended after the caller's fields, so the arguments win here, the reverse
        // of addMixture.
        fields.push_back({"ID", qlonglong(tankId)});
        fields.push_back({"MIX ID", qlonglong(mixId)});
        fields.push_back({"COMP ID", qlonglong(compId)});
        addRow(*m_client, QStringLiteral("components"), fields);
    }

    // The row found by an equality seek, or null.
    std::unique_ptr<db::Recordset> find(db::Database &database, const QString &table, const QString &index,
                                        const QVariantList &keys)
    {
        // The recordset comes back positioned on the match and belongs to the caller. Opening a
        // new one for each call leaves earlier results where they stand.
        auto rs = database.openTable(table);
        rs->setIndex(index);
        rs->seek(QStringLiteral("="), keys);
        if (rs->noMatch())
            return nullptr;
        return rs;
    }

    // Gives null when there is no such row, so a test has to check the pointer before it reads a
    // field.
    std::unique_ptr<db::Recordset> emissionRow(long tankId, long mixId, const QString &name, const QString &month)
    {
        return find(*m_client, QStringLiteral("emission"), QStringLiteral("COMPID"),
                    {qlonglong(tankId), qlonglong(mixId), name, month, qlonglong(-1)});
    }

    int rowCount(db::Database &database, const QString &table)
    {
        auto rs = database.openTable(table);
        return rs->recordCount();
    }

private:
    // Members are destroyed in reverse order, so the engine goes first and the temporary folder is
    // removed after it.
    QTemporaryDir m_dir;
    db::Engine m_engine;
    // Both pointers come from m_engine and are not deleted here. The constructor body sets them,
    // and the methods use them without a null check.
    db::Database *m_tankData = nullptr;
    db::Database *m_client = nullptr;
};

} // namespace propsfixture
