#pragma once
// The floating-roof fields of the physical tab: rim seals, the internal floating deck and its
// seams, the support columns, and the fitting category that keeps a tank's fittings equal to its
// typical set (rebuilt whenever one of the set's inputs is chosen or left). The rules are in
// tankform/rules/FloatingRoof.h; the typical sets are built by emission/floatroof.
//
// Loading a tank selects its stored entries, which runs these handlers. While the form is being
// filled (not yet shown) a "Typical" tank's set is rebuilt and the deck seam's factor refreshed
// from the reference data as they stand now (the undo snapshot is taken before, so leaving
// without saving undoes both); nothing else is written and nothing is asked.
#include "tankform/rules/DeferredChecks.h"

#include <QString>

namespace ui {
class TextBox;
class ComboBox;
} // namespace ui

namespace tankform {

class frmTank;
class PhysicalTab;

class FloatingRoof {
public:
    explicit FloatingRoof(PhysicalTab &tab);

    // Connects the seal lists' DropDown and the number of columns' double click.
    void connectFields();

    // A choice's effects beyond the copy into its hidden box; false for a choice not handled here.
    bool afterChoice(rules::Work work);
    // The own work of a field entered after the pending check ran; false for other fields.
    bool enteringWork(rules::Work work);
    // The own work of a field left, between the numeric reset and the recorded name.
    void leavingWork(rules::Work work);
    // The check of a recorded "txtDiamIT": re-offers the column estimate and the seam length.
    void diameterCase();

    void SetColumnWellFittings();
    void cboConstructIT_Click();

private:
    PhysicalTab &tab;
    frmTank &form;

    ui::TextBox *box(const char *name) const;
    ui::ComboBox *combo(const char *name) const;
    double value(const char *name) const;
    // The form is shown and not moving its data control: the user is working with it, not the load.
    bool userIsEditing() const;

    // The typical set rebuilt from the frame's inputs, when its category reads "Typical".
    void rebuildInternal();
    void rebuildExternal();

    void cboSelfSupRoofIT_Click();
    void cboDeckTypeIT_Click();
    void cboDeckSeamIT_Click();
    void cboColDiamIT_Click();
    void cboColDiamIT_LostFocus();
    void cboPrimSealIT_Click();
    void cboPrimSealET_Click();
    void txtNumColIT_GotFocus();
    void txtNumColIT_DblClick();
    void txtDeckSeamLengthIT_GotFocus();
    // Offers the column estimate; true when the user took it.
    bool offerColumns(bool okCancel);
};

} // namespace tankform
