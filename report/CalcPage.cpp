// Page 3 of the detailed report: the calculation lines of a tank's losses, their month cells,
// and the roof-fitting table of a floating-roof tank.
#include "ReportFormat.h"
#include "emission/common/TankTypes.h"
#include "ReportInternal.h"

#include "platform/core/Reporting.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

enum class Kind { Title, Item, Cont, Break };
enum class Cond { Always, Cone, OtherRoof, AnnualUnit, OtherUnit, Under, NotUnder };

struct LineDef {
    Kind kind;
    const char *label;
    const char *field; // "" empty; "|_..." constant; a column or computed name
    Cond cond = Cond::Always;
};

// Vertical fixed roof tank. The roof-outage title is built from the roof type (label nullptr).
const LineDef kVertical[] = {
    {Kind::Title, "Standing Losses (lb):", "S_LOSS"},
    {Kind::Item, "Vapor Space Volume (cu ft):", "VS_VOL"},
    {Kind::Item, "Vapor Density (lb/cu ft):", "V_DENS"},
    {Kind::Item, "Vapor Space Expansion Factor:", "K_E"},
    {Kind::Item, "Vented Vapor Saturation Factor:", "K_S"},
    {Kind::Break, "", ""},
    {Kind::Title, "Tank Vapor Space Volume:", ""},
    {Kind::Item, "Vapor Space Volume (cu ft):", "VS_VOL"},
    {Kind::Item, "Tank Diameter (ft):", "DIAMETER"},
    {Kind::Item, "Vapor Space Outage (ft):", "VS_OUT"},
    {Kind::Item, "Tank Shell Height (ft):", "HEIGHT_S"},
    {Kind::Item, "Average Liquid Height (ft):", "HEIGHT_AL"},
    {Kind::Item, "Roof Outage (ft):", "RF_OUT"},
    {Kind::Break, "", ""},
    {Kind::Title, nullptr, ""},
    {Kind::Item, "Roof Outage (ft):", "RF_OUT"},
    {Kind::Item, "Roof Height (ft):", "HEIGHT_R", Cond::Cone},
    {Kind::Item, "Roof Slope (ft/ft):", "C_SLOPE", Cond::Cone},
    {Kind::Item, "Shell Radius (ft):", "RADIUS", Cond::Cone},
    {Kind::Item, "Dome Radius (ft):", "D_RADIUS", Cond::OtherRoof},
    {Kind::Item, "Shell Radius (ft):", "RADIUS", Cond::OtherRoof},
    {Kind::Break, "", ""},
    {Kind::Title, "Vapor Density", ""},
    {Kind::Item, "Vapor Density (lb/cu ft):", "V_DENS"},
    {Kind::Item, "Vapor Molecular Weight (lb/lb-mole):", "VP_MOLWT"},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid", ""},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP"},
    {Kind::Item, "Daily Avg. Liquid Surface Temp. (deg. R):", "ALS_TEMP"},
    {Kind::Item, "Daily Average Ambient Temp. (deg. F):", "AMB_T"},
    {Kind::Item, "Ideal Gas Constant R", ""},
    {Kind::Cont, "(psia cuft / (lb-mol-deg R)):", "|_10.731"},
    {Kind::Item, "Liquid Bulk Temperature (deg. R):", "BULK_T"},
    {Kind::Item, "Tank Paint Solar Absorptance (Shell):", "ALPHA"},
    {Kind::Item, "Tank Paint Solar Absorptance (Roof):", "ALPHA_2"},
    {Kind::Item, "Daily Total Solar Insulation", ""},
    {Kind::Cont, "Factor (Btu/sqft day):", "INSOL"},
    {Kind::Break, "", ""},
    {Kind::Title, "Vapor Space Expansion Factor", ""},
    {Kind::Item, "Vapor Space Expansion Factor:", "K_E"},
    {Kind::Item, "Daily Vapor Temperature Range (deg. R):", "VT_RANGE"},
    {Kind::Item, "Daily Vapor Pressure Range (psia):", "VP_RANGE"},
    {Kind::Item, "Breather Vent Press. Setting Range(psia):", "BV_RANGE"},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid", ""},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP"},
    {Kind::Item, "Vapor Pressure at Daily Minimum Liquid", ""},
    {Kind::Cont, "Surface Temperature (psia):", "M_VP"},
    {Kind::Item, "Vapor Pressure at Daily Maximum Liquid", ""},
    {Kind::Cont, "Surface Temperature (psia):", "X_VP"},
    {Kind::Item, "Daily Avg. Liquid Surface Temp. (deg R):", "ALS_TEMP"},
    {Kind::Item, "Daily Min. Liquid Surface Temp. (deg R):", "MLS_TEMP"},
    {Kind::Item, "Daily Max. Liquid Surface Temp. (deg R):", "XLS_TEMP"},
    {Kind::Item, "Daily Ambient Temp. Range (deg. R):", "T_RANGE"},
    {Kind::Break, "", ""},
    {Kind::Title, "Vented Vapor Saturation Factor", ""},
    {Kind::Item, "Vented Vapor Saturation Factor:", "K_S"},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid:", ""},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP"},
    {Kind::Item, "Vapor Space Outage (ft):", "VS_OUT"},
    {Kind::Break, "", ""},
    {Kind::Title, "Working Losses (lb):", "W_LOSS"},
    {Kind::Item, "Vapor Molecular Weight (lb/lb-mole):", "VP_MOLWT"},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid", ""},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP"},
    {Kind::Item, "Annual Net Throughput (gal/yr.):", "Q_NET", Cond::AnnualUnit},
    {Kind::Item, "Net Throughput (gal/mo.):", "Q_NET", Cond::OtherUnit},
    {Kind::Item, "Annual Turnovers:", "TURNOVER"},
    {Kind::Item, "Turnover Factor:", "K_N"},
    {Kind::Item, "Maximum Liquid Volume (gal):", "VOLUME"},
    {Kind::Item, "Maximum Liquid Height (ft):", "HEIGHT_L"},
    {Kind::Item, "Tank Diameter (ft):", "DIAMETER"},
    {Kind::Item, "Working Loss Product Factor:", "K_P"},
    {Kind::Break, "", ""},
    {Kind::Break, "", ""},
    {Kind::Title, "Total Losses (lb):", "TOTAL_LOSS"},
};

