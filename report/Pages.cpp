// Pages 1 (identification and physical data), 2 (liquid contents) and 4 (emission totals) of a
// tank in summarydata.xml, and the vapour-pressure basis text of page 2.
#include "ReportFormat.h"
#include "ReportInternal.h"

#include "emission/common/TankTypes.h"
#include "platform/core/Reporting.h"

#include <bit>
#include <cmath>
#include <limits>

namespace report {

namespace {

// Reads fields of one row of an open recordset.
struct RowReader {
    // The reader holds only a reference, so the recordset must outlive it, and a read takes
    // whatever row the recordset stands on at that moment.
    db::Recordset &rs;
    QVariant v(const QString &f) const { return rs.value(f); }
    bool null(const QString &f) const { return db::isNull(rs.value(f)); }
};

// An element of a field written as stored; a field without a value gives no element.
void addStored(XmlDoc doc, XmlNode parent, const QString &element, const RowReader &row, const QString &field)
{
    const QVariant v = row.v(field);
    if (!db::isNull(v))
        AddXmlElement(doc, parent, element, db::toText(v));
}

// A number "#,##0.00"; a field without a value gives an empty element.
void addNumber(XmlDoc doc, XmlNode parent, const QString &element, const RowReader &row, const QString &field)
{
    const QVariant v = row.v(field);
    AddXmlElement(doc, parent, element, db::isNull(v) ? QString() : fmt2(db::toDouble(v)));
}

// A flag "Y" / "N"; a flag without a value counts as not set.
void addFlag(XmlDoc doc, XmlNode parent, const QString &element, const RowReader &row, const QString &field)
{
    // The order of the two tests matters: toBool is reached only when the field has a value.
    const QVariant v = row.v(field);
    AddXmlElement(doc, parent, element, (!db::isNull(v) && db::toBool(v)) ? QStringLiteral("Y") : QStringLiteral("N"));
}

// Starts one group of a tank's physical data and returns its node, so that the caller can hang the
// fields under it. The group carries the tank type as its Type attribute and has no text of its
// own.
XmlNode addContainer(XmlDoc doc, XmlNode parent, const QString &name, const QString &type)
{
    XmlNode c = AddXmlElement(doc, parent, name, QString());
    AddXmlAttribute(doc, c, QStringLiteral("Type"), type);
    return c;
}

// Sorting on the month name itself would put April before January, so the names are mapped to
// their calendar number. A name not in the list, such as 'Annual', and a Null month both give 0
// and sort ahead of January.
const QString kMonthOrder = QStringLiteral(
    "CASE MONTH WHEN 'January' THEN 1 WHEN 'February' THEN 2 WHEN 'March' THEN 3 WHEN 'April' THEN 4 "
    "WHEN 'May' THEN 5 WHEN 'June' THEN 6 WHEN 'July' THEN 7 WHEN 'August' THEN 8 WHEN 'September' THEN 9 "
    "WHEN 'October' THEN 10 WHEN 'November' THEN 11 WHEN 'December' THEN 12 ELSE 0 END");

} // namespace

// Gives code outside this unnamed namespace the same expression that page 2 sorts by, so that both
// can list months in the same order.
QString monthOrderExpression() { return kMonthOrder; }

// -- page 1 -------------------------------------------------------------------------------------

void DetailReportPage1(PageState &ps, db::Database &client, db::Database &tankData, long tankId, XmlDoc doc,
                       XmlNode tankElement)
{
    // The normal end of the try block and the catch block both switch the busy pointer off again.
    // An early return added in between would have to do the same.
    ps.ui.setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing report"), true);
    try {
        const SeekTable tank(client, QStringLiteral("tank"), QStringLiteral("ID"));
        // When no tank has this ID, the block below is skipped: no elements are added and
        // ps.tankName keeps the value it had before the call.
        tank.seek({qlonglong(tankId)});
        if (!tank->noMatch()) {
            // The row reader looks at the table's current record, so this table must not be moved
            // or searched again while fields are still being read through it. The met lookup
            // further down uses a table of its own for that reason.
            const RowReader row{*tank};
            const QString type = db::nzText(row.v(QStringLiteral("TANK_TYPE")));
            // The name is kept in the page state as well as written to the document, so it remains
            // available to the caller after this page is done.
            ps.tankName = tankNameText(row.v(QStringLiteral("USER ID")), row.v(QStringLiteral("TANK_TYPE")));
            AddXmlElement(doc, tankElement, QStringLiteral("TankName"), ps.tankName);
            AddXmlElement(doc, tankElement, QStringLiteral("TankType"), type);
            XmlNode phys = AddXmlElement(doc, tankElement, QStringLiteral("PhysicalChar"), QString());

            XmlNode ident = AddXmlElement(doc, phys, QStringLiteral("Identification"), QString());
            AddXmlElement(doc, ident, QStringLiteral("UserID"), db::nzText(row.v(QStringLiteral("USER ID"))));
            AddXmlElement(doc, ident, QStringLiteral("City"), db::nzText(row.v(QStringLiteral("CITY"))));
            AddXmlElement(doc, ident, QStringLiteral("State"), db::nzText(row.v(QStringLiteral("STATE"))));
            AddXmlElement(doc, ident, QStringLiteral("Company"), db::nzText(row.v(QStringLiteral("COMPANY"))));
            AddXmlElement(doc, ident, QStringLiteral("TankType"), type);
            AddXmlElement(doc, ident, QStringLiteral("Description"), db::nzText(row.v(QStringLiteral("DESC"))));

            // The layout is chosen on an upper-cased, trimmed copy, so " Horizontal Tank " still
            // matches "HORIZONTAL TANK", while the document gets the text as stored. A type that
            // matches none of the branches gets its identification and site line but no
            // dimensions.
            const QString key = type.toUpper().trimmed();
            // These are the types whose deck fittings are listed after the layout branches. A
            // further floating roof type needs an entry here as well as a branch below, or its
            // fittings would be left out.
            const bool floating = key == QStringLiteral("INTERNAL FLOATING ROOF TANK") ||
                                  key == QStringLiteral("EXTERNAL FLOATING ROOF TANK") ||
                                  key == QStringLiteral("DOMED EXTERNAL FLOATING ROOF TANK");
            if (key == QStringLiteral("VERTICAL FIXED ROOF TANK")) {
                // The same variable is pointed at each new group in turn, so the order of the
                // statements decides which group a field lands in.
                XmlNode c = addContainer(doc, phys, QStringLiteral("Dimensions"), type);
                addNumber(doc, c, QStringLiteral("ShellHeight"), row, QStringLiteral("HEIGHT S"));
                addNumber(doc, c, QStringLiteral("Diameter"), row, QStringLiteral("DIAMETER"));
                addNumber(doc, c, QStringLiteral("LiquidHeight"), row, QStringLiteral("HEIGHT ML"));
                addNumber(doc, c, QStringLiteral("AveLiquidHeight"), row, QStringLiteral("HEIGHT AL"));
                addNumber(doc, c, QStringLiteral("Volume"), row, QStringLiteral("VOLUME"));
                addNumber(doc, c, QStringLiteral("Turnovers"), row, QStringLiteral("TURNOVER"));
                addNumber(doc, c, QStringLiteral("NetThroughput"), row, QStringLiteral("Q_NET"));
                addFlag(doc, c, QStringLiteral("Heated"), row, QStringLiteral("HEATED"));
                c = addContainer(doc, phys, QStringLiteral("PaintChar"), type);
                addStored(doc, c, QStringLiteral("ShellColor"), row, QStringLiteral("SHL COLSHD"));
                addStored(doc, c, QStringLiteral("ShellCondition"), row, QStringLiteral("PT_COND"));
                addStored(doc, c, QStringLiteral("RoofColor"), row, QStringLiteral("RF_COLSHD"));
                addStored(doc, c, QStringLiteral("RoofCondition"), row, QStringLiteral("RF_COND"));
                c = addContainer(doc, phys, QStringLiteral("RoofChar"), type);
                addStored(doc, c, QStringLiteral("Type"), row, QStringLiteral("RF_TYPE"));
                addNumber(doc, c, QStringLiteral("Height"), row, QStringLiteral("RF_HEIGHT"));
                // Size holds a different quantity for each roof type: C_SLOPE for "Cone" and
                // D_RADIUS for "Dome". The comparison is exact, including case, and another roof
                // type gets no Size element at all, whereas a matching roof with a Null field gets
                // an empty one.
                const QString roof = db::nzText(row.v(QStringLiteral("RF_TYPE")));
                if (roof == QStringLiteral("Cone"))
                    addNumber(doc, c, QStringLiteral("Size"), row, QStringLiteral("C_SLOPE"));
                else if (roof == QStringLiteral("Dome"))
                    addNumber(doc, c, QStringLiteral("Size"), row, QStringLiteral("D_RADIUS"));
                c = addContainer(doc, phys, QStringLiteral("BreatherVent"), type);
                addNumber(doc, c, QStringLiteral("Vacuum"), row, QStringLiteral("VENT_V"));
                addNumber(doc, c, QStringLiteral("Pressure"), row, QStringLiteral("VENT_P"));
            } else if (key == QStringLiteral("HORIZONTAL TANK")) {
                XmlNode c = addContainer(doc, phys, QStringLiteral("Dimensions"), type);
                // A horizontal tank keeps its shell length in the same column that holds the shell
                // height of a vertical tank; only the element name differs.
                addNumber(doc, c, QStringLiteral("ShellLength"), row, QStringLiteral("HEIGHT S"));
                addNumber(doc, c, QStringLiteral("Diameter"), row, QStringLiteral("DIAMETER"));
                addNumber(doc, c, QStringLiteral("Volume"), row, QStringLiteral("VOLUME"));
                addNumber(doc, c, QStringLiteral("Turnovers"), row, QStringLiteral("TURNOVER"));
                addNumber(doc, c, QStringLiteral("NetThroughput"), row, QStringLiteral("Q_NET"));
                addFlag(doc, c, QStringLiteral("Heated"), row, QStringLiteral("HEATED"));
                addFlag(doc, c, QStringLiteral("Underground"), row, QStringLiteral("UNDER"));
                c = addContainer(doc, phys, QStringLiteral("PaintChar"), type);
                addStored(doc, c, QStringLiteral("ShellColor"), row, QStringLiteral("SHL COLSHD"));
                addStored(doc, c, QStringLiteral("ShellCondition"), row, QStringLiteral("PT_COND"));
                c = addContainer(doc, phys, QStringLiteral("BreatherVent"), type);
                addNumber(doc, c, QStringLiteral("Vacuum"), row, QStringLiteral("VENT_V"));
                addNumber(doc, c, QStringLiteral("Pressure"), row, QStringLiteral("VENT_P"));
            } else if (key == QStringLiteral("INTERNAL FLOATING ROOF TANK")) {
                XmlNode c = addContainer(doc, phys, QStringLiteral("Dimensions"), type);
                addNumber(doc, c, QStringLiteral("Diameter"), row, QStringLiteral("DIAMETER"));
                addNumber(doc, c, QStringLiteral("Volume"), row, QStringLiteral("VOLUME"));
                addNumber(doc, c, QStringLiteral("Turnovers"), row, QStringLiteral("TURNOVER"));
                addFlag(doc, c, QStringLiteral("SuppRoof"), row, QStringLiteral("SELF_SUP"));
                addNumber(doc, c, QStringLiteral("NumCols"), row, QStringLiteral("COL_NO"));
                // A Null column count is taken as 0 here. Such a tank gets an empty NumCols but a
                // ColDiam of "0.00", and whatever COL_DIAM holds is not shown unless there is at
                // least some positive count.
                const double cols = db::nzDouble(row.v(QStringLiteral("COL_NO")));
                if (cols > 0)
                    addNumber(doc, c, QStringLiteral("ColDiam"), row, QStringLiteral("COL_DIAM"));
                else
                    AddXmlElement(doc, c, QStringLiteral("ColDiam"), QStringLiteral("0.00"));
                c = addContainer(doc, phys, QStringLiteral("PaintChar"), type);
                addStored(doc, c, QStringLiteral("InternalCondition"), row, QStringLiteral("SHL_COND"));
                addStored(doc, c, QStringLiteral("ShellColor"), row, QStringLiteral("SHL COLSHD"));
                addStored(doc, c, QStringLiteral("ShellCondition"), row, QStringLiteral("PT_COND"));
                addStored(doc, c, QStringLiteral("RoofColor"), row, QStringLiteral("RF_COLSHD"));
                addStored(doc, c, QStringLiteral("RoofCondition"), row, QStringLiteral("RF_COND"));
                c = addContainer(doc, phys, QStringLiteral("RimSeal"), type);
                addStored(doc, c, QStringLiteral("Primary"), row, QStringLiteral("RIM_PRIM"));
                addStored(doc, c, QStringLiteral("Secondary"), row, QStringLiteral("RIM_SEC"));
                c = addContainer(doc, phys, QStringLiteral("DeckChar"), type);
                addStored(doc, c, QStringLiteral("Fitting"), row, QStringLiteral("FITTING"));
                addStored(doc, c, QStringLiteral("Type"), row, QStringLiteral("DECK_TYPE"));
                // Construction and seam data are written only for a bolted deck, in whatever case
                // the word is stored. For other deck types the three elements are absent rather
                // than empty.
                if (db::nzText(row.v(QStringLiteral("DECK_TYPE"))).toUpper() == QStringLiteral("BOLTED")) {
                    addStored(doc, c, QStringLiteral("Construction"), row, QStringLiteral("DECK_CONSTRUCT"));
                    addStored(doc, c, QStringLiteral("DeckSeam"), row, QStringLiteral("DECK_SEAM"));
                    addNumber(doc, c, QStringLiteral("SeamLength"), row, QStringLiteral("DECK_SEAM_LENGTH"));
                }
            } else if (key == QStringLiteral("EXTERNAL FLOATING ROOF TANK") ||
                       key == QStringLiteral("DOMED EXTERNAL FLOATING ROOF TANK")) {
                // External and domed external roofs share one layout. It differs from the internal
                // one in having no column or deck groups and in taking a roof category from
                // FITTING.
                XmlNode c = addContainer(doc, phys, QStringLiteral("Dimensions"), type);
                addNumber(doc, c, QStringLiteral("Diameter"), row, QStringLiteral("DIAMETER"));
                addNumber(doc, c, QStringLiteral("Volume"), row, QStringLiteral("VOLUME"));
                addNumber(doc, c, QStringLiteral("Turnovers"), row, QStringLiteral("TURNOVER"));
                c = addContainer(doc, phys, QStringLiteral("PaintChar"), type);
                addStored(doc, c, QStringLiteral("InternalCondition"), row, QStringLiteral("SHL_COND"));
                addStored(doc, c, QStringLiteral("ShellColor"), row, QStringLiteral("SHL COLSHD"));
                addStored(doc, c, QStringLiteral("ShellCondition"), row, QStringLiteral("PT_COND"));
                c = addContainer(doc, phys, QStringLiteral("RoofChar"), type);
                addStored(doc, c, QStringLiteral("Type"), row, QStringLiteral("RF_TYPE"));
                addStored(doc, c, QStringLiteral("Category"), row, QStringLiteral("FITTING"));
                c = addContainer(doc, phys, QStringLiteral("RimSeal"), type);
                addStored(doc, c, QStringLiteral("Construction"), row, QStringLiteral("TANK_CONSTRUCT"));
                addStored(doc, c, QStringLiteral("Primary"), row, QStringLiteral("RIM_PRIM"));
                addStored(doc, c, QStringLiteral("Secondary"), row, QStringLiteral("RIM_SEC"));
            }
            if (floating) {
                // The element is added before the query runs, so a floating roof tank with no rows
                // in fittings still gets an empty DeckFitting.
                XmlNode fits = AddXmlElement(doc, phys, QStringLiteral("DeckFitting"), QString());
                // The category belongs to the tank, not to the single fitting, so it is read once
                // and repeated as the text of every Fitting element.
                const QVariant category = row.v(QStringLiteral("FITTING"));
                auto rs = client.openDynaset(
                    QStringLiteral("SELECT FIT_TYPE, COVR_TYPE, QUANTITY FROM fittings WHERE ID = ? ORDER BY [FIT ID]"),
                    {qlonglong(tankId)});
                const Rows fr(*rs);
                for (int r = 0; r < fr.size(); ++r) {
                    XmlNode f = AddXmlElement(doc, fits, QStringLiteral("Fitting"), db::nzText(category));
                    const QVariant ft = fr.value(r, QStringLiteral("FIT_TYPE"));
                    // A Null fitting type or quantity leaves its attribute out, while CoverType is
                    // written for every fitting and is empty when there is no value.
                    if (!db::isNull(ft))
                        AddXmlAttribute(doc, f, QStringLiteral("FitType"), db::toText(ft));
                    AddXmlAttribute(doc, f, QStringLiteral("CoverType"), db::nzText(fr.value(r, QStringLiteral("COVR_TYPE"))));
                    const QVariant q = fr.value(r, QStringLiteral("QUANTITY"));
                    if (!db::isNull(q))
                        AddXmlAttribute(doc, f, QStringLiteral("Quantity"), plainDecimal(db::toDouble(q)));
                }
            }
            // The site and its pressure; a station missing from `met`, or one without a pressure,
            // gives no site line.
            const QVariant ctyst = row.v(QStringLiteral("MET CTYST"));
            // Without a station there is nothing to look up, so the met table is not even opened.
            if (!db::isNull(ctyst)) {
                const SeekTable met(tankData, QStringLiteral("met"), QStringLiteral("CTYST"));
                met.seek({ctyst});
                if (!met->noMatch()) {
                    const QVariant pa = met->value(QStringLiteral("ATMOS_PRS"));
                    if (!db::isNull(pa)) {
                        // Rounds to two decimals by scaling: 14.6959 becomes 1469.59, rounds to
                        // 1470 and comes back as 14.7. Exact halves go away from zero.
                        const double rounded = std::round(db::toDouble(pa) * 100.0) / 100.0;
                        AddXmlElement(doc, phys, QStringLiteral("MeteorologicalData"),
                                      db::nzText(met->value(QStringLiteral("CTYST"))) +
                                          QStringLiteral(" (Avg Atmospheric Pressure = ") + plainDecimal(rounded) +
                                          QStringLiteral(" psia)"));
                    }
                }
            }
        }
        ps.ui.setBusyPointer(false);
        ox::StatusMessage(QString(), false);
    } catch (const std::exception &e) {
        // Elements added before the exception stay in the document, since nothing here takes them
        // out. The function has no result, so the caller gets no sign that the page is incomplete.
        ps.ui.setBusyPointer(false);
        ox::ReportError(QStringLiteral("frmPreview.DetailReportPage1"), e);
    }
}

// -- vapour-pressure basis ----------------------------------------------------------------------

namespace {

// The chemical fields a basis text reads; Null fields stay invalid.
struct ChemRow {
    QHash<QString, QVariant> values;
    // A field that was not loaded gives an invalid QVariant and no error, so it looks just like a
    // Null one. A field newly used by chemOptText must therefore be added to the list in
    // readChemical too.
    QVariant v(const char *f) const { return values.value(QString::fromLatin1(f)); }
};

// A basis text's chemical and liquid temperature (every NaN one temperature).
struct BasisKey {
    QString name;
    // The temperature is held as the bit pattern of the double, so two keys match only when the
    // temperatures are exactly the same; 70.0 and 70.0001 are separate entries.
    quint64 temperature;
    bool operator==(const BasisKey &o) const { return temperature == o.temperature && name == o.name; }
};
// QHash finds this function by its argument type. It must use the same two fields as operator==,
// because keys that compare equal have to hash equal.
size_t qHash(const BasisKey &k, size_t seed = 0) { return qHashMulti(seed, k.name, k.temperature); }
BasisKey basisKey(const QString &name, double t)
{
    // NaN never equals itself as a double and can have many bit patterns, so every NaN is first
    // replaced by one fixed pattern. Otherwise such a key could miss its own entry and the text
    // would be made anew for each row.
    return {name, std::bit_cast<quint64>(std::isnan(t) ? std::numeric_limits<double>::quiet_NaN() : t)};
}

struct ChemCacheState {
    // The number of live ChemOptCache objects on this thread. The two tables below are filled and
    // consulted only while it is above 0.
    int users = 0;
    // An entry without a row records that the chemical was looked up and not found, so a missing
    // name costs one search instead of one per use.
    QHash<QString, std::optional<ChemRow>> rows;
    QHash<BasisKey, QString> basis; // texts made without an error
};
// One per thread: each thread that builds tanks reads through a connection of its own.
ChemCacheState &chemCache()
{
    // The state is created on a thread's first call and needs no lock, because no other thread
    // reaches it through this function. The returned reference must not be handed to another
    // thread.
    thread_local ChemCacheState s;
    return s;
}

// Returns the chemical's fields, or an empty optional when the name is unknown. The cache key is
// the name alone, without the database, so all calls made during the life of one ChemOptCache must
// read from the same tankData.
std::optional<ChemRow> readChemical(db::Database &tankData, const QString &name)
{
    ChemCacheState &cache = chemCache();
    if (cache.users > 0) {
        auto it = cache.rows.constFind(name);
        // Being in the table is what counts as a hit, even when the stored optional is empty.
        if (it != cache.rows.constEnd())
            return *it;
    }
    auto chem = tankData.openTable(QStringLiteral("chemical"));
    // The search below works on the current index, so the index has to be chosen first.
    chem->setIndex(QStringLiteral("chemname"));
    chem->seek(QStringLiteral("="), {name});
    std::optional<ChemRow> row;
    if (!chem->noMatch()) {
        // The row is created only on a match; this is what lets chemOptText tell an unknown
        // chemical from one whose fields are Null.
        row.emplace();
        for (const char *f : {"CATEGORY", "VP_COEF_A", "VP_COEF_B", "VP_COEF_C", "VP_2_A", "VP_2_B", "VP_40", "VP_50",
                              "VP_60", "VP_70", "VP_80", "VP_90", "VP_100", "REID", "ASTM_SLOPE"})
            row->values.insert(QString::fromLatin1(f), chem->value(QString::fromLatin1(f)));
    }
    // The count is tested again so that a call made with no ChemOptCache alive leaves nothing
    // behind that a later one could pick up.
    if (cache.users > 0)
        cache.rows.insert(name, row);
    return row;
}

} // namespace

// Starts or joins caching on the current thread. The count is per thread, so the object has to be
// destroyed on the thread that created it.
ChemOptCache::ChemOptCache() { ++chemCache().users; }
ChemOptCache::~ChemOptCache()
{
    // Only the last object clears the tables. With two nested objects the inner one takes the
    // count from 2 to 1 and the entries stay; the outer one takes it to 0 and both tables are
    // emptied, so the next user reads the chemicals afresh.
    if (--chemCache().users == 0) {
        chemCache().rows.clear();
        chemCache().basis.clear();
    }
}

namespace {

// The basis text; throws when a field it needs is missing.
QString chemOptText(db::Database &tankData, const QString &name, double t)
{
    // Stays empty when the chemical is unknown, when its category is none of the three handled
    // below, or when it has no usable vapour-pressure data. None of these counts as an error.
    QString result;
    const std::optional<ChemRow> chem = readChemical(tankData, name);
    if (chem) {
        auto val = [&](const char *f) { return chem->v(f); };
        // The two tests treat Null as "not given" and do not raise, whereas num does. They decide
        // which option applies; num then insists on the values that option prints.
        auto pos = [&](const char *f) { const QVariant v = val(f); return !db::isNull(v) && db::toDouble(v) > 0; };
        auto nonZero = [&](const char *f) { const QVariant v = val(f); return !db::isNull(v) && db::toDouble(v) != 0; };
        auto num = [&](const char *f) { return plainNumber(db::toDouble(val(f))); }; // Null raises 94
        // Picks the first option the chemical has data for, in the order 2, 3, 1. Changing the
        // order changes the text for chemicals that have data for more than one option.
        auto chain = [&]() -> QString {
            // The B coefficient alone selects option 2. If it is set while A or C is Null, num
            // raises and the exception leaves this function instead of moving on to option 3.
            if (nonZero("VP_COEF_B"))
                return QStringLiteral("Option 2: A=") + num("VP_COEF_A") + QStringLiteral(", B=") + num("VP_COEF_B") +
                       QStringLiteral(", C=") + num("VP_COEF_C");
            if (nonZero("VP_2_A") && nonZero("VP_2_B"))
                return QStringLiteral("Option 3: A=") + num("VP_2_A") + QStringLiteral(", B=") + num("VP_2_B");
            // The steps are 10 degrees apart starting at 40, and pair relies on that to turn a
            // temperature into an index.
            static const char *const tab[] = {"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100"};
            // All seven pressures must be present and non-zero, not just the two that would be
            // printed. At 65 degrees a Null VP_90 still gives an empty text, although only VP_60
            // and VP_70 would be shown.
            for (const char *f : tab)
                if (!nonZero(f))
                    return QString();
            // Both limits must be multiples of 10 from 40 to 100. For 60 and 70 the indexes are
            // (60 - 40) / 10 = 2 and 3, which are VP_60 and VP_70.
            auto pair = [&](int lo, int hi) {
                return QStringLiteral("Option 1: VP%1 = ").arg(lo) + num(tab[(lo - 40) / 10]) +
                       QStringLiteral(" VP%1 = ").arg(hi) + num(tab[(hi - 40) / 10]);
            };
            // Below the table the lowest value stands alone. Exactly 40 is not below it and goes
            // to the pair 40 and 50.
            if (t < 40)
                return QStringLiteral("Option 1: VP40 = ") + num("VP_40");
            // The tests run upwards and include their upper limit, so each one can rely on the
            // earlier ones having failed: 50 gives the pair 40 and 50, while 50.1 gives 50 and 60.
            if (t <= 50)
                return pair(40, 50);
            if (t <= 60)
                return pair(50, 60);
            if (t <= 70)
                return pair(60, 70);
            if (t <= 80)
                return pair(70, 80);
            if (t <= 90)
                return pair(80, 90);
            // The property calculation interpolates between 90 and 100 deg F and takes the
            // 100 deg F value alone above that.
            if (t <= 100)
                return pair(90, 100);
            return QStringLiteral("Option 1: VP100 = ") + num("VP_100");
        };
        // The category is compared exactly, including case. A Null category becomes an empty text,
        // matches nothing and leaves the result empty.
        const QString category = db::nzText(val("CATEGORY"));
        // Organic liquids go straight to the general options. Crude oils use option 4 when REID is
        // positive, and distillates only when both REID and ASTM_SLOPE are; otherwise both fall
        // back to the same general options.
        if (category == QStringLiteral("Organic Liquids"))
            result = chain();
        else if (category == QStringLiteral("Crude Oils"))
            result = pos("REID") ? QStringLiteral("Option 4: RVP=") + num("REID") : chain();
        else if (category == QStringLiteral("Petroleum Distillates"))
            result = (pos("REID") && pos("ASTM_SLOPE"))
                         ? QStringLiteral("Option 4: RVP=") + num("REID") + QStringLiteral(", ASTM Slope=") + num("ASTM_SLOPE")
                         : chain();
    }
    return result;
}

} // namespace

// Wraps chemOptText so that a std::exception from it is reported here rather than ending the
// caller's page. An empty result can mean "no basis known" or "failed"; the optional flag is the
// only way to tell the two apart.
QString ChemOpt(ReportUi &ui, db::Database &tankData, const QString &name, double t, bool *failed)
{
    // The flag is reset at the start, so the caller gets a definite answer even if the variable
    // was true before.
    if (failed)
        *failed = false;
    ui.setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing report"), true);
    QString result;
    try {
        result = chemOptText(tankData, name, t);
        ui.setBusyPointer(false);
        ox::StatusMessage(QString(), false);
    } catch (const std::exception &e) {
        ui.setBusyPointer(false);
        ox::ReportError(QStringLiteral("frmPreview.ChemOpt"), e);
        if (failed)
            *failed = true;
        return QString();
    }
    return result;
}

// -- page 2 -------------------------------------------------------------------------------------

void DetailReportPage2(PageState &ps, db::Database &client, db::Database &tankData, long tankId, XmlDoc doc,
                       XmlNode tankElement)
{
    ps.ui.setBusyPointer(true);
    ox::StatusMessage(QStringLiteral("Processing report"), true);
    try {
        // In a report that is not annual the month comes first, so the complete list for January
        // is followed by that for February. An annual report leaves the month out of the ordering.
        const QString order = ps.unit == QStringLiteral("Annual")
                                  ? QStringLiteral(" ORDER BY [MIX ID], [PRIMARY], NAME")
                                  : QStringLiteral(" ORDER BY ") + kMonthOrder + QStringLiteral(", [MIX ID], [PRIMARY], NAME");
        auto rs = client.openDynaset(
            QStringLiteral("SELECT [PRIMARY], NAME, [MONTH], TANK_TYPE, ALS_TEMP, MLS_TEMP, XLS_TEMP, BULK_T, A_VP, M_VP, "
                           "X_VP, VP_MOLWT, MOLWT, L_WT_FRACT, V_WT_FRACT FROM emission WHERE ID = ?") + order,
            {qlonglong(tankId)});
        const Rows rows(*rs);
        // One basis text per chemical and temperature.
        QHash<BasisKey, QString> basisCache;
        // Columns looked up once per field name.
        std::vector<std::pair<const char *, int>> columns;
        // Returns a column's position by searching a short list before asking the rows by name.
        // The comparison is between pointers, not texts, so the same name stored at another
        // address merely adds a second entry with the same position.
        auto col = [&](const char *f) {
            for (const auto &c : columns)
                if (c.first == f)
                    return c.second;
            const int i = rows.column(QString::fromLatin1(f));
            columns.emplace_back(f, i);
            return i;
        };
        for (int r = 0; r < rows.size(); ++r) {
            // Returns a reference into the row data, which is why rows has to outlive its use.
            auto v = [&](const char *f) -> const QVariant & { return rows.at(r, col(f)); };
            auto d = [&](const char *f) { return db::toDouble(v(f)); }; // Null raises 94
            const bool primary = db::toBool(v("PRIMARY"));
            const QString name = db::toText(v("NAME"));
            // Decided for each row from its own tank type; it governs only the minimum and maximum
            // pressures below.
            const bool fixed = emission::isFixedRoofType(db::nzText(v("TANK_TYPE")));
            // Temperatures are stored in degrees Rankine, and 459.67 is the offset to Fahrenheit.
            // A stored 524.67 becomes 65, which is printed as 65.00 and, for a chemical with table
            // data, selects the pair VP60 and VP70.
            const double als = d("ALS_TEMP") - 459.67;
            const BasisKey cacheKey = basisKey(name, als);
            // The text is looked for in this tank's own table first, then in the thread's shared
            // one, and is made by ChemOpt only when both miss.
            auto bit = basisCache.constFind(cacheKey);
            QString basis;
            if (bit != basisCache.constEnd()) {
                basis = *bit;
            } else {
                // Texts made without an error are shared by every tank of the report; a failing
                // one is tried (and reported) again for each tank, as before.
                ChemCacheState &shared = chemCache();
                // With no ChemOptCache alive the end iterator is used directly, so the shared
                // table counts as a miss.
                auto sit = shared.users > 0 ? shared.basis.constFind(cacheKey) : shared.basis.constEnd();
                if (sit != shared.basis.constEnd()) {
                    basis = *sit;
                } else {
                    bool failed = false;
                    // A failure in here does not stop the page: the row is still written, with an
                    // empty Basis.
                    basis = ChemOpt(ps.ui, tankData, name, als, &failed);
                    if (!failed && shared.users > 0)
                        shared.basis.insert(cacheKey, basis);
                }
                // Failed texts are stored as well, but only for this call. A chemical that fails
                // is therefore reported once per temperature for this tank, not once for each row
                // that contains it.
                basisCache.insert(cacheKey, basis);
            }
            // Zero is shown as a blank cell instead of "0.0000". A Null pressure is not a blank:
            // it raises and ends the page.
            auto pressure = [&](const char *f) {
                const double p = d(f);
                return p == 0 ? nbsp() : fmt4(p);
            };

            // The element is attached before its fields are read, so an exception further down
            // leaves this row partly filled as the last one of the page.
            XmlNode lc = AddXmlElement(doc, tankElement, QStringLiteral("LiquidContents"), QString());
            if (primary) {
                const QString month = db::toText(v("MONTH"));
                AddXmlElement(doc, lc, QStringLiteral("MixtureComponent"), name);
                // An annual row shows "All"; other months are cut to three letters, so "September"
                // becomes "Sep".
                AddXmlElement(doc, lc, QStringLiteral("Month"), month == QStringLiteral("Annual") ? QStringLiteral("All") : month.left(3));
                AddXmlElement(doc, lc, QStringLiteral("AveDailyTemp"), fmt2(als));
                AddXmlElement(doc, lc, QStringLiteral("MinDailyTemp"), fmt2(d("MLS_TEMP") - 459.67));
                AddXmlElement(doc, lc, QStringLiteral("MaxDailyTemp"), fmt2(d("XLS_TEMP") - 459.67));
                AddXmlElement(doc, lc, QStringLiteral("BulkTemp"), fmt2(d("BULK_T") - 459.67));
            } else {
                // A component is indented by two fixed spaces under its mixture. Its month and
                // temperatures are filled with blanks, so that both kinds of row have the same
                // elements in the same order.
                AddXmlElement(doc, lc, QStringLiteral("MixtureComponent"), nbsp(2) + name);
                static const QString blanks[] = {QStringLiteral("Month"), QStringLiteral("AveDailyTemp"),
                                                 QStringLiteral("MinDailyTemp"), QStringLiteral("MaxDailyTemp"),
                                                 QStringLiteral("BulkTemp")};
                for (const QString &e : blanks)
                    AddXmlElement(doc, lc, e, nbsp());
            }
            AddXmlElement(doc, lc, QStringLiteral("AvePressure"), pressure("A_VP"));
            // For tanks without a fixed roof M_VP and X_VP are not read at all, so Null values
            // there raise nothing.
            AddXmlElement(doc, lc, QStringLiteral("MinPressure"), fixed ? pressure("M_VP") : QStringLiteral("N/A"));
            AddXmlElement(doc, lc, QStringLiteral("MaxPressure"), fixed ? pressure("X_VP") : QStringLiteral("N/A"));
            AddXmlElement(doc, lc, QStringLiteral("VapMolWeight"), fmt4(d("VP_MOLWT")));
            // The fractions describe a component's share of its mixture, so the mixture's own row
            // shows a blank. Its fraction fields are not read and may be Null.
            AddXmlElement(doc, lc, QStringLiteral("LiquidMassFraction"), primary ? nbsp() : fmt4(d("L_WT_FRACT")));
            AddXmlElement(doc, lc, QStringLiteral("VaporMassFraction"), primary ? nbsp() : fmt4(d("V_WT_FRACT")));
            AddXmlElement(doc, lc, QStringLiteral("MolWeight"), fmt2(d("MOLWT")));
            AddXmlElement(doc, lc, QStringLiteral("Basis"), basis);
        }
        ps.ui.setBusyPointer(false);
        ox::StatusMessage(QString(), false);
    } catch (const std::exception &e) {
        ps.ui.setBusyPointer(false);
        ox::ReportError(QStringLiteral("frmPreview.DetailReportPage2"), e);
    }
}

// -- page 4 and the brief report's entries ------------------------------------------------------

// The loss rows of a tank as page 4 and the brief report list them: a monthly unit sums each
// mixture's and each component's rows over the months; otherwise the tank's own (annual) rows,
// each mixture's own row first, then its components in the order they were written.
Rows lossRows(db::Database &client, long tankId, bool monthly)
{
    // One row comes back per mixture, primary flag and name: losses of 10 in January and 12 in
    // February give a single 22. The sums have names starting with SumOf, which addLossElements
    // looks for, so both functions must be given the same monthly flag.
    if (monthly) {
        auto rs = client.openDynaset(
            QStringLiteral("SELECT emission.ID, emission.[MIX ID], emission.[PRIMARY], emission.NAME, "
                           "Sum(emission.S_LOSS) AS SumOfS_LOSS, Sum(emission.W_LOSS) AS SumOfW_LOSS, "
                           "Sum(emission.RIM_LOSS) AS SumOfRIM_LOSS, Sum(emission.WD_LOSS) AS SumOfWD_LOSS, "
                           "Sum(emission.DECKF_LOSS) AS SumOfDECKF_LOSS, Sum(emission.DECKS_LOSS) AS SumOfDECKS_LOSS "
                           "FROM emission WHERE emission.ID = ? "
                           "GROUP BY emission.ID, emission.[MIX ID], emission.[PRIMARY], emission.NAME "
                           "ORDER BY emission.[MIX ID], emission.[PRIMARY], emission.NAME"),
            {qlonglong(tankId)});
        return Rows(*rs);
    }
    // These rows are not summed and keep the plain field names. Within a mixture rowid gives the
    // order of writing, where the summed form sorts by name.
    auto rs = client.openDynaset(
        QStringLiteral("SELECT [MIX ID], [PRIMARY], NAME, S_LOSS, W_LOSS, RIM_LOSS, WD_LOSS, DECKF_LOSS, DECKS_LOSS "
                       "FROM emission WHERE ID = ? ORDER BY [MIX ID], [PRIMARY], rowid"), {qlonglong(tankId)});
    return Rows(*rs);
}

// Adds NAME and the loss elements of one entry to a COMPONENT.
void addLossElements(XmlDoc doc, XmlNode component, const Rows &rows, int r, bool monthly, bool fixed,
                     const QString &indent)
{
    // Builds the column name to suit the query that lossRows ran. A Null loss counts as 0, so a
    // component without some figure still gets a total.
    auto loss = [&](const char *field) {
        const QString f = monthly ? QStringLiteral("SumOf") + QString::fromLatin1(field) : QString::fromLatin1(field);
        return db::nzDouble(rows.value(r, f));
    };
    const QVariant primary = rows.value(r, QStringLiteral("PRIMARY"));
    // A Null flag is treated as "component", so such a name is indented.
    const bool isPrimary = !db::isNull(primary) && db::toBool(primary);
    const QString name = db::toText(rows.value(r, QStringLiteral("NAME"))); // Null raises 94
    AddXmlElement(doc, component, QStringLiteral("NAME"), isPrimary ? name : indent + name);
    if (fixed) {
        const double w = loss("W_LOSS"), s = loss("S_LOSS");
        AddXmlElement(doc, component, QStringLiteral("WorkingLoss"), fmt2(w));
        AddXmlElement(doc, component, QStringLiteral("BreathingLoss"), fmt2(s));
        // The total is taken from the unrounded losses and can differ from the sum of the printed
        // ones: 0.004 and 0.004 both print as 0.00, while their total prints as 0.01.
        AddXmlElement(doc, component, QStringLiteral("TotalEmissions"), fmt2(s + w));
    } else {
        // A floating roof tank has four losses in place of two, and S_LOSS and W_LOSS are not
        // looked at.
        const double rim = loss("RIM_LOSS"), wd = loss("WD_LOSS"), df = loss("DECKF_LOSS"), ds = loss("DECKS_LOSS");
        AddXmlElement(doc, component, QStringLiteral("RimSealLoss"), fmt2(rim));
        AddXmlElement(doc, component, QStringLiteral("WithdrawlLoss"), fmt2(wd));
        AddXmlElement(doc, component, QStringLiteral("DeckFittingLoss"), fmt2(df));
        AddXmlElement(doc, component, QStringLiteral("DeckSeamLoss"), fmt2(ds));
        // The additions run in a fixed order, because floating-point sums can change in the last
        // digit when regrouped.
        AddXmlElement(doc, component, QStringLiteral("TotalEmissions"), fmt2(((rim + wd) + df) + ds));
    }
}


// Finds the tank's type once, then writes one COMPONENT for each row of lossRows. That single type
// labels all the entries and decides which set of losses they show.
void DetailReportPage4(PageState &ps, db::Database &client, long tankId, XmlDoc doc, XmlNode tankElement)
{
    ps.ui.setBusyPointer(true);
    try {
        // Stays empty for a tank with no emission rows: Min then gives Null, which matches no
        // rowid. The loss query finds nothing either, so the page ends with an EmissionTotals that
        // has no entries.
        QString type;
        {
            // The type of the tank's first row written. Its key is found in the index alone, so
            // only that one row is read.
            auto first = client.openDynaset(
                QStringLiteral("SELECT TANK_TYPE FROM emission WHERE rowid = (SELECT Min(rowid) FROM emission WHERE ID = ?)"),
                {qlonglong(tankId)});
            // Being before the first and after the last record at once is how an empty recordset
            // shows itself; only otherwise is there a row to move to.
            if (!(first->bof() && first->eof())) {
                first->moveFirst();
                type = db::toText(first->value(0)); // Null raises 94
            }
        }
        XmlNode totals = AddXmlElement(doc, tankElement, QStringLiteral("EmissionTotals"), QString());
        const bool fixed = emission::isFixedRoofType(type);
        // Only the exact text "Monthly" asks for sums over the months. The flag goes to both the
        // query and the element writer, which have to agree on the column names.
        const bool monthly = ps.unit == QStringLiteral("Monthly");
        const Rows rows = lossRows(client, tankId, monthly);
        for (int r = 0; r < rows.size(); ++r) {
            XmlNode c = AddXmlElement(doc, totals, QStringLiteral("COMPONENT"), QString());
            AddXmlAttribute(doc, c, QStringLiteral("Type"), type);
            // Components are indented by eight fixed spaces here, against two on page 2.
            addLossElements(doc, c, rows, r, monthly, fixed, nbsp(8));
        }
        ps.ui.setBusyPointer(false);
        ox::StatusMessage(QString(), false);
    } catch (const std::exception &e) {
        // As on the other pages, entries already written remain in the document, and the error is
        // reported here instead of being passed to the caller.
        ps.ui.setBusyPointer(false);
        ox::ReportError(QStringLiteral("frmPreview.DetailReportPage4"), e);
    }
}

} // namespace report
