#include "TankImport.h"

#include "ImportLog.h"
#include "SourceTable.h"

#include "tankform/rules/TankRows.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <cmath>
#include <limits>
#include <optional>

namespace import {
namespace {

const QString kCorrupted = QStringLiteral(
    "This record is corrupted and cannot be imported.  You may want to delete and reenter this record in OXTAL 3.1.");
const QString kNotFoundTail = QStringLiteral(" was not found in the current tank database.  You must enter information for "
                                             "this %1 before you can import this record.");

// Reference look-ups compare as the database's indexes do: letter case of ASCII letters aside.
QString fold(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c.unicode() < 128)
            c = c.toLower();
    return out;
}
QString text(const QVariant &v) { return db::nzText(v); }
QVariant number(const QVariant &v) { return QVariant(db::nzDouble(v)); }

// The earlier version's tank types and this program's names for them.
const QHash<QString, QString> &typeNames()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("Vertical Fixed Roof"), QStringLiteral("Vertical Fixed Roof Tank")},
        {QStringLiteral("Horizontal Fixed Roof"), QStringLiteral("Horizontal Tank")},
        {QStringLiteral("Internal Floating Roof"), QStringLiteral("Internal Floating Roof Tank")},
        {QStringLiteral("External Floating Roof"), QStringLiteral("External Floating Roof Tank")},
        {QStringLiteral("Domed External Floating Roof"), QStringLiteral("Domed External Floating Roof Tank")}};
    return names;
}

bool isFloatingRoof(const QString &type)
{
    return type == QLatin1String("Internal Floating Roof") || type == QLatin1String("External Floating Roof") ||
           type == QLatin1String("Domed External Floating Roof");
}

// Two fitting types the earlier version spelled otherwise.
QString fittingTypeKey(const QVariant &type)
{
    const QString t = text(type);
    if (t == QLatin1String("Ladder Well (36-in Diam.)"))
        return QStringLiteral("Ladder Well (36-in. Diam.)");
    if (t == QLatin1String("Column Well (24-in. Diameter)"))
        return QStringLiteral("Column Well (24-in. Diam.)");
    return t;
}

// A mixture number as the earlier files hold it: a whole number, blanks around it allowed.
// Nothing for text or a fraction; a number no mixture number can be ("1e30") is a value that
// does not read, which refuses the tank like any other.
std::optional<long> wholeNumber(const SourceTable &t, int row, const char *field)
{
    const QVariant v = t.value(row, field);
    if (db::isNull(v))
        return std::nullopt;
    bool ok = false;
    const double d = db::toText(v).trimmed().toDouble(&ok);
    if (!ok || std::isnan(d))
        return std::nullopt;
    if (d < double(std::numeric_limits<qint32>::min()) || d > double(std::numeric_limits<qint32>::max()))
        throw t.unusable(row, field, QStringLiteral("which is outside the range of whole numbers."));
    if (d != std::trunc(d))
        return std::nullopt;
    return long(d);
}

// The refusal of a component whose mixture number is missing or not a whole number ("A", "1.5"):
// components find their mixture by that number.
QString badMixtureNumber(const QVariant &component, const QVariant &number)
{
    const QString what = QStringLiteral("The component '%1' ").arg(text(component));
    if (blank(number))
        return what + QStringLiteral("has no mixture number.");
    return what + QStringLiteral("belongs to mixture '%1', which is not a mixture number: a mixture number must be a "
                                 "whole number.")
                      .arg(text(number).trimmed());
}

struct ChemicalData {
    QVariant cas, molwt, lDens, vpMolwt;
};

// The reference rows a tank may name, read once after the reference imports.
struct ReferenceData {
    QSet<QString> stations, rimSeals, fittings;
    QHash<QString, ChemicalData> chemicals;
    QHash<QString, std::pair<QString, QVariant>> deckSeams; // folded name -> (name, SD)

