#pragma once
// The table export's formats and texts, without widgets.
#include <QString>
#include <QStringList>
#include <vector>

namespace exchange::rules {

enum class ExportFormat { None, Jet, DBaseIV, FoxPro26, Excel50, Text };

struct ExportFormatInfo {
    ExportFormat format;
    QString listText;    // the format chooser's line
    QString value;       // strExportFormat: "gnDT_JETMDB", ...
    QString initialName; // the file dialog's file name
    QString filter;      // the file dialog's filter
    bool fileMustExist;  // the file dialog asks for an existing file
};

const std::vector<ExportFormatInfo> &exportFormats();
const ExportFormatInfo *formatInfo(ExportFormat format);
// The formats offered for a subject: "Error" offers the database file and text, every other subject all five.
std::vector<ExportFormat> formatsFor(const QString &printWhat);

// Formats whose destination is a table or worksheet named in the table dialog.
inline bool asksTableName(ExportFormat f) { return f == ExportFormat::Jet || f == ExportFormat::Excel50; }

// "Successfully Exported 'chemical'."
QString successText(const QString &tableName);
// The overwrite question for a destination ("[Chem]" for a table, "chem.dbf" for a file).
QString overwriteQuestion(const QString &destination);

// The source statement of an export, in two parts: the column list ("*" or the profile's columns,
// each qualified by its table) and the rest from FROM on. Names are quoted; the selection is
// written by the program itself (the chooser's keys or the report run's tank keys).
struct ExportStatement {
    QStringList columns; // {"*"} for every column of the table
    QString from;        // " FROM ... [where ...]"
    QString text() const { return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + from; }
};
ExportStatement exportStatement(const QString &tableName, const QString &selection, bool profile);

} // namespace exchange::rules
