#pragma once
// The welcome menu that ends start-up: open an existing tank record or create a new one.
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"

namespace app {

class frmqmenu : public ui::Form {
public:
    explicit frmqmenu(QWidget *parent = nullptr);

    ui::OptionButton *optNew = nullptr;
    ui::ListBox *lstTankTypes = nullptr;
    ui::OptionButton *optOpen = nullptr;
    ui::DataList *dblstTanks = nullptr;
    ui::DataControl *datUserID = nullptr;
    ui::TextBox *txtTankID = nullptr;
    ui::TextBox *txtTankType = nullptr;
    ui::CommandButton *cmdOK = nullptr;
    ui::CommandButton *cmdCancel = nullptr;

    void Form_Load();
    void optNew_Click();
    void optOpen_Click();
    void dblstTanks_Click();
    void dblstTanks_DblClick();
    void lstTankTypes_DblClick();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool pickTank(); // the click steps; false when the list has no text
    void newTankOfType(int index);
    void openPickedTank();
    bool m_loaded = false;
};

// The tank types in the order the list shows them.
const QStringList &tankTypes();

} // namespace app
