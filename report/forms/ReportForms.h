#pragma once
// The report commands of the main window's Report menu, the month chooser, the tank chooser and
// the report type dialog of the tank form.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "report/ReportRequest.h"

#include <array>
#include <functional>

namespace report {

// -- the six commands of Report > Annual / Monthly, on the databases and window layer of `env`
void mnuAnnBrief_Click(const ReportEnv &env);
void mnuAnnSummary_Click(const ReportEnv &env);
void mnuAnnDetail_Click(const ReportEnv &env);
void mnuMonBrief_Click(const ReportEnv &env);
void mnuMonSummary_Click(const ReportEnv &env);
void mnuDetail_Click(const ReportEnv &env);

// Runs the report and, unless the run failed, shows the output dialog on its results or errors.
void runReportAndShowOutput(const ReportRequest &request, const ReportEnv &env, QWidget *owner);

// The twelve month boxes of a chooser, January first.
struct MonthBoxes {
    std::array<ui::CheckBox *, 12> chk{};
    bool anyTicked() const;
    std::array<bool, 12> flags() const;
    void tickAll();
};

// "Choose Months": completes the request with the months, then opens the tank chooser.
class Frmmonth : public ui::Form {
public:
    Frmmonth(QWidget *parent, const ReportRequest &request, const ReportEnv &env);

    ReportRequest request;
    ReportEnv env;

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
    Frmtankrep(QWidget *parent, const ReportRequest &request, const ReportEnv &env);

    ReportRequest request; // the chosen tanks are set into it by Run Report
    ReportEnv env;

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
};

// "Report Type": the opener gives the tanks in the request; the dialog sets kind, period and months.
class Frmreptyp : public ui::Form {
public:
    Frmreptyp(QWidget *parent, const ReportRequest &request, const ReportEnv &env);

    ReportRequest request;
    ReportEnv env;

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
