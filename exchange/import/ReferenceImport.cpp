#include "ReferenceImport.h"

#include "SourceTable.h"

#include <QSet>
#include <array>

namespace import {

const ReferenceSettings &settingsOf(ReferenceKind kind)
{
    static const std::array<ReferenceSettings, 4> all = {{
        {QStringLiteral("Locate chemical.dbf"), QStringLiteral("chemical.dbf"), QStringLiteral("chemical"),
         QStringLiteral("mDatabase.ImportChemical"), QStringLiteral("mDatabase.IChemical")},
        {QStringLiteral("Locate cities.dbf"), QStringLiteral("cities.dbf"), QStringLiteral("met"),
         QStringLiteral("mDatabase.ImportMet"), QStringLiteral("mDatabase.IMet")},
        {QStringLiteral("Locate fit_tbl.dbf"), QStringLiteral("fit_tbl.dbf"), QStringLiteral("fitting"),
         QStringLiteral("mDatabase.ImportFit"), QStringLiteral("mDatabase.IFit")},
        {QStringLiteral("Locate rim_seal.dbf"), QStringLiteral("rim_seal.dbf"), QStringLiteral("rimseal"),
         QStringLiteral("mDatabase.ImportRim"), QStringLiteral("mDatabase.IRim")},
    }};
    return all[size_t(kind)];
}

QString appendedMessage(int appended)
{
    return QString::number(appended) + QStringLiteral(" records were appended to the current tank database.");
}

namespace {

bool nullOrZero(const QVariant &v) { return db::isNull(v) || db::toDouble(v) == 0.0; }
bool filled(const QVariant &v) { return !nullOrZero(v); }

// The stored keys as the reference tables compare them: their text columns ignore the case of
// ASCII letters, so "benzene" is the stored "Benzene" and must be refused as a duplicate.
class StoredKeys {
public:
    void insert(const QString &key) { m_keys.insert(folded(key)); }
    bool contains(const QString &key) const { return m_keys.contains(folded(key)); }

private:
    static QString folded(QString key)
    {
        for (QChar &c : key)
            if (c.unicode() < 128)
                c = c.toLower();
        return key;
    }
    QSet<QString> m_keys;
};

const QStringList kCategories = {QStringLiteral("Crude Oils"), QStringLiteral("Petroleum Distillates"),
                                 QStringLiteral("Organic Liquids")};

const char *const kChemicalFields[] = {"NAME",   "CAS",    "CATEGORY", "MOLWT",     "VP_MOLWT",  "L_DENS",    "VP_40",
                                       "VP_50",  "VP_60",  "VP_70",    "VP_80",     "VP_90",     "VP_100",    "VP_COEF_A",
                                       "VP_COEF_B", "VP_COEF_C", "ASTM_SLOPE", "REID", "VP_2_A", "VP_2_B"};

// The 54 numbers of a station, in the order the met row takes them (the pressure last).
QStringList metNumberFields()
{
    QStringList out = {QStringLiteral("A_TEMP_DAA")};
    for (const char *prefix : {"TAX_", "TAN_", "INSOL_", "WIND_"})
        for (const char *m : {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC", "ANN"})
            out << QString::fromLatin1(prefix) + QString::fromLatin1(m);
    out << QStringLiteral("ATMOS_PRS");
    return out;
}

// Runs one file through one kind's tests. Stored keys are read once and kept up to date with the
// rows appended, which is what a walk of the table per source row would find.
class Importer {
public:
    Importer(ReferenceKind kind, db::Database &tankData, ImportLog &log)
        : m_kind(kind), m_log(log), m_target(tankData.openTable(settingsOf(kind).table))
    {
        loadKeys();
    }

    int run(const SourceTable &src, long &row)
    {
        int appended = 0;
        for (int r = 0; r < src.size(); ++r, ++row) {
            m_row = QString::number(row);
            // A record with a value that does not read (text or "nan" in a number field) is
            // refused whole, its log row naming the field and the record.
            if (const std::optional<db::DbError> bad = src.unreadable(r)) {
                m_log.add(m_row, nameOf(src, r), bad->description());
                continue;
            }
            if (testAndAppend(src, r))
                ++appended;
        }
        return appended;
    }

private:
    ReferenceKind m_kind;
    ImportLog &m_log;
    std::unique_ptr<db::Recordset> m_target;
    StoredKeys m_keys;            // chemical names, station keys, (type, status), (primary, secondary)
    StoredKeys m_blankStatus;     // fitting types stored with a blank status
    QString m_row;

    void loadKeys()
    {
        db::Recordset &t = *m_target;
        if (t.bof() && t.eof())
            return;
        for (t.moveFirst(); !t.eof(); t.moveNext()) {
            switch (m_kind) {
            case ReferenceKind::Chemical:
                if (!db::isNull(t.value(QStringLiteral("NAME"))))
                    m_keys.insert(db::toText(t.value(QStringLiteral("NAME"))));
                break;
            case ReferenceKind::Met:
                if (!db::isNull(t.value(QStringLiteral("CTYST"))))
                    m_keys.insert(db::toText(t.value(QStringLiteral("CTYST"))));
                break;
            case ReferenceKind::Fit: {
                const QVariant type = t.value(QStringLiteral("FIT_TYPE")), status = t.value(QStringLiteral("COVR_TYPE"));
                if (db::isNull(type))
                    break;
                if (blank(status))
                    m_blankStatus.insert(db::toText(type));
                else
                    m_keys.insert(pairKey(db::toText(type), db::toText(status)));
                break;
            }
            case ReferenceKind::Rim: {
                const QVariant prim = t.value(QStringLiteral("PRIM_SEAL"));
                if (!db::isNull(prim))
                    m_keys.insert(pairKey(db::toText(prim), secondaryOf(t.value(QStringLiteral("SECND_SEAL")))));
                break;
            }
            }
        }
    }

    // A blank secondary seal is stored as "None", and compared so, or a second import of the same
    // seal would store it twice.
    static QString secondaryOf(const QVariant &v) { return blank(v) ? QStringLiteral("None") : db::toText(v); }

    // The record's name for the log, as far as it reads.
    QVariant nameOf(const SourceTable &s, int r) const
    {
        static const char *const names[] = {"NAME", "CITY", "FIT_TYPE", "PRIM_SEAL"};
        try {
            return s.value(r, names[int(m_kind)]);
        } catch (const db::DbError &) {
            return QVariant();
        }
    }

    void fail(bool &ok, const QVariant &id, const QString &message)
    {
        m_log.add(m_row, id, message);
        ok = false;
    }

    bool testAndAppend(const SourceTable &s, int r)
    {
        switch (m_kind) {
        case ReferenceKind::Chemical: return chemical(s, r);
        case ReferenceKind::Met: return station(s, r);
        case ReferenceKind::Fit: return fitting(s, r);
        case ReferenceKind::Rim: return rimSeal(s, r);
        }
        return false;
    }

    bool chemical(const SourceTable &s, int r)
    {
        bool ok = true;
        const QVariant name = s.value(r, "NAME");
        const QVariant category = s.value(r, "CATEGORY");
        if (!db::isNull(name) && m_keys.contains(db::toText(name)))
            fail(ok, name, QStringLiteral("Chemical name is duplicate."));
        if (!db::isNull(category) && !kCategories.contains(db::toText(category)))
            fail(ok, name, QStringLiteral("Chemical category is not valid."));
        if (nullOrZero(s.value(r, "L_DENS")))
            fail(ok, name, QStringLiteral("Liquid density must be specified."));
        if (nullOrZero(s.value(r, "MOLWT")))
            fail(ok, name, QStringLiteral("Liquid molecular weight must be specified."));
        if (nullOrZero(s.value(r, "VP_MOLWT")))
            fail(ok, name, QStringLiteral("Vapor molecular weight must be specified."));
        if (!hasVapourOption(s, r, category))
            fail(ok, name, QStringLiteral("One of the vapor pressure options must be filled in."));
        if (!ok)
            return false;
        m_target->addNew();
        for (const char *f : kChemicalFields)
            m_target->setValue(QString::fromLatin1(f), s.value(r, f));
        m_target->setValue(QStringLiteral("USER_DEF"), db::yesNo(true));
        m_target->update();
        if (!db::isNull(name))
            m_keys.insert(db::toText(name));
        m_log.add(m_row, name, kSuccess);
        return true;
    }

    // An option holds only when all its values are there and non-zero: an empty value counts as
    // zero, as in the chemical editor, so a chemical without vapour-pressure data is refused.
    static bool hasVapourOption(const SourceTable &s, int r, const QVariant &category)
    {
        auto all = [&](std::initializer_list<const char *> fields) {
            for (const char *f : fields)
                if (!filled(s.value(r, f)))
                    return false;
            return true;
        };
        const QString cat = db::isNull(category) ? QString() : db::toText(category);
        return all({"VP_40", "VP_50", "VP_60", "VP_70", "VP_80", "VP_90", "VP_100"}) ||
               all({"VP_COEF_A", "VP_COEF_B", "VP_COEF_C"}) || all({"VP_2_A", "VP_2_B"}) ||
               (cat == QLatin1String("Crude Oils") && all({"REID"})) ||
               (cat == QLatin1String("Petroleum Distillates") && all({"REID", "ASTM_SLOPE"}));
    }

    bool station(const SourceTable &s, int r)
    {
        static const QStringList numbers = metNumberFields();
        bool ok = true;
        const QVariant city = s.value(r, "CITY"), state = s.value(r, "STATE");
        const QVariant key = joinOrNull({city, QStringLiteral(", "), state});
        const QVariant id = cut100(key);
        if (!db::isNull(key) && m_keys.contains(db::toText(key)))
            fail(ok, id, QStringLiteral("Duplicate city."));
        // A missing city, state or value is refused like an empty one: the station is unusable.
        if (blank(city) || blank(state))
            fail(ok, id, QStringLiteral("The city name and state name must be specified."));
        bool missing = false;
        for (const QString &f : numbers)
            missing = missing || nullOrZero(s.value(r, f.toLatin1().constData()));
        if (missing)
            fail(ok, id,
                 QStringLiteral("All temperatures, solar factors, wind speeds, and the atmospheric pressure must be specified."));
        if (!ok)
            return false;
        const QString stored = db::nzText(city) + QStringLiteral(", ") + db::nzText(state);
        m_target->addNew();
        m_target->setValue(QStringLiteral("CTYST"), stored);
        m_target->setValue(QStringLiteral("CITY"), city);
        m_target->setValue(QStringLiteral("STATE"), state);
        for (const QString &f : numbers)
            m_target->setValue(f, s.value(r, f.toLatin1().constData()));
        m_target->setValue(QStringLiteral("USER DEF"), db::yesNo(true));
        m_target->update();
        m_keys.insert(stored);
        m_log.add(m_row, id, kSuccess);
        return true;
    }

    bool fitting(const SourceTable &s, int r)
    {
        bool ok = true;
        const QVariant type = s.value(r, "FIT_TYPE"), status = s.value(r, "COVR_TYPE");
        const QVariant slashKey = cut100(joinOrNull({type, QStringLiteral("/"), status}));
        if (!db::isNull(type)) {
            const QString t = db::toText(type);
            if (blank(status)) {
                if (m_blankStatus.contains(t))
                    fail(ok, cut100(type), QStringLiteral("Duplicate fitting."));
            } else if (m_keys.contains(pairKey(t, db::toText(status)))) {
                fail(ok, slashKey, QStringLiteral("Duplicate fitting."));
            }
        }
        if (blank(type))
            fail(ok, slashKey, QStringLiteral("Fitting type must be specified."));
        if (!ok)
            return false;
        m_target->addNew();
        for (const char *f : {"FIT_TYPE", "COVR_TYPE", "K_FA", "K_FB", "K_M", "QUANTITY"})
            m_target->setValue(QString::fromLatin1(f), s.value(r, f));
        m_target->setValue(QStringLiteral("USER_DEF"), db::yesNo(true));
        m_target->update();
        if (blank(status))
            m_blankStatus.insert(db::toText(type));
        else
            m_keys.insert(pairKey(db::toText(type), db::toText(status)));
        m_log.add(m_row, cut100(joinOrNull({type, status})), kSuccess);
        return true;
    }

    bool rimSeal(const SourceTable &s, int r)
    {
        bool ok = true;
        const QVariant prim = s.value(r, "PRIM_SEAL"), sec = s.value(r, "SECND_SEAL");
        const QVariant welded = s.value(r, "WELDED"), riveted = s.value(r, "RIVETED");
        QVariant id = joinOrNull({prim, QStringLiteral("/"), sec});
        if (!db::isNull(id)) {
            QString text = db::toText(id);
            if (!db::isNull(welded) && db::toBool(welded))
                text += QStringLiteral("/Welded");
            if (!db::isNull(riveted) && db::toBool(riveted))
                text += QStringLiteral("/Riveted");
            id = text.left(100);
        }
        if (!db::isNull(prim) && m_keys.contains(pairKey(db::toText(prim), secondaryOf(sec))))
            fail(ok, id, QStringLiteral("Duplicate rim seal."));
        if (blank(prim))
            fail(ok, id, QStringLiteral("Primary rim seal must be specified."));
        if (!ok)
            return false;
        m_target->addNew();
        m_target->setValue(QStringLiteral("PRIM_SEAL"), prim);
        m_target->setValue(QStringLiteral("SECND_SEAL"), secondaryOf(sec));
        for (const char *f : {"K_RA", "K_RB", "N_FACTOR"})
            m_target->setValue(QString::fromLatin1(f), s.value(r, f));
        for (const char *f : {"EFLT", "DEFT", "IFLT"})
            m_target->setValue(QString::fromLatin1(f), yesNoOf(s.value(r, f)));
        m_target->setValue(QStringLiteral("WELDED"), yesNoOf(welded));
        m_target->setValue(QStringLiteral("RIVETED"), yesNoOf(riveted));
        m_target->setValue(QStringLiteral("USER_DEF"), db::yesNo(true));
        m_target->update();
        m_keys.insert(pairKey(db::toText(prim), secondaryOf(sec)));
        m_log.add(m_row, id, kSuccess);
        return true;
    }
};

} // namespace

ReferenceResult importReferenceFile(ReferenceKind kind, const QString &path, db::Database &tankData, ImportLog &log,
                                    long firstRow)
{
    const SourceTable source(path);
    Importer importer(kind, tankData, log);
    ReferenceResult result;
    result.nextRow = firstRow;
    result.appended = importer.run(source, result.nextRow);
    return result;
}

} // namespace import
