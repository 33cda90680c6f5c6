#include "OutputActions.h"

#include "exchange/DataList.h"
#include "exchange/TableExport.h"
#include "platform/ui/Browser.h"
#include "report/ReportSettings.h"

namespace exchange {

rules::RecordSelection &exportSelection()
{
    static rules::RecordSelection s;
    return s;
}

void listInBrowser(const QString &printWhat, const QString &reportType)
{
    db::Database *tankData = report::databases().tankData;
    if (!tankData)
        return;
    DataListRequest r;
    r.printWhat = printWhat;
    r.reportType = reportType;
    r.folder = report::reportFolder();
    if (printWhat == QLatin1String("Import"))
        exportSelection() = {QString(), QStringLiteral("import errors"), QStringLiteral("dbOpenTable")};
    r.selection = exportSelection();
    if (r.selection.source.isEmpty())
        return; // nothing was chosen since the program started
    const QString page = WriteDataExport(*tankData, r);
    if (!page.isEmpty())
        ui::openInBrowser(page);
}

bool exportToFile(const QString &printWhat, const QString &selection, QWidget *owner)
{
    struct Target {
        const char *subject;
        const char *table;
        bool client;
        bool whole; // always the whole table
    };
    static const Target targets[] = {
        {"Chemical", "chemical", false, false}, {"Met", "met", false, false},
        {"Fit", "fitting", false, false},       {"Rim", "rimseal", false, false},
        {"Deck", "deckseam", false, false},     {"Profile", "profiles", false, false},
        {"Error", "error", true, true},         {"Report", "emission", true, false},
        {"Import", "import errors", false, true},
    };
    for (const Target &t : targets) {
        if (printWhat != QLatin1String(t.subject))
            continue;
        ExportRequest r;
        r.tableName = QString::fromLatin1(t.table);
        r.source = t.client ? report::databases().client : report::databases().tankData;
        r.selection = t.whole ? QString() : selection;
        r.printWhat = printWhat;
        r.programFolder = report::reportFolder();
        if (!r.source)
            return false;
        Export(r, owner);
        return true;
    }
    return false;
}

} // namespace exchange
