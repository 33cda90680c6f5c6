#pragma once
// The tank data-entry form: one tank row and, one at a time, its mixtures, on five tabs.
// Edits reach the client tables through the data controls datTank and datMixture.
//
// Code of a tab lives in its own folder (physical/, contents/, schedule/) as a class that owns
// the tab's controls and handlers and reaches the rest of the form through `form`. The form
// itself holds the shell: tabs, button bar, data controls, the identification and site tabs,
// the hidden bound boxes and the form-level flags. See README.md.
#include "rules/LoadedRows.h"

#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"

#include <array>

namespace session {
class Session;
}

namespace tankform {

class PhysicalTab;
class ContentsTab;
class ScheduleTab;

class frmTank : public ui::Form {
public:
    // The form works on the databases of `session`; `mainWindow` owns the windows it opens.
    frmTank(QWidget *parent, session::Session &session, QWidget *mainWindow = nullptr);
    ~frmTank() override;

    // -- shell
    ui::TabControl *tabDataEntry;
    ui::Panel *picNav;
    ui::CommandButton *cmdCopy, *cmdRunReport, *cmdSave, *cmdClose, *cmdHelp;
    // Never shown: enabled marks a record that is new (not yet loaded by editRecord).
    ui::CommandButton *cmdAbandon;

    // -- data controls (client: tank, mixtures, companies; reference: the site and chemical lists)
    ui::DataControl *datTank, *datMixture, *datCompany, *datCity, *datState, *datMetCity, *datChemName, *datCAS;

    // -- tab 0 "Identification"
    ui::Frame *fraTankInfo;
    ui::TextBox *txtUserID, *txtDesc;
    ui::DataCombo *dbcboState, *dbcboCity, *dbcboCompany;

    // -- tab 2 "Site Selection"
    ui::Frame *fraMetData;
    ui::DataCombo *dbcboMetCTYST;
    ui::CommandButton *cmdSortMet;
    ui::TextBox *txtTAA, *txtMaxTAA, *txtMinTAA, *txtAvgWind, *txtSolar, *txtPA;

    // -- the other tabs
    PhysicalTab *physical;  // tab 1
    ContentsTab *contents;  // tab 3
    ScheduleTab *schedule;  // tab 4

    // -- hidden boxes bound to the tank row (the plain combos of the type frames write into them)
    ui::Panel *picHidden;
    ui::TextBox *txtTankID, *txtTankType, *txtRoofType, *txtRoofCond, *txtRoofColor, *txtShellColor,
        *txtShellCond, *txtIntShellCond, *txtHeated, *txtUnder, *txtSelfSupRoof, *txtColDiam, *txtDeckType,
        *txtDeckConstruct, *txtDeckSeam, *txtSDIT, *txtFitCat, *txtPrimSeal, *txtSecSeal, *txtTankConstruct;
    // -- hidden boxes bound to the current mixture row
    ui::TextBox *txtMixTankID, *txtMixID, *txtMixName, *txtCAS, *txtChemCat, *txtSingleMultiple, *txtSpecOpt;

    // The form-wide label array, by index (nullptr where no label has that index).
    std::array<ui::Label *, 127> Label{};

    // -- form-level variables
    bool mbLoading = false;        // code is moving or refreshing datTank
    QString mstrLastFocus;         // physical field to check when the next one is entered
    bool mbColDiamPicked = false;
    bool mbSettingChem = false;    // code writes the chemical look-ups
    bool mbCheckArmed = false;
    bool mbConeSlopeAsked = false;

    // -- public procedures
    // `withProperties` (Run Report's save): the properties of every mixture of the tank are
    // recalculated and stored inside the save's transaction once its checks have passed, so that
    // a refused save writes none of them.
    bool SaveTank(bool withProperties = false);
    void CheckLostFocus();
    void FormatLarge();
    bool UpdateTank(); // false when the row could not be written (reported)
    // UpdateTank's work, failures thrown to the caller.
    void writeTankRow();
    // Writes the edits of the tank row and of the shown mixture row in one transaction, or
    // neither: when either is refused (db::DbError, e.g. a record another program changed) both
    // rows stay as they were and the boxes keep their edits. Mixture boxes that show no row (a
    // tank without mixtures) have nothing to write; a form showing no tank row raises
    // ErrNoCurrentRecord.
    void writeRecord();
    // Formats the shown type's volume, turnovers and throughput; its throughput box (nullptr
    // while the form shows no type).
    ui::TextBox *formatTypeQuantities();