    explicit ReferenceData(db::Database &tankData)
    {
        walk(tankData, QStringLiteral("met"), [&](db::Recordset &rs) {
            stations.insert(fold(text(rs.value(QStringLiteral("CTYST")))));
        });
        walk(tankData, QStringLiteral("rimseal"), [&](db::Recordset &rs) {
            rimSeals.insert(fold(pairKey(text(rs.value(QStringLiteral("PRIM_SEAL"))), text(rs.value(QStringLiteral("SECND_SEAL"))))));
        });
        walk(tankData, QStringLiteral("fitting"), [&](db::Recordset &rs) {
            fittings.insert(fold(pairKey(text(rs.value(QStringLiteral("FIT_TYPE"))), text(rs.value(QStringLiteral("COVR_TYPE"))))));
        });
        walk(tankData, QStringLiteral("chemical"), [&](db::Recordset &rs) {
            const QVariant name = rs.value(QStringLiteral("NAME"));
            if (db::isNull(name))
                return;
            const QString key = fold(db::toText(name));
            if (!chemicals.contains(key))
                chemicals.insert(key, {rs.value(QStringLiteral("CAS")), rs.value(QStringLiteral("MOLWT")),
                                       rs.value(QStringLiteral("L_DENS")), rs.value(QStringLiteral("VP_MOLWT"))});
        });
        walk(tankData, QStringLiteral("deckseam"), [&](db::Recordset &rs) {
            const QVariant name = rs.value(QStringLiteral("Name"));
            if (!db::isNull(name) && !deckSeams.contains(fold(db::toText(name))))
                deckSeams.insert(fold(db::toText(name)), {db::toText(name), rs.value(QStringLiteral("SD"))});
        });
    }

    template <class F>
    static void walk(db::Database &d, const QString &table, F f)
    {
        auto rs = d.openTable(table);
        if (rs->bof() && rs->eof())
            return;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            f(*rs);
    }
};

struct Sources {
    SourceTable tank, mixture, fittings, storage;
};

// What the checks learn about one tank record.
struct TankState {
    QString key;       // IDX_ID as text
    QString importId;  // the trimmed ID, or "No ID " and the key
    bool refused = false;
    QHash<long, long> mixtureNumbers; // the file's mixture number -> the new one
};

class TankRun {
public:
    TankRun(db::Database &tankData, db::Database &client, ImportLog &log, const Sources &src)
        : m_log(log), m_src(src), m_ref(tankData), m_tank(client.openTable(QStringLiteral("tank"))),
          m_mixtures(client.openTable(QStringLiteral("mixtures"))), m_fittings(client.openTable(QStringLiteral("fittings"))),
          m_components(client.openTable(QStringLiteral("components"))), m_client(client)
    {
    }