const LineDef kHorizontal[] = {
    {Kind::Title, "No Standing Losses:  Underground Tank", "", Cond::Under},
    {Kind::Title, "Standing Losses (lb):", "S_LOSS", Cond::NotUnder},
    {Kind::Item, "Vapor Space Volume (cu ft):", "VS_VOL", Cond::NotUnder},
    {Kind::Item, "Vapor Density (lb/cu ft):", "V_DENS", Cond::NotUnder},
    {Kind::Item, "Vapor Space Expansion Factor:", "K_E", Cond::NotUnder},
    {Kind::Item, "Vented Vapor Saturation Factor:", "K_S", Cond::NotUnder},
    {Kind::Break, "", "", Cond::NotUnder},
    {Kind::Title, "Tank Vapor Space Volume:", "", Cond::NotUnder},
    {Kind::Item, "Vapor Space Volume (cu ft):", "VS_VOL", Cond::NotUnder},
    {Kind::Item, "Tank Diameter (ft):", "DIAMETER", Cond::NotUnder},
    {Kind::Item, "Effective Diameter (ft):", "EFF_DIAM", Cond::NotUnder},
    {Kind::Item, "Vapor Space Outage (ft):", "VS_OUT", Cond::NotUnder},
    {Kind::Item, "Tank Shell Length (ft):", "HEIGHT_S", Cond::NotUnder},
    {Kind::Break, "", "", Cond::NotUnder},
    {Kind::Title, "Vapor Density", "", Cond::NotUnder},
    {Kind::Item, "Vapor Density (lb/cu ft):", "V_DENS", Cond::NotUnder},
    {Kind::Item, "Vapor Molecular Weight (lb/lb-mole):", "VP_MOLWT", Cond::NotUnder},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid", "", Cond::NotUnder},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP", Cond::NotUnder},
    {Kind::Item, "Daily Avg. Liquid Surface Temp. (deg. R):", "ALS_TEMP", Cond::NotUnder},
    {Kind::Item, "Daily Average Ambient Temp. (deg. F):", "AMB_T", Cond::NotUnder},
    {Kind::Item, "Ideal Gas Constant R", "", Cond::NotUnder},
    {Kind::Cont, "(psia cuft / (lb-mol-deg R)):", "|_10.731", Cond::NotUnder},
    {Kind::Item, "Liquid Bulk Temperature (deg. R):", "BULK_T", Cond::NotUnder},
    {Kind::Item, "Tank Paint Solar Absorptance (Shell):", "ALPHA", Cond::NotUnder},
    {Kind::Item, "Daily Total Solar Insulation", "", Cond::NotUnder},
    {Kind::Cont, "Factor (Btu/sqft day):", "INSOL", Cond::NotUnder},
    {Kind::Break, "", "", Cond::NotUnder},
    {Kind::Title, "Vapor Space Expansion Factor", "", Cond::NotUnder},
    {Kind::Item, "Vapor Space Expansion Factor:", "K_E", Cond::NotUnder},
    {Kind::Item, "Daily Vapor Temperature Range (deg. R):", "VT_RANGE", Cond::NotUnder},
    {Kind::Item, "Daily Vapor Pressure Range (psia):", "VP_RANGE", Cond::NotUnder},
    {Kind::Item, "Breather Vent Press. Setting Range(psia):", "BV_RANGE", Cond::NotUnder},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid", "", Cond::NotUnder},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP", Cond::NotUnder},
    {Kind::Item, "Vapor Pressure at Daily Minimum Liquid", "", Cond::NotUnder},
    {Kind::Cont, "Surface Temperature (psia):", "M_VP", Cond::NotUnder},
    {Kind::Item, "Vapor Pressure at Daily Maximum Liquid", "", Cond::NotUnder},
    {Kind::Cont, "Surface Temperature (psia):", "X_VP", Cond::NotUnder},
    {Kind::Item, "Daily Avg. Liquid Surface Temp. (deg R):", "ALS_TEMP", Cond::NotUnder},
    {Kind::Item, "Daily Min. Liquid Surface Temp. (deg R):", "MLS_TEMP", Cond::NotUnder},
    {Kind::Item, "Daily Max. Liquid Surface Temp. (deg R):", "XLS_TEMP", Cond::NotUnder},
    {Kind::Item, "Daily Ambient Temp. Range (deg. R):", "T_RANGE", Cond::NotUnder},
    {Kind::Break, "", "", Cond::NotUnder},
    {Kind::Title, "Vented Vapor Saturation Factor", "", Cond::NotUnder},
    {Kind::Item, "Vented Vapor Saturation Factor:", "K_S", Cond::NotUnder},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid:", "", Cond::NotUnder},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP", Cond::NotUnder},
    {Kind::Item, "Vapor Space Outage (ft):", "VS_OUT", Cond::NotUnder},
    {Kind::Break, "", "", Cond::NotUnder},
    {Kind::Break, "", ""},
    {Kind::Title, "Working Losses (lb):", "W_LOSS"},
    {Kind::Item, "Vapor Molecular Weight (lb/lb-mole):", "VP_MOLWT"},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid", ""},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP"},
    {Kind::Item, "Annual Net Throughput (gal/yr.):", "Q_NET", Cond::AnnualUnit},
    {Kind::Item, "Net Throughput (gal/mo.):", "Q_NET", Cond::OtherUnit},
    {Kind::Item, "Annual Turnovers:", "TURNOVER"},
    {Kind::Item, "Turnover Factor:", "K_N"},
    {Kind::Item, "Tank Diameter (ft):", "DIAMETER"},
    {Kind::Item, "Working Loss Product Factor:", "K_P"},
    {Kind::Break, "", ""},
    {Kind::Break, "", ""},
    {Kind::Title, "Total Losses (lb):", "TOTAL_LOSS"},
};

