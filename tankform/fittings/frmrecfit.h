#pragma once
// "Specify Fittings": the modal editor of a floating-roof tank's deck or roof fittings, over the
// tank form. One `fittings` row at a time through `datTankFit`; every change is stored at once.
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"

#include <optional>

namespace tankform {

class frmTank;

class frmrecfit : public ui::Form {
public:
    explicit frmrecfit(frmTank &tank);
    ~frmrecfit() override;

    // Puts the editor on the tank's first fitting row (adding row 1 when the tank has none) and
    // shows it modally until it closes.
    void openFor(long tankId);
    // The editor being shown (nullptr when none).
    static frmrecfit *openEditor();

    frmTank &tankForm;
    ui::DataControl *datTankFit, *datType;
    ui::Label *lblFitType, *lblStatus, *lblQuantity, *lblRecord;
    ui::DataCombo *dbcboFitType;
    ui::ComboBox *cboStatus;
    ui::TextBox *txtQuantity;
    ui::CommandButton *cmdQuantity, *cmdDeleteAll, *cmdDelete, *cmdAdd, *cmdPrevious, *cmdNext, *cmdClose, *cmdHelp;
    // Bound to the current row, never shown.
    ui::TextBox *txtID, *txtFitID, *txtFitType, *txtStatus, *txtKFA, *txtKFB, *txtM;
    bool mbSettingType = false; // the editor itself writes the type box

    // -- handlers
    void Form_Load();
    void dbcboFitType_Click();
    void cboStatus_Click();
    void cboStatus_DropDown();
    void cmdQuantity_Click();
    void cmdAdd_Click();
    void cmdNext_Click();
    void cmdPrevious_Click();
    void cmdDelete_Click();
    void cmdDeleteAll_Click();
    void cmdClose_Click();

private:
    // The tank form's two databases.
    db::Database &client() const;
    db::Database &tankData() const;
    // The check every way of leaving a row runs; shows its message and says false when it fails.
    bool rowAccepted();
    // A type reached in the list with the arrow keys (no pick) is taken as picked.
    void takeTypeReachedByKeys();
    // The duplicate test over the tank's stored rows; their count, or nothing after "Duplicate Fitting".
    std::optional<int> duplicateScan();
    // Makes the tank's row `fitId` current; false when there is none.
    bool seekRow(long fitId);
    // seekRow, staying on the shown row when there is none.
    bool goToRow(long fitId);
    void showRow();
    void showType(const QString &type);
    void showPosition(int count);
    void LockColumnWellFitting();
    // Copies a reference row's default quantity (into an empty quantity) and loss factors.
    void takeReference(const QVariant &quantity, const QVariant &kfa, const QVariant &kfb, const QVariant &km);
    // A changed type or status takes a "Typical" tank's fittings out of the typical set.
    void switchCategory(const ui::TextBox *changed);
    void move(int step);
    long shownFitId() const;

    long m_tankId = 0;
};

// Closes the editor if one is open, without its row check (a report run asks it).
void closeFittingsEditor();

} // namespace tankform
