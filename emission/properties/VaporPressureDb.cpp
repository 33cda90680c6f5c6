/*
 * Finds a chemical by name, reads its vapour-pressure data and hands it to chemicalVaporPressure.
 * The PVA overloads differ in where the data comes from: a recordset the caller holds, the
 * calculation context, or a table opened for one call. In each, an unknown name gives 0 silently
 * and an exception gives 0 with a report.
 */
#include "VaporPressure.h"

#include "emission/common/Arith.h"
#include "platform/core/Reporting.h"

namespace emission {

ChemicalVp readChemicalVp(const db::Recordset &rs)
{
    ChemicalVp c;
    c.category = textOr(rs.value(QStringLiteral("CATEGORY")));
    c.coefA = optNumber(rs.value(QStringLiteral("VP_COEF_A")));
    c.coefB = optNumber(rs.value(QStringLiteral("VP_COEF_B")));
    c.coefC = optNumber(rs.value(QStringLiteral("VP_COEF_C")));
    c.vp2A = optNumber(rs.value(QStringLiteral("VP_2_A")));
    c.vp2B = optNumber(rs.value(QStringLiteral("VP_2_B")));
    // The order matters: entry i must belong to 40 + 10 * i degrees F, because the interpolation
    // works out temperatures from the position.
    static const char *const kTable[7] = {"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100"};
    for (size_t i = 0; i < 7; ++i)
        c.table[i] = optNumber(rs.value(QLatin1String(kTable[i])));
    c.reid = optNumber(rs.value(QStringLiteral("REID")));
    c.astmSlope = optNumber(rs.value(QStringLiteral("ASTM_SLOPE")));
    return c;
}

bool seekChemical(db::Recordset &chemical, const QString &name)
{
    // The index is selected before the seek because the seek compares the name with the key of the
    // current index.
    CalcContext::useIndex(chemical, QStringLiteral("chemname"));
    chemical.seek(QStringLiteral("="), {name});
    return !chemical.noMatch();
}

double PVA(db::Recordset &chemical, const QString &name, double t)
{
    try {
        if (!seekChemical(chemical, name))
            return 0.0;
        return chemicalVaporPressure(readChemicalVp(chemical), t);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("modEmission.PVA"), e);
        return 0.0;
    }
}

double PVA(CalcContext &ctx, const QString &name, double t)
{
    try {
        const ChemicalVp *chem = ctx.chemicalVp(name, readChemicalVp);
        // A null pointer is taken as a name not found.
        return chem ? chemicalVaporPressure(*chem, t) : 0.0;
    } catch (const std::exception &e) { // the table could not be opened or the row read
        ox::ReportError(QStringLiteral("modEmission.PVA"), e);
        return 0.0;
    }
}

double PVA(db::Database &tankData, const QString &name, double t)
{
    try {
        auto chemical = tankData.openTable(QStringLiteral("chemical"));
        // This overload reports its own lookup and calculation faults, so the catch below serves
        // mainly a table that fails to open.
        return PVA(*chemical, name, t);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("modEmission.PVA"), e);
        return 0.0;
    }
}

} // namespace emission
