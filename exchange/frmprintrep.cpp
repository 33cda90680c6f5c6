#include "frmprintrep.h"

#include "exchange/OutputActions.h"

#include "platform/core/Reporting.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <stdexcept>

namespace exchange {

frmprintrep::frmprintrep(QWidget *parent, const OutputContext &context, OutputSource *source)
    : ui::Form(parent, QStringLiteral("frmprintrep")), m_context(context), m_source(source)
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
    // Enter sends the output; Esc closes the dialog (sending the report again is never what
    // Esc means).
    setDefaultButton(cmdOK);
    setCancelButton(cmdClose);
    ui::setHelpContext(this, kPrintReportHelp);
    cmdHelp->setHelpContextID(kPrintReportHelp);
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
    const QString &what = m_context.printWhat;
    try {
        if (optWindow->value()) {
            if (what == QStringLiteral("Report")) {
                if (!m_source)
                    throw std::runtime_error("The report to send is not known.");
                ui::msgOk(QStringLiteral("Please set your Page Setup to Landscape before printing these reports."),
                          QStringLiteral("Use Landscape!"));
                m_source->showReport();
            } else if (what == QStringLiteral("Error")) {
                if (!m_context.places.client)
                    throw std::runtime_error("The client database is not open: 'Error' cannot be sent.");
                ui::msgOk(firstErrorText(m_context.places.client));
            } else if (!what.isEmpty()) {
                listInBrowser(m_context);
            }
        } else if (optFile->value()) {
            exportToFile(m_context, this);
        }
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            ox::ReportError(QStringLiteral("frmPrintRep."), e);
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