// The roof-fitting table goes before the line marked `fittingTableBefore`.
const LineDef kExternal[] = {
    {Kind::Title, "Rim Seal Losses (lb):", "RIM_LOSS"},
    {Kind::Item, "Seal Factor A (lb-mole/ft-yr):", "M_KRA"},
    {Kind::Item, "Seal Factor B (lb-mole/ft-yr (mph)^n):", "M_KRB"},
    {Kind::Item, "Average Wind Speed (mph):", "M_V"},
    {Kind::Item, "Seal-related Wind Speed Exponent:", "N_FACT"},
    {Kind::Item, "Value of Vapor Pressure Function:", "M_P"},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid", ""},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP"},
    {Kind::Item, "Tank Diameter (ft):", "DIAMETER"},
    {Kind::Item, "Vapor Molecular Weight (lb/lb-mole):", "VP_MOLWT"},
    {Kind::Item, "Product Factor:", "M_KC"},
    {Kind::Break, "", ""},
    {Kind::Title, "Withdrawal Losses (lb):", "WD_LOSS"},
    {Kind::Item, "Annual Net Throughput (gal/yr.):", "Q_NET", Cond::AnnualUnit},
    {Kind::Item, "Net Throughput (gal/mo.):", "Q_NET", Cond::OtherUnit},
    {Kind::Item, "Shell Clingage Factor (bbl/1000 sqft):", "M_C"},
    {Kind::Item, "Average Organic Liquid Density (lb/gal):", "L_DENS"},
    {Kind::Item, "Tank Diameter (ft):", "DIAMETER"},
    {Kind::Break, "", ""},
    {Kind::Title, "Roof Fitting Losses (lb):", "DECKF_LOSS"},
    {Kind::Item, "Value of Vapor Pressure Function:", "M_P"},
    {Kind::Item, "Vapor Molecular Weight (lb/lb-mole):", "VP_MOLWT"},
    {Kind::Item, "Product Factor:", "M_KC"},
    {Kind::Item, "Tot. Roof Fitting Loss Fact.(lb-mole/yr):", "M_FF"},
    {Kind::Item, "Average Wind Speed (mph):", "M_V"},
    {Kind::Break, "", ""},
    {Kind::Break, "", ""},
    {Kind::Title, "Total Losses (lb):", "TOTAL_LOSS2"},
};

