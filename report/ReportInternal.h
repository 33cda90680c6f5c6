#pragma once
// Pieces the report writers share among themselves: rows held in memory, the pages of one tank,
// the calculation lines, and the cursors they seek with. Not for callers outside report/.
#include "ReportWriters.h"
#include "ReportXml.h"

#include <QHash>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace report {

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

// -- the tank being written, passed from page to page
struct PageState {
    ReportUi &ui;
    QString unit;     // strReportUnit: the tank's report unit, "Annual" or "Monthly"
    QString location; // strCurLocation: "City, ST" or empty
    QString tankName; // strCurTankName: "USER ID   -   TANK_TYPE", set by page 1
};

// -- pages of one tank (summarydata.xml)
void DetailReportPage1(PageState &ps, db::Database &client, db::Database &tankData, long tankId, XmlDoc doc, XmlNode tank);
void DetailReportPage2(PageState &ps, db::Database &client, db::Database &tankData, long tankId, XmlDoc doc, XmlNode tank);
void DetailReportPage3(PageState &ps, db::Database &client, long tankId, XmlDoc doc, XmlNode tank);
void DetailReportPage4(PageState &ps, db::Database &client, long tankId, XmlDoc doc, XmlNode tank);
// A tank's element with its pages, added under `parent`.
XmlNode addTankElement(ReportUi &ui, const ReportRequest &request, db::Database &client, db::Database &tankData,
                       long key, XmlDoc doc, XmlNode parent);
// A tank's summary rows read ahead, or what reading them raised.
struct TankSums {
    Rows rows;
    std::exception_ptr failure;
};
// The multi-tank summary of the chosen tanks, from `read` (one entry per tank) when given,
// otherwise read now.
void DetailSummaryPage(ReportUi &ui, db::Database &client, const std::vector<ChosenTank> &tanks, XmlDoc doc,
                       XmlNode summary, const std::vector<TankSums> *read = nullptr);

// -- the display pages
// A detailed or summary page over more tanks than this is split into an index and part pages of
// kTanksPerPart tanks: a browser shows a page of that size in a second or two. A single page
// holds no more tanks than a part (its totals table is a small fraction of one tank's pages).
constexpr int kTanksPerPart = 50;
constexpr int kSinglePageTanks = kTanksPerPart;
// Over more part pages than this, the index links to index pages of this many part pages each,
// and the totals table goes to pages of kSummaryRowsPerPage rows, so that the page opened first
// stays small at any number of tanks.
constexpr int kPartsPerIndexPage = 20;
constexpr int kSummaryRowsPerPage = 1000;
// The stylesheets' parameters: the run date (today) and the program version.
PageParams pageParams();

// -- helpers of the pages
// The vapour-pressure basis text of a chemical at a liquid temperature (deg F). A failure is
// reported and gives the empty text (and sets *failed when given).
QString ChemOpt(ReportUi &ui, db::Database &tankData, const QString &name, double temperatureF, bool *failed = nullptr);
// While it lives, ChemOpt on this thread reads each chemical row once (a report reads the same
// few chemicals for every tank and month).
class ChemOptCache {
public:
    ChemOptCache();
    ~ChemOptCache();
    ChemOptCache(const ChemOptCache &) = delete;
    ChemOptCache &operator=(const ChemOptCache &) = delete;
};
// The cells of one calculation line: "month_0", or "month_1".."month_12", from the mixture-level
// rows (ordered by calendar month for a monthly unit). Always returns the empty text.
QString DetCalcLine(const PageState &ps, const QString &field, const Rows &rows, XmlDoc doc, XmlNode element);
// The constant of a constant line, unchanged.
QString DetCalcHCLine(const QString &value, const Rows &rows);
// Loss (lb) of the fitting in row `fitRow` of `fittings` over the tank's report unit.
double OneFit(const PageState &ps, const Rows &fittings, int fitRow, const Rows &emission);

// The mixture-level rows of a tank as page 3 reads them.
Rows primaryRows(db::Database &client, long tankId, const QString &unit);
// True when two of the rows fall in one month (two mixtures stored in the same month).
bool monthShared(const Rows &rows);

// The CASE expression that orders emission rows by calendar month.
QString monthOrderExpression();
// A tank's loss entries: grouped sums per mixture and component for a monthly unit, otherwise
// the tank's own rows (each mixture's row first, then its components in the order written).
Rows lossRows(db::Database &client, long tankId, bool monthly);
// NAME and the loss elements of one entry.
void addLossElements(XmlDoc doc, XmlNode component, const Rows &rows, int r, bool monthly, bool fixed,
                     const QString &indent);
// The grouped mixture-level sums of one tank, and the loss of one such row (nothing for a type
// of neither family).
Rows summaryRows(db::Database &client, long key);
std::optional<double> summaryLoss(const Rows &rows, int r);
// Adds a "TankSum" element for each summary row (identification, company, type, the location
// made from city and state, and the loss when its type has one); returns the losses added up.
double addTankSums(XmlDoc doc, XmlNode summary, const Rows &rows,
                   const std::function<QString(const QString &city, const QString &state)> &location);

// A table cursor on one index, for seeking rows by key. While a SeekTables lives, each table
// and index is opened once on its thread and its cursor shared there (opening one and choosing
// its index costs more than a seek); otherwise each SeekTable opens its own.
class SeekTables {
public:
    SeekTables();
    ~SeekTables();
    SeekTables(const SeekTables &) = delete;
    SeekTables &operator=(const SeekTables &) = delete;
};
class SeekTable {
public:
    SeekTable(db::Database &database, const QString &table, const QString &index);
    db::Recordset *operator->() const { return m_cursor; }
    db::Recordset &operator*() const { return *m_cursor; }
    // Seeks the first row whose index columns equal `keys` (sets noMatch()). A shared cursor
    // still where the last seek of the same keys left it is not moved.
    void seek(const QVariantList &keys) const;

    struct Shared;

private:
    std::unique_ptr<db::Recordset> m_own;
    db::Recordset *m_cursor = nullptr;
    Shared *m_shared = nullptr;
};

} // namespace report
