#pragma once
// A small pair of databases (client and tank reference) built in a temporary folder, with
// helpers to add rows and read them back. Shared by the floating-roof and speciation tests.
#include "emission/floatroof/FloatRoof.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace floattest {

using Fields = std::initializer_list<std::pair<const char *, QVariant>>;
using Row = QHash<QString, QVariant>; // field name in upper case -> value

inline QVariant yes() { return QVariant(qlonglong(-1)); }
inline QVariant no() { return QVariant(qlonglong(0)); }

inline void addRow(db::Database &d, const QString &table, Fields fields)
{
    auto rs = d.openTable(table);
    rs->addNew();
    for (const auto &[name, value] : fields)
        rs->setValue(QLatin1String(name), value);
    rs->update();
}

inline std::vector<Row> rows(db::Database &d, const QString &table)
{
    std::vector<Row> out;
    auto rs = d.openTable(table);
    if (rs->recordCount() == 0)
        return out;
    rs->moveFirst();
    while (!rs->eof()) {
        Row r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r.insert(rs->fieldName(i).toUpper(), rs->value(i));
        out.push_back(r);
        rs->moveNext();
    }
    return out;
}

struct TestDb {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;

    // The window layer of the calculations: counts the closes of the fittings editor.
    struct RecordingUi : emission::CalcUi {
        int closed = 0;
        void closeFittingsForm() override { ++closed; }
    } calcUi;
    bool bTankErrors = false; // set when a calculation run here recorded a problem

    // EmissFloat with a context of its own on this window layer.
    emission::FloatOutcome emissFloat(long tank, long mix, const QString &period)
    {
        emission::CalcContext ctx(*client, *tankData, &calcUi);
        const emission::FloatOutcome outcome = emission::EmissFloat(ctx, tank, mix, period);
        if (ctx.bTankErrors)
            bTankErrors = true;
        return outcome;
    }

    TestDb()
    {
        client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
        tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
    }

    // Emission rows of a tank, mixture and period; primary or component rows.
    std::vector<Row> emission(long id, long mix, const QString &month, bool primary)
    {
        std::vector<Row> out;
        for (const Row &r : rows(*client, QStringLiteral("emission"))) {
            if (r.value(QStringLiteral("ID")).toLongLong() == id && r.value(QStringLiteral("MIX ID")).toLongLong() == mix
                && r.value(QStringLiteral("MONTH")).toString() == month
                && (r.value(QStringLiteral("PRIMARY")).toLongLong() != 0) == primary)
                out.push_back(r);
        }
        return out;
    }
    Row one(long id, long mix, const QString &month, bool primary = true)
    {
        auto all = emission(id, mix, month, primary);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? Row() : all.front();
    }
    // The component row of that name (empty when missing).
    Row component(long id, long mix, const QString &month, const QString &name)
    {
        for (const Row &r : emission(id, mix, month, false))
            if (r.value(QStringLiteral("NAME")).toString() == name)
                return r;
        ADD_FAILURE() << "no component row " << name.toStdString();
        return Row();
    }
    std::vector<Row> errorRows() { return rows(*client, QStringLiteral("error")); }
};

inline double num(const Row &r, const char *field) { return r.value(QLatin1String(field)).toDouble(); }
inline QString str(const Row &r, const char *field) { return r.value(QLatin1String(field)).toString(); }
inline bool isNull(const Row &r, const char *field)
{
    const QVariant v = r.value(QLatin1String(field));
    return !v.isValid() || v.isNull();
}

// A chemical whose vapour pressure table (40..100 F, step 10) is given; 0 elsewhere.
inline void addTableChemical(db::Database &tankData, const QString &name, double molwt, double lDens,
                             std::array<double, 7> vp)
{
    addRow(tankData, QStringLiteral("chemical"),
           {{"NAME", name}, {"CATEGORY", QStringLiteral("Organic Liquids")}, {"MOLWT", molwt}, {"VP_MOLWT", molwt},
            {"L_DENS", lDens}, {"VP_40", vp[0]}, {"VP_50", vp[1]}, {"VP_60", vp[2]}, {"VP_70", vp[3]},
            {"VP_80", vp[4]}, {"VP_90", vp[5]}, {"VP_100", vp[6]}});
}
// A chemical with the same vapour pressure at every temperature.
inline void addConstantChemical(db::Database &tankData, const QString &name, double molwt, double lDens, double vp)
{
    addTableChemical(tankData, name, molwt, lDens, {vp, vp, vp, vp, vp, vp, vp});
}

} // namespace floattest
