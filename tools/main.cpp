// mkdb: builds the program folder's databases.
//   mkdb tankdata <out.mdb> <refdata-folder>   reference database with the shipped rows
//   mkdb client <out.mdb>                      empty client database
#include "MkDb.h"

#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: mkdb tankdata <out.mdb> <refdata-folder>\n"
               "       mkdb client <out.mdb>\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args.at(0) == QLatin1String("tankdata"))
            mkdb::buildTankData(args.at(1), args.at(2));
        else if (args.size() == 2 && args.at(0) == QLatin1String("client"))
            mkdb::buildClient(args.at(1));
        else
            return usage();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "mkdb: database error %d: %s\n", e.number(), qPrintable(e.description()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "mkdb: %s\n", e.what());
        return 1;
    }
    return 0;
}
