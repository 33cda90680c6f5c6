#include "StationStates.h"

#include <QDir>
#include <QHash>

namespace mkdb {

namespace {

// Groupings of the climate normals that the station list names by the station's own state or
// territory: the Washington airports are filed under "D.C" (the list puts Dulles and National
// in Virginia), the Pacific islands under "PC" (the list: Guam, Micronesia, the Marshall Islands,
// the US minor outlying islands / Johnston Atoll).
bool isNamingConvention(const QString &stationState, const QString &listState)
{
    if (stationState == QLatin1String("D.C"))
        return listState == QLatin1String("DC") || listState == QLatin1String("VA");
    if (stationState == QLatin1String("PC"))
        return QStringList{QStringLiteral("GU"), QStringLiteral("FM"), QStringLiteral("MH"), QStringLiteral("UM"),
                           QStringLiteral("JQ")}
            .contains(listState);
    return false;
}

int columnOf(const TsvTable &tsv, const char *name, const QString &path)
{
    for (int i = 0; i < tsv.columns.size(); ++i) {
        if (tsv.columns.at(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    }
    throw BuildError(QStringLiteral("%1: no column \"%2\"").arg(path, QLatin1String(name)));
}

} // namespace

QString stationListPath(const QString &refdataDir)
{
    return QDir(refdataDir).filePath(QStringLiteral("checks/met_wban.tsv"));
}

void checkStationStates(const TsvTable &met, const TsvTable &stationList, const QString &metPath,
                        const QString &listPath)
{
    struct Listed {
        QString wban, state;
    };
    QHash<QString, Listed> list;
    const int listKey = columnOf(stationList, "CTYST", listPath);
    const int listWban = columnOf(stationList, "WBAN", listPath);
    const int listState = columnOf(stationList, "LIST_STATE", listPath);
    for (const QStringList &row : stationList.fields) {
        if (list.contains(row.at(listKey)))
            throw BuildError(QStringLiteral("%1: station \"%2\" listed twice").arg(listPath, row.at(listKey)));
        list.insert(row.at(listKey), {row.at(listWban), row.at(listState)});
    }

    const int key = columnOf(met, "CTYST", metPath);
    const int state = columnOf(met, "STATE", metPath);
    for (const QStringList &row : met.fields) {
        const QString station = row.at(key);
        const auto found = list.constFind(station);
        if (found == list.constEnd())
            throw BuildError(QStringLiteral("%1: station \"%2\" has no WBAN number in %3").arg(metPath, station, listPath));
        const QString named = row.at(state);
        if (!station.endsWith(QStringLiteral(", ") + named))
            throw BuildError(QStringLiteral("%1: station \"%2\" is stored with the state \"%3\"").arg(metPath, station, named));
        if (named != found->state && !isNamingConvention(named, found->state))
            throw BuildError(QStringLiteral("%1: station \"%2\" is named in %3, but NOAA's station list puts WBAN %4 in %5")
                                 .arg(metPath, station, named, found->wban, found->state));
    }
}

} // namespace mkdb
