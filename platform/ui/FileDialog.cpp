/*
 * Turns a request into a modal file dialog and the user's pick into a result. showFileDialog
 * offers the request to the installed handler first; with none, it runs the dialog makeFileDialog
 * sets up, whose name filters come from qtFilter. The handler is process-wide state, so code that
 * installs one for a while puts the returned old one back afterwards.
 */
#include "FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <utility>

namespace ui {
namespace {

FileDialogHandler &handler()
{
    // Built empty on first use, so a handler can be installed even during static initialization.
    static FileDialogHandler h;
    return h;
}

} // namespace

QString qtFilter(const QString &programFilter)
{
    const QStringList parts = programFilter.split(QLatin1Char('|'));
    QStringList out;
    // Steps by pairs; a last description without a pattern is dropped, and an empty filter gives
    // an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString desc = parts[i].trimmed();
        // Qt separates patterns by spaces: "Images|*.bmp;*.jpg" becomes "Images (*.bmp *.jpg)".
        const QString pattern = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        if (desc.isEmpty() && pattern.isEmpty())
            continue;
        // Qt reads the patterns from the parentheses; add them when the description lacks them.
        if (desc.contains(QLatin1Char('(')))
            out << desc;
        else
            out << QStringLiteral("%1 (%2)").arg(desc, pattern);
    }
    return out.join(QStringLiteral(";;"));
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest &r)
{
    auto made = std::make_unique<QFileDialog>(QApplication::activeWindow(), r.title);
    QFileDialog &dlg = *made;
    dlg.setOption(QFileDialog::DontUseNativeDialog, false);
    dlg.setAcceptMode(r.kind == FileDialogRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (r.kind == FileDialogRequest::Open)
        dlg.setFileMode((r.flags & FdFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    else
        dlg.setFileMode(QFileDialog::AnyFile);
    // Qt confirms overwriting by default, so the request's flag has to be turned round.
    if (!(r.flags & FdOverwritePrompt))
        dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString filter = qtFilter(r.filter);
    if (!filter.isEmpty())
        dlg.setNameFilter(filter);
    if (!r.defaultExt.isEmpty())
        dlg.setDefaultSuffix(r.defaultExt);
    QString dir = r.initialDir;
    QString name = r.fileName;
    // A full path wins over initialDir: "/data/a.mdb" opens /data with a.mdb proposed.
    if (QFileInfo(name).isAbsolute()) {
        dir = QFileInfo(name).absolutePath();
        name = QFileInfo(name).fileName();
    }
    if (!dir.isEmpty())
        dlg.setDirectory(dir);
    if (!name.isEmpty())
        dlg.selectFile(name);
    // Qt's dialog leaves two captions unattached to their boxes: a screen reader reads them with
    // the boxes through their label relation.
    const std::pair<const char *, const char *> unattached[] = {{"lookInLabel", "lookInCombo"},
                                                                {"fileTypeLabel", "fileTypeCombo"}};
    for (const auto &[label, box] : unattached) {
        // Qt may create no such widgets for a native dialog; both lookups then give null and the
        // pair is skipped.
        auto *caption = dlg.findChild<QLabel *>(QLatin1String(label));
        auto *captioned = dlg.findChild<QWidget *>(QLatin1String(box));
        if (caption && captioned && !caption->buddy())
            caption->setBuddy(captioned);
    }
    return made;
}

FileDialogResult showFileDialog(const FileDialogRequest &r)
{
    if (handler())
        return handler()(r);
    FileDialogResult result;
    // Nobody can answer a dialog here and exec() would block, so the request counts as cancelled.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        qCritical().noquote() << "Unanswered file dialog (no handler on the offscreen platform):" << r.title;
        return result;
    }
    const std::unique_ptr<QFileDialog> dlg = makeFileDialog(r);
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty())
        return result;
    // The result starts as cancelled; only an accepted dialog with a file reaches this.
    result.cancelled = false;
    result.fileName = QDir::toNativeSeparators(dlg->selectedFiles().constFirst());
    result.fileTitle = QFileInfo(result.fileName).fileName();
    return result;
}

FileDialogHandler setFileDialogHandler(FileDialogHandler h)
{
    FileDialogHandler old = std::move(handler());
    // An empty h makes the test in showFileDialog fail, which brings back the real dialog.
    handler() = std::move(h);
    return old;
}

} // namespace ui
