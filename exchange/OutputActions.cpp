#include "OutputActions.h"

#include "exchange/DataList.h"
#include "exchange/TableExport.h"
#include "platform/ui/Browser.h"
#include "report/ReportFolder.h"

#include <QCoreApplication>
#include <stdexcept>

namespace exchange {

namespace {

QString folderOf(const OutputContext &c)
{
    return c.places.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : c.places.programFolder;
}

// A database the subject needs; its absence is the opener's fault and is reported, never
// passed over in silence.
db::Database &required(db::Database *d, const char *which, const QString &printWhat)
{
    if (!d)
        throw std::runtime_error(QStringLiteral("The %1 database is not open: '%2' cannot be sent.")
                                     .arg(QString::fromLatin1(which), printWhat)
                                     .toStdString());
    return *d;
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
    db::Database &tankData = required(c.places.tankData, "tank reference", c.printWhat);
    DataListRequest r;
    r.printWhat = c.printWhat;
    r.reportType = c.reportType;
    r.folder = listFolder(c);
    r.stylesheetFolder = folderOf(c);
    r.selection = c.printWhat == QLatin1String("Import")
                      ? rules::RecordSelection{QString(), QStringLiteral("import errors"), QStringLiteral("dbOpenTable")}
                      : c.selection;
    if (r.selection.source.isEmpty())
        throw std::runtime_error(QStringLiteral("No records of '%1' were chosen to list.").arg(c.printWhat).toStdString());
    const QString page = WriteDataExport(tankData, r);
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
        r.source = t.client ? &required(c.places.client, "client", c.printWhat)
                            : &required(c.places.tankData, "tank reference", c.printWhat);
        r.selection = t.whole ? QString() : c.selection.criteria;
        r.printWhat = c.printWhat;
        r.programFolder = folderOf(c);
        Export(r, owner);
        return true;
    }
    return false;
}

} // namespace exchange
