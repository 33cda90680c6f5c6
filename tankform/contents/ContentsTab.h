#pragma once
// Tab 3 "Tank Contents": the mixture lists, the three property frames and the mixture buttons.
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "tankform/rules/Contents.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tankform {

class frmTank;

class ContentsTab {
public:
    ContentsTab(frmTank &form, QWidget *page);

    frmTank &form;
    ui::ComboBox *cboChemCat, *cboSingleMultiple, *cboSpecOpt;
    ui::Label *lblSpecOption, *lblMixtureXofX, *lblLMW, *lblVMW;
    ui::Frame *fraSingleComp, *fraFull, *fraPartial;
    ui::DataCombo *dbcboChemName, *dbcboCAS, *dbcboMixNameFull, *dbcboMixNamePartial;
    ui::TextBox *txtALSTSingle, *txtMLSTSingle, *txtXLSTSingle, *txtBulkSingle, *txtVPALSTSingle, *txtLMWSingle,
        *txtVMWSingle, *txtLDensSingle;
    ui::TextBox *txtALSTFull, *txtMLSTFull, *txtXLSTFull, *txtBulkFull, *txtVPALSTFull, *txtLMWFull, *txtVMWFull,
        *txtLDensFull;
    ui::TextBox *txtALSTPartial, *txtMLSTPartial, *txtXLSTPartial, *txtBulkPartial, *txtVPPartial, *txtVPMPartial,
        *txtVPXPartial, *txtLMWPartial, *txtVMWPartial, *txtLDensPartial;
    ui::CommandButton *cmdCalcProp, *cmdAdd, *cmdDelete, *cmdPrevMix, *cmdNextMix;
    ui::CommandButton *cmdSpecCompFull, *cmdCopySpecFull, *cmdSpecCompPartial, *cmdCopySpecPartial;

    // One row of a property frame: its caption and its box (or look-up combo).
    struct Row {
        ui::Frame *frame;
        QString field;    // bound mixture column; "name" and "CAS" for the look-up rows
        QWidget *label;
        QWidget *box;
        int designTop;    // twips
    };
    const std::vector<Row> &rows() const { return m_rows; }
    Row *row(ui::Frame *frame, const QString &field);
    void hideRow(ui::Frame *frame, const QString &field);
    void showRow(ui::Frame *frame, const QString &field);
    void moveRow(ui::Frame *frame, const QString &field, int top);

    // THE CONTENTS LAYOUT FUNCTION: shows the property frame of a composition ("Single",
    // "Multiple") and speciation option and arranges its rows for the tank's type group. The
    // load, the composition and option choices and the mixture moves all call it. Another
    // composition, or "Multiple" with another option, changes no frame.
    void showMixtureLayout(const QString &composition, const QString &option);
    // Empties the speciation list and fills it with the type's options, nothing selected.
    void setSpecOptions(const QStringList &options);

    // Shows the current mixture of datMixture: category, composition and option selected, the
    // layout arranged, the look-up combos given the mixture's name (and CAS). Changes no row.
    void showCurrentMixture();
    // Puts datMixture on the tank's first mixture, whatever its number (the load); returns that
    // number. A tank without mixtures leaves it on no row, its boxes empty. A first mixture that
    // is a single chemical, or a mixture with the option "None", loses its component rows, as
    // choosing that composition or option does.
    int seekFirstMixture(long tankId);
    // "Mixture i of n" and the Previous / Next / Add buttons.
    void showMixturePosition(int index, int count);

    // -- handlers (the composition, option and category choices also run when code selects)
    void cboChemCat_Click();
    void cboSingleMultiple_Click();
    void cboSpecOpt_Click();
    // The buttons of this tab.
    void cmdCalcProp_Click();
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdPrevMix_Click();
    void cmdNextMix_Click();
    void cmdSpecComp_Click();
    void cmdCopySpec_Click();
    // The single-chemical look-ups: a pick, or a name or number typed whole, fills the other box,
    // the mixture's name, CAS and molecular weights and density, then recalculates.
    void dbcboChemName_Click(int area);
    void dbcboCAS_Click(int area);
    // The speciated mixture's name look-ups: a pick warns for a shipped organic liquid; the
    // Partial one copies the chemical's values and recalculates; keys copy the values only.
    void dbcboMixNameFull_Click(int area);
    void dbcboMixNamePartial_Click(int area);
    // The twelve Partial property controls: open for a mixture that is no chemical, closed for one
    // whose values come from the chemical table.
    void setPartialPropertiesEnabled(bool enabled);
    // The Partial name names no chemical: the boxes open, each box a look-up of this mixture
    // filled from a chemical given back the text it held before; nothing else is cleared.
    void openPartialProperties();

    // True while code shows a mixture: choices made then show, they never change stored rows.
    bool showingMixture = false;

private:
    std::vector<Row> m_rows;
    void buildFrames();
    void connectLookups();
    void connectSpeciatedLookups();
    // The name look-up of a speciated mixture: the name into txtMixName, then the chemical if any.
    std::optional<rules::ChemicalFacts> lookUpMixtureName(ui::DataCombo *combo);
    // Runs `fill`, which writes a found chemical's values into the Partial boxes, and keeps what
    // each box it changed held before (the first time only, until the name names no chemical).
    void fillFromChemical(const std::function<void()> &fill);
    // Those boxes of the mixture shown, with their texts from before the chemical.
    std::vector<std::pair<ui::TextBox *, QString>> m_beforeChemical;
    // Deletes the shown mixture's components: a single chemical or a mixture not speciated has
    // none. `chosenHere`: the user chose that composition or option, so the components deleted
    // must be those the form showed (the load's clean-up deletes what it found, but a load again
    // none another program wrote since the form knew them).
    void deleteCurrentComponents(bool chosenHere);
    // The same for a composition or option chosen in `list`, before the form takes it; when the
    // delete is refused, `list` shows `taken` again (what its bound box holds) and the refusal
    // goes on to the caller.
    void deleteComponentsOrTakeBack(ui::ComboBox *list, const QString &taken);
    // Puts the mixture's name into the name box of the speciation frame shown.
    void showNameInFrame();
    // The single-chemical look-up of a found chemical: false when a value could not be copied.
    void fillSingleChemical(const QString &where, bool byName);
    // Before the shown mixture is left: its row written, an empty name refused, its properties
    // calculated, a name another mixture of the tank has refused; true when it may be left.
    bool mixtureNameAccepted();
    // Stores the shown mixture, then shows mixture `target` of the tank; errors go under `where`.
    void moveToMixture(int target, const QString &where);
    // Clears the months that held the deleted mixture; the others follow their mixture's new number.
    void renumberMonths(int deletedMixId, const std::vector<rules::Renumbered> &numbers);
};

} // namespace tankform
