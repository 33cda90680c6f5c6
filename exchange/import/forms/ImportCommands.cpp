#include "ImportCommands.h"

#include "exchange/frmprintrep.h"
#include "platform/core/Reporting.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <QDir>

namespace import {

QString earlierVersionFolder()
{
    const QString folder = QStringLiteral("C:\\oxtal31");
    return QDir(folder).exists() ? folder : QDir::homePath();
}

void showImportLog(const exchange::OutputPlaces &places, QWidget *owner)
{
    // The dialog itself names the log table when it lists it; no kind of report applies.
    exchange::frmprintrep dialog(owner, exchange::OutputContext(QStringLiteral("Import"), {}, QString(), places));
    dialog.showModal(owner);
}

void ImportReference(ReferenceKind kind, const exchange::OutputPlaces &places, QWidget *owner)
{
    db::Database *tankData = places.tankData;
    const ReferenceSettings &s = settingsOf(kind);
    ui::FileDialogRequest request;
    request.title = s.dialogTitle;
    request.fileName = s.fileName;
    request.initialDir = earlierVersionFolder();
    request.filter = QStringLiteral("dBASE (*.dbf) |*.dbf|");
    request.flags = ui::FdHideReadOnly | ui::FdPathMustExist;
    const ui::FileDialogResult chosen = ui::showOpenDialog(request);
    if (chosen.cancelled)
        return;

    ReferenceResult result;
    try {
        ui::HourglassGuard hourglass;
        ox::StatusMessage(QStringLiteral("Processing"), true);
        if (!tankData)
            throw db::DbError(db::ErrObjectNotFound, QStringLiteral("The tank database is not open."));
        ensureTextLogKey(*tankData);
        db::Transaction run(tankData->engine());
        ImportLog log(*tankData);
        log.clear();
        result = importReferenceFile(kind, chosen.fileName, *tankData, log);
        run.commit();
    } catch (const db::DbError &e) {
        ox::StatusMessage(QString(), false);
        if (e.number() != db::ErrNoRoom) {
            ox::ReportError(s.menuProcedure, e);
            return;
        }
        // The run is one transaction: nothing of it stays.
        ui::msgBox(QStringLiteral("%1 Nothing of '%2' was imported: the file is as it was before.")
                       .arg(e.description(), QDir::toNativeSeparators(chosen.fileName)),
                   ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
        return;
    } catch (const std::exception &e) {
        ox::ReportError(s.menuProcedure, e);
        ox::StatusMessage(QString(), false);
        return;
    }
    ox::StatusMessage(QString(), false);
    ui::msgOk(appendedMessage(result.appended));
    showImportLog(places, owner);
}

} // namespace import
