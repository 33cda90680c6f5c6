#pragma once
// The report commands of the main window's Report menu, the month chooser, the tank chooser and
// the report type dialog of the tank form.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <array>
#include <functional>

namespace report {

// -- the six commands of Report > Annual / Monthly
void mnuAnnBrief_Click();
void mnuAnnSummary_Click();
void mnuAnnDetail_Click();
void mnuMonBrief_Click();
void mnuMonSummary_Click();
void mnuDetail_Click();

// Connects the report run and writers to the window layer: browser, message boxes, pointer,
// output dialog; and, unless set, finds the open client and tank reference databases.
void installReportHooks();

// The twelve month boxes of a chooser, January first.
struct MonthBoxes {
    std::array<ui::CheckBox *, 12> chk{};
    bool anyTicked() const;
    std::array<bool, 12> flags() const;
    void tickAll();
};

// "Choose Months"
class Frmmonth : public ui::Form {
public:
    explicit Frmmonth(QWidget *parent = nullptr);

    ui::Frame *fraMonths;
    MonthBoxes months;
    ui::CommandButton *cmdAll;
    ui::CommandButton *cmdRunReport;
    ui::CommandButton *cmdClose;
    ui::CommandButton *cmdHelp;

    void chk_Click();
    void cmdAll_Click();
    void cmdRunReport_Click();
    void cmdClose_Click();
    void cmdHelp_Click();
};

// "Choose Tank(s) For Report". Entries carry their tank's key, so two tanks with one
// identification stay two tanks.
class Frmtankrep : public ui::Form {
public:
    explicit Frmtankrep(QWidget *parent = nullptr);

    ui::ListBox *lstTanks;
    ui::ListBox *lstChosenTanks;
    ui::CommandButton *cmdSelect;
    ui::CommandButton *cmdSelectAll;
    ui::CommandButton *cmdRemove;
    ui::CommandButton *cmdRemoveAll;
    ui::CommandButton *cmdRunReport;
    ui::CommandButton *cmdClose;
    ui::CommandButton *cmdHelp;
    ui::Frame *fraTankInfo;
    ui::TextBox *txtID;
    ui::TextBox *txtCity;
    ui::TextBox *txtState;
    ui::TextBox *txtCompany;
    ui::TextBox *txtTankType;

    void Form_Load();
    void lstTanks_Click();
    void cmdSelect_Click();
    void cmdSelectAll_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdRunReport_Click();
    void cmdClose_Click();
    void cmdHelp_Click();

private:
    void updateRunReport();
    static void addSorted(ui::ListBox *list, const QString &text, qlonglong key);
};

// "Report Type"
class Frmreptyp : public ui::Form {
public:
    explicit Frmreptyp(QWidget *parent = nullptr);

    ui::Frame *fraRepType;
    ui::ComboBox *cboRepType;
    ui::Frame *fraTimeBasis;
    ui::ComboBox *cboRepTime;
    ui::Frame *fraMonths;
    MonthBoxes months;
    ui::CommandButton *cmdAll;
    ui::CommandButton *cmdOK;
    ui::CommandButton *cmdCancel;

    void cboRepType_Click();
    void cboRepTime_Click();
    void chk_Click();
    void cmdAll_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    void okRule();
};

} // namespace report