    // Checks one record; writes its log rows. Sets st.refused.
    void check(int r, TankState &st)
    {
        const SourceTable &t = m_src.tank;
        st.key = keyText(t.value(r, "IDX_ID"));
        st.importId = text(t.value(r, "ID")).trimmed();
        if (st.importId.isEmpty() || st.key.isEmpty()) {
            st.importId = QStringLiteral("No ID ") + st.key;
            refuse(st, QStringLiteral("ID field must not be blank."));
        } else if (!tankform::rules::identificationUnique(m_client, kNoTank, st.importId)) {
            // The tank form's own rule, which ignores letter case; the tanks imported so far in
            // this run are in the table already.
            refuse(st, QStringLiteral("Duplicate tank (ID) in this client database."));
        }

        const QVariant city = t.value(r, "CITY"), state = t.value(r, "STATE");
        if (!db::isNull(city) && !db::isNull(state)) {
            const QString station = db::toText(city) + QStringLiteral(", ") + db::toText(state);
            if (!m_ref.stations.contains(fold(station)))
                refuse(st, station + QStringLiteral(" was not found in the current tank database.  You must enter "
                                                    "information for this city before you can import this record."));
        }

        // A tank of a type the program does not know would be stored without one and never
        // calculated: refuse it.
        const QVariant typeValue = t.value(r, "TANK_TYPE");
        const QString type = text(typeValue);
        if (!typeNames().contains(type))
            refuse(st, QStringLiteral("The tank type '") + type +
                           QStringLiteral("' is not known.  It must be Vertical Fixed Roof, Horizontal Fixed Roof, "
                                          "Internal Floating Roof, External Floating Roof or Domed External Floating Roof."));

        const QVariant prim = t.value(r, "RIM_PRIM"), sec = t.value(r, "RIM_SEC");
        if (isFloatingRoof(type) && !db::isNull(prim) && !db::isNull(sec) &&
            !m_ref.rimSeals.contains(fold(pairKey(db::toText(prim), db::toText(sec)))))
            refuse(st, QStringLiteral("The rim seal ") + db::toText(prim) + QStringLiteral(", ") + db::toText(sec) +
                           kNotFoundTail.arg(QStringLiteral("rim seal")));

        const SourceTable &mix = m_src.mixture;
        const std::vector<int> &mixtures = mix.recordsOf(st.key);
        long position = 0;
        for (int m : mixtures) {
            ++position;
            if (const auto n = wholeNumber(mix, m, "MIX_ID"); n && !st.mixtureNumbers.contains(*n))
                st.mixtureNumbers.insert(*n, position);
            const QVariant name = mix.value(m, "NAME");
            if (blank(name)) {
                refuse(st, QStringLiteral("The mixture name for mixture ") + text(mix.value(m, "MIX_ID")) +
                               QStringLiteral(" must be filled in."));
                continue;
            }
            if (text(mix.value(m, "COMPONENT")) == QLatin1String("Single") && !m_ref.chemicals.contains(fold(db::toText(name))))
                refuse(st, QStringLiteral("The chemical '") + db::toText(name) + QStringLiteral("'") +
                               kNotFoundTail.arg(QStringLiteral("chemical")));
        }
        if (mixtures.empty())
            refuse(st, QStringLiteral("The tank must have at least one mixture."));

        const SourceTable &fit = m_src.fittings;
        for (int f : fit.recordsOf(st.key)) {
            const QVariant ftype = fit.value(f, "FIT_TYPE"), status = fit.value(f, "COVR_TYPE");
            if (m_ref.fittings.contains(fold(pairKey(fittingTypeKey(ftype), text(status)))))
                continue;
            if (blank(ftype))
                refuse(st, QStringLiteral("The fitting type cannot be blank."));
            else
                refuse(st, QStringLiteral("The fitting '") + db::toText(ftype) + QStringLiteral(", ") + text(status) +
                               QStringLiteral("'") + kNotFoundTail.arg(QStringLiteral("fitting")));
        }

        const SourceTable &sto = m_src.storage;
        for (int c : sto.recordsOf(st.key)) {
            const QVariant name = sto.value(c, "NAME");
            if (!m_ref.chemicals.contains(fold(text(name)))) {
                if (blank(name))
                    refuse(st, QStringLiteral("The chemical name for components must not be blank."));
                else
                    refuse(st, QStringLiteral("The chemical '") + db::toText(name) + QStringLiteral("'") +
                                   kNotFoundTail.arg(QStringLiteral("chemical")));
            }
            // Components go to the mixture of their number, wherever it lies in the file.
            const auto n = wholeNumber(sto, c, "MIX_ID");
            if (!n)
                refuse(st, badMixtureNumber(name, sto.value(c, "MIX_ID")));
            else if (!st.mixtureNumbers.contains(*n))
                refuse(st, QStringLiteral("The component '") + text(name) + QStringLiteral("' belongs to mixture ") +
                               text(sto.value(c, "MIX_ID")).trimmed() +
                               QStringLiteral(", which this tank does not have."));
        }
    }

