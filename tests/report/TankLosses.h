#pragma once
// Every loss of a tank's emission rows, keyed "<name>/<month>/<loss>": what a report shows of it.
#include "platform/db/Database.h"

#include <map>

namespace reporttest {

inline std::map<QString, double> tankLosses(db::Database &client, long key)
{
    std::map<QString, double> out;
    auto rs = client.openDynaset(QStringLiteral("SELECT * FROM emission WHERE ID = ?"), {qlonglong(key)});
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QString row = db::nzText(rs->value(QStringLiteral("NAME"))) + QLatin1Char('/') +
                            db::nzText(rs->value(QStringLiteral("MONTH")));
        for (const char *f : {"S_LOSS", "W_LOSS", "RIM_LOSS", "WD_LOSS", "DECKF_LOSS", "DECKS_LOSS"})
            out[row + QLatin1Char('/') + QLatin1String(f)] = db::nzDouble(rs->value(QString::fromLatin1(f)));
    }
    return out;
}

} // namespace reporttest
