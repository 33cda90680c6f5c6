#pragma once
// Excel 5.0 workbooks (BIFF5 records in an OLE2 compound file) that other programs open.
//
// The program adds worksheets only to workbooks it made itself: those carry a stream of ours
// beside the workbook stream. Any other file is refused with a clear message and left as it was.
// A workbook is written beside its path and put in its place only when complete (SafeFile.h).
//
// Excel 5.0 holds at most 16,384 rows per sheet. A table with more rows continues on further
// sheets, "Name (2)", "Name (3)", ..., each with the header row; nothing is cut.
// Cell texts hold at most 255 characters (a longer text is cut and counted) and are written in
// code page 1252 (a character it lacks becomes "?" and is counted).
#include "platform/format/Cell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace excel {

class ExcelError : public std::runtime_error {
public:
    explicit ExcelError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

struct SheetColumn {
    enum Kind { Text, Number, Boolean };
    QString name;
    Kind kind = Text;
};

constexpr int kMaxSheetRows = 16384;
constexpr int kMaxSheetColumns = 256;
constexpr int kMaxSheetName = 31;

// Why a sheet name cannot be used (empty text when it can): length, characters Excel refuses,
// characters outside code page 1252.
QString sheetNameProblem(const QString &name);
// The sheets a table of `rows` data rows takes: the name, then "name (2)", ... (each continuation
// name shortened so that it stays within 31 characters).
QStringList sheetNamesFor(const QString &name, qint64 rows);

struct SheetNotes {
    qint64 cutTexts = 0;
    qint64 replacedChars = 0;
};

class Biff5Workbook {
public:
    // An empty workbook when `path` does not exist, else the workbook there; throws ExcelError
    // when the file is not a workbook this program made.
    explicit Biff5Workbook(const QString &path);
    ~Biff5Workbook();
    Biff5Workbook(const Biff5Workbook &) = delete;
    Biff5Workbook &operator=(const Biff5Workbook &) = delete;

    QStringList sheetNames() const;
    bool hasSheet(const QString &name) const; // ignoring letter case, as Excel does

    // Adds a table as one or more sheets (see sheetNamesFor); rows are given by addRow.
    void beginTable(const QString &name, const std::vector<SheetColumn> &columns);
    void addRow(const QVariantList &values);
    void addRow(std::span<const ox::format::Cell> cells); // the same cells as the values they hold
    void endTable();

    // Writes the workbook beside its path and puts it in its place; throws ExcelError on failure.
    void save();

    const SheetNotes &notes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace excel
