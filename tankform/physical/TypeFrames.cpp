#include "TypeFrames.h"

#include "tankform/rules/Choices.h"

namespace tankform::physical {

namespace {
using rules::colourEntries;
using rules::conditionEntries;
using rules::interiorConditionEntries;
using rules::yesNoEntries;

constexpr int kRow = 360;
constexpr int kFirst = 480;
int rowTop(int r) { return kFirst + r * kRow; }

FieldDef entry(const char *frame, const char *name, const char *caption, int label, const char *column, int max,
               int help, int col, int row)
{
    return {QLatin1String(frame), FieldKind::Entry, QLatin1String(name), QLatin1String(caption), label, {},
            QLatin1String(column), {}, max, help, false, col, rowTop(row)};
}
FieldDef choice(const char *frame, const char *name, const char *caption, int label, const char *box,
                QStringList items, int help, int col, int row)
{
    return {QLatin1String(frame), FieldKind::Choice, QLatin1String(name), QLatin1String(caption), label, {},
            QLatin1String(box), std::move(items), 0, help, false, col, rowTop(row)};
}
FieldDef heading(const char *frame, const char *caption, int label, int col, int row)
{
    return {QLatin1String(frame), FieldKind::Heading, {}, QLatin1String(caption), label, {}, {}, {}, 0, 0, false,
            col, rowTop(row) - 240};
}
FieldDef named(FieldDef f, const char *labelName, bool hidden)
{
    f.labelIndex = -1;
    f.labelName = QLatin1String(labelName);
    f.hiddenAtStart = hidden;
    return f;
}
QStringList items(std::initializer_list<const char *> l)
{
    QStringList r;
    for (const char *s : l)
        r << QString::fromUtf8(s);
    return r;
}
} // namespace

const std::vector<FieldDef> &typeFrameFields()
{
    static const std::vector<FieldDef> fields = [] {
        std::vector<FieldDef> f;
        // -- vertical fixed roof
        f.push_back(heading("fraVFRT", "Dimensions:", 31, 0, 0));
        f.push_back(entry("fraVFRT", "txtShellHeightVT", "Shell Height (ft):", 17, "HEIGHT S", 13, 9, 0, 0));
        f.push_back(entry("fraVFRT", "txtShellDiamVT", "Shell Diameter (ft):", 18, "DIAMETER", 13, 10, 0, 1));
        f.push_back(entry("fraVFRT", "txtMaxLiqHgtVT", "Maximum Liquid Height (ft):", 19, "HEIGHT ML", 13, 11, 0, 2));
        f.push_back(entry("fraVFRT", "txtAvgLiqHgtVT", "Average Liquid Height (ft):", 20, "HEIGHT AL", 13, 89, 0, 3));
        f.push_back(entry("fraVFRT", "txtVolumeVT", "Working Volume (gal):", 21, "VOLUME", 16, 22, 0, 4));
        f.push_back(entry("fraVFRT", "txtTurnoversVT", "Turnovers per Year:", 22, "TURNOVER", 16, 23, 0, 5));
        f.push_back(entry("fraVFRT", "txtThruVT", "Net Throughput (gal/yr):", 23, "Q_NET", 16, 12, 0, 6));
        f.push_back(choice("fraVFRT", "cboHeatedVT", "Is Tank Heated?", 24, "txtHeated", yesNoEntries(), 94, 0, 7));
        f.push_back(heading("fraVFRT", "Shell Characteristics:", 32, 0, 9));
        f.push_back(choice("fraVFRT", "cboShellColorVT", "Shell Color/Shade:", 33, "txtShellColor", colourEntries(), 51, 0, 9));
        f.push_back(choice("fraVFRT", "cboShellCondVT", "Shell Condition:", 34, "txtShellCond", conditionEntries(), 52, 0, 10));
        f.push_back(heading("fraVFRT", "Roof Characteristics:", 35, 1, 0));
        f.push_back(choice("fraVFRT", "cboRoofColorVT", "Color/Shade:", 25, "txtRoofColor", colourEntries(), 53, 1, 0));
        f.push_back(choice("fraVFRT", "cboRoofCondVT", "Condition:", 26, "txtRoofCond", conditionEntries(), 57, 1, 1));
        f.push_back(choice("fraVFRT", "cboRoofTypeVT", "Type:", 27, "txtRoofType", items({"Cone", "Dome"}), 13, 1, 2));
        f.push_back(entry("fraVFRT", "txtRoofHeightVT", "Height (ft):", 36, "RF_HEIGHT", 12, 14, 1, 3));
        // Cone slope and dome radius share one place; the roof type shows one of them.
        f.push_back(named(entry("fraVFRT", "txtConeSlopeVT", "Slope (ft/ft) (Cone Roof):", -1, "C_SLOPE", 12, 16, 1, 4),
                          "lblConeSlope", true));
        f.push_back(named(entry("fraVFRT", "txtDomeRadiusVT", "Radius (ft) (Dome Roof):", -1, "D_RADIUS", 12, 15, 1, 4),
                          "lblDomeRadius", true));
        f.push_back(heading("fraVFRT", "Breather Vent Settings:", 37, 1, 9));
        f.push_back(entry("fraVFRT", "txtVacuumVT", "Vacuum Setting (psig):", 28, "VENT_V", 13, 73, 1, 9));
        f.push_back(entry("fraVFRT", "txtPressureVT", "Pressure Setting (psig):", 29, "VENT_P", 13, 74, 1, 10));

        // -- horizontal
        f.push_back(heading("fraHT", "Dimensions:", 38, 0, 0));
        f.push_back(entry("fraHT", "txtShellLengthHT", "Shell Length (ft):", 6, "HEIGHT S", 13, 0, 0, 0));
        f.push_back(entry("fraHT", "txtShellDiamHT", "Shell Diameter (ft):", 7, "DIAMETER", 13, 0, 0, 1));
        f.push_back(entry("fraHT", "txtVolumeHT", " Working Volume (gal):", 8, "VOLUME", 16, 0, 0, 2));
        f.push_back(entry("fraHT", "txtTurnoversHT", "Turnovers per Year:", 9, "TURNOVER", 16, 0, 0, 3));
        f.push_back(entry("fraHT", "txtThroughputHT", "Net Throughput (gal/yr):", 10, "Q_NET", 16, 0, 0, 4));
        f.push_back(choice("fraHT", "cboHeatedHT", "Is Tank Heated?", 11, "txtHeated", yesNoEntries(), 0, 0, 5));
        f.push_back(choice("fraHT", "cboUnderHT", "Is the Tank Underground?", 12, "txtUnder", yesNoEntries(), 0, 0, 6));
        f.push_back(heading("fraHT", "Shell Characteristics:", 39, 1, 0));
        f.push_back(choice("fraHT", "cboShellColorHT", "Shell Color/Shade:", 13, "txtShellColor", colourEntries(), 0, 1, 0));
        f.push_back(choice("fraHT", "cboShellCondHT", "Shell Condition:", 14, "txtShellCond", conditionEntries(), 0, 1, 1));
        f.push_back(heading("fraHT", "Breather Vent Settings:", 40, 1, 4));
        f.push_back(entry("fraHT", "txtVacuumHT", "Vacuum Setting (psig):", 15, "VENT_V", 13, 0, 1, 4));
        f.push_back(entry("fraHT", "txtPressureHT", "Pressure Setting (psig):", 16, "VENT_P", 13, 0, 1, 5));

        // -- internal floating roof
        f.push_back(heading("fraIFRT", "Tank Characteristics:", 108, 0, 0));
        f.push_back(entry("fraIFRT", "txtDiamIT", "Diameter (ft):", 105, "DIAMETER", 13, 0, 0, 0));
        f.push_back(entry("fraIFRT", "txtVolumeIT", "Tank Volume (gal):", 104, "VOLUME", 16, 0, 0, 1));
        f.push_back(entry("fraIFRT", "txtTurnoversIT", "Turnovers per year:", 103, "TURNOVER", 16, 0, 0, 2));
        f.push_back(entry("fraIFRT", "txtThruputIT", "Net Throughput (gal/yr):", 90, "Q_NET", 16, 0, 0, 3));
        f.push_back(choice("fraIFRT", "cboSelfSupRoofIT", "Self Supporting Roof?", 95, "txtSelfSupRoof", yesNoEntries(), 0, 0, 4));
        f.push_back(entry("fraIFRT", "txtNumColIT", "Number of Columns:", 94, "COL_NO", 13, 0, 0, 5));
        {
            FieldDef col = choice("fraIFRT", "cboColDiamIT", "Effective Column Diameter:", 93, "txtColDiam",
                                  items({"9\" by 7\" Built-Up Column", "8\" Diameter Pipe", "Unknown"}), 0, 0, 6);
            col.kind = FieldKind::EditableChoice;
            f.push_back(col);
        }
        f.push_back(choice("fraIFRT", "cboIntShlCondIT", "Internal Shell Condtion:", 102, "txtIntShellCond", interiorConditionEntries(), 0, 0, 7));
        f.push_back(choice("fraIFRT", "cboShlColorIT", "External Shell Color/Shade:", 101, "txtShellColor", colourEntries(), 0, 0, 8));
        f.push_back(choice("fraIFRT", "cboExtShlCondIT", "External Shell Condition:", 100, "txtShellCond", conditionEntries(), 0, 0, 9));
        f.push_back(choice("fraIFRT", "cboRoofColorIT", "Roof Color/Shade:", 92, "txtRoofColor", colourEntries(), 0, 0, 10));
        f.push_back(choice("fraIFRT", "cboRoofCondIT", "Roof Paint Condition:", 91, "txtRoofCond", conditionEntries(), 0, 0, 11));
        f.push_back(heading("fraIFRT", "Rim Seal System:", 107, 1, 0));
        f.push_back(choice("fraIFRT", "cboPrimSealIT", "Primary Seal:", 98, "txtPrimSeal", {}, 0, 1, 0));
        f.push_back(choice("fraIFRT", "cboSecSealIT", "Secondary Seal:", 97, "txtSecSeal", {}, 0, 1, 1));
        f.push_back(heading("fraIFRT", "Deck Characteristics:", 106, 1, 3));
        f.push_back(choice("fraIFRT", "cboDeckTypeIT", "Deck Type:", 96, "txtDeckType", items({"Bolted", "Welded"}), 0, 1, 3));
        f.push_back(choice("fraIFRT", "cboFitCatIT", "Deck Fitting Category:", 99, "txtFitCat", items({"Typical", "Detail"}), 0, 1, 4));
        f.push_back(named(choice("fraIFRT", "cboConstructIT", "Construction:", -1, "txtDeckConstruct", items({"Sheet", "Panel"}), 0, 1, 5),
                          "lblConstruct", true));
        f.push_back(named(choice("fraIFRT", "cboDeckSeamIT", "Deck Seam:", -1, "txtDeckSeam", {}, 0, 1, 6), "lblDeckSeam", true));
        f.push_back({QStringLiteral("fraIFRT"), FieldKind::Button, QStringLiteral("cmdSpecFitIT"),
                     QStringLiteral("&View/Add Fittings"), -1, {}, {}, {}, 0, 0, false, 1, rowTop(7)});
        f.push_back(named(entry("fraIFRT", "txtDeckSeamLengthIT", "Deck Seam Length (ft):", -1, "DECK_SEAM_LENGTH", 13, 0, 1, 8),
                          "lblDeckSeamLengthIT", true));

        // -- external and domed external floating roof
        f.push_back(heading("fraEFRT", "Tank Characteristics:", 122, 0, 0));
        f.push_back(entry("fraEFRT", "txtDiamET", "Diameter (ft):", 115, "DIAMETER", 13, 10, 0, 0));
        f.push_back(entry("fraEFRT", "txtVolumeET", "Tank Volume (gal):", 114, "VOLUME", 16, 22, 0, 1));
        f.push_back(entry("fraEFRT", "txtTurnoverET", "Turnovers per year:", 113, "TURNOVER", 16, 23, 0, 2));
        f.push_back(entry("fraEFRT", "txtThruputET", "Net Throughput (gal/yr):", 109, "Q_NET", 16, 12, 0, 3));
        f.push_back(choice("fraEFRT", "cboIntShlCondET", "Internal Shell Condition:", 112, "txtIntShellCond", interiorConditionEntries(), 36, 0, 4));
        f.push_back(choice("fraEFRT", "cboShlColorET", "Paint Color/Shade:", 111, "txtShellColor", colourEntries(), 51, 0, 5));
        f.push_back(choice("fraEFRT", "cboExtShlCondET", "Paint Condition:", 110, "txtShellCond", conditionEntries(), 52, 0, 6));
        f.push_back(heading("fraEFRT", "Roof Characteristics:", 121, 1, 0));
        f.push_back(choice("fraEFRT", "cboRfTypET", "Roof Type:", 120, "txtRoofType", items({"Pontoon", "Double Deck"}), 13, 1, 0));
        f.push_back(choice("fraEFRT", "cboFitCatET", "Roof Fitting Category:", 119, "txtFitCat", items({"Typical", "Detail"}), 26, 1, 1));
        f.push_back(heading("fraEFRT", "Tank Construction and Rim-Seal System:", 123, 1, 3));
        f.push_back(choice("fraEFRT", "cboTankConstructET", "Tank Construction:", 118, "txtTankConstruct", items({"Welded", "Riveted"}), 27, 1, 3));
        f.push_back(choice("fraEFRT", "cboPrimSealET", "Primary Seal:", 117, "txtPrimSeal", {}, 55, 1, 4));
        f.push_back(choice("fraEFRT", "cboSecSealET", "Secondary Seal:", 116, "txtSecSeal", {}, 50, 1, 5));
        f.push_back({QStringLiteral("fraEFRT"), FieldKind::Button, QStringLiteral("cmdSpecFitET"),
                     QStringLiteral("&View/Add Fittings"), -1, {}, {}, {}, 0, 0, false, 1, rowTop(7)});
        return f;
    }();
    return fields;
}

QString frameCaption(const QString &frame)
{
    if (frame == QLatin1String("fraIFRT") || frame == QLatin1String("fraEFRT"))
        return QStringLiteral("Physical Characteristics");
    return {};
}

} // namespace tankform::physical
