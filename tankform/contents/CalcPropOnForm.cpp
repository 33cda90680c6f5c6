// The property calculation of the shown mixture, from the form's own boxes (station, paint,
// heated flag, typed temperatures), written formatted into the frame of its composition.
#include "ContentsTab.h"

#include "tankform/BusyStatus.h"
#include "tankform/frmTank.h"
#include "tankform/physical/PhysicalTab.h"

#include "session/Session.h"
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
} // namespace

void ContentsTab::cmdCalcProp_Click()
{
    const session::Session &s = form.session();
    if (!s.dbClient || !s.dbTankData)
        return;
    BusyStatus busy;
    try {
        using namespace emission;
        // A fresh context each time: a chemical or component just edited is read anew.
        CalcContext ctx(*s.dbClient, *s.dbTankData, &s.windowUi());
        const long tankId = form.tankId();
        const long mixId = long(ox::format::leadingNumber(form.txtMixID->text()));
        const QString type = form.txtTankType->text();
        ui::ComboBox *underBox = form.physical->combo(QStringLiteral("cboUnderHT"));
        const QString under = type == QLatin1String("Horizontal Tank") && underBox ? underBox->text() : QString();

        // Missing station or paint: a quiet stop, nothing written.
        if (form.dbcboMetCTYST->text().isEmpty())
            return;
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
                return;
        }
        if (shellAndRoof) {
            roofColour = form.txtRoofColor->text();
            roofCond = form.txtRoofCond->text();
            if (roofColour.isEmpty() || roofCond.isEmpty())
                return;
        }
        const bool underground = under == QLatin1String("Yes");
        const double alpha = underground ? 0.0 : Solar(shellColour, shellCond, roofColour, roofCond);
        const double insol = ox::format::toDouble(form.txtSolar->text());
        const double taa = FtoR(ox::format::toDouble(form.txtTAA->text()));
        const double tax = FtoR(ox::format::toDouble(form.txtMaxTAA->text()));
        const double tan = FtoR(ox::format::toDouble(form.txtMinTAA->text()));
        double tla = ALST(taa, taa, alpha, insol);
        double tlx = XLST(tla, tax, tan, alpha, insol);
        double tln = MLST(tla, tax, tan, alpha, insol);
        const double tb = taa + 6.0 * alpha - 1.0;
        if (underground)
            tlx = tln = tla;

        // The branch follows the shown mixture's stored composition and option: a Single mixture
        // is Single whatever the option list still shows from the mixture before it.
        const QString composition = form.txtSingleMultiple->text();
        const QString option = form.txtSpecOpt->text();
        const bool single = composition == QLatin1String("Single");
        const bool partial = !single
                             && (option == QLatin1String("Partial Speciation")
                                 || option == QLatin1String("Vapor Weight Speciation") || option == QLatin1String("None"));
        const bool full = !single && !partial && option == QLatin1String("Full Speciation");
        if (!single && !partial && !full) {
            ui::setPointer(ui::Pointer::Normal);
            ox::StatusMessage(QString());
            ui::msgOk(QStringLiteral("Speciation Option must be selected before properties are calculated."));
            return;
        }
        // A heated tank keeps its typed temperatures and computes with them.
        auto temperatures = [&](ui::TextBox *avg, ui::TextBox *min, ui::TextBox *max, ui::TextBox *bulk) {
            if (form.txtHeated->text() != QLatin1String("-1")) {
                put(avg, fmt(RtoF(tla)));
                put(min, fmt(RtoF(tln)));
                put(max, fmt(RtoF(tlx)));
                put(bulk, fmt(RtoF(tb)));
            } else {
                tla = FtoR(ox::format::toDouble(avg->text()));
                tln = FtoR(ox::format::toDouble(min->text()));
                tlx = FtoR(ox::format::toDouble(max->text()));
            }
        };
        const QString name = form.txtMixName->text();
        if (single) {
            temperatures(txtALSTSingle, txtMLSTSingle, txtXLSTSingle, txtBulkSingle);
            put(txtVPALSTSingle, vp(PVA(ctx, name, tla)));
        } else if (full) {
            temperatures(txtALSTFull, txtMLSTFull, txtXLSTFull, txtBulkFull);
            put(txtVPALSTFull, vp(MixturePVA(ctx, tankId, mixId, tla)));
            put(txtLMWFull, fmt(MixLiquidMW(ctx, tankId, mixId)));
            put(txtVMWFull, fmt(MixVaporMW(ctx, tankId, mixId, tla)));
            put(txtLDensFull, fmt(MixLiquidDensity(ctx, tankId, mixId)));
        } else {
            temperatures(txtALSTPartial, txtMLSTPartial, txtXLSTPartial, txtBulkPartial);
            if (option == QLatin1String("Vapor Weight Speciation")) {
                auto rs = s.dbClient->openDynaset(
                    QStringLiteral("SELECT SUM(VP_FRACT) FROM components WHERE ID = ? AND [MIX ID] = ?"),
                    {qlonglong(tankId), qlonglong(mixId)});
                const double sum = rs->eof() ? 0.0 : db::nzDouble(rs->value(0));
                const double als = ox::format::toNumber(txtALSTPartial->text()).value_or(0.0);
                if (als != 0.0 && sum > 99.9 && sum < 100.1) {
                    put(txtVPPartial, vp(VapMixPV(ctx, tankId, mixId, tla)));
                    put(txtVPXPartial, vp(VapMixPVMinMax(ctx, tankId, mixId, tla, tlx)));
                    put(txtVPMPartial, vp(VapMixPVMinMax(ctx, tankId, mixId, tla, tln)));
                    put(txtLMWPartial, fmt(VapMixLiquidMWf(ctx, tankId, mixId, tla)));
                    put(txtVMWPartial, fmt(VapMixVaporMW(ctx, tankId, mixId)));
                    put(txtLDensPartial, fmt(VapMIxLdens(ctx, tankId, mixId, tla)));
                    return;
                }
            }
            // A mixture named like a chemical takes its vapour pressures; any other keeps the typed ones.
            db::Recordset &chem = ctx.chemical();
            chem.seek(QStringLiteral("="), {name});
            if (!name.isEmpty() && !chem.noMatch()) {
                put(txtVPPartial, vp(PVA(ctx, name, tla)));
                put(txtVPXPartial, vp(PVA(ctx, name, tlx)));
                put(txtVPMPartial, vp(PVA(ctx, name, tln)));
            }
        }
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdCalcProp_Click"), e);
    }
}

} // namespace tankform
