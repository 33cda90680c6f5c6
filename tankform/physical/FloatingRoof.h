#pragma once
// The floating-roof fields of the physical tab: rim seals, the internal floating deck and its
// seams, the support columns, and the fitting category that keeps a tank's fittings equal to its
// typical set (rebuilt whenever one of the set's inputs is chosen or left). The rules are in
// tankform/rules/FloatingRoof.h; the typical sets are built by emission/floatroof.
//
// Loading a tank selects its stored entries, which runs these handlers. While the form is being
// filled (not yet shown) a "Typical" tank's set is rebuilt and the deck seam's factor refreshed
// from the reference data as they stand now (the undo snapshot is taken before, so leaving
// without saving undoes both); nothing else is written and nothing is asked. The set is rebuilt
// once every stored entry is selected, from all of them (a set the tank holds already is not
// written). At the tank's opening nothing of it was shown here yet; a reload of the tank shown
// (after a Save, a copy, a report run) replaces only fittings as this copy showed them.
//
// A choice of the user's that replaces or changes the tank's fittings (a category, an input of the
// typical set, the number of columns) writes them only where they are still as this copy showed
// them; refused, it is taken back: its box shows again what it held, and nothing of it is pending.
#include "tankform/rules/DeferredChecks.h"

#include "platform/db/Database.h"

#include <QString>
#include <functional>
#include <memory>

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

    // The load's selection of the stored entries; the typical set their Clicks ask for is rebuilt
    // after it, once.
    void loadChoices(const std::function<void()> &selectStored);

    // A choice's effects beyond the copy into its hidden box; false when a fittings write it needs
    // was refused (reported): the choice is then to be taken back.
    bool afterChoice(rules::Work work);
    // The own work of a field entered after the pending check ran; false for other fields.
    bool enteringWork(rules::Work work);
    // The own work of a field left, between the numeric reset and the recorded name. A diameter or
    // number of columns whose fittings write was refused shows the stored value again.
    void leavingWork(rules::Work work);
    // The check of a recorded "txtDiamIT": re-offers the column estimate and the seam length.
    void diameterCase();

    // The tank's first column well takes the number of columns; false when refused (reported).
    bool SetColumnWellFittings();
    void cboConstructIT_Click();

private:
    PhysicalTab &tab;
    frmTank &form;
    bool m_loadingChoices = false;
    bool m_internalDue = false, m_externalDue = false; // a rebuild the load's selections asked for

    ui::TextBox *box(const char *name) const;
    ui::ComboBox *combo(const char *name) const;
    double value(const char *name) const;
    // The form is shown and not moving its data control: the user is working with it, not the load.
    bool userIsEditing() const;

    // Writes the tank's fittings in one transaction, after the checks every replacement of the set
    // makes; false, with the refusal reported under `where`, when nothing was written.
    template <class F>
    bool writeTankFittings(const QString &where, const QString &notDone, F &&write);
    // A bound box shows the tank row's value again, with no change of its own pending.
    void takeBack(const char *boxName);

    // The typical set rebuilt from the frame's inputs, when its category reads "Typical"; false
    // when refused.
    bool rebuildInternal();
    bool rebuildExternal();
    // The tank's first column-well row, as the file holds it now (none: at its end).
    std::unique_ptr<db::Recordset> columnWell() const;

    // These return false when the rebuild they run was refused.
    bool cboSelfSupRoofIT_Click();
    bool cboDeckTypeIT_Click();
    void cboDeckSeamIT_Click();
    void cboColDiamIT_Click();
    void cboColDiamIT_LostFocus();
    void cboPrimSealIT_Click();
    bool cboPrimSealET_Click();
    void txtNumColIT_GotFocus();
    void txtNumColIT_DblClick();
    void txtDeckSeamLengthIT_GotFocus();
    // Offers the column estimate; true when the user took it.
    bool offerColumns(bool okCancel);
};

} // namespace tankform
