#pragma once
// "Specify Components": the modal editor of one mixture's components, over the tank form. One
// component row at a time through `datComp`; every change is stored at once.
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"
#include "tankform/contents/ShownMixture.h"
#include "tankform/rules/Components.h"

namespace tankform {

class frmTank;

class Frmcomponent : public ui::Form {
public:
    explicit Frmcomponent(frmTank &tank);

    // Puts the editor on component 1 (adding it when missing) of the mixture the tank form shows,
    // found in the file, in the entry mode of its option and stored amounts, and shows it modally
    // until it closes. Opening writes no amount. Raises, opening nothing, when another program
    // changed or deleted that mixture.
    void openOnShownMixture();

    frmTank &tankForm;
    ui::DataControl *datComp, *datChemName, *datCAS;
    ui::DataCombo *dbcboChemName, *dbcboCAS;
    ui::TextBox *txtChemName, *txtCAS, *txtTankID, *txtMixID, *txtCompID, *txtLDens; // hidden, bound
    ui::TextBox *txtPercent, *txtTotPercent, *txtLMW, *txtVMW, *txtALST, *txtVPALST;
    ui::Label *lblChemName, *lblCAS, *lblLMW, *lblVMW, *lblALST, *lblVPALST, *lblWeight, *lblPercent, *lblLiquid,
        *lblCompXofX;
    ui::CommandButton *cmdRelative, *cmdNext, *cmdPrevious, *cmdAdd, *cmdDelete, *cmdDeleteAll, *cmdHelp, *cmdClose;
    bool mbSettingChem = false;

    // -- handlers
    void cmdAdd_Click();
    void cmdNext_Click();
    void cmdPrevious_Click();
    void cmdDelete_Click();
    void cmdDeleteAll_Click();
    void cmdClose_Click();
    void cmdRelative_Click();
    void dbcboChemName_Click();
    void dbcboCAS_Click();

private:
    enum class Move { Add, Next, Previous };
    void move(Move how);
    // The entry check and the duplicate test (Add, Next, Previous and every way of closing).
    bool componentAccepted();
    // Re-reads the table and stands on a component of the mixture; false when it is not there.
    bool goTo(long compId);
    long addRow(const MixtureKey &mixture, long compId);
    // The tank shown and the mixture the editor opened on, found in the file for a write inside
    // the caller's transaction; raises, naming the tank (with `tankNotDone` when given) or the
    // mixture, when another program changed or deleted it since.
    MixtureKey checkMixture(const QString &notDone, const QString &tankNotDone = QString());
    void showCombos(const QString &name, const QString &cas);
    void showPosition(int count, double total);
    void applyMode(rules::EntryMode mode);
    void copyMixtureTemperature();
    void lookUp(bool byName);
    long currentCompId() const;

    long m_tankId = 0, m_mixId = 0;
    QString m_option;
    rules::EntryMode m_mode = rules::EntryMode::LiquidPercent;
    bool m_closeUnchecked = false; // Delete of the only component closes without the check
};

} // namespace tankform
