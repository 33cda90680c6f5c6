// Every bound of the limits of stored values, tried just inside and just outside through one
// report run: a value just outside is an error row naming the tank, the record and the field; a
// value just inside is no such row. The bounds are written out here, not taken from the program's
// table, so that a bound moved there (a factor of ten, a closed bound made open) is caught.
#include "GeneratedTanks.h"

#include "report/RunReport.h"

#include <QHash>
#include <cmath>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Tank type codes as readerType returns them and addTanks receives them, one per generated tank.
const int VFRT = 0, HT = 1, IFRT = 2, EFRT = 3;

// One field's allowed range. Only the minimum can be open; the maximum has no such flag because
// allCases takes it as an allowed value and steps past it for the refused one.
struct Bound {
    const char *table;
    const char *field;
    double min;
    bool minOpen; // the minimum itself is refused
    double max;
};

// The limits the README names (a diameter or height of 500 ft, 1,000 fittings of a kind, 100 mph
// of wind, 100 billion gallons a year) and the others as they were set. A field standing for a
// family (TAN_JAN .. TAN_ANN) is tried through one member.
const double kAbsoluteZeroF = -459.67;
// Each row yields four cases, so these 63 rows make 252 tanks. The table and field names go into
// the SQL as written, and the table name also picks the tank type in readerType and the branch in
// the test that stores the value. Cases keep pointers to these rows.
const Bound kBounds[] = {
    {"tank", "DIAMETER", 0, false, 500},
    {"tank", "HEIGHT S", 0, false, 500},
    {"tank", "HEIGHT ML", 0, false, 500},
    {"tank", "HEIGHT AL", 0, false, 500},
    {"tank", "RF_HEIGHT", 0, false, 500},
    {"tank", "D_RADIUS", 0, false, 1000},
    {"tank", "C_SLOPE", 0, false, 10},
    {"tank", "VENT_P", -15, false, 100},
    {"tank", "VENT_V", -15, false, 100},
    {"tank", "VOLUME", 0, false, 1e9},
    {"tank", "Q_NET", 0, false, 1e11},
    {"tank", "TURNOVER", 0, false, 10000},
    {"tank", "COL_NO", 0, false, 1000},
    {"tank", "COL_DIAM", 0, false, 10},
    {"tank", "SD", 0, false, 10},
    {"tank", "DECK_SEAM_LENGTH", 0, false, 1e6},
    {"mixtures", "JAN_THRU", 0, false, 1e11},
    {"mixtures", "VP", 0, false, 100},
    {"mixtures", "VP_MIN", 0, false, 100},
    {"mixtures", "VP_MAX", 0, false, 100},
    {"mixtures", "MOLWT", 0, false, 2000},
    {"mixtures", "VP_MOLWT", 0, false, 2000},
    {"mixtures", "L_DENS", 0, false, 100},
    {"mixtures", "ALS_TEMP", kAbsoluteZeroF, true, 1000},
    {"mixtures", "MLS_TEMP", kAbsoluteZeroF, true, 1000},
    {"mixtures", "XLS_TEMP", kAbsoluteZeroF, true, 1000},
    {"mixtures", "BULK_TEMP", kAbsoluteZeroF, true, 1000},
    {"components", "WT_FRACT", 0, false, 100},
    {"components", "VP_FRACT", 0, false, 100},
    {"components", "WEIGHT", 0, false, 1e12},
    {"components", "MOLWT", 0, true, 2000},
    {"components", "VP_MOLWT", 0, false, 2000},
    {"fittings", "QUANTITY", 0, false, 1000},
    {"fittings", "K_FA", 0, false, 1000},
    {"fittings", "K_FB", 0, false, 1000},
    {"fittings", "K_M", 0, false, 10},
    {"met", "A_TEMP_DAA", -100, false, 150},
    {"met", "ATMOS_PRS", 0, true, 100},
    {"met", "TAN_JUL", -100, false, 150},
    {"met", "TAX_ANN", -100, false, 150},
    {"met", "INSOL_MAR", 0, false, 5000},
    {"met", "WIND_DEC", 0, false, 100},
    {"chemical", "VP_COEF_A", -50, false, 50},
    {"chemical", "VP_COEF_B", 0, false, 10000},
    {"chemical", "VP_COEF_C", 0, false, 1000},
    {"chemical", "VP_2_A", -1e6, false, 1e6},
    {"chemical", "VP_2_B", -100, false, 100},
    {"chemical", "VP_40", 0, false, 10000},
    {"chemical", "VP_50", 0, false, 10000},
    {"chemical", "VP_60", 0, false, 10000},
    {"chemical", "VP_70", 0, false, 10000},
    {"chemical", "VP_80", 0, false, 10000},
    {"chemical", "VP_90", 0, false, 10000},
    {"chemical", "VP_100", 0, false, 10000},
    {"chemical", "REID", 0, false, 100},
    {"chemical", "ASTM_SLOPE", 0, false, 10},
    {"chemical", "MOLWT", 0, false, 2000},
    {"chemical", "VP_MOLWT", 0, false, 2000},
    {"chemical", "L_DENS", 0, true, 100},
    {"rimseal", "K_RA", 0, false, 100},
    {"rimseal", "K_RB", 0, false, 100},
    {"rimseal", "N_FACTOR", 0, false, 10},
    {"deckseam", "KD", 0, false, 10},
};