    // Writes a checked tank with its mixtures, fittings and components.
    void write(int r, const TankState &st)
    {
        const long id = writeTankRow(r, st);
        writeMixtures(st, id);
        writeFittings(st, id);
        writeComponents(st, id);
    }

private:
    ImportLog &m_log;
    const Sources &m_src;
    ReferenceData m_ref;
    std::unique_ptr<db::Recordset> m_tank, m_mixtures, m_fittings, m_components;
    db::Database &m_client;
    static constexpr long kNoTank = -1; // no stored tank has this key

    void refuse(TankState &st, const QString &message)
    {
        m_log.add(st.key, st.importId, message);
        st.refused = true;
    }

    long writeTankRow(int r, const TankState &st)
    {
        const SourceTable &t = m_src.tank;
        db::Recordset &rs = *m_tank;
        auto v = [&](const char *f) { return t.value(r, f); };
        auto set = [&](const char *column, const QVariant &value) { rs.setValue(QString::fromLatin1(column), value); };
        const QString type = text(v("TANK_TYPE"));

        rs.addNew();
        // The ID as checked, trimmed: a second import of the file finds it and refuses the tank.
        set("USER ID", st.importId);
        set("TANK_TYPE", typeNames().value(type));
        set("CITY", v("TCITY"));
        set("STATE", v("TSTATE"));
        set("COMPANY", v("COMPANY"));
        set("DESC", v("DESC"));
        set("MET CTYST", text(v("CITY")) + QStringLiteral(", ") + text(v("STATE")));
        set("ATMOS_PRS", number(v("ATMOS_PRS")));
        set("DIAMETER", number(v("DIAMETER")));
        set("HEIGHT S", number(v("HEIGHT_S")));
        set("HEIGHT ML", number(v("HEIGHT_L")));
        set("HEIGHT AL", number(v("HEIGHT_AL")));
        set("VOLUME", number(v("VOLUME")));
        set("VENT_P", number(v("VENT_P")));
        set("VENT_V", number(v("VENT_V")));
        if (!db::isNull(v("TCOLOR")))
            set("SHL COLSHD", db::toText(v("TCOLOR")) + QStringLiteral("/") + text(v("SHADE")));
        set("SHL_COND", v("S_COND"));
        set("PT_COND", v("PT_COND"));
        if (!db::isNull(v("RF_COLOR")))
            set("RF_COLSHD", db::toText(v("RF_COLOR")) + QStringLiteral("/") + text(v("RF_SHADE")));
        set("RF_COND", v("RF_COND"));
        set("RF_TYPE", v("RF_TYPE"));
        set("RF_HEIGHT", number(v("HEIGHT_R")));
        set("D_RADIUS", number(v("D_RADIUS")));
        set("C_SLOPE", number(v("C_SLOPE")));
        if (type == QLatin1String("Vertical Fixed Roof") || type == QLatin1String("Horizontal Fixed Roof"))
            set("Q_NET", number(v("Q_NET")));
        else
            set("Q_NET", db::nzDouble(v("TURNOVER")) * db::nzDouble(v("VOLUME")));
        set("TURNOVER", number(v("TURNOVER")));
        set("RIM_PRIM", v("RIM_PRIM"));
        set("RIM_SEC", v("RIM_SEC"));
        set("FITTING", v("FITTING"));
        set("DECK_TYPE", v("DECK_TYPE"));
        set("DECK_SEAM_LENGTH", number(v("DECK_SEAM")));
        set("COL_NO", number(v("COL_NO")));
        set("COL_DIAM", number(v("COL_DIAM")));
        set("HEATED", yesNoOf(v("HEATED")));
        set("SELF_SUP", yesNoOf(v("SELF_SUP")));
        set("UNDER", yesNoOf(v("UNDER")));
        applyDeckRules(r, type);
        rs.update();
        rs.setBookmark(rs.lastModified());
        return db::toLong(rs.value(QStringLiteral("ID")));
    }

