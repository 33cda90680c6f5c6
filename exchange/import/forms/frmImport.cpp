#include "frmImport.h"

#include "ImportCommands.h"

#include "exchange/import/TankImport.h"
#include "platform/core/Reporting.h"
#include "platform/dbase/DbfReader.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace import {

namespace {
const QString kWhere = QStringLiteral("frmImport.");
} // namespace

frmImport::frmImport(const exchange::OutputPlaces &places, QWidget *parent)
    : ui::Form(parent, QStringLiteral("frmImport")), m_places(places), m_tankData(places.tankData), m_client(places.client)
{
    setCaption(QStringLiteral("Import Tanks from Version 3.1"));
    auto *layout = new QVBoxLayout(this);
    fraTank = new ui::Frame(this, QStringLiteral("fraTank"), QStringLiteral("Tank data"));
    fraother = new ui::Frame(this, QStringLiteral("fraother"), QStringLiteral("Ancillary Data"));
    auto *tankRows = new QVBoxLayout(fraTank);
    auto *otherRows = new QVBoxLayout(fraother);

    // A label above a box, the Browse button to the right of the box; the label is the box's
    // caption for screen readers.
    auto row = [&](QVBoxLayout *rows, QWidget *frame, const char *file, const char *boxName, const char *buttonName,
                   ui::TextBox *&box, ui::CommandButton *&button) {
        const QString fileName = QString::fromLatin1(file);
        const QString title = QStringLiteral("Locate ") + fileName;
        auto *label = new ui::Label(frame, QStringLiteral("lbl") + QString::fromLatin1(boxName).mid(3), title);
        box = new ui::TextBox(frame, QString::fromLatin1(boxName));
        button = new ui::CommandButton(frame, QString::fromLatin1(buttonName), QStringLiteral("Browse..."));
        label->setBuddy(box);
        box->setAccessibleName(title);
        button->setAccessibleName(QStringLiteral("Browse for ") + fileName);
        rows->addWidget(label);
        auto *line = new QHBoxLayout;
        line->addWidget(box, 1);
        line->addWidget(button);
        rows->addLayout(line);
        ui::TextBox *target = box;
        button->Click = [this, title, fileName, target] { browse(title, fileName, target); };
    };
    row(tankRows, fraTank, "tank.dbf", "txtTankPath", "cmdBrowseTank", txtTankPath, cmdBrowseTank);
    row(tankRows, fraTank, "mixture.dbf", "txtMixturePath", "cmdBrowseMix", txtMixturePath, cmdBrowseMix);
    row(tankRows, fraTank, "fittings.dbf", "txtFittingsPath", "cmdBrowseFit", txtFittingsPath, cmdBrowseFit);
    row(tankRows, fraTank, "storage.dbf", "txtStoragePath", "cmdBrowseComp", txtStoragePath, cmdBrowseComp);
    row(otherRows, fraother, "chemical.dbf", "txtChemical", "cmdBrowseChem", txtChemical, cmdBrowseChem);
    row(otherRows, fraother, "cities.dbf", "txtMet", "cmdBrowseMet", txtMet, cmdBrowseMet);
    row(otherRows, fraother, "fit_tbl.dbf", "txtFit", "cmdBrowseFitTbl", txtFit, cmdBrowseFitTbl);
    row(otherRows, fraother, "rim_seal.dbf", "txtRimSeal", "cmdBrowseRimSeal", txtRimSeal, cmdBrowseRimSeal);
    layout->addWidget(fraTank);
    layout->addWidget(fraother);

    auto *strip = new QHBoxLayout;
    cmdOK = new ui::CommandButton(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdCancel = new ui::CommandButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    cmdHelp = new ui::CommandButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    strip->addStretch();
    strip->addWidget(cmdOK);
    strip->addWidget(cmdCancel);
    strip->addWidget(cmdHelp);
    layout->addLayout(strip);
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };

    // The eight boxes first, in their order; the focus starts in the tank box.
    QWidget *order[] = {txtTankPath, txtMixturePath, txtFittingsPath, txtStoragePath, txtChemical, txtMet, txtFit,
                        txtRimSeal, cmdBrowseTank, cmdBrowseMix, cmdBrowseFit, cmdBrowseComp, cmdBrowseChem,
                        cmdBrowseMet, cmdBrowseFitTbl, cmdBrowseRimSeal, cmdOK, cmdCancel, cmdHelp};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    txtTankPath->setFocus();
    setMinimumWidth(520);
    adjustSize();
    Form_Load();
}