// The type of tank whose calculation reads the field (a floating roof for the wind, the
// fittings, the seals and the liquid density; a fixed roof for the heights and vents).
int readerType(const Bound &b)
{
    const QLatin1String table(b.table), field(b.field);
    if (table == QLatin1String("tank")) {
        // These tank columns go to the internal floating roof; the remaining ones fall through to
        // the vertical fixed roof. A field given to a type that does not read it would leave its
        // outside cases without the expected error row.
        for (const char *f : {"COL_NO", "COL_DIAM", "SD", "DECK_SEAM_LENGTH"})
            if (field == QLatin1String(f))
                return IFRT;
        return VFRT;
    }
    if (table == QLatin1String("mixtures") || table == QLatin1String("deckseam"))
        return IFRT;
    if (table == QLatin1String("components") || table == QLatin1String("chemical"))
        return HT;
    return EFRT; // met, fittings, rimseal
}

// One value to try, on one tank. allCases fills the first four members; record, key and userId
// stay empty until the test has created the tanks and stored the value. The bound pointer refers
// to kBounds, which outlives every case.
struct Case {
    const Bound *bound;
    bool upper;
    bool inside;
    double value;
    QString record; // how the error row names the record
    long key = 0;
    QString userId;
    QString label() const
    {
        // Seventeen digits keep the two sides of a bound apart in a failure message: with the
        // default six, 150.00015 would print as 150, the same as the bound itself.
        return QStringLiteral("%1.%2 = %3 (%4 %5 bound)")
            .arg(QLatin1String(bound->table), QLatin1String(bound->field))
            .arg(value, 0, 'g', 17)
            .arg(inside ? QStringLiteral("just inside the") : QStringLiteral("just outside the"),
                 upper ? QStringLiteral("upper") : QStringLiteral("lower"));
    }
};

// Gives four cases per bound, in the order lower inside, lower outside, upper inside, upper
// outside. The position in this list later becomes the tank's number and part of the copied
// records' names.
std::vector<Case> allCases()
{
    std::vector<Case> out;
    for (const Bound &b : kBounds) {
        // The step grows with the bound because a fixed 1e-6 added to 1e12 would vanish in
        // rounding; there the step is 1e6. The floor of 1.0 keeps it from being zero at a bound of
        // 0, where it is 1e-6. For 500 it is 0.0005, so the refused value is 500.0005.
        const auto step = [](double bound) { return 1e-6 * std::max(1.0, std::fabs(bound)); };
        // The lower bound: a closed one is itself inside; an open one is itself outside.
        const double lowIn = b.minOpen ? b.min + step(b.min) : b.min;
        // With DIAMETER, closed at 0, the inside value is 0 and the outside one -0.000001. With
        // ALS_TEMP, open at -459.67, the outside value is -459.67 itself and the inside one about
        // -459.66954.
        const double lowOut = b.minOpen ? b.min : b.min - step(b.min);
        out.push_back({&b, false, true, lowIn, {}, 0, {}});
        out.push_back({&b, false, false, lowOut, {}, 0, {}});
        out.push_back({&b, true, true, b.max, {}, 0, {}});
        out.push_back({&b, true, false, b.max + step(b.max), {}, 0, {}});
    }
    return out;
}

// A copy of a reference row under a key of its own.
void copyRow(db::Database &database, const QString &table, const QString &keyField, const QVariant &from,
             const QVariant &to, const QStringList &alsoChanged = {}, const QVariantList &alsoValues = {})
{
    // Two parallel lists: the columns to insert into, and for each the expression that SELECT
    // supplies. A column that is neither the key nor changed selects itself and so is copied as it
    // stands.
    QStringList columns, values;
    for (const db::FieldInfo &f : database.fields(table)) {
        // A counter column is left out of both lists, so the copy does not repeat the source row's
        // number.
        if (f.type == db::FieldType::Counter)
            continue;
        columns << QStringLiteral("[%1]").arg(f.name);
        // The key must be a column that is not a counter, since it supplies the only placeholder
        // in the select list. Its name matches in any case, whereas names in alsoChanged must
        // match the column's spelling exactly, or the old value is copied.
        if (f.name.compare(keyField, Qt::CaseInsensitive) == 0)
            values << QStringLiteral("?");
        else if (const auto i = alsoChanged.indexOf(f.name); i >= 0)
            values << QStringLiteral("%1").arg(alsoValues[i].toDouble(), 0, 'g', 17);
        else
            values << columns.last();
    }
    // The new key comes first in the parameters because its placeholder stands in the select list,
    // ahead of the one in the WHERE clause.
    database.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE [%4] = ?")
                         .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), keyField),
                     {to, from});
}

