#include "OutputActions.h"

#include "exchange/DataList.h"
#include "exchange/TableExport.h"
#include "platform/ui/Browser.h"
#include "report/ReportFolder.h"

#include <QCoreApplication>

namespace exchange {

namespace {

QString folderOf(const OutputContext &c)
{
    return c.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : c.programFolder;
}

// The data list goes where the reports go: the program folder when the user can write there,
// else the user's data folder.
QString listFolder(const OutputContext &c)
{
    const QString program = folderOf(c);
    return report::canWriteIn(program) ? program : report::userDataFolder();
}

} // namespace

void listInBrowser(const OutputContext &c)
{
    if (!c.tankData)
        return;
    DataListRequest r;
    r.printWhat = c.printWhat;
    r.reportType = c.reportType;
    r.folder = listFolder(c);
    r.stylesheetFolder = folderOf(c);
    r.selection = c.printWhat == QLatin1String("Import")
                      ? rules::RecordSelection{QString(), QStringLiteral("import errors"), QStringLiteral("dbOpenTable")}
                      : c.listSource;
    if (r.selection.source.isEmpty())
        return; // nothing was chosen
    const QString page = WriteDataExport(*c.tankData, r);
    if (!page.isEmpty())
        ui::openInBrowser(page);
}

bool exportToFile(const OutputContext &c, QWidget *owner)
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
        if (c.printWhat != QLatin1String(t.subject))
            continue;
        ExportRequest r;
        r.tableName = QString::fromLatin1(t.table);
        r.source = t.client ? c.client : c.tankData;
        r.selection = t.whole ? QString() : c.selection;
        r.printWhat = c.printWhat;
        r.programFolder = folderOf(c);
        if (!r.source)
            return false;
        Export(r, owner);
        return true;
    }
    return false;
}

} // namespace exchange
