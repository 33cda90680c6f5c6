// The detailed and summary report driver, the multi-tank summary and the helpers the writers
// share.
#include "ReportFolder.h"
#include "ReportFormat.h"
#include "ReportInternal.h"
#include "TankBuilders.h"
#include "TankPage.h"

#include "emission/common/TankTypes.h"
#include "platform/core/Reporting.h"
#include "platform/core/Version.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_set>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QFile>

namespace report {

// -- file names ---------------------------------------------------------------------------------

QString briefDataPath() { return QDir(reportFolder()).filePath(QStringLiteral("briefdata.xml")); }
QString briefPagePath() { return QDir(reportFolder()).filePath(QStringLiteral("briefdisplay.htm")); }
QString summaryDataPath() { return QDir(reportFolder()).filePath(QStringLiteral("summarydata.xml")); }
QString summaryPagePath() { return QDir(reportFolder()).filePath(QStringLiteral("summarydisplay.htm")); }

// Returns the copy in the report folder when one exists there, so that copy takes precedence over
// the one in the program folder. The fallback path is returned without a check, so a result is no
// proof that the file exists.
QString stylesheetPath(const QString &fileName)
{
    const QString inFolder = QDir(reportFolder()).filePath(fileName);
    if (QFile::exists(inFolder))
        return inFolder;
    return QDir(programFolder()).filePath(fileName);
}

// -- rows ---------------------------------------------------------------------------------------

Rows::Rows(db::Recordset &rs)
{
    // The names are indexed before the test for rows, so column() also works on an empty result;
    // only at() then refuses, because no row is in range.
    const int n = rs.fieldCount();
    for (int i = 0; i < n; ++i)
        addName(rs.fieldName(i), i);
    if (rs.bof() && rs.eof())
        return;
    // The cursor may arrive on any row, and getRows reads on from where it stands. Going back to
    // the first row and asking for the largest int takes the whole set.
    rs.moveFirst();
    m_rows = rs.getRows(std::numeric_limits<int>::max()); // the lists are shared, not copied
}

// Builds the same structure from rows already in memory. The position of a name in fields is its
// column number, so each row's list must follow that order.
Rows::Rows(const QStringList &fields, std::vector<QVariantList> rows) : m_rows(std::move(rows))
{
    for (int i = 0; i < fields.size(); ++i)
        addName(fields[i], i);
}

// Stores a name as spelt and, if different, in upper case. "Tank_Type" in column 2 gives the keys
// "Tank_Type" and "TANK_TYPE", both 2. Inserting an existing key replaces its number, so of two
// columns with the same name the later one is found.
void Rows::addName(const QString &name, int column)
{
    m_index.insert(name, column);
    const QString upper = name.toUpper();
    if (upper != name)
        m_index.insert(upper, column);
}

int Rows::column(const QString &field) const
{
    auto it = m_index.constFind(field); // the names are mostly written as the table spells them
    // The second try makes the lookup independent of case: "tank_type" misses as written, then
    // "TANK_TYPE" matches the upper-case key from addName. Upper-casing is left until the first
    // try fails, which saves it for the usual spelling.
    if (it == m_index.constEnd())
        it = m_index.constFind(field.toUpper());
    if (it == m_index.constEnd())
        throw db::DbError(db::ErrItemNotFound, QStringLiteral("Item not found in this collection."));
    return *it;
}

const QVariant &Rows::at(int row, int column) const
{
    // Only the row is checked here. The column has to be a number that column() returned, as it is
    // in value().
    if (row < 0 || row >= int(m_rows.size()))
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
    return m_rows[size_t(row)][column];
}

const QVariant &Rows::value(int row, const QString &field) const
{
    return at(row, column(field));
}

// -- shared helpers -----------------------------------------------------------------------------

namespace {

} // namespace

// A shared cursor and where its last seek left it.
struct SeekTable::Shared {
    std::unique_ptr<db::Recordset> cursor;
    // The keys, found and row fields describe the last seek made through the cursor. They are a
    // record only: the cursor may have been moved since, so seek() compares them with its actual
    // position before relying on them.
    QVariantList keys;
    bool found = false;
    // Meaningful only while found is true; seek() sets it to 0 after a miss.
    db::Bookmark row = 0;
};

namespace {

struct SeekCacheState {
    // The number of live SeekTables objects on this thread. Cursors are shared only while it is
    // above zero.
    int users = 0;
    // Keyed by the address of the database as well as the table and index names, so two
    // connections never share a cursor. A std::map keeps its elements in place as others are
    // added, which lets a SeekTable hold a pointer to its entry.
    std::map<std::tuple<db::Database *, QString, QString>, SeekTable::Shared> cursors;
};
// One per thread: each thread that builds tanks seeks through cursors of its own connection.
SeekCacheState &seekCache()
{
    thread_local SeekCacheState s;
    return s;
}

// The index is set here, before the cursor is handed out, because a seek compares its keys with
// the current index.
std::unique_ptr<db::Recordset> openIndexed(db::Database &database, const QString &table, const QString &index)
{
    auto cursor = database.openTable(table);
    cursor->setIndex(index);
    return cursor;
}

} // namespace

SeekTables::SeekTables() { ++seekCache().users; }
// Scopes may nest: the cursors are dropped when the last one ends. A SeekTable made inside a scope
// points into the cache, so it must not be used after that, and the database must still be alive
// at that moment.
SeekTables::~SeekTables()
{
    if (--seekCache().users == 0)
        seekCache().cursors.clear();
}

SeekTable::SeekTable(db::Database &database, const QString &table, const QString &index)
{
    SeekCacheState &cache = seekCache();
    // Outside a SeekTables scope the object owns a cursor of its own and m_shared is not set here,
    // so seek() then searches every time.
    if (cache.users == 0) {
        m_own = openIndexed(database, table, index);
        m_cursor = m_own.get();
        return;
    }
    // The subscript creates an empty entry on first use, and the cursor is opened into it just
    // below. Later objects for the same database, table and index get that same cursor, so a seek
    // through one of them moves the others too.
    Shared &shared = cache.cursors[{&database, table, index}];
    if (!shared.cursor)
        shared.cursor = openIndexed(database, table, index);
    m_cursor = shared.cursor.get();
    m_shared = &shared;
}

void SeekTable::seek(const QVariantList &keys) const
{
    // Skips a repeated search only if the cursor is still where that search left it. After a hit
    // it must be on the remembered bookmark; after a miss noMatch() must still be true. Equal keys
    // alone are not enough, since other code may have moved the cursor. The test for empty keys
    // keeps a new entry, never yet searched, from passing as a match.
    if (m_shared && !m_shared->keys.isEmpty() && m_shared->keys == keys &&
        (m_shared->found ? m_cursor->hasCurrent() && m_cursor->bookmark() == m_shared->row : m_cursor->noMatch()))
        return;
    m_cursor->seek(QStringLiteral("="), keys);
    if (m_shared) {
        m_shared->keys = keys;
        m_shared->found = !m_cursor->noMatch();
        m_shared->row = m_shared->found ? m_cursor->bookmark() : 0;
    }
}

// Turns the requested ids into tank keys, in request order. An id with no row in the tank table is
// left out, so the result can be shorter than the request, and it can be empty.
std::vector<ChosenTank> chosenTanks(db::Database &client, const ReportRequest &request)
{
    const QStringList &ids = request.tankIds;
    std::vector<ChosenTank> out;
    std::unordered_set<long> seen;
    // When the request brings valid keys, key i belongs to id i and the tank table is not opened
    // at all. Otherwise it is opened at the first id and reused for the rest.
    const bool haveKeys = request.tankKeysValid();
    std::unique_ptr<db::Recordset> tank;
    for (int i = 0; i < ids.size(); ++i) {
        long key = 0;
        if (haveKeys) {
            key = request.tankKeys[size_t(i)];
        } else {
            if (!tank) {
                tank = client.openTable(QStringLiteral("tank"));
                tank->setIndex(QStringLiteral("USER ID"));
            }
            tank->seek(QStringLiteral("="), {ids[i]});
            if (tank->noMatch())
                continue;
            key = db::toLong(tank->value(QStringLiteral("ID")));
        }
        // One tank reached through two entries is reported once.
        if (seen.insert(key).second)
            out.push_back({ids[i], key});
    }
    return out;
}

// Decides whether an annual report of this tank can be shown as one period or has to go by month.
// Any other period is returned unchanged, without a query.
QString reportUnitFor(db::Database &client, long tankKey, const QString &period)
{
    if (period != QStringLiteral("Annual"))
        return period;
    // Only the twelve month flags are read.
    static const QString query = [] {
        QStringList cols;
        for (const QString &m : monthNames())
            cols << QLatin1Char('[') + m + QLatin1Char(']');
        return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM mixtures WHERE ID = ?");
    }();
    auto rs = client.openDynaset(query, {qlonglong(tankKey)});
    int count = 0;
    bool allYear = true;
    if (!(rs->bof() && rs->eof())) {
        rs->moveFirst();
        while (!rs->eof()) {
            ++count;
            // One flag that is null or false settles allYear for good, but the break leaves only
            // the month loop: the remaining mixtures still have to be counted.
            for (const QString &m : monthNames()) {
                const QVariant v = rs->value(m);
                if (db::isNull(v) || !db::toBool(v)) {
                    allYear = false;
                    break;
                }
            }
            rs->moveNext();
        }
    }
    return reportUnit(period, count, allYear);
}

// Annual stays Annual for a single mixture that is in use all year. Two mixtures give Monthly even
// if both are, and so does one with a month missing. With no mixtures the count is 0 and the flag
// is still true, so Annual stays.
QString reportUnit(const QString &period, int mixtureCount, bool everyMixtureAllYear)
{
    if (period == QStringLiteral("Annual") && (mixtureCount > 1 || !everyMixtureAllYear))
        return QStringLiteral("Monthly");
    return period;
}

QString tankNameText(const QVariant &userId, const QVariant &tankType)
{
    // Each part is trimmed before joining, so padding in the stored text does not widen the gap:
    // "T-1  " and "Cone " give "T-1   -   Cone".
    return db::nzText(userId).trimmed() + QStringLiteral("   -   ") + db::nzText(tankType).trimmed();
}

// -- the driver ---------------------------------------------------------------------------------

namespace {

// The location line of a tank ("CITY, STATE"), empty when either is missing.
QString tankLocation(db::Database &client, long key)
{
    const SeekTable tankTable(client, QStringLiteral("tank"), QStringLiteral("ID"));
    tankTable.seek({qlonglong(key)});
    if (tankTable->noMatch())
        return QString();
    const QVariant city = tankTable->value(QStringLiteral("CITY"));
    const QVariant state = tankTable->value(QStringLiteral("STATE"));
    if (db::isNull(city) || db::isNull(state))
        return QString();
    return db::toText(city) + QStringLiteral(", ") + db::toText(state);
}

} // namespace

XmlNode addTankElement(ReportUi &ui, const ReportRequest &request, db::Database &client, db::Database &tankData,
                       long key, XmlDoc doc, XmlNode parent)
{
    // One PageState serves all the pages of the tank. The reporting unit and the location are
    // worked out once here, so the pages agree on them.
    PageState ps{ui, reportUnitFor(client, key, request.period), tankLocation(client, key), QString()};
    XmlNode tank = AddXmlElement(doc, parent, QStringLiteral("Tank"), QString());
    AddXmlElement(doc, tank, QStringLiteral("TimePeriod"), request.periodText());
    AddXmlElement(doc, tank, QStringLiteral("Location"), ps.location);
    DetailReportPage1(ps, client, tankData, key, doc, tank);
    DetailReportPage2(ps, client, tankData, key, doc, tank);
    // The Summary kind differs from Detail for a tank only by leaving out this page.
    if (request.kind != QStringLiteral("Summary"))
        DetailReportPage3(ps, client, key, doc, tank);
    DetailReportPage4(ps, client, key, doc, tank);
    return tank;
}

namespace {

// Builds the tanks on this thread, each written as soon as it is built.
void writeTanksHere(const ReportRequest &request, ReportUi &ui, db::Database &client, db::Database &tankData,
                    const std::vector<ChosenTank> &tanks, ReportDocument &report)
{
    ChemOptCache chemCache;
    // While this object lives, every SeekTable made on this thread, such as the one in
    // tankLocation, shares cursors, so the tables are not reopened for each tank.
    SeekTables seekTables;
    FixedLocaleScope numbers;
    for (const ChosenTank &t : tanks) {
        addTankElement(ui, request, client, tankData, t.key, report.doc(), report.root());
        report.flush();
    }
}

// Writes the pieces the builders make, in tank order, showing what each showed while it was
// built; keeps their summary rows for the summary.
void writeBuiltTanks(TankBuilders &builders, ReportUi &ui, size_t count, ReportDocument &report,
                     std::vector<TankSums> &sums)
{
    Rows columns; // the first summary rows: the others share their column names
    for (size_t i = 0; i < count; ++i) {
        TankPiece piece = builders.next();
        // The recorded messages are replayed before the failure test, so what a failing tank had
        // shown still reaches the window before its exception ends the report.
        for (const auto &show : piece.shown)
            show(ui);
        if (piece.failure)
            std::rethrow_exception(piece.failure);
        report.addWritten(QStringLiteral("Tank"), piece.data, piece.page, piece.linkName);
        if (!builders.buildsSums())
            continue;
        // A failure in the summary rows does not stop the tank pages. It is stored in the tank's
        // place, which keeps sums[i] matched to tanks[i], and is thrown again when
        // DetailSummaryPage reaches that tank.
        if (piece.sumsFailure) {
            sums.push_back({Rows(), piece.sumsFailure});
        } else if (columns.empty() && !piece.sums.data().empty()) {
            columns = piece.sums;
            sums.push_back({piece.sums, nullptr});
        } else {
            // Takes the column index from the first piece that had rows and replaces its data with
            // this tank's own. Before such a piece has come, columns is empty, and the tank gets
            // an entry with no rows.
            Rows rows = columns;
            rows.data() = std::move(piece.sums.data());
            sums.push_back({std::move(rows), nullptr});
        }
    }
}

void writeDetailReport(const ReportRequest &request, ReportUi &ui, db::Database &client, db::Database &tankData,
                       bool mayUseBuilders)
{
    const QString period = request.periodText();
    const std::vector<ChosenTank> tanks = chosenTanks(client, request);
    // Counts the requested ids, not the tanks found: two ids that lead to one tank still produce a
    // Summary element, with that tank in it once.
    const bool withSums = request.tankIds.size() >= 2;

    ReportDocument report(request.kind);
    XmlDoc doc = report.doc();
    XmlNode root = report.root();
    report.setPageParams(pageParams());
    if (int(tanks.size()) > kSinglePageTanks) {
        report.splitPage(QStringLiteral("Tank"), int(tanks.size()), kTanksPerPart);
        report.boundIndex(kPartsPerIndexPage, QStringLiteral("Summary"), QStringLiteral("TankSum"), kSummaryRowsPerPage);
    }
    const QString style = stylesheetPath(QStringLiteral("summarydisplay.xsl"));
    // The builders make the page text with the direct writer: a stylesheet of the user's own
    // goes through libxslt, tank by tank, on this thread.
    const bool direct = isShippedSummaryStylesheet(style);
    if (direct)
        report.writePageDirectly(QStringLiteral("Tank"), appendTankPage);
    std::unique_ptr<TankBuilders> builders;
    // A single tank is built on this thread even when builders are allowed, as there is nothing to
    // share out. start() may also leave the pointer empty, and the code below then takes the same
    // path.
    if (direct && mayUseBuilders && tanks.size() > 1)
        builders = TankBuilders::start(request, client, tankData, tanks, withSums);
    report.open(summaryDataPath(), style, summaryPagePath());

    std::vector<TankSums> sums;
    if (builders) {
        writeBuiltTanks(*builders, ui, tanks.size(), report, sums);
        builders.reset();
    } else {
        writeTanksHere(request, ui, client, tankData, tanks, report);
    }
    if (withSums) {
        XmlNode summary = AddXmlElement(doc, root, QStringLiteral("Summary"), QString());
        AddXmlAttribute(doc, summary, QStringLiteral("months"), period);
        // An empty list means no rows were read ahead, as when the tanks were built on this
        // thread. The null pointer makes DetailSummaryPage query each tank itself.
        DetailSummaryPage(ui, client, tanks, doc, summary, sums.empty() ? nullptr : &sums);
    }
    report.finish();
}

} // namespace

bool DetailReport(const ReportRequest &request, const ReportEnv &env)
{
    ReportUi &ui = env.window();
    ui.setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing report"), true);
    try {
        // Thrown inside the try, so a missing database ends like any other failure: pointer
        // restored, error reported, false returned.
        if (!env.client || !env.tankData)
            throw db::DbError(91, QStringLiteral("Object variable or With block variable not set"));
        {
            // One read transaction for the whole report, so the statements do not each take and
            // drop the shared lock. The writers only read; unwinding rolls it back. Inside a
            // caller's transaction (changes not yet committed, which connections of their own
            // would not see) the tanks are built on this thread.
            db::Engine &engine = env.client->engine();
            const bool mayUseBuilders = engine.transactionDepth() == 0;
            db::Transaction reading(engine);
            // Taken now, so the builders' own connections read the state this one does.
            engine.readAllNow();
            writeDetailReport(request, ui, *env.client, *env.tankData, mayUseBuilders);
            // Reached only when the report is complete. An exception destroys the transaction
            // object first, so the handler below runs with the transaction already ended.
            reading.commit();
        }
        ui.setBusyPointer(false);
        ox::StatusMessage(QString(), false);
        ui.openPage(summaryPagePath());
        noteReportFolder(summaryPagePath());
        return true;
    } catch (const std::exception &e) {
        ui.setBusyPointer(false);
        ox::ReportError(QStringLiteral("frmPreview.DetailReport"), e);
        return false;
    }
}

PageParams pageParams()
{
    // The English locale is named outright, so the month is spelt in English whatever the system
    // language is.
    return {{"run-date", QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("MMMM d, yyyy"))},
            {"version", ox::programVersion()}};
}

