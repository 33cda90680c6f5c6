#pragma once
// The common open / save file dialog, behind a replaceable handler so tests give the file a user
// would pick (or cancel) and read how the dialog was set up.
#include <QString>
#include <functional>
#include <memory>

class QFileDialog;

namespace ui {

// Flags with the values the program's code uses (they may be or'ed: 4100 = FileMustExist |
// HideReadOnly).
enum FileDialogFlag : int {
    FdReadOnly = 0x1,
    FdOverwritePrompt = 0x2,
    FdHideReadOnly = 0x4,
    FdNoChangeDir = 0x8,
    FdPathMustExist = 0x800,
    FdFileMustExist = 0x1000,
    FdCreatePrompt = 0x2000,
};

// The error number the program's dialog code treats as "the user cancelled".
constexpr int kCancelError = 32755;

struct FileDialogRequest {
    enum Kind { Open, Save };
    Kind kind = Open;
    QString title;
    QString fileName;    // proposed file name (or full path)
    QString filter;      // the program's form: "Access Files (*.mdb)|*.mdb" (pairs separated by |)
    QString initialDir;  // starting folder
    int flags = 0;       // FileDialogFlag values
    QString defaultExt;  // without dot, appended to a typed name without extension
};

struct FileDialogResult {
    bool cancelled = true;
    QString fileName;    // the chosen file's full path (empty when cancelled)
    QString fileTitle;   // its name without folder
};

// Shows the dialog modally. Cancel gives cancelled = true and an empty file name; the caller
// decides whether that is a quiet exit (kCancelError in the program's terms).
FileDialogResult showFileDialog(const FileDialogRequest &request);
inline FileDialogResult showOpenDialog(FileDialogRequest r) { r.kind = FileDialogRequest::Open; return showFileDialog(r); }
inline FileDialogResult showSaveDialog(FileDialogRequest r) { r.kind = FileDialogRequest::Save; return showFileDialog(r); }

// The dialog showFileDialog shows for `request`, set up and not yet shown.
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest &request);

// "Access Files (*.mdb)|*.mdb|Text (*.txt)|*.txt" -> "Access Files (*.mdb);;Text (*.txt)".
QString qtFilter(const QString &programFilter);

// -- seam: returns the previous handler; {} restores the real dialog.
using FileDialogHandler = std::function<FileDialogResult(const FileDialogRequest &)>;
FileDialogHandler setFileDialogHandler(FileDialogHandler h);

} // namespace ui
