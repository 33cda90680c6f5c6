#pragma once
// Reading exported files back as other programs do: LibreOffice (headless) converts dBASE and
// Excel files to CSV, and a small CSV reader splits the text. Tests fail (never skip) when
// LibreOffice is missing: the test command installs it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace oxtest {

struct CsvCell {
    QString text;
    bool quoted = false; // a text cell (LibreOffice quotes every text cell for us)
};
using CsvRow = QList<CsvCell>;

// Splits RFC 4180 text: fields by commas, "quoted" fields with doubled quotes, lines by CR LF or LF.
QList<CsvRow> parseCsv(const QByteArray &utf8);

// Converts each file with LibreOffice to CSV (UTF-8, every text cell quoted, every sheet of a
// workbook to its own file) in `outDir`; returns the soffice output on failure, empty on success.
// The CSV of `a.dbf` is `a-Sheet1.csv`; of sheet "S" of `b.xls`, `b-S.csv`. dBASE files need
// LibreOffice's database drivers (Debian libreoffice-base-drivers) besides Calc.
QString convertWithLibreOffice(const QStringList &files, const QString &outDir);

// The rows of a converted CSV file (fails the test when it is missing).
QList<CsvRow> readCsvFile(const QString &path);

} // namespace oxtest
