#pragma once
// The build's check of the shipped weather stations against NOAA's station list: each station of
// `met` is named "<station>, <state>", and that state must be the one the station list gives for
// the station's WBAN number. The climate normals print some states differently from the station
// list; only the known naming conventions are let through (see StationStates.cpp).
#include "MkDb.h"

namespace mkdb {

// The station list sits beside the table files: one row per shipped station, with its key
// `CTYST`, its `WBAN` number and the state the station list gives (`LIST_STATE`).
QString stationListPath(const QString &refdataDir);

// Raises BuildError naming the station, its WBAN and both states for the first disagreement, and
// for a station the list lacks.
void checkStationStates(const TsvTable &met, const TsvTable &stationList, const QString &metPath,
                        const QString &listPath);

} // namespace mkdb
