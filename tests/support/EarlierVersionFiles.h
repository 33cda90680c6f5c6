#pragma once
// The earlier version's dBASE files used as test fixtures: each table holds good rows and the
// bad rows the import checks name. tests/fixtures/dbase/ holds the files these functions write
// (regenerate them with the `mkdbffixtures` tool; a test checks they are up to date).
#include "DbfTestWriter.h"

#include <QString>

namespace oxtest {

DbfTable chemicalDbf();
DbfTable citiesDbf();
DbfTable fitTblDbf();
DbfTable rimSealDbf();
DbfTable tankDbf();
DbfTable mixtureDbf();
DbfTable fittingsDbf();
DbfTable storageDbf();

// The eight file names with their tables.
struct NamedDbf {
    QString fileName;
    DbfTable (*make)();
};
const std::vector<NamedDbf> &earlierVersionFiles();

// Writes the eight files into `folder`.
void writeEarlierVersionFiles(const QString &folder);

// Earlier-version tank files of `tanks` floating-roof tanks, each with `mixtures` mixtures of
// `components` components and `fittings` fittings, naming shipped reference rows only.
void writeGeneratedTankFiles(const QString &folder, int tanks, int mixtures, int components, int fittings);
// A chemical file of `count` good chemicals with distinct names.
DbfTable generatedChemicals(int count);

// Column lists of the tank files, shared with the benchmark's generator.
std::vector<DbfColumn> tankColumns();
std::vector<DbfColumn> mixtureColumns();
std::vector<DbfColumn> fittingsColumns();
std::vector<DbfColumn> storageColumns();
std::vector<DbfColumn> chemicalColumns();

} // namespace oxtest