const LineDef kInternal[] = {
    {Kind::Title, "Rim Seal Losses (lb):", "RIM_LOSS"},
    {Kind::Item, "Seal Factor A (lb-mole/ft-yr):", "M_KRA"},
    {Kind::Item, "Seal Factor B (lb-mole/ft-yr (mph)^n):", "M_KRB"},
    {Kind::Item, "Value of Vapor Pressure Function:", "M_P"},
    {Kind::Item, "Vapor Pressure at Daily Average Liquid", ""},
    {Kind::Cont, "Surface Temperature (psia):", "A_VP"},
    {Kind::Item, "Tank Diameter (ft):", "DIAMETER"},
    {Kind::Item, "Vapor Molecular Weight (lb/lb-mole):", "VP_MOLWT"},
    {Kind::Item, "Product Factor:", "M_KC"},
    {Kind::Break, "", ""},
    {Kind::Title, "Withdrawal Losses (lb):", "WD_LOSS"},
    {Kind::Item, "Number of Columns:", "NC"},
    {Kind::Item, "Effective Column Diameter (ft):", "COL_DIAM"},
    {Kind::Item, "Annual Net Throughput (gal/yr.):", "Q_NET", Cond::AnnualUnit},
    {Kind::Item, "Net Throughput (gal/mo.):", "Q_NET", Cond::OtherUnit},
    {Kind::Item, "Shell Clingage Factor (bbl/1000 sqft):", "M_C"},
    {Kind::Item, "Average Organic Liquid Density (lb/gal):", "L_DENS"},
    {Kind::Item, "Tank Diameter (ft):", "DIAMETER"},
    {Kind::Break, "", ""},
    {Kind::Title, "Deck Fitting Losses (lb):", "DECKF_LOSS"},
    {Kind::Item, "Value of Vapor Pressure Function:", "M_P"},
    {Kind::Item, "Vapor Molecular Weight (lb/lb-mole):", "VP_MOLWT"},
    {Kind::Item, "Product Factor:", "M_KC"},
    {Kind::Item, "Tot. Roof Fitting Loss Fact.(lb-mole/yr):", "M_FF"},
    {Kind::Break, "", ""},
    {Kind::Title, "Deck Seam Losses (lb):", "DECKS_LOSS"},
    {Kind::Item, "Deck Seam Length (ft):", "DECK_SEAM_LENGTH"},
    {Kind::Item, "Deck Seam Loss per Unit Length", ""},
    {Kind::Cont, "Factor (lb-mole/ft-yr):", "KD"},
    {Kind::Item, "Deck Seam Length Factor(ft/sqft):", "SD"},
    {Kind::Item, "Tank Diameter (ft):", "DIAMETER"},
    {Kind::Item, "Vapor Molecular Weight (lb/lb-mole):", "VP_MOLWT"},
    {Kind::Item, "Product Factor:", "M_KC"},
    {Kind::Break, "", ""},
    {Kind::Break, "", ""},
    {Kind::Title, "Total Losses (lb):", "TOTAL_LOSS2"},
};

struct Line {
    QString label;
    QString field;
};

// The cells of one line's field: a figure computed from stored values, a constant, a blank, or
// a stored value. Columns are looked up once per line; a field the rows lack raises only when a
// cell needs it, as a lookup per cell would.
class CellSource {
public:
    CellSource(const QString &field, const Rows &rows) : m_rows(rows)
    {
        if (field == QStringLiteral("RADIUS")) {
            m_kind = Kind::Radius;
            addColumn("DIAMETER");
        } else if (field == QStringLiteral("TOTAL_LOSS")) {
            m_kind = Kind::Sum;
            for (const char *f : {"S_LOSS", "W_LOSS"})
                addColumn(f);
        } else if (field == QStringLiteral("TOTAL_LOSS2")) {
            m_kind = Kind::Sum;
            for (const char *f : {"RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"})
                addColumn(f);
        } else if (field.startsWith(QStringLiteral("|_"))) {
            m_kind = Kind::Constant;
            m_constant = field.mid(2);
        } else if (field.isEmpty()) {
            m_kind = Kind::Constant;
            m_constant = nbsp();
        } else {
            m_kind = Kind::Stored;
            addColumn(field);
        }
    }

