#include "Office.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace oxtest {

QList<CsvRow> parseCsv(const QByteArray &utf8)
{
    const QString s = QString::fromUtf8(utf8);
    QList<CsvRow> rows;
    CsvRow row;
    CsvCell cell;
    bool inQuotes = false, any = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                    cell.text += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell.text += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            cell.quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row.append(cell);
            cell = CsvCell();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n'))
                ++i;
            if (any || !cell.text.isEmpty() || !row.isEmpty()) {
                row.append(cell);
                rows.append(row);
            }
            row.clear();
            cell = CsvCell();
            any = false;
        } else {
            cell.text += c;
            any = true;
        }
    }
    if (any || !cell.text.isEmpty() || !row.isEmpty()) {
        row.append(cell);
        rows.append(row);
    }
    return rows;
}

namespace {

QString convertGroup(const QStringList &files, const QString &outDir, const QString &inFilter)
{
    const QString soffice = QStringLiteral("/usr/bin/soffice");
    if (!QFile::exists(soffice))
        return QStringLiteral("LibreOffice (/usr/bin/soffice) is not installed: install libreoffice-calc-nogui");
    QTemporaryDir profile;
    QStringList args{QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                     QStringLiteral("--norestore")};
    if (!inFilter.isEmpty())
        args.append(QStringLiteral("--infilter=") + inFilter);
    // comma, double quote, UTF-8, from line 1, quote every text cell, full precision, every sheet
    // of a workbook to its own file
    args += QStringList{QStringLiteral("--convert-to"),
                        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,-1"),
                        QStringLiteral("--outdir"), outDir};
    args += files;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(soffice, args);
    if (!p.waitForFinished(180000))
        return QStringLiteral("LibreOffice did not finish");
    const QString out = QString::fromUtf8(p.readAll());
    if (p.exitCode() != 0 || out.contains(QStringLiteral("Error:")))
        return out;
    return QString();
}

} // namespace

QString convertWithLibreOffice(const QStringList &files, const QString &outDir)
{
    // dBASE tables do not say their code page in a way LibreOffice reads: name it (Windows ANSI).
    QStringList dbf, other;
    for (const QString &f : files)
        (f.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive) ? dbf : other).append(f);
    QString problems;
    if (!dbf.isEmpty())
        problems += convertGroup(dbf, outDir, QStringLiteral("dBase:ANSI"));
    if (!other.isEmpty())
        problems += convertGroup(other, outDir, QString());
    return problems;
}

QList<CsvRow> readCsvFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no CSV file " << path.toStdString() << " in "
                      << QDir(QFileInfo(path).path()).entryList().join(QStringLiteral(", ")).toStdString();
        return {};
    }
    return parseCsv(f.readAll());
}

} // namespace oxtest