    // -- handlers of the shell
    void Form_Load();
    void Form_KeyDown(int &keyCode, int shift);
    void Form_QueryUnload(int &cancel, int unloadMode);
    void tabDataEntry_Click(int previousTab);
    void cmdHelp_Click();
    void cmdSortMet_Click();
    void dbcboMetCTYST_Click(int area);
    void dbcboSelectAll_GotFocus(ui::DataCombo *box);
    void txtSelectAll_GotFocus(ui::TextBox *box);
    void data_Error(int dataErr, int &response);
    void cmdSave_Click();
    void cmdRunReport_Click();
    void cmdClose_Click();
    void cmdCopy_Click();

    // -- helpers for every tab
    long tankId() const;           // the key shown by txtTankID (0 when none)
    QString tankType() const;      // the caption: the type the form is switched to
    bool isNewRecord() const { return cmdAbandon->isEnabled(); }
    // Forgets the bound boxes' edits, so that nothing of the form is written to the rows.
    void dropEdits();
    // The Monthly tab was loaded (or a new record's rows made): the months every mixture row of
    // the tank holds now are those the save finds in the file, or refuses; its mixtures,
    // components and fittings now are those Copy Data finds, or refuses to replace.
    void scheduleLoaded(long tankId);
    // What of the tank's rows, as the form loaded them, a write puts other rows in place of.
    enum LoadedSet : unsigned {
        Months = 1,     // the months of every mixture, by the mixture numbers the Monthly tab knows
        Mixtures = 2,   // the mixture rows whole
        Components = 4,
        Fittings = 8,
        MixtureComponents = 16, // the components of the mixture numbered `mixId` alone
        // Those components as the form knew them before it loaded the tank again (none: its first load).
        ComponentsBeforeReload = 32,
    };
    // Inside the transaction of a write: whether those sets are as the form loaded them (or wrote
    // them since), none of their rows added, deleted, numbered anew or changed by another program.
    bool loadedRowsUnchanged(unsigned sets, long mixId = 0);
    // Inside the transaction of that write: raises ErrRecordChanged naming the tank, with
    // `notDone`, when another program added, deleted, numbered anew or changed a row of those
    // sets since the load (this program's own writes since are no change).
    void checkLoadedRows(unsigned sets, const QString &notDone, long mixId = 0);
    // Inside the fittings editor's opening read: the fittings it shows are the loaded ones now.
    void fittingsShown();
    // Inside the component editor's opening read: the same for the components of its mixture.
    void componentsShown(long mixId);
    // Shows the type's frame and caption; another text changes nothing.
    void switchToType(const QString &type);
    // Fills the site boxes from a station; false when the key names none.
    bool showSite(const QString &ctyst);
    // Sets the six site boxes to "0".
    void resetSite();

    session::Session &session() const { return m_session; }
    QWidget *mainWindow() const { return m_mainWindow; }

    // Set by the form's own close paths so the unload asks nothing more.
    bool closeDecided = false;
    // The form has unloaded (it is deleted once its handlers have returned).
    bool unloaded = false;

private:
    session::Session &m_session;
    QWidget *m_mainWindow;
    rules::LoadedRows m_loadedRows;
    void buildIdentificationTab(QWidget *page);
    void buildSiteTab(QWidget *page);
    void buildHiddenBoxes();
    void buildButtonBar();
    void buildDataControls();
    // Asks "Save Changes?" and acts on the answer; true when the form may close.
    bool askToClose();
    // The unload's write: what is left of the record, together or not at all (the data
    // controls then find nothing of it to write on their own).
    void writeOnUnload();
    // Deletes a record that was never saved with all its rows; false when that failed.
    bool abandonRecord();
    // Whether the form holds a change of the user's that is not stored: a box typed or chosen in
    // (not a value the program put in), or the schedule.
    bool userEditsPending() const;
    // Inside the save's transaction: raises what DataControl::checkShownRecord raises when another
    // program deleted the tank (its mixtures with it), changed it while a box of it waits, or
    // changed or deleted the shown mixture; and names the tank when another program numbered its
    // mixtures anew or changed their months.
    void checkRecordsToSave();
};

// Gives a control its caption: the label in front of it is its buddy and the caption its
// accessible name, so users' screen readers and the tests find it by that text.
ui::Label *captionControl(QWidget *parent, const QString &labelName, const QString &caption, QWidget *control);

} // namespace tankform
