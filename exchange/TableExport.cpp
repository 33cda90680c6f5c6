#include "TableExport.h"

#include "exchange/ExportDialogs.h"
#include "exchange/ExportSource.h"
#include "exchange/ExportWriters.h"
#include "platform/core/Reporting.h"
#include "platform/excel/Biff5Workbook.h"
#include "platform/tablefile/SqliteTableWriter.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <QFileInfo>

namespace exchange {

namespace {

using rules::ExportFormat;

void quietEnd()
{
    ui::setPointer(ui::Pointer::Normal);
    ox::StatusMessage(QString(), false);
}

// The sheet dialog, asked until the user gives a name the workbook can take, or cancels.
QString askTableName(const ExportRequest &r, const QString &file, QWidget *owner)
{
    frmexptbl dlg(owner);
    dlg.lblExportTo->setText(QStringLiteral("Export ") + r.tableName + QStringLiteral(" to:"));
    dlg.lblExportIn->setText(QStringLiteral("in ") + file);
    dlg.txtTable->setText(r.tableName);
    dlg.showModal(owner);
    return dlg.strExportTable;
}

bool askOverwrite(const QString &destination)
{
    return ui::msgBox(rules::overwriteQuestion(destination), ui::MsgButtons::OKCancel, ui::MsgIcon::Question, QString(), 1) ==
           ui::MsgResult::OK;
}

} // namespace

void Export(const ExportRequest &r, QWidget *owner)
{
    try {
        ExportFormat format;
        {
            Frmexformat dlg(owner, r.printWhat);
            dlg.showModal(owner);
            format = dlg.strExportFormat;
        }
        if (format == ExportFormat::None)
            return quietEnd();
        QString file;
        {
            frmexname dlg(owner, format, r.programFolder);
            dlg.showModal(owner);
            file = dlg.strExportFile;
        }
        if (file.isEmpty())
            return quietEnd();

        ExportDestination to;
        to.format = format;
        to.file = file;
        const bool profile = r.printWhat == QLatin1String("Profile");
        ExportSource source = openExportSource(*r.source, r.tableName, r.selection, profile);

        if (format == ExportFormat::Jet) {
            tablefile::SqliteTableWriter target(file); // refuses a file that is not a database
            to.name = askTableName(r, file, owner);
            if (to.name.isEmpty())
                return quietEnd();
            if (target.hasTable(to.name)) {
                if (!askOverwrite(QStringLiteral("[") + to.name + QStringLiteral("]")))
                    return quietEnd();
                to.replace = true;
            }
        } else if (format == ExportFormat::Excel50) {
            const excel::Biff5Workbook book(file); // refuses a workbook that is not ours
            while (true) {
                to.name = askTableName(r, file, owner);
                if (to.name.isEmpty())
                    return quietEnd();
                const QString problem = excel::sheetNameProblem(to.name);
                if (!problem.isEmpty()) {
                    ui::msgOk(problem);
                    continue;
                }
                bool taken = false;
                for (const QString &sheet : excel::sheetNamesFor(to.name, source.rowCount))
                    taken = taken || book.hasSheet(sheet);
                if (!taken)
                    break;
                ui::msgOk(QStringLiteral("Please enter an alternate worksheet name."));
            }
        } else if (QFileInfo::exists(file)) {
            // The file itself is the destination: exactly the file chosen is written.
            ui::setPointer(ui::Pointer::Hourglass);
            if (!askOverwrite(QFileInfo(file).fileName()))
                return quietEnd();
        }

        ui::setPointer(ui::Pointer::Hourglass);
        ox::StatusMessage(QStringLiteral("Exporting '") + r.tableName + QStringLiteral("'"), true);
        const QString notes = writeExport(source, to);
        quietEnd();
        QString text = rules::successText(r.tableName);
        if (!notes.isEmpty())
            text += QStringLiteral("\n\n") + notes;
        ui::msgBox(text, ui::MsgButtons::OK, ui::MsgIcon::Information);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("mDatabase.Export"), e);
    }
}

} // namespace exchange