// Chooses the driver by kind. Detail and Summary share one, which looks at the kind again for each
// tank. An unknown kind returns false with nothing written and no message.
bool WriteReport(const ReportRequest &request, const ReportEnv &env)
{
    if (request.kind == QStringLiteral("Brief"))
        return BriefReport(request, env);
    if (request.kind == QStringLiteral("Detail") || request.kind == QStringLiteral("Summary"))
        return DetailReport(request, env);
    return false;
}

// -- multi-tank summary -------------------------------------------------------------------------

namespace {

// Adds up the rows of one tank that have PRIMARY set. All six losses are summed whatever the type,
// and summaryLoss picks the ones that apply. Because the text columns are part of the grouping,
// rows of one tank that differ in COMPANY, for example, come back as separate groups, so callers
// must handle more than one row.
const QString kSummaryQuery = QStringLiteral(
    "SELECT emission.ID, emission.[USER ID], emission.TANK_TYPE, emission.CITY, emission.STATE, "
    "emission.COMPANY, Sum(emission.S_LOSS) AS SumOfS_LOSS, Sum(emission.W_LOSS) AS SumOfW_LOSS, "
    "Sum(emission.RIM_LOSS) AS SumOfRIM_LOSS, Sum(emission.WD_LOSS) AS SumOfWD_LOSS, "
    "Sum(emission.DECKF_LOSS) AS SumOfDECKF_LOSS, Sum(emission.DECKS_LOSS) AS SumOfDECKS_LOSS "
    "FROM emission WHERE emission.ID = ? AND emission.[PRIMARY] <> 0 "
    "GROUP BY emission.ID, emission.[USER ID], emission.TANK_TYPE, emission.CITY, emission.STATE, "
    "emission.COMPANY");

} // namespace