    // The text of row r's cell; throws for a field the rows lack.
    QString text(int r) const
    {
        switch (m_kind) {
        case Kind::Constant:
            return m_constant;
        case Kind::Radius: {
            const auto d = number(0, r);
            return d ? fmt4(*d / 2) : QString();
        }
        case Kind::Sum: {
            double sum = 0;
            for (size_t i = 0; i < m_columns.size(); ++i) {
                const auto v = number(i, r);
                if (!v)
                    return QString();
                sum += *v;
            }
            return fmt4(sum);
        }
        case Kind::Stored: {
            const auto v = number(0, r);
            return v ? fmt4(*v) : QString(); // a value no calculation wrote shows as an empty cell
        }
        }
        return QString();
    }

private:
    enum class Kind { Constant, Radius, Sum, Stored };

    void addColumn(const QString &name)
    {
        m_columns.push_back({name, m_rows.has(name) ? m_rows.column(name) : -1});
    }
    void addColumn(const char *name) { addColumn(QString::fromLatin1(name)); }

    std::optional<double> number(size_t i, int r) const
    {
        const Column &c = m_columns[i];
        const QVariant &v = m_rows.at(r, c.index >= 0 ? c.index : m_rows.column(c.name)); // raises 3265
        if (db::isNull(v))
            return std::nullopt;
        return db::toDouble(v);
    }

    struct Column {
        QString name;
        int index;
    };
    const Rows &m_rows;
    Kind m_kind = Kind::Constant;
    QString m_constant;
    std::vector<Column> m_columns;
};

// A cell of a calculation line: its attribute (month_0 for the annual unit, month_1..month_12)
// and the row it shows, -1 for a month without a row (a no-break space).
struct CellPlace {
    int month;
    int row;
};

// The cells of the lines over these rows: one cell from the first row for the annual unit;
// otherwise the calendar months in turn, each taking the next row when that row is of its month,
// up to the month of the last row.
std::vector<CellPlace> cellPlaces(const QString &unit, const Rows &rows)
{
    if (unit == QStringLiteral("Annual"))
        return {{0, 0}};
    std::vector<CellPlace> out;
    const int month = rows.column(QStringLiteral("MONTH"));
    int r = 0;
    for (int m = 1; m <= 12; ++m) {
        if (db::nzText(rows.at(r, month)) == monthNames()[m - 1]) {
            out.push_back({m, r});
            if (++r >= rows.size())
                break;
        } else {
            out.push_back({m, -1});
        }
    }
    return out;
}

const QString &monthAttribute(int month)
{
    static const QString attrs[13] = {
        QStringLiteral("month_0"), QStringLiteral("month_1"), QStringLiteral("month_2"), QStringLiteral("month_3"),
        QStringLiteral("month_4"), QStringLiteral("month_5"), QStringLiteral("month_6"), QStringLiteral("month_7"),
        QStringLiteral("month_8"), QStringLiteral("month_9"), QStringLiteral("month_10"), QStringLiteral("month_11"),
        QStringLiteral("month_12")};
    return attrs[month];
}

using SetAttribute = void (*)(XmlDoc, XmlNode, const QString &, const QString &);

// DetCalcLine with the cell places of the rows, when already known (null: found here), and the
// way the cells are set on the element.
QString calcLine(const PageState &ps, const QString &field, const Rows &rows, const std::vector<CellPlace> *places, XmlDoc doc,
                 XmlNode element, SetAttribute setAttribute)
{
    ps.ui.setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing report"), true);
    if (rows.size() < 1)
        return QString();
    try {
        const std::vector<CellPlace> found = places ? std::vector<CellPlace>() : cellPlaces(ps.unit, rows);
        const CellSource source(field, rows);
        for (const CellPlace &p : places ? *places : found)
            setAttribute(doc, element, monthAttribute(p.month), p.row < 0 ? nbsp() : source.text(p.row));
    } catch (const std::exception &) {
        ps.ui.messageBox(QStringLiteral("error: ") + field);
        return QString();
    }
    ps.ui.setBusyPointer(false);
    ox::StatusMessage(QString(), false);
    return QString();
}

} // namespace

