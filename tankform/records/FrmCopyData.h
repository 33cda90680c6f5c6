#pragma once
// "Copy Data": fills the open tank with the tank data, the liquid data or both of another tank
// of its type. The list's entries carry their tanks' keys.
#include "TankDetails.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "tankform/rules/TankRecordRules.h"

namespace tankform {

class frmTank;

class FrmCopyData : public ui::Form {
public:
    FrmCopyData(frmTank &form, const std::vector<rules::TankEntry> &sources);

    ui::ComboBox *cboTankName;
    TankDetails *fraTankInfo;
    ui::TextBox *txtTankID; // hidden: the picked source's key
    ui::OptionButton *optTankData, *optLiquidData, *optAllData;
    ui::CommandButton *cmdOK, *cmdCancel, *cmdHelp;

    void cboTankName_Click();
    void opt_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdHelp_Click();

private:
    void applyOkRule();
    frmTank &m_form;
};

} // namespace tankform
