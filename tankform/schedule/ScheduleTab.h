#pragma once
// Tab 4 "Monthly Calculations": per month a check box, a throughput box and a mixture list; the
// annual figure and the total. A month's list entries carry the mixture's number (MIX ID), so a
// month keeps its mixture when the mixture is renamed.
#include "tankform/rules/Contents.h"
#include "tankform/rules/Schedule.h"

#include "platform/ui/Controls.h"

#include <array>

namespace tankform {

class frmTank;

class ScheduleTab {
public:
    ScheduleTab(frmTank &form, QWidget *page);

    frmTank &form;
    ui::Frame *fraMonthlyCalc, *fraAnnThru, *fraTotalForMonths;
    std::array<ui::CheckBox *, 12> chk{};
    std::array<ui::TextBox *, 12> txtThru{};
    std::array<ui::ComboBox *, 12> cboMix{};
    ui::TextBox *txtThruSpec, *txtTotalMonths;
    ui::CommandButton *cmdDistribute, *cmdFillMixName;

    // THE MONTH CHECK BOXES' HANDLER: ticked enables the month's box and list; unticked
    // disables them, writes "0" and clears the choice; then the total is refreshed.
    void chk_Click(int month);
    // Sum of the twelve boxes into txtTotalMonths, "#,##0.00####".
    void refreshTotal();
    double monthsTotal() const;

    // Refills the twelve lists with the tank's mixtures in MIX ID order (keeping each month's
    // mixture by number where it still exists); returns the count.
    int fillMixtureLists(long tankId);
    // Ticks a month for the annual throughput update: on a tank of one mixture a month without
    // a mixture takes that one, so the months the update ticks can be saved as they stand.
    void tickForAnnualUpdate(int month);
    // The load: lists filled, then each month a mixture stores ticked, its list on that mixture
    // and its throughput shown. Returns the mixture count.
    int loadSchedule(long tankId);
    // The tank's mixture rows under the numbers the month lists know them by: as the load read
    // them, renumbered by this form's own deletes. The save checks the file against them.
    const std::vector<rules::MixtureName> &knownMixtures() const { return m_known; }
    // This form deleted mixture `deletedMixId` and numbered the others anew (`numbers`): the
    // known rows follow, as the month lists do.
    void renumberKnownMixtures(int deletedMixId, const std::vector<rules::Renumbered> &numbers);
    // What the tab says, for the save.
    std::array<rules::MonthChoice, 12> monthChoices() const;
    // Whether the save would store another schedule than the load showed: the user's change.
    bool changedSinceLoad() const;

    // Equal shares of the annual throughput into the ticked months; then the total.
    void cmdDistribute_Click();
    // Each ticked month's list rebuilt and set to its first entry (the tank's first mixture).
    void cmdFillMixName_Click();
    // Rebuilds the month's list from the tank's mixtures (the current one saved first); refuses
    // an unnamed or duplicated current mixture, leaving the list and its choice as they were.
    // False when it refused or failed.
    bool cboMix_DropDown(int month);

    // The throughput boxes: whole text selected on entry; the total refreshed on every key while
    // the box holds a number; Enter swallowed; on leaving a number is formatted, anything else
    // refused with a message, "0" and the focus back.
    void txtThru_GotFocus(int month);
    void txtThru_Key(int month, const char *event);
    void txtThru_KeyPress(int month, int &keyAscii);
    void txtThru_LostFocus(int month);

private:
    std::array<rules::MonthChoice, 12> m_loaded{}; // what loadSchedule showed
    std::array<std::optional<double>, 12> m_storedThroughput{}; // the figures it showed, as stored
    std::vector<rules::MixtureName> m_known;
    // "frmTank.txtThruJAN_KeyUp"
    static QString handlerName(const char *control, int month, const char *event);
};

} // namespace tankform
