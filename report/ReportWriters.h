#pragma once
// The report writers' entry points: the brief report (briefdata.xml and its page), the detailed
// and summary report (summarydata.xml and its page), and the files they write. Each writer
// reports its own failures through ox::ReportError under its own name. The pieces the writers
// share among themselves are in ReportInternal.h.
#include "ReportRequest.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace report {

// -- file names in the report folder
QString briefDataPath();
QString briefPagePath();
QString summaryDataPath();
QString summaryPagePath();
// The stylesheets beside the program (or in the report folder when a test put them there).
QString stylesheetPath(const QString &fileName);

// -- writers; true when the data file and its page were written and the page opened
bool BriefReport(const ReportRequest &request, const ReportEnv &env);
bool DetailReport(const ReportRequest &request, const ReportEnv &env); // "Detail" and "Summary"
// The writer of the request's kind; false for an unknown kind (nothing written).
bool WriteReport(const ReportRequest &request, const ReportEnv &env);

// -- the chosen tanks: (identification, key) pairs in the order of the request's texts. Keys come
// from the request when the chooser gave them, otherwise from the first tank with that
// identification; an identification no tank has is left out, and a tank reached through two
// entries appears once.
struct ChosenTank {
    QString userId;
    long key = 0;
};
std::vector<ChosenTank> chosenTanks(db::Database &client, const ReportRequest &request);

// -- a tank's report unit
// "Monthly" when the period is "Annual" and the tank has more than one mixture or a mixture not
// stored all twelve months; otherwise the period. The report run computes a tank by this rule.
QString reportUnit(const QString &period, int mixtureCount, bool everyMixtureAllYear);
// The same, from the tank's mixtures as stored.
QString reportUnitFor(db::Database &client, long tankKey, const QString &period);
// "USER ID   -   TANK_TYPE", each trimmed.
QString tankNameText(const QVariant &userId, const QVariant &tankType);

} // namespace report