namespace {

// A tank type's calculation lines; none for a type of no family.
struct LineList {
    const LineDef *defs = nullptr;
    size_t size = 0;
    bool floating = false; // with the roof-fitting table
};

LineList lineListFor(const QString &type)
{
    const QString key = type.toUpper();
    if (key.contains(QStringLiteral("VERTICAL")))
        return {kVertical, std::size(kVertical), false};
    if (key.contains(QStringLiteral("HORIZONTAL")))
        return {kHorizontal, std::size(kHorizontal), false};
    if (key.contains(QStringLiteral("EXTERNAL")))
        return {kExternal, std::size(kExternal), true};
    if (key.contains(QStringLiteral("INTERNAL")))
        return {kInternal, std::size(kInternal), true};
    return {};
}

// The columns the conditions, the groups and the fitting table read, and those of the given
// lists' stored fields.
QString primaryColumns(std::initializer_list<LineList> lists)
{
    QStringList cols = {QStringLiteral("[MIX ID]"), QStringLiteral("NAME"), QStringLiteral("[MONTH]"),
                        QStringLiteral("TANK_TYPE"), QStringLiteral("RF_TYPE"), QStringLiteral("UNDER"),
                        QStringLiteral("DIAMETER"), QStringLiteral("S_LOSS"), QStringLiteral("W_LOSS"),
                        QStringLiteral("RIM_LOSS"), QStringLiteral("WD_LOSS"), QStringLiteral("DECKF_LOSS"),
                        QStringLiteral("DECKS_LOSS"), QStringLiteral("M_V"), QStringLiteral("M_P"),
                        QStringLiteral("VP_MOLWT"), QStringLiteral("M_KC")};
    for (const LineList &list : lists) {
        for (size_t i = 0; i < list.size; ++i) {
            const QString f = QString::fromLatin1(list.defs[i].field);
            if (f.isEmpty() || f.startsWith(QStringLiteral("|_")) || f == QStringLiteral("RADIUS") ||
                f.startsWith(QStringLiteral("TOTAL_LOSS")) || cols.contains(f))
                continue;
            cols << f;
        }
    }
    return cols.join(QStringLiteral(", "));
}

// The columns page 3 reads for one line list (fewer columns read are cheaper to read).
const QString &primaryColumnsFor(const LineList &list)
{
    static const QString vertical = primaryColumns({lineListFor(QStringLiteral("VERTICAL"))});
    static const QString horizontal = primaryColumns({lineListFor(QStringLiteral("HORIZONTAL"))});
    static const QString external = primaryColumns({lineListFor(QStringLiteral("EXTERNAL"))});
    static const QString internal = primaryColumns({lineListFor(QStringLiteral("INTERNAL"))});
    static const QString none = primaryColumns({});
    return list.defs == kVertical ? vertical
           : list.defs == kHorizontal ? horizontal
           : list.defs == kExternal ? external
           : list.defs == kInternal ? internal
                                    : none;
}

Rows readPrimaryRows(db::Database &client, long tankId, const QString &unit, const QString &columns)
{
    const QString order = unit == QStringLiteral("Annual")
                              ? QStringLiteral(" ORDER BY [MIX ID]")
                              : QStringLiteral(" ORDER BY ") + monthOrderExpression() + QStringLiteral(", [MIX ID]");
    auto rs = client.openDynaset(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM emission WHERE ID = ? AND [PRIMARY] <> 0") + order,
                                 {qlonglong(tankId)});
    return Rows(*rs);
}

} // namespace

Rows primaryRows(db::Database &client, long tankId, const QString &unit)
{
    static const QString every = primaryColumns({lineListFor(QStringLiteral("VERTICAL")), lineListFor(QStringLiteral("HORIZONTAL")),
                                                 lineListFor(QStringLiteral("EXTERNAL")), lineListFor(QStringLiteral("INTERNAL"))});
    return readPrimaryRows(client, tankId, unit, every);
}

bool monthShared(const Rows &rows)
{
    QSet<QString> seen;
    for (int r = 0; r < rows.size(); ++r) {
        const QString m = db::nzText(rows.value(r, QStringLiteral("MONTH")));
        if (seen.contains(m))
            return true;
        seen.insert(m);
    }
    return false;
}

QString DetCalcLine(const PageState &ps, const QString &field, const Rows &rows, XmlDoc doc, XmlNode element)
{
    return calcLine(ps, field, rows, nullptr, doc, element, AddXmlAttribute);
}

QString DetCalcHCLine(const QString &value, const Rows &)
{
    return value;
}