// The loss of one summary row: fixed-roof types the standing and working losses, types that
// contain "float" the four floating-roof losses. Nothing for any other type.
std::optional<double> summaryLoss(const Rows &rows, int r)
{
    const QString type = db::nzText(rows.value(r, QStringLiteral("TANK_TYPE")));
    auto n = [&](const char *f) { return db::nzDouble(rows.value(r, QString::fromLatin1(f))); };
    std::optional<double> loss;
    if (emission::isFixedRoofType(type))
        loss = n("SumOfS_LOSS") + n("SumOfW_LOSS");
    // Tested independently of the fixed-roof case and ignoring case, so a type that met both tests
    // would get the floating-roof sum. With rim 1, withdrawal 2, deck fitting 3 and deck seam 4
    // the result is 10.
    if (type.toLower().contains(QStringLiteral("float")))
        loss = ((n("SumOfRIM_LOSS") + n("SumOfWD_LOSS")) + n("SumOfDECKF_LOSS")) + n("SumOfDECKS_LOSS");
    return loss;
}

Rows summaryRows(db::Database &client, long key)
{
    auto rs = client.openDynaset(kSummaryQuery, {qlonglong(key)});
    return Rows(*rs);
}

// Writes one TankSum element per row and returns the sum of their losses, which the caller adds to
// its own total. No rows means no elements and 0.
double addTankSums(XmlDoc doc, XmlNode summary, const Rows &rows,
                   const std::function<QString(const QString &city, const QString &state)> &location)
{
    double total = 0;
    for (int r = 0; r < rows.size(); ++r) {
        XmlNode e = AddXmlElement(doc, summary, QStringLiteral("TankSum"), QString());
        AddXmlAttribute(doc, e, QStringLiteral("id"), db::nzText(rows.value(r, QStringLiteral("USER ID"))));
        AddXmlAttribute(doc, e, QStringLiteral("company"), db::nzText(rows.value(r, QStringLiteral("COMPANY"))));
        AddXmlAttribute(doc, e, QStringLiteral("type"), db::nzText(rows.value(r, QStringLiteral("TANK_TYPE"))));
        AddXmlAttribute(doc, e, QStringLiteral("location"),
                        location(db::nzText(rows.value(r, QStringLiteral("CITY"))),
                                 db::nzText(rows.value(r, QStringLiteral("STATE")))));
        // An empty result differs from a loss of 0: the row then has no loss attribute and adds
        // nothing, while a real 0 is written. The total adds the unformatted number, so the
        // formatting of single rows does not affect it.
        if (const std::optional<double> loss = summaryLoss(rows, r)) {
            total += *loss;
            AddXmlAttribute(doc, e, QStringLiteral("loss"), fmt2(*loss));
        }
    }
    return total;
}

