#pragma once
// Tab 1 "Physical Characteristics": the four type frames, built from the table in TypeFrames.cpp,
// and their handlers. Controls are reached by name (box("txtVolumeVT"), combo("cboHeatedVT")).
#include "FloatingRoof.h"
#include "PhysicalChecks.h"
#include "TypeFrames.h"

#include "platform/ui/Controls.h"

#include <QHash>

namespace tankform {

class frmTank;

class PhysicalTab {
public:
    PhysicalTab(frmTank &form, QWidget *page);

    frmTank &form;
    ui::Frame *fraVFRT, *fraHT, *fraIFRT, *fraEFRT;

    ui::TextBox *box(const QString &name) const;
    ui::ComboBox *combo(const QString &name) const;
    ui::CommandButton *button(const QString &name) const;
    ui::Frame *frame(const QString &name) const;
    // A field's label: by its array index's control or its own name (lblConeSlope, ...).
    ui::Label *labelOf(const QString &controlName) const;
    // The table row of a control (nullptr for a name not in the table).
    const physical::FieldDef *fieldOf(const QString &controlName) const;

    // A plain combo's choice: copies the entry into its hidden bound box (" (D)" dropped, Yes/No
    // as -1/0), then runs the choice's own effects. Runs also when code selects an entry. A choice
    // whose fittings write was refused is taken back: the box holds again what it held, and the
    // combo shows it.
    void choice_Click(const QString &comboName);
    // The choice's effects beyond the copy (dependent fields, typical fittings, ...); the load
    // relies on cboConstructIT refilling the seams. False when a fittings write was refused.
    bool afterChoice(const QString &comboName);

    // The deferred field check of this tab (the field named by form.mstrLastFocus); it ends by
    // writing the row and formatting.
    void CheckLostFocus();
    // Writes the bound boxes into the tank row (a form showing no row writes nothing).
    void writeTankRow();
    // Selects a box's whole text, as entering a box of this tab does.

    // The seal lists, filled from the reference rim seals for the type and construction, then
    // the stored seal selected. The load calls them before it selects the stored seals.
    void cboPrimSealIT_DropDown();
    void cboSecSealIT_DropDown();
    void cboPrimSealET_DropDown();
    void cboSecSealET_DropDown();
    // The deck construction choice refills the deck seam list.
    void cboConstructIT_Click();
    // The tank's (first) column-well fitting takes the number of columns; false when refused.
    bool SetColumnWellFittings();

    // The load's step for the physical choices of a type (stored values become selections).
    void loadChoices(const QString &tankType);
    // The entry of a choice that shows a stored value, by the load's rule for it; -1 for none.
    int entryOfStored(const QString &comboName, const QString &stored) const;

    // "View/Add Fittings": the fittings editor on the tank's rows (tankform/fittings/).
    void cmdSpecFitIT_Click();
    void cmdSpecFitET_Click();

    // The fields' behaviour: deferred checks, offered values, vents, heated and construction.
    PhysicalChecks checks{*this};
    // Seals, deck, columns and the typical fitting set of the floating-roof frames.
    FloatingRoof floating{*this};

private:
    // The load's selections of the stored values, in its order.
    void selectStored(const QString &tankType);
    QHash<QString, QWidget *> m_controls;
    bool m_takingBack = false; // a refused choice is being taken back: its Click does nothing
    QHash<QString, ui::Label *> m_labels;
    void buildFrame(const QString &frameName, QWidget *page);
};

} // namespace tankform