double OneFit(const PageState &ps, const Rows &fit, int fitRow, const Rows &em)
{
    ps.ui.setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing report"), true);
    try {
        // Field names as literals: no string is made per value.
        auto fd = [&](const QString &f) { return db::toDouble(fit.value(fitRow, f)); };
        auto loss = [&](int r) {
            auto ed = [&](const QString &f) { return db::toDouble(em.value(r, f)); };
            const QString type = db::nzText(em.value(r, QStringLiteral("TANK_TYPE")));
            double factor = 0;
            if (type == emission::kInternalFloatingRoofTank ||
                type == emission::kDomedExternalFloatingRoofTank) {
                factor = fd(QStringLiteral("K_FA")) * fd(QStringLiteral("QUANTITY"));
            } else if (type == emission::kExternalFloatingRoofTank) {
                const double p = std::pow(0.7 * ed(QStringLiteral("M_V")), fd(QStringLiteral("K_M")));
                if (!std::isfinite(p))
                    throw db::DbError(5, QStringLiteral("Invalid procedure call or argument"));
                factor = fd(QStringLiteral("QUANTITY")) * (fd(QStringLiteral("K_FA")) + fd(QStringLiteral("K_FB")) * p);
            }
            return factor * ed(QStringLiteral("M_P")) * ed(QStringLiteral("VP_MOLWT")) * ed(QStringLiteral("M_KC"));
        };
        double result = 0;
        if (em.size() > 0) {
            if (ps.unit == QStringLiteral("Annual")) {
                result = loss(0);
            } else {
                // Every mixture-level row counts with its month's share of the year, so the table
                // agrees with the tank's deck fitting losses also when two mixtures share a month.
                for (int r = 0; r < em.size(); ++r) {
                    const int m = monthNames().indexOf(db::nzText(em.value(r, QStringLiteral("MONTH"))));
                    if (m >= 0)
                        result += loss(r) * kDays[m] / 365.0;
                }
            }
        }
        ps.ui.setBusyPointer(false);
        ox::StatusMessage(QString(), false);
        return result;
    } catch (const std::exception &e) {
        ps.ui.setBusyPointer(false);
        ox::ReportError(QStringLiteral("frmPreview.OneFit"), e);
        return 0;
    }
}

namespace {

// Collects the lines of a list for the tank's first mixture-level row and the report unit.
std::vector<Line> collect(const QString &unit, const LineDef *defs, size_t n, const Rows &rows)
{
    const bool haveRow = rows.size() > 0;
    const QString roof = haveRow ? db::nzText(rows.value(0, QStringLiteral("RF_TYPE"))) : QString();
    const bool cone = haveRow && roof.trimmed().toUpper() == QStringLiteral("CONE");
    bool under = false;
    if (haveRow) {
        const QVariant u = rows.value(0, QStringLiteral("UNDER"));
        under = !db::isNull(u) && db::toBool(u);
    }
    const bool annual = unit == QStringLiteral("Annual");
    std::vector<Line> out;
    for (size_t i = 0; i < n; ++i) {
        const LineDef &d = defs[i];
        switch (d.cond) {
        case Cond::Always: break;
        case Cond::Cone: if (!cone) continue; break;
        case Cond::OtherRoof: if (cone) continue; break;
        case Cond::AnnualUnit: if (!annual) continue; break;
        case Cond::OtherUnit: if (annual) continue; break;
        case Cond::Under: if (!under) continue; break;
        case Cond::NotUnder: if (under) continue; break;
        }
        Line l;
        QString field = QString::fromLatin1(d.field);
        if (field.startsWith(QStringLiteral("|_")))
            field = QStringLiteral("|_") + DetCalcHCLine(field.mid(2), rows);
        switch (d.kind) {
        case Kind::Break: l.label = l.field = QStringLiteral("linebreak"); break;
        case Kind::Title:
            if (d.label)
                l.label = QString::fromLatin1(d.label);
            else if (haveRow)
                l.label = QStringLiteral("Roof Outage (") + roof + QStringLiteral(" Roof)");
            l.field = field;
            break;
        case Kind::Item: l.label = nbsp(3) + QString::fromLatin1(d.label); l.field = field; break;
        case Kind::Cont: l.label = nbsp(7) + QString::fromLatin1(d.label); l.field = field; break;
        }
        out.push_back(l);
    }
    return out;
}

void writeLines(const PageState &ps, const std::vector<Line> &lines, const Rows &rows, XmlDoc doc, XmlNode data)
{
    // The cell places are the same for every line; rows that give none leave each line to
    // report that itself.
    std::optional<std::vector<CellPlace>> places;
    try {
        places = cellPlaces(ps.unit, rows);
    } catch (const std::exception &) {
    }
    const std::vector<CellPlace> *known = places ? &*places : nullptr;
    // Each line's element is new and its attributes distinct, so they are appended.
    for (const Line &l : lines) {
        XmlNode v = AddXmlElement(doc, data, QStringLiteral("Value"), QString());
        if (l.label == QStringLiteral("linebreak")) {
            AppendXmlAttribute(doc, v, QStringLiteral("label"), nbsp());
            calcLine(ps, QString(), rows, known, doc, v, AppendXmlAttribute);
        } else {
            AppendXmlAttribute(doc, v, QStringLiteral("label"), l.label);
            calcLine(ps, l.field, rows, known, doc, v, AppendXmlAttribute);
        }
    }
}

void writeRoofStatus(const PageState &ps, db::Database &client, long tankId, const Rows &rows, XmlDoc doc, XmlNode detail)
{
    XmlNode status = AddXmlElement(doc, detail, QStringLiteral("RoofStatus"), QString());
    auto rs = client.openDynaset(QStringLiteral("SELECT * FROM fittings WHERE ID = ? ORDER BY [FIT ID]"), {qlonglong(tankId)});
    const Rows fit(*rs);
    auto num = [&](int r, const char *f, int decimals) {
        const QVariant &v = fit.value(r, QString::fromLatin1(f));
        return db::isNull(v) ? QString() : fmtFixed(db::toDouble(v), decimals);
    };
    for (int r = 0; r < fit.size(); ++r) {
        XmlNode v = AddXmlElement(doc, status, QStringLiteral("Value"), QString());
        AddXmlAttribute(doc, v, QStringLiteral("label"),
                        db::nzText(fit.value(r, QStringLiteral("FIT_TYPE"))) + QStringLiteral("/") +
                            db::nzText(fit.value(r, QStringLiteral("COVR_TYPE"))));
        AddXmlAttribute(doc, v, QStringLiteral("quantity"), num(r, "QUANTITY", 0));
        AddXmlAttribute(doc, v, QStringLiteral("KFa"), num(r, "K_FA", 2));
        AddXmlAttribute(doc, v, QStringLiteral("KFb"), num(r, "K_FB", 2));
        AddXmlAttribute(doc, v, QStringLiteral("m"), num(r, "K_M", 2));
        AddXmlAttribute(doc, v, QStringLiteral("losses"), fmt4(OneFit(ps, fit, r, rows)));
    }
}

} // namespace