class StoredValueBounds : public reporttest::GeneratedTanks {};

} // namespace

// Gives each case a tank of its own, stores the case's value where only that tank reads it, runs
// one report over them all, and then checks the error and emission tables tank by tank. One
// refused value therefore cannot hide another.
TEST_F(StoredValueBounds, JustOutsideIsANamedErrorRowAndJustInsideIsNone)
{
    std::vector<Case> cases = allCases();
    std::vector<std::pair<int, QString>> tanks;
    // Case, tank and key share one index from here on. The names run from B-000 to B-251, so a
    // name in a failure leads back to its case.
    for (size_t i = 0; i < cases.size(); ++i)
        tanks.emplace_back(readerType(*cases[i].bound), QStringLiteral("B-%1").arg(i, 3, 10, QLatin1Char('0')));
    const std::vector<long> keys = addTanks(tanks);

    // Each case changes one value that only its own tank reads.
    {
        db::Transaction t(engine);
        for (size_t i = 0; i < cases.size(); ++i) {
            Case &c = cases[i];
            c.key = keys[i];
            c.userId = tanks[i].second;
            const QString table = QLatin1String(c.bound->table), field = QLatin1String(c.bound->field);
            const QVariantList tank{qlonglong(c.key)};
            // A name no other case has, such as "met 144" for the first case of A_TEMP_DAA.
            // Stations, chemicals, seals and deck seams are looked up by name and can serve many
            // tanks, so the value goes into a copy under this name and the tank is pointed at the
            // copy.
            const QString own = QStringLiteral("%1 %2").arg(table).arg(i);
            const QString set = QStringLiteral("UPDATE %1 SET [%2] = ? WHERE ").arg(table, field);
            if (table == QLatin1String("tank")) {
                client->execute(set + QStringLiteral("ID = ?"), {c.value, qlonglong(c.key)});
                // The record text set in each branch must match the start of the error row
                // exactly, as the checks compare it as a prefix.
                c.record = QStringLiteral("Tank: ") + c.userId;
            } else if (table == QLatin1String("mixtures")) {
                client->execute(set + QStringLiteral("ID = ? AND [MIX ID] = 1"), {c.value, qlonglong(c.key)});
                c.record = QStringLiteral("Mixture: Solvent blend A");
            } else if (table == QLatin1String("components")) {
                client->execute(set + QStringLiteral("ID = ? AND [MIX ID] = 1 AND [COMP ID] = 1"), {c.value, qlonglong(c.key)});
                c.record = QStringLiteral("Component: toluene of mixture 1");
            } else if (table == QLatin1String("fittings")) {
                client->execute(set + QStringLiteral("ID = ? AND [FIT ID] = 1"), {c.value, qlonglong(c.key)});
                c.record = QStringLiteral("Fitting: Access Hatch (Bolted Cover, Gasketed)");
            } else if (table == QLatin1String("met")) {
                const QString station = own + QStringLiteral(", TX");
                copyRow(*tankData, table, QStringLiteral("CTYST"), QStringLiteral("Gulf City, TX"), station, {field}, {c.value});
                client->execute(QStringLiteral("UPDATE tank SET [MET CTYST] = ? WHERE ID = ?"), {station, qlonglong(c.key)});
                c.record = QStringLiteral("Station: ") + station;
            } else if (table == QLatin1String("chemical")) {
                copyRow(*tankData, table, QStringLiteral("NAME"), QStringLiteral("toluene"), own, {field}, {c.value});
                // Renaming the first component makes this tank alone look up the copied chemical;
                // the toluene row itself stays unchanged for the other tanks.
                client->execute(QStringLiteral("UPDATE components SET NAME = ? WHERE ID = ? AND [MIX ID] = 1 AND [COMP ID] = 1"),
                                {own, qlonglong(c.key)});
                c.record = QStringLiteral("Chemical: ") + own;
            } else if (table == QLatin1String("rimseal")) {
                // The welded external roof's pair, under a primary seal of its own.
                tankData->execute(QStringLiteral("INSERT INTO rimseal (PRIM_SEAL, SECND_SEAL, WELDED, RIVETED, K_RA, K_RB, N_FACTOR, "
                                                 "IFLT, EFLT, DEFT) SELECT ?, SECND_SEAL, WELDED, RIVETED, K_RA, K_RB, N_FACTOR, "
                                                 "IFLT, EFLT, DEFT FROM rimseal WHERE PRIM_SEAL = 'Mechanical Shoe' AND WELDED <> 0"),
                                  {own});
                // Filtering by the new primary seal's name touches only what was just inserted,
                // not the pair it was copied from.
                tankData->execute(set + QStringLiteral("PRIM_SEAL = ?"), {c.value, own});
                client->execute(QStringLiteral("UPDATE tank SET RIM_PRIM = ? WHERE ID = ?"), {own, qlonglong(c.key)});
                c.record = QStringLiteral("Rim seal: %1 / Rim-mounted (welded)").arg(own);
            } else {
                // This last branch takes whatever table was not named above, which with the
                // present kBounds is deckseam alone. A bound for a further table needs a branch of
                // its own.
                copyRow(*tankData, table, QStringLiteral("Name"), QStringLiteral("Sheet: 5 ft Wide"), own, {field}, {c.value});
                client->execute(QStringLiteral("UPDATE tank SET DECK_SEAM = ? WHERE ID = ?"), {own, qlonglong(c.key)});
                c.record = QStringLiteral("Deck seam: ") + own;
            }
        }
        t.commit();
    }

    ReportRequest request(QStringLiteral("Brief"), QStringLiteral("Annual"));
    QStringList ids;
    for (const Case &c : cases)
        ids << c.userId;
    request.setTanks(ids, keys);
    oxtest::ReportRecorder rec;
    const RunResult result = RunReport(request, ReportEnv{client, tankData, nullptr});
    // Refused values are expected as rows in the error table, so an error box of any kind fails
    // the test. Each one is listed without stopping, ahead of the assertion that may end it.
    for (const auto &e : rec.errors)
        ADD_FAILURE() << "box: " << e.where.toStdString() << ": " << e.description.toStdString();
    ASSERT_EQ(result.printWhat, QStringLiteral("Error")); // the run went through every tank

    // A tank can have several error rows, so the texts are kept as a list under its key. Of the
    // user ids, the last one read is kept.
    QHash<long, QStringList> errors;
    QHash<long, QString> errorUserIds;
    auto rs = client->openDynaset(QStringLiteral("SELECT ID, [USER ID], error FROM error"));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        errors[db::toLong(rs->value(0))] << db::nzText(rs->value(2));
        errorUserIds[db::toLong(rs->value(0))] = db::nzText(rs->value(1));
    }
    rs.reset();
    QHash<long, int> results;
    // A tank without emission rows has no group here, and the lookup below then gives 0.
    auto counted = client->openDynaset(QStringLiteral("SELECT ID, Count(*) FROM emission GROUP BY ID"));
    for (counted->moveFirst(); !counted->eof(); counted->moveNext())
        results[db::toLong(counted->value(0))] = int(db::toLong(counted->value(1)));
    counted.reset();

    int insideWithResults = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label().toStdString());
        // The closing " (" ends the field name: without it, a row about VP_MIN would also pass for
        // one about VP.
        const QString named = c.record + QStringLiteral("  The field ") + QLatin1String(c.bound->field) + QStringLiteral(" (");
        const QStringList rows = errors.value(c.key);
        const bool limitRow = std::any_of(rows.begin(), rows.end(), [&](const QString &r) { return r.startsWith(named); });
        if (c.inside) {
            EXPECT_FALSE(limitRow) << rows.join(QLatin1Char('|')).toStdString();
            // Refused for a reason of the method's own, or computed: never silently nothing.
            EXPECT_TRUE(!rows.isEmpty() || results.value(c.key) > 0);
            // Counts inside cases with no error row at all. The check above requires such a tank
            // to have results.
            insideWithResults += rows.isEmpty() ? 1 : 0;
        } else {
            EXPECT_TRUE(limitRow) << "expected a row starting \"" << named.toStdString() << "\", got: "
                                  << rows.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(errorUserIds.value(c.key), c.userId);
            // A refused value must stop the whole tank: besides the error row, no emission may
            // have been stored for it.
            EXPECT_EQ(results.value(c.key), 0);
        }
    }
    // Printed for information and not checked: it shows how many inside values were really
    // computed, as opposed to refused on other grounds.
    std::cout << cases.size() << " cases; " << insideWithResults << " values just inside gave results" << std::endl;
}
