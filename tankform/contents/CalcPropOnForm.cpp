// The property calculation of the shown mixture, from the form's own boxes (station, paint,
// heated flag, typed temperatures), written formatted into the frame of its composition.
#include "ContentsTab.h"

#include "tankform/BusyStatus.h"
#include "tankform/frmTank.h"
#include "tankform/physical/PhysicalTab.h"

#include "app/AppState.h"
#include "app/WindowUi.h"
#include "emission/common/CalcContext.h"
#include "emission/properties/MixtureProps.h"
#include "emission/properties/Temperatures.h"
#include "emission/properties/VaporPressure.h"
#include "platform/core/Reporting.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

namespace tankform {

namespace {
const QString kPattern = QStringLiteral("#,##0.00####");

// A box whose value already shows as the result keeps its text: the stored value behind it
// (kept at full precision by the tank's calculation) is not rounded to what the box shows.
struct Shown {
    QString text;
    std::function<QString(double)> format;
};
Shown fmt(double v)
{
    auto f = [](double x) { return ox::format::formatNumber(x, kPattern); };
    return {f(v), f};
}
Shown vp(double v) { return {ox::format::formatVapourPressure(v), [](double x) { return ox::format::formatVapourPressure(x); }}; }
void put(ui::TextBox *box, const Shown &value)
{
    const std::optional<double> current = ox::format::toNumber(box->text());
    if (current && value.format(*current) == value.text)
        return;
    box->setText(value.text);
}
// The tank's liquid temperatures, degrees Rankine: average, maximum and minimum surface, bulk.
struct LiquidTemperatures {
    double average = 0, maximum = 0, minimum = 0, bulk = 0;
};

// What the sun does to the tank: the solar absorptance of its painted surfaces (0 for an
// underground horizontal tank, which takes no sun).
struct Sun {
    double alpha = 0;
    bool underground = false;
};

// The sun from the form's station and paint boxes; nothing when the station or a paint box the
// tank type reads is empty (a quiet stop).
std::optional<Sun> sunOf(frmTank &form)
{
    const QString type = form.txtTankType->text();
    ui::ComboBox *underBox = form.physical->combo(QStringLiteral("cboUnderHT"));
    const QString under = type == QLatin1String("Horizontal Tank") && underBox ? underBox->text() : QString();
    if (form.dbcboMetCTYST->text().isEmpty())
        return std::nullopt;
    QString shellColour, shellCond, roofColour, roofCond;
    const bool shellOnly = (type == QLatin1String("Horizontal Tank") && under == QLatin1String("No"))
                           || type == QLatin1String("External Floating Roof Tank")
                           || type == QLatin1String("Domed External Floating Roof Tank");
    const bool shellAndRoof =
        type == QLatin1String("Vertical Fixed Roof Tank") || type == QLatin1String("Internal Floating Roof Tank");
    if (shellOnly || shellAndRoof) {
        shellColour = form.txtShellColor->text();
        shellCond = form.txtShellCond->text();
        if (shellColour.isEmpty() || shellCond.isEmpty())
            return std::nullopt;
    }
    if (shellAndRoof) {
        roofColour = form.txtRoofColor->text();
        roofCond = form.txtRoofCond->text();
        if (roofColour.isEmpty() || roofCond.isEmpty())
            return std::nullopt;
    }
    if (under == QLatin1String("Yes"))
        return Sun{0.0, true};
    return Sun{emission::Solar(shellColour, shellCond, roofColour, roofCond), false};
}

// The liquid temperatures from the station's ambient figures and the absorptance; an
// underground tank's surface stays at the average all year.
LiquidTemperatures liquidTemperatures(frmTank &form, const Sun &sun)
{
    using namespace emission;
    const double alpha = sun.alpha;
    const double insol = ox::format::toDouble(form.txtSolar->text());
    const double taa = FtoR(ox::format::toDouble(form.txtTAA->text()));
    const double tax = FtoR(ox::format::toDouble(form.txtMaxTAA->text()));
    const double tan = FtoR(ox::format::toDouble(form.txtMinTAA->text()));
    LiquidTemperatures t;
    t.average = ALST(taa, taa, alpha, insol);
    t.maximum = XLST(t.average, tax, tan, alpha, insol);
    t.minimum = MLST(t.average, tax, tan, alpha, insol);
    t.bulk = taa + 6.0 * alpha - 1.0;
    if (sun.underground)
        t.maximum = t.minimum = t.average;
    return t;
}

// Which property frame the shown mixture fills, from its stored composition and option: a Single
// mixture is Single whatever the option list still shows from the mixture before it. Nothing
// while a multi-component mixture has no option.
enum class PropertyFrame { Single, Full, Partial };
std::optional<PropertyFrame> propertyFrameOf(const QString &composition, const QString &option)
{
    if (composition == QLatin1String("Single"))
        return PropertyFrame::Single;
    if (option == QLatin1String("Partial Speciation") || option == QLatin1String("Vapor Weight Speciation")
        || option == QLatin1String("None"))
        return PropertyFrame::Partial;
    if (option == QLatin1String("Full Speciation"))
        return PropertyFrame::Full;
    return std::nullopt;
}

// A heated tank keeps its typed temperatures and computes with them; any other shows the
// calculated ones.
void showOrReadTemperatures(frmTank &form, LiquidTemperatures &t, ui::TextBox *avg, ui::TextBox *min,
                            ui::TextBox *max, ui::TextBox *bulk)
{
    using namespace emission;
    if (form.txtHeated->text() != QLatin1String("-1")) {
        put(avg, fmt(RtoF(t.average)));
        put(min, fmt(RtoF(t.minimum)));
        put(max, fmt(RtoF(t.maximum)));
        put(bulk, fmt(RtoF(t.bulk)));
    } else {
        t.average = FtoR(ox::format::toDouble(avg->text()));
        t.minimum = FtoR(ox::format::toDouble(min->text()));
        t.maximum = FtoR(ox::format::toDouble(max->text()));
    }
}

void fillSingle(ContentsTab &c, emission::CalcContext &ctx, LiquidTemperatures t)
{
    const QString name = c.form.txtMixName->text();
    showOrReadTemperatures(c.form, t, c.txtALSTSingle, c.txtMLSTSingle, c.txtXLSTSingle, c.txtBulkSingle);
    put(c.txtVPALSTSingle, vp(emission::PVA(ctx, name, t.average)));
}

void fillFull(ContentsTab &c, emission::CalcContext &ctx, LiquidTemperatures t, long tankId, long mixId)
{
    using namespace emission;
    showOrReadTemperatures(c.form, t, c.txtALSTFull, c.txtMLSTFull, c.txtXLSTFull, c.txtBulkFull);
    put(c.txtVPALSTFull, vp(MixturePVA(ctx, tankId, mixId, t.average)));
    put(c.txtLMWFull, fmt(MixLiquidMW(ctx, tankId, mixId)));
    put(c.txtVMWFull, fmt(MixVaporMW(ctx, tankId, mixId, t.average)));
    put(c.txtLDensFull, fmt(MixLiquidDensity(ctx, tankId, mixId)));
}

// A vapour-weight speciation whose vapour fractions add up to 100 (and with an average surface
// temperature) takes every property from its components; false when it does not qualify.
bool fillFromVapourWeights(ContentsTab &c, db::Database &client, emission::CalcContext &ctx,
                           const LiquidTemperatures &t, long tankId, long mixId)
{
    using namespace emission;
    auto rs = client.openDynaset(QStringLiteral("SELECT SUM(VP_FRACT) FROM components WHERE ID = ? AND [MIX ID] = ?"),
                                 {qlonglong(tankId), qlonglong(mixId)});
    const double sum = rs->eof() ? 0.0 : db::nzDouble(rs->value(0));
    const double als = ox::format::toNumber(c.txtALSTPartial->text()).value_or(0.0);
    if (als == 0.0 || sum <= 99.9 || sum >= 100.1)
        return false;
    put(c.txtVPPartial, vp(VapMixPV(ctx, tankId, mixId, t.average)));
    put(c.txtVPXPartial, vp(VapMixPVMinMax(ctx, tankId, mixId, t.average, t.maximum)));
    put(c.txtVPMPartial, vp(VapMixPVMinMax(ctx, tankId, mixId, t.average, t.minimum)));
    put(c.txtLMWPartial, fmt(VapMixLiquidMWf(ctx, tankId, mixId, t.average)));
    put(c.txtVMWPartial, fmt(VapMixVaporMW(ctx, tankId, mixId)));
    put(c.txtLDensPartial, fmt(VapMIxLdens(ctx, tankId, mixId, t.average)));
    return true;
}

void fillPartial(ContentsTab &c, db::Database &client, emission::CalcContext &ctx, LiquidTemperatures t,
                 const QString &option, long tankId, long mixId)
{
    using namespace emission;
    const QString name = c.form.txtMixName->text();
    showOrReadTemperatures(c.form, t, c.txtALSTPartial, c.txtMLSTPartial, c.txtXLSTPartial, c.txtBulkPartial);
    if (option == QLatin1String("Vapor Weight Speciation")
        && fillFromVapourWeights(c, client, ctx, t, tankId, mixId))
        return;
    // A mixture named like a chemical takes its vapour pressures; any other keeps the typed ones.
    db::Recordset &chem = ctx.chemical();
    chem.seek(QStringLiteral("="), {name});
    if (!name.isEmpty() && !chem.noMatch()) {
        put(c.txtVPPartial, vp(PVA(ctx, name, t.average)));
        put(c.txtVPXPartial, vp(PVA(ctx, name, t.maximum)));
        put(c.txtVPMPartial, vp(PVA(ctx, name, t.minimum)));
    }
}
} // namespace

void ContentsTab::cmdCalcProp_Click()
{
    app::AppState &s = app::state();
    if (!s.dbClient || !s.dbTankData)
        return;
    BusyStatus busy;
    try {
        using namespace emission;
        // A fresh context each time: a chemical or component just edited is read anew.
        CalcContext ctx(*s.dbClient, *s.dbTankData, &app::windowUi());
        const long tankId = form.tankId();
        const long mixId = long(ox::format::leadingNumber(form.txtMixID->text()));
        // Missing station or paint: a quiet stop, nothing written.
        const std::optional<Sun> sun = sunOf(form);
        if (!sun)
            return;
        const LiquidTemperatures temperatures = liquidTemperatures(form, *sun);
        const QString option = form.txtSpecOpt->text();
        const std::optional<PropertyFrame> frame = propertyFrameOf(form.txtSingleMultiple->text(), option);
        if (!frame) {
            busy.end();
            ui::msgOk(QStringLiteral("Speciation Option must be selected before properties are calculated."));
            return;
        }
        switch (*frame) {
        case PropertyFrame::Single:
            fillSingle(*this, ctx, temperatures);
            break;
        case PropertyFrame::Full:
            fillFull(*this, ctx, temperatures, tankId, mixId);
            break;
        case PropertyFrame::Partial:
            fillPartial(*this, *s.dbClient, ctx, temperatures, option, tankId, mixId);
            break;
        }
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdCalcProp_Click"), e);
    }
}

} // namespace tankform