// Writes the rows of all tanks and then the grand total. If read is given, it must hold one entry
// per tank in the same order, as it is indexed by tank position without a check.
void DetailSummaryPage(ReportUi &ui, db::Database &client, const std::vector<ChosenTank> &tanks, XmlDoc doc,
                       XmlNode summary, const std::vector<TankSums> *read)
{
    ui.setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing report"), true);
    try {
        double total = 0;
        // Always joins with a comma, unlike tankLocation, which returns an empty text when either
        // part is null.
        auto location = [](const QString &city, const QString &state) { return city + QStringLiteral(", ") + state; };
        for (size_t i = 0; i < tanks.size(); ++i) {
            if (!read) {
                total += addTankSums(doc, summary, summaryRows(client, tanks[i].key), location);
                continue;
            }
            const TankSums &sums = (*read)[i];
            if (sums.failure)
                std::rethrow_exception(sums.failure);
            total += addTankSums(doc, summary, sums.rows, location);
        }
        AddXmlElement(doc, summary, QStringLiteral("Total"), fmt2(total));
        ui.setBusyPointer(false);
        ox::StatusMessage(QString(), false);
    } catch (const std::exception &e) {
        ui.setBusyPointer(false);
        // The exception stops here, so the caller goes on to finish the report. The rows written
        // before the failure stay in the document, and when a tank's rows were the cause there is
        // no Total element.
        ox::ReportError(QStringLiteral("frmPreview.DetailSummaryPage"), e);
    }
}

} // namespace report