    void applyDeckRules(int r, const QString &type)
    {
        const SourceTable &t = m_src.tank;
        db::Recordset &rs = *m_tank;
        const QString construct = text(t.value(r, "CONSTRUCT"));
        auto has = [&](const char *s) { return construct.contains(QString::fromLatin1(s), Qt::CaseInsensitive); };
        if (type == QLatin1String("Internal Floating Roof")) {
            if (text(t.value(r, "DECK_TYPE")) != QLatin1String("Bolted"))
                return;
            QString seam;
            if (has("Sheet")) {
                rs.setValue(QStringLiteral("DECK_CONSTRUCT"), QStringLiteral("Sheet"));
                seam = has("5") ? QStringLiteral("Sheet: 5 Ft Wide")
                     : has("6") ? QStringLiteral("Sheet: 6 Ft Wide")
                     : has("7") ? QStringLiteral("Sheet: 7 Ft Wide") : QString();
            } else if (has("Panel")) {
                rs.setValue(QStringLiteral("DECK_CONSTRUCT"), QStringLiteral("Panel"));
                seam = has("7.5") ? QStringLiteral("Panel: 5 x 7.5 Ft") : has("12") ? QStringLiteral("Panel: 5 x 12 Ft") : QString();
            }
            if (seam.isEmpty())
                return;
            // The seam record's own name, so the tank form's seam list finds it.
            const auto found = m_ref.deckSeams.constFind(fold(seam));
            if (found == m_ref.deckSeams.constEnd()) {
                rs.setValue(QStringLiteral("DECK_SEAM"), seam);
                return;
            }
            rs.setValue(QStringLiteral("DECK_SEAM"), found->first);
            rs.setValue(QStringLiteral("SD"), found->second);
        } else if (type == QLatin1String("External Floating Roof") || type == QLatin1String("Domed External Floating Roof")) {
            rs.setValue(QStringLiteral("TANK_CONSTRUCT"), t.value(r, "CONSTRUCT"));
        }
    }