void DetailReportPage3(PageState &ps, db::Database &client, long tankId, XmlDoc doc, XmlNode tankElement)
{
    ps.ui.setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing report"), true);
    try {
        const SeekTable tank(client, QStringLiteral("tank"), QStringLiteral("ID"));
        tank.seek({qlonglong(tankId)});
        const QString type = tank->noMatch() ? QString() : db::nzText(tank->value(QStringLiteral("TANK_TYPE")));
        const LineList list = lineListFor(type);
        const Rows rows = readPrimaryRows(client, tankId, ps.unit, primaryColumnsFor(list));

        XmlNode detail = AddXmlElement(doc, tankElement, QStringLiteral("Detail"), QString());
        AddXmlElement(doc, detail, QStringLiteral("ReportUnit"), ps.unit);
        AddXmlElement(doc, detail, QStringLiteral("TankName"), ps.tankName);
        AddXmlElement(doc, detail, QStringLiteral("TankLocation"), ps.location);

        // Two mixtures stored in one month: one calculation table per mixture, each with its
        // own rows, so no month is blanked or dropped.
        std::vector<std::pair<QString, Rows>> groups;
        if (ps.unit != QStringLiteral("Annual") && monthShared(rows)) {
            QList<qlonglong> mixIds;
            for (int r = 0; r < rows.size(); ++r) {
                const qlonglong id = qlonglong(db::nzDouble(rows.value(r, QStringLiteral("MIX ID"))));
                if (!mixIds.contains(id))
                    mixIds << id;
            }
            std::sort(mixIds.begin(), mixIds.end());
            for (qlonglong id : mixIds) {
                Rows sub = rows;
                sub.data().clear();
                QString name;
                for (int r = 0; r < rows.size(); ++r)
                    if (qlonglong(db::nzDouble(rows.value(r, QStringLiteral("MIX ID")))) == id) {
                        sub.data().push_back(rows.data()[size_t(r)]);
                        name = db::nzText(rows.value(r, QStringLiteral("NAME")));
                    }
                groups.emplace_back(name, std::move(sub));
            }
        } else {
            groups.emplace_back(QString(), rows);
        }
        std::vector<XmlNode> datas;
        for (const auto &g : groups) {
            XmlNode data = AddXmlElement(doc, detail, QStringLiteral("Data"), QString());
            AddXmlAttribute(doc, data, QStringLiteral("Type"), type);
            AddXmlAttribute(doc, data, QStringLiteral("Unit"), ps.unit);
            if (groups.size() > 1)
                AddXmlAttribute(doc, data, QStringLiteral("Mixture"), g.first);
            datas.push_back(data);
        }

        if (list.floating)
            writeRoofStatus(ps, client, tankId, rows, doc, detail);
        for (size_t i = 0; i < groups.size(); ++i) {
            const Rows &g = groups[i].second;
            std::vector<Line> lines = list.defs ? collect(ps.unit, list.defs, list.size, g) : std::vector<Line>{Line{}};
            writeLines(ps, lines, g, doc, datas[i]);
        }
        ps.ui.setBusyPointer(false);
        ox::StatusMessage(QString(), false);
    } catch (const std::exception &e) {
        ps.ui.setBusyPointer(false);
        ox::ReportError(QStringLiteral("frmPreview.DetailReportPage3"), e);
    }
}

} // namespace report
