#include "frmprintrep.h"

#include "platform/core/Reporting.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace exchange {

frmprintrep::frmprintrep(QWidget *parent) : ui::Form(parent, QStringLiteral("frmprintrep"))
{
    setCaption(QStringLiteral("Print Report"));
    auto *row = new QHBoxLayout(this);
    fraDestination = new ui::Frame(this, QStringLiteral("fraDestination"), QStringLiteral("Destination"));
    auto *opts = new QVBoxLayout(fraDestination);
    optWindow = new ui::OptionButton(fraDestination, QStringLiteral("optWindow"), QStringLiteral(" Window/Printer"));
    optFile = new ui::OptionButton(fraDestination, QStringLiteral("optFile"), QStringLiteral(" File"));
    opts->addWidget(optWindow, 0, Qt::AlignLeft);
    opts->addWidget(optFile, 0, Qt::AlignLeft);
    row->addWidget(fraDestination);
    auto *buttons = new QVBoxLayout;
    cmdOK = new ui::CommandButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    cmdPrintSetup = new ui::CommandButton(this, QStringLiteral("cmdPrintSetup"), QStringLiteral("&Printer Setup"));
    cmdClose = new ui::CommandButton(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    cmdHelp = new ui::CommandButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    for (QWidget *b : {static_cast<QWidget *>(cmdOK), static_cast<QWidget *>(cmdPrintSetup),
                       static_cast<QWidget *>(cmdClose), static_cast<QWidget *>(cmdHelp)})
        buttons->addWidget(b);
    row->addLayout(buttons);
    // OK is both the default and the cancel button: Enter and Esc both send the output.
    setDefaultButton(cmdOK);
    setCancelButton(cmdOK);
    setTabOrder(optWindow, optFile);
    setTabOrder(optFile, cmdOK);
    setTabOrder(cmdOK, cmdPrintSetup);
    setTabOrder(cmdPrintSetup, cmdClose);
    setTabOrder(cmdClose, cmdHelp);
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdPrintSetup->Click = [this] { cmdPrintSetup_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };
    adjustSize();
    Form_Load();
}

void frmprintrep::Form_Load()
{
    centerOnScreen();
    optWindow->setValue(true);
}

QString firstErrorText(db::Database *client)
{
    QString who, what;
    if (client) {
        auto rs = client->openTable(QStringLiteral("error"));
        if (!(rs->bof() && rs->eof())) {
            rs->moveFirst();
            who = db::nzText(rs->value(1));
            what = db::nzText(rs->value(2));
        }
    }
    return who + QStringLiteral(": ") + what + QStringLiteral(" ") + QStringLiteral("Please correct and rerun the report.");
}

void frmprintrep::cmdOK_Click()
{
    const QString &what = strPrintWhat;
    try {
        if (optWindow->value()) {
            if (what == QStringLiteral("Report")) {
                ui::msgOk(QStringLiteral("Please set your Page Setup to Landscape before printing these reports."),
                          QStringLiteral("Use Landscape!"));
                if (source)
                    source->showReport();
            } else if (what == QStringLiteral("Error")) {
                ui::msgOk(firstErrorText(client));
            } else if (!what.isEmpty()) {
                ui::msgOk(QStringLiteral("The reference data list is not available yet."));
            }
        } else if (optFile->value()) {
            // The table export comes with a later version of this dialog.
            static const QStringList exportable = {
                QStringLiteral("Chemical"), QStringLiteral("Met"), QStringLiteral("Fit"), QStringLiteral("Rim"),
                QStringLiteral("Deck"), QStringLiteral("Profile"), QStringLiteral("Error"), QStringLiteral("Report"),
                QStringLiteral("Import")};
            if (exportable.contains(what))
                ui::msgOk(QStringLiteral("Export to a file is not available yet."));
        }
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmPrintRep."), e);
    }
}

void frmprintrep::cmdPrintSetup_Click()
{
    // Reports are printed from the browser window, which has its own page setup.
    ui::msgOk(QStringLiteral("Reports are printed from the browser window: choose Landscape in its page setup."));
}

void frmprintrep::cmdClose_Click() { unload(); }
void frmprintrep::cmdHelp_Click() { ui::pressF1(this); }

} // namespace exchange