    void writeMixtures(const TankState &st, long id)
    {
        static const char *const numbers[] = {"ALS_TEMP", "MLS_TEMP", "XLS_TEMP", "BULK_TEMP", "VP",
                                              "VP_MIN",   "VP_MAX",   "MOLWT",    "VP_MOLWT",  "L_DENS"};
        static const char *const months[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                             "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
        static const char *const thru[] = {"JAN_THRU", "FEB_THRU", "MAR_THRU", "APR_THRU", "MAY_THRU", "JUN_THRU",
                                           "JUL_THRU", "AUG_THRU", "SEP_THRU", "OCT_THRU", "NOV_THRU", "DEC_THRU"};
        const SourceTable &mix = m_src.mixture;
        db::Recordset &rs = *m_mixtures;
        long position = 0;
        for (int m : mix.recordsOf(st.key)) {
            rs.addNew();
            rs.setValue(QStringLiteral("ID"), qlonglong(id));
            rs.setValue(QStringLiteral("MIX ID"), qlonglong(++position));
            rs.setValue(QStringLiteral("MIX NAME"), mix.value(m, "NAME"));
            for (const char *f : {"CAS", "C_CATEGORY", "COMPONENT", "SPEC_OPT"})
                rs.setValue(QString::fromLatin1(f), mix.value(m, f));
            for (const char *f : numbers)
                rs.setValue(QString::fromLatin1(f), number(mix.value(m, f)));
            for (int i = 0; i < 12; ++i) {
                rs.setValue(QString::fromLatin1(months[i]), yesNoOf(mix.value(m, months[i])));
                rs.setValue(QString::fromLatin1(thru[i]), number(mix.value(m, thru[i])));
            }
            rs.update();
        }
    }

    void writeFittings(const TankState &st, long id)
    {
        const SourceTable &fit = m_src.fittings;
        db::Recordset &rs = *m_fittings;
        long n = 0;
        for (int f : fit.recordsOf(st.key)) {
            rs.addNew();
            rs.setValue(QStringLiteral("ID"), qlonglong(id));
            rs.setValue(QStringLiteral("FIT ID"), qlonglong(++n));
            rs.setValue(QStringLiteral("FIT_TYPE"), fittingTypeKey(fit.value(f, "FIT_TYPE")));
            rs.setValue(QStringLiteral("COVR_TYPE"), fit.value(f, "COVR_TYPE"));
            for (const char *c : {"K_FA", "K_FB", "K_M", "QUANTITY"})
                rs.setValue(QString::fromLatin1(c), number(fit.value(f, c)));
            rs.update();
        }
    }

    void writeComponents(const TankState &st, long id)
    {
        const SourceTable &sto = m_src.storage;
        db::Recordset &rs = *m_components;
        QHash<long, long> nextComp; // components are numbered 1..n within each mixture
        for (int c : sto.recordsOf(st.key)) {
            const long mixId = st.mixtureNumbers.value(*wholeNumber(sto, c, "MIX_ID"));
            const QVariant name = sto.value(c, "NAME");
            const ChemicalData chem = m_ref.chemicals.value(fold(text(name)));
            rs.addNew();
            rs.setValue(QStringLiteral("ID"), qlonglong(id));
            rs.setValue(QStringLiteral("MIX ID"), qlonglong(mixId));
            rs.setValue(QStringLiteral("COMP ID"), qlonglong(++nextComp[mixId]));
            rs.setValue(QStringLiteral("NAME"), name);
            rs.setValue(QStringLiteral("CAS"), chem.cas);
            for (const char *f : {"WT_FRACT", "VP_FRACT", "WEIGHT", "ALS_TEMP", "VP"})
                rs.setValue(QString::fromLatin1(f), number(sto.value(c, f)));
            rs.setValue(QStringLiteral("MOLWT"), chem.molwt);
            rs.setValue(QStringLiteral("L_DENS"), chem.lDens);
            rs.setValue(QStringLiteral("VP_MOLWT"), chem.vpMolwt);
            rs.update();
        }
    }
};

QString nothingStored() { return QStringLiteral("Nothing of the import was stored: both files are as they were before it."); }

// A failure's words as a sentence of their own, before those of the stop: SQLite's ("disk I/O
// error") end in no full stop.
QString sentence(const QString &words)
{
    const QString s = words.trimmed();
    return s.endsWith(QLatin1Char('.')) || s.endsWith(QLatin1Char('!')) || s.endsWith(QLatin1Char('?')) ? s : s + QLatin1Char('.');
}

} // namespace

