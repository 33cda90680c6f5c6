/*
 * Two constant tables drive the physical tab, and plain linear searches read them. One table
 * describes each field: what entering it does, the name leaving it records and any work of its
 * own. The other turns a recorded name into a check and the family of figures it works on. The
 * only link between them is the spelling of the recorded name, so a field gets a deferred check
 * only when both tables hold exactly the same text. The tables never change, and the pointers
 * handed out stay valid for the whole run.
 */
#include "DeferredChecks.h"

#include <iterator>

namespace tankform::rules {

namespace {
using F = Family;
using K = CheckKind;

// The order of this table is the order the names are compared in.
constexpr DeferredCheck kChecks[] = {
    {"txtShellDiamVT", K::ShellDiameterVT, F::Vertical},
    {"txtMaxLiqHgtVT", K::MaxLiquidHeightVT, F::Vertical},
    {"txtVolumeVT", K::Volume, F::Vertical},
    {"txtTurnoversVT", K::Turnovers, F::Vertical},
    {"txtThruVT", K::Throughput, F::Vertical},
    {"txtVolumeHT", K::Volume, F::Horizontal},
    {"txtTurnoversHT", K::Turnovers, F::Horizontal},
    {"txtThroughputHT", K::Throughput, F::Horizontal},
    {"txtVolumeET", K::Volume, F::External},
    {"txtTurnoverET", K::Turnovers, F::External},
    {"txtThruputET", K::Throughput, F::External},
    {"txtVolumeIT", K::Volume, F::Internal},
    {"txtTurnoversIT", K::Turnovers, F::Internal},
    {"txtThruputIT", K::Throughput, F::Internal},
    {"txtVacuumVT", K::Vacuum, F::Vertical},
    {"txtPressureVT", K::Pressure, F::Vertical},
    {"txtVacuumHT", K::Vacuum, F::Horizontal},
    {"txtPressureHT", K::Pressure, F::Horizontal},
    {"txtShellHeightVT", K::ShellHeightVT, F::Vertical},
    {"txtShellLengthHT", K::ShellLengthHT, F::Horizontal},
    {"txtShellDiamHT", K::ShellDiameterHT, F::Horizontal},
    {"txtAvgLiqHgtVT", K::AverageLiquidHeightVT, F::Vertical},
    {"txtDiamIT", K::DiameterIT, F::Internal},
};

using E = Entering;
using W = Work;
// Each row gives the control, its entering rule, the recorded name, whether it is a text box, and
// its own work, which is None where left out. For example, txtVolumeVT runs the pending check,
// then its own rule, and records "txtVolumeVT", which the table above maps to the Volume check on
// the Vertical family. A row marked CheckThenOwn needs a Work value, since that names the rule to
// run. A new field that needs a check also needs a row in kChecks with the same recorded name;
// txtRoofHeightVT has none, so leaving it records a name that leads to no check.
constexpr PhysicalField kFields[] = {
    // vertical fixed roof
    {"txtShellHeightVT", E::CheckThenSelectAll, "txtShellHeightVT", true},
    {"txtShellDiamVT", E::CheckThenOwn, "txtShellDiamVT", true, W::ShellDiameterVT},
    {"txtMaxLiqHgtVT", E::CheckThenOwn, "txtMaxLiqHgtVT", true, W::MaxLiquidHeightVT},
    {"txtAvgLiqHgtVT", E::CheckThenSelectAll, "txtAvgLiqHgtVT", true},
    {"txtVolumeVT", E::CheckThenOwn, "txtVolumeVT", true, W::Operation},
    {"txtTurnoversVT", E::CheckThenOwn, "txtTurnoversVT", true, W::Operation},
    {"txtThruVT", E::CheckThenOwn, "txtThruVT", true, W::Operation},
    {"cboHeatedVT", E::CheckOnly, "cboHeatedVT", false, W::Heated},
    {"cboShellColorVT", E::CheckOnly, "cboShellColorVT", false},
    {"cboShellCondVT", E::CheckOnly, "cboShellCondVT", false},
    {"cboRoofColorVT", E::CheckOnly, "cboRoofColorVT", false},
    {"cboRoofCondVT", E::CheckOnly, "cboRoofCondVT", false},
    {"cboRoofTypeVT", E::CheckOnly, "cboRoofTypeVT", false, W::RoofTypeVT},
    {"txtRoofHeightVT", E::CheckThenSelectAll, "txtRoofHeightVT", true},
    {"txtConeSlopeVT", E::OwnOnly, "txtConeSlopeVT", true},
    {"txtDomeRadiusVT", E::CheckThenOwn, "txtDomeRadiusVT", true, W::DomeRadiusVT},
    {"txtVacuumVT", E::CheckThenSelectAll, "txtVacuumVT", true},
    {"txtPressureVT", E::CheckThenSelectAll, "txtPressureVT", true},
    // horizontal
    {"txtShellLengthHT", E::CheckThenSelectAll, "txtShellLengthHT", true},
    {"txtShellDiamHT", E::CheckThenSelectAll, "txtShellDiamHT", true},
    {"txtVolumeHT", E::CheckThenOwn, "txtVolumeHT", true, W::Operation},
    {"txtTurnoversHT", E::CheckThenOwn, "txtTurnoversHT", true, W::Operation},
    {"txtThroughputHT", E::CheckThenOwn, "txtThroughputHT", true, W::Operation},
    {"cboHeatedHT", E::CheckOnly, "cboHeatedHT", false, W::Heated},
    {"cboUnderHT", E::CheckOnly, "cboUnderHT", false, W::UnderHT},
    {"cboShellColorHT", E::CheckOnly, "cboShellColorHT", false},
    {"cboShellCondHT", E::CheckOnly, "cboShellCondHT", false},
    {"txtVacuumHT", E::CheckThenSelectAll, "txtVacuumHT", true},
    {"txtPressureHT", E::CheckThenSelectAll, "txtPressureHT", true},
    // internal floating roof (the diameter, columns and column type have their own rules)
    {"txtDiamIT", E::CheckThenOwn, "txtDiamIT", true, W::DiameterIT},
    {"txtVolumeIT", E::CheckThenOwn, "txtVolumeIT", true, W::Operation},
    {"txtTurnoversIT", E::CheckThenOwn, "txtTurnoversIT", true, W::Operation},
    {"txtThruputIT", E::CheckThenOwn, "txtThruputIT", true, W::Operation},
    {"cboSelfSupRoofIT", E::CheckOnly, "cboSelfSupRoofIT", false, W::SelfSupportingRoofIT},
    {"txtNumColIT", E::CheckThenOwn, "txtNumColIT", true, W::NumberOfColumnsIT},
    {"cboColDiamIT", E::CheckOnly, "cboColDiamIT", false, W::ColumnDiameterIT},
    {"cboIntShlCondIT", E::CheckOnly, "cboIntShlCondIT", false},
    {"cboShlColorIT", E::CheckOnly, "cboShlColorIT", false},
    {"cboExtShlCondIT", E::CheckOnly, "cboExtShlCondIT", false},
    {"cboRoofColorIT", E::CheckOnly, "cboRoofColorIT", false},
    {"cboRoofCondIT", E::CheckOnly, "cboRoofCondIT", false},
    {"cboPrimSealIT", E::CheckOnly, "cboPrimSealIT", false, W::PrimarySealIT},
    {"cboSecSealIT", E::CheckOnly, "cboSecSealIT", false},
    {"cboDeckTypeIT", E::CheckOnly, "cboDeckTypeIT", false, W::DeckTypeIT},
    {"cboFitCatIT", E::CheckOnly, "cboFitCatIT", false, W::FittingCategoryIT},
    {"cboConstructIT", E::CheckOnly, "cboConstructIT", false, W::DeckConstructionIT},
    {"cboDeckSeamIT", E::CheckOnly, "cboDeckSeamIT", false, W::DeckSeamIT},
    // the recorded name differs in case from the control's: it runs no check
    {"txtDeckSeamLengthIT", E::CheckThenOwn, "txtDeckseamlengthIT", true, W::DeckSeamLengthIT},
    // external and domed external floating roof
    {"txtDiamET", E::CheckThenSelectAll, "txtDiamET", true, W::DiameterET},
    {"txtVolumeET", E::CheckThenOwn, "txtVolumeET", true, W::Operation},
    {"txtTurnoverET", E::CheckThenOwn, "txtTurnoverET", true, W::Operation},
    {"txtThruputET", E::CheckThenOwn, "txtThruputET", true, W::Operation},
    {"cboIntShlCondET", E::CheckOnly, "cboIntShlCondET", false},
    {"cboShlColorET", E::CheckOnly, "cboShlColorET", false},
    {"cboExtShlCondET", E::CheckOnly, "cboExtShlCondET", false},
    {"cboRfTypET", E::CheckOnly, "cboRfTypET", false, W::RoofTypeET},
    {"cboFitCatET", E::CheckOnly, "cboFitCatET", false, W::FittingCategoryET},
    {"cboTankConstructET", E::CheckOnly, "cboTankConstructET", false, W::TankConstructionET},
    {"cboPrimSealET", E::CheckOnly, "cboPrimSealET", false, W::PrimarySealET},
    {"cboSecSealET", E::CheckOnly, "cboSecSealET", false},
};
} // namespace

// Takes the recorded name, not the control's name. Four families share the Volume, Turnovers and
// Throughput kinds, so a caller needs the row's family as well as its kind: "txtVolumeHT" gives
// Volume with Horizontal, "txtVolumeET" gives Volume with External.
const DeferredCheck *deferredCheckOf(const QString &recordedName)
{
    // The names in the table are distinct; a second row with the same name would never be reached.
    for (const DeferredCheck &c : kChecks)
        if (recordedName == QLatin1String(c.name))
            return &c;
    // An ordinary result, not an error: combo boxes record names too, and none of them is in the
    // table. An empty name also ends here, so the caller has to test the pointer before using it.
    return nullptr;
}

// Searches by the control's own name, letter case included, and never by the recorded one. The two
// differ for the deck seam length, so a recorded name is no sure key here.
const PhysicalField *physicalFieldOf(const QString &control)
{
    for (const PhysicalField &f : kFields)
        if (control == QLatin1String(f.control))
            return &f;
    // Controls outside the table end here, among them those with rules of their own elsewhere, so
    // this result must be tested too.
    return nullptr;
}

// Gives the first row and sets `count` to the number of rows, whatever it held before; valid
// indexes run from 0 to count - 1. The rows come in table order, so moving a row in kFields
// changes the order a caller walks the fields in.
const PhysicalField *physicalFields(int &count)
{
    // The size has to be taken here, where the array type is known; the returned pointer no longer
    // carries it.
    count = int(std::size(kFields));
    return kFields;
}

} // namespace tankform::rules