void frmImport::Form_Load() { centerOnScreen(); }

void frmImport::browse(const QString &title, const QString &fileName, ui::TextBox *box)
{
    ui::FileDialogRequest request;
    request.title = title;
    request.fileName = fileName;
    request.initialDir = earlierVersionFolder();
    request.filter = QStringLiteral("dBase (*.dbf) |*.dbf|");
    request.flags = ui::FdFileMustExist | ui::FdHideReadOnly;
    const ui::FileDialogResult chosen = ui::showOpenDialog(request);
    if (chosen.cancelled)
        return;
    box->setText(chosen.fileName);
    // The chosen file stays in the box even when it does not open as a dBASE table.
    try {
        dbase::DbfReader test(chosen.fileName);
    } catch (const std::exception &e) {
        ox::ReportError(kWhere, e);
        ui::setPointer(ui::Pointer::Normal);
        ox::StatusMessage(QString(), false);
    }
}

void frmImport::cmdOK_Click()
{
    TankImportPaths paths{txtTankPath->text(), txtMixturePath->text(), txtFittingsPath->text(), txtStoragePath->text(),
                          txtChemical->text(), txtMet->text(),         txtFit->text(),          txtRimSeal->text()};
    if (paths.tank.isEmpty() || paths.fittings.isEmpty() || paths.mixture.isEmpty() || paths.storage.isEmpty()) {
        ui::msgBox(QStringLiteral("All paths must be specified."), ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
        return;
    }
    try {
        ui::HourglassGuard hourglass;
        ox::StatusMessage(QStringLiteral("Processing"), true);
        if (!m_tankData || !m_client)
            throw TankImportSetupError(db::ErrObjectNotFound, QStringLiteral("The databases are not open."));
        ensureTextLogKey(*m_tankData);
        TankImportHooks hooks;
        hooks.referenceFailed = [](const QString &where, const std::exception &e) {
            ox::ReportError(where, e);
            ui::setPointer(ui::Pointer::Hourglass);
            ox::StatusMessage(QStringLiteral("Processing"), true);
        };
        hooks.progress = [](int done, int total) {
            ox::StatusMessage(QStringLiteral("Processing tank %1 of %2").arg(done).arg(total), true);
        };
        runTankImport(paths, *m_tankData, *m_client, hooks);
    } catch (const TankImportStopped &e) {
        ox::StatusMessage(QString(), false);
        ui::msgBox(e.description(), ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
        unload();
        return;
    } catch (const TankImportSetupError &e) {
        ox::StatusMessage(QString(), false);
        ui::msgBox(QStringLiteral("Please make sure the paths you have specified lead to the right file structure!"),
                   ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
        ox::ReportError(kWhere, e);
        return;
    } catch (const std::exception &e) {
        ox::StatusMessage(QString(), false);
        ox::ReportError(kWhere, e);
        return;
    }
    ox::StatusMessage(QString(), false);
    hide();
    showImportLog(m_places, parentWidget());
    unload();
}

void frmImport::cmdCancel_Click() { unload(); }
void frmImport::cmdHelp_Click() { ui::pressF1(this); }

void ImportTanks(const exchange::OutputPlaces &places, QWidget *owner)
{
    frmImport dialog(places, owner);
    dialog.showModal(owner);
}

} // namespace import
