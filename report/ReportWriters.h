#pragma once
// The report writers: the brief report (briefdata.xml), the detailed and summary report
// (summarydata.xml) with its four pages per tank and the multi-tank summary, and their helpers.
// Each writer reports its own failures through ox::ReportError under its own name.
#include "ReportXml.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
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
bool BriefReport();
bool DetailReport();

// -- the chosen tanks: (identification, key) pairs in the order of gvReportTankIDs. Keys come
// from gvReportTankKeys when the chooser gave them, otherwise from the first tank with that
// identification; an identification no tank has is left out, and a tank reached through two
// entries appears once.
struct ChosenTank {
    QString userId;
    long key = 0;
};
std::vector<ChosenTank> chosenTanks(db::Database &client);

// -- per-tank state
// "Monthly" when the period is "Annual" and the tank has more than one mixture or a mixture not
// stored all twelve months; otherwise the period. The report run computes a tank by this rule.
QString reportUnit(const QString &period, int mixtureCount, bool everyMixtureAllYear);
// The same, from the tank's mixtures as stored.
QString reportUnitFor(db::Database &client, long tankKey, const QString &period);
// "Annual", or the chosen months joined by ", " for a monthly period.
QString periodText();
// "USER ID   -   TANK_TYPE", each trimmed.
QString tankNameText(const QVariant &userId, const QVariant &tankType);

// -- rows held in memory with their field names
class Rows {
public:
    Rows() = default;
    explicit Rows(db::Recordset &rs);
    Rows(const QStringList &fields, std::vector<QVariantList> rows);
    int size() const { return int(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    bool has(const QString &field) const { return m_index.contains(field) || m_index.contains(field.toUpper()); }
    // Raises 3265 for a field the rows lack.
    const QVariant &value(int row, const QString &field) const;
    // The column of a field (raises 3265 for a field the rows lack) and a value by column.
    int column(const QString &field) const;
    const QVariant &at(int row, int column) const;
    std::vector<QVariantList> &data() { return m_rows; }
    const std::vector<QVariantList> &data() const { return m_rows; }

private:
    void addName(const QString &name, int column);
    QHash<QString, int> m_index;
    std::vector<QVariantList> m_rows;
};

// -- pages of one tank (summarydata.xml)
void DetailReportPage1(db::Database &client, db::Database &tankData, long tankId, XmlDoc doc, XmlNode tank);
void DetailReportPage2(db::Database &client, db::Database &tankData, long tankId, XmlDoc doc, XmlNode tank);
void DetailReportPage3(db::Database &client, long tankId, XmlDoc doc, XmlNode tank);
void DetailReportPage4(db::Database &client, long tankId, XmlDoc doc, XmlNode tank);
void DetailSummaryPage(db::Database &client, XmlDoc doc, XmlNode summary);

// -- helpers of the pages
// The vapour-pressure basis text of a chemical at a liquid temperature (deg F). A failure is
// reported and gives the empty text (and sets *failed when given).
QString ChemOpt(db::Database &tankData, const QString &name, double temperatureF, bool *failed = nullptr);
// While it lives, ChemOpt reads each chemical row once (a report reads the same few chemicals
// for every tank and month).
class ChemOptCache {
public:
    ChemOptCache();
    ~ChemOptCache();
    ChemOptCache(const ChemOptCache &) = delete;
    ChemOptCache &operator=(const ChemOptCache &) = delete;
};
// The cells of one calculation line: "month_0", or "month_1".."month_12", from the mixture-level
// rows (ordered by calendar month for a monthly unit). Always returns the empty text.
QString DetCalcLine(const QString &field, const Rows &rows, XmlDoc doc, XmlNode element);
// The constant of a constant line, unchanged.
QString DetCalcHCLine(const QString &value, const Rows &rows);
// Loss (lb) of the fitting in row `fitRow` of `fittings` over the report unit.
double OneFit(const Rows &fittings, int fitRow, const Rows &emission);

// The mixture-level rows of a tank as page 3 reads them.
Rows primaryRows(db::Database &client, long tankId, const QString &unit);
// True when two of the rows fall in one month (two mixtures stored in the same month).
bool monthShared(const Rows &rows);

} // namespace report
