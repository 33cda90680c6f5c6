#pragma once
// The main window: menus, toolbar, five-panel status bar, start-up and shutdown, and the
// database operations of the File and Backup menus. Its menu items open the forms directly.
#include "exchange/OutputActions.h"
#include "exchange/import/forms/ImportCommands.h"
#include "platform/db/Schema.h"
#include "reference/Editors.h"
#include "report/ReportRequest.h"

#include <QMainWindow>
#include <QString>
#include <functional>

namespace session {
class Session;
}

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace shell {

class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    // The window works on `session` and hands it to every form it opens.
    explicit MDIForm1(session::Session &session, QWidget *parent = nullptr);
    ~MDIForm1() override;

    // The one main window (nullptr before it is made).
    static MDIForm1 *instance();

    // Start-up: help, splash, notice, both databases (brought up to date as they open), the
    // welcome menu.
    void MDIForm_Load();
    // Shutdown: backup question, other forms closed, databases closed and compacted. False when
    // a form refused to close: the program goes on as it was.
    bool MDIForm_Unload();

    // Status bar panels 1..5.
    QString panelText(int panel) const;
    void setTankPathPanel(const QString &path);   // panel 2
    void setClientPathPanel(const QString &path); // panel 3

    QMenu *menuByName(const QString &name) const;
    QAction *actionByName(const QString &name) const;
    QToolBar *toolbar() const { return Toolbar1; }
    QMdiArea *mdiArea() const { return m_mdi; }

    // The process ends at once (locate dialogs' Exit Program, end of shutdown). Tests replace
    // it; after it returns, start-up stops where it was.
    static std::function<void()> &endProcessHook();
    void endProcess();
    bool endRequested() const { return m_endRequested; }

    // -- File
    void mnuNewClient_Click();
    void mnuChangeDBLOc_Click();
    void mnuExit_Click();
    // -- Data > Tanks
    void mnuNewHT_Click();
    void mnuNewVFRT_Click();
    void mnuNewIFRT_Click();
    void mnuNewEFRT_Click();
    void mnuNewDEFRT_Click();
    void mnuEditTank_Click();
    void mniImportTank_Click();
    void mnuDeleteTank_Click();
    // -- Data > reference tables
    void mnuEditChem_Click();
    void mnuImportChem_Click();
    void mnuExportChem_Click();
    void mnuEditMet_Click();
    void mnuImportMet_Click();
    void mnuExportMet_Click();
    void mnuEditFit_Click();
    void mnuImportFit_Click();
    void mnuExportFit_Click();
    void mnuEditRim_Click();
    void mnuImportRim_Click();
    void mnuExportRim_Click();
    void mnuEditDeck_Click();
    void mnuExportDeck_Click();
    void mnuEditSpec_Click();
    void mnuExportSpec_Click();
    void mnuFixData_Click();
    // -- Report
    void mnuAnnBrief_Click();
    void mnuAnnSummary_Click();
    void mnuAnnDetail_Click();
    void mnuMonBrief_Click();
    void mnuMonSummary_Click();
    void mnuDetail_Click();
    // -- Backup
    void mnuBackupTank_Click();
    void mnuBackupClient_Click();
    void mnuRestoreTank_Click();
    void mnuRestoreClient_Click();
    // -- Help
    void mnuContents_Click();
    void mnuSearchHelp_Click();
    void mnuAbout_Click();
    // -- Toolbar
    void Toolbar1_ButtonClick(const QString &key);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openNewTank(const char *type);
    reference::RefDb referenceDb() const;
    exchange::OutputPlaces outputPlaces() const;
    void importReference(import::ReferenceKind kind);
    void exportReference(const char *subject);
    void runReport(void (*command)(const report::ReportEnv &));
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void updateClock();
    void openTankDatabase();
    void openClientDatabase();
    template <class LocateDialog>
    void openAtStartup(const QString &key, const QString &defaultName, db::DatabaseKind kind,
                       db::Database *&handle);
    void backup(bool tank);
    void restore(bool tank);
    void MDIForm_MouseMove();
    // Closes every other window, each through its own question; false when one stays open.
    bool closeOtherWindows();

    session::Session &m_session;
    QMdiArea *m_mdi = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QLabel *m_panels[5] = {};
    bool m_unloaded = false;
    bool m_endRequested = false;
};

// The texts of the shell's messages.
namespace msg {
inline const QString kBackupQuestion = QStringLiteral("Do you want to backup your data now?");
inline const QString kBackupTitle = QStringLiteral("Backup?");
inline const QString kPathInUse = QStringLiteral("You cannot write the one of the data base paths currently in use.");
inline const QString kRestoreSame = QStringLiteral("Restore path is the same as the current database!");
inline const QString kRestoreBad = QStringLiteral("The database you specified does not have the appropriate structure.");
// A restore a window stopped (its Cancel, or a save it refused and said why).
inline QString restoreStopped(const QString &current, const QString &chosen)
{
    return current + QStringLiteral(" was not restored from ") + chosen
           + QStringLiteral(": a window that works on it stayed open. Nothing was changed.");
}
// What follows "The database <current> is in use by another program." when a restore waited in vain.
inline QString restoreNotMade(const QString &chosen)
{
    return QStringLiteral(" It was not restored from ") + chosen + QStringLiteral("; nothing in it was changed.");
}
inline const QString kFixDataDone = QStringLiteral(
    "The update was successful.  If you have used the 'Jet Kerosene' speciation profile in any of your tanks "
    "you should change the liquid weight percents for Hexane (n) and Benzene to 0.005 and 0.004, respectively.");
inline const QString kFixDataNone = QStringLiteral(
    "The 'Jet Kerosene' speciation profile rows for Hexane (-n) and Benzene were not found in the tank "
    "database.  Nothing was changed.");
// What follows "The database <tank file> is in use by another program." when the update waited in vain.
inline const QString kFixDataNotMade = QStringLiteral(" It was not updated; nothing in it was changed.");
inline const QString kFixDataNotJetKerosene = QStringLiteral(
    "Nothing needed updating: speciation profile 6 of the tank database is not the 'Jet Kerosene' profile.  "
    "Nothing was changed.");
} // namespace msg

} // namespace shell