TankImportResult runTankImport(const TankImportPaths &paths, db::Database &tankData, db::Database &client,
                               const TankImportHooks &hooks)
{
    db::Engine &engine = tankData.engine();
    db::Transaction run(engine);
    std::unique_ptr<Sources> src;
    std::unique_ptr<ImportLog> log;
    try {
        for (const char *table : {"tank", "mixtures", "fittings", "components"})
            client.openTable(QString::fromLatin1(table));
        for (const char *table : {"chemical", "met", "rimseal", "fitting", "deckseam"})
            tankData.openTable(QString::fromLatin1(table));
        log = std::make_unique<ImportLog>(tankData);
        src = std::make_unique<Sources>(Sources{SourceTable(paths.tank), SourceTable(paths.mixture),
                                                SourceTable(paths.fittings), SourceTable(paths.storage)});
        log->clear();
    } catch (const db::DbError &e) {
        // A full file stops the run, as does a failure after which SQLite ended its transaction
        // (a read or write error): that is no fault of the files chosen.
        if (e.number() == db::ErrNoRoom || engine.transactionEnded())
            throw TankImportStopped(e.number(), sentence(e.description()) +
                                                    QStringLiteral(" The import stopped before its first record. ") + nothingStored());
        throw TankImportSetupError(e.number(), e.description());
    }

    // Each reference import is undone alone when it fails; the run goes on.
    long row = 1;
    const std::pair<ReferenceKind, QString> references[] = {{ReferenceKind::Chemical, paths.chemical},
                                                            {ReferenceKind::Met, paths.met},
                                                            {ReferenceKind::Fit, paths.fit},
                                                            {ReferenceKind::Rim, paths.rim}};
    TankImportResult result;
    // A row refused for want of room stops the run, as does the end of its transaction (SQLite
    // ends it on some failures): what the whole steps before wrote is kept where it still can be.
    const auto stopOn = [&](const std::exception &e, const QString &where) {
        const auto *failed = dynamic_cast<const db::DbError *>(&e);
        const bool noRoom = failed && failed->number() == db::ErrNoRoom;
        const bool ended = engine.transactionEnded();
        if (!noRoom && !ended)
            return;
        bool kept = false;
        if (!ended) {
            try {
                run.commit();
                kept = true;
            } catch (const std::exception &) {
            }
        }
        const QString why = sentence(failed ? failed->description() : QString::fromUtf8(e.what()));
        const QString stored = !kept ? nothingStored()
                               : result.imported == 0 ? QStringLiteral("No tank was imported; what was imported before it is stored.")
                                               : QStringLiteral("The %1 tank(s) imported before it are stored; no tank after them was imported.")
                                                     .arg(result.imported);
        throw TankImportStopped(noRoom ? int(db::ErrNoRoom) : failed ? failed->number() : int(db::ErrGeneral),
                                QStringLiteral("%1 The import stopped %2. %3").arg(why, where, stored));
    };
    for (const auto &[kind, path] : references) {
        if (path.isEmpty())
            continue;
        engine.beginTrans();
        try {
            const ReferenceResult r = importReferenceFile(kind, path, tankData, *log, row);
            engine.commitTrans();
            row = r.nextRow;
        } catch (const std::exception &e) {
            engine.rollback();
            stopOn(e, QStringLiteral("at '%1', before the tanks").arg(QDir::toNativeSeparators(path)));
            if (hooks.referenceFailed)
                hooks.referenceFailed(settingsOf(kind).tankProcedure, e);
        }
    }

    if (src->tank.size() == 0)
        throw TankImportSetupError(db::ErrNoCurrentRecord, QStringLiteral("No current record: '%1' holds no tank.")
                                                               .arg(src->tank.fileName()));

    TankRun tanks(tankData, client, *log, *src);
    const int total = src->tank.size();
    for (int r = 0; r < total; ++r) {
        TankState st;
        const auto atTank = [&] {
            return QStringLiteral("at tank %1 (record %2 of '%3')")
                .arg(st.importId).arg(r + 1).arg(QDir::toNativeSeparators(paths.tank));
        };
        try {
            tanks.check(r, st);
            if (st.refused) {
                ++result.refused;
            } else {
                // The tank and its log row are stored together, so that the count of tanks
                // stored is true wherever the run stops.
                engine.beginTrans();
                try {
                    tanks.write(r, st);
                    log->add(st.key, st.importId, kSuccess);
                    engine.commitTrans();
                } catch (const std::exception &e) {
                    engine.rollback();
                    stopOn(e, atTank());
                    throw;
                } catch (...) {
                    engine.rollback();
                    throw;
                }
                ++result.imported;
            }
        } catch (const TankImportStopped &) {
            throw;
        } catch (const std::exception &e) {
            // A full file or the end of the transaction stops the run here, a check's log row
            // included: the record itself was not found corrupted.
            stopOn(e, atTank());
            try {
                // A value that does not read is named (field and record) before the usual row.
                if (const auto *bad = dynamic_cast<const db::DbError *>(&e); bad && bad->number() == db::ErrTypeMismatch)
                    log->add(st.key, st.importId, bad->description());
                log->add(st.key, st.importId, kCorrupted);
            } catch (const std::exception &logFailed) {
                stopOn(logFailed, atTank());
                throw;
            }
            ++result.corrupted;
        }
        if (hooks.progress && (r + 1) % 50 == 0)
            hooks.progress(r + 1, total);
    }
    try {
        run.commit();
    } catch (const std::exception &e) {
        stopOn(e, QStringLiteral("at its end, when the tanks were saved"));
        throw;
    }
    return result;
}

} // namespace import
