#include "CalcContext.h"

namespace emission {

namespace {
CalcUi g_noWindow; // does nothing
}

CalcContext::CalcContext(db::Database &client, db::Database &tankData, CalcUi *ui)
    : m_client(client), m_tankData(tankData), m_ui(ui ? ui : &g_noWindow)
{
}

CalcContext::~CalcContext() = default;

db::Recordset &CalcContext::table(std::map<QString, std::unique_ptr<db::Recordset>> &cache,
                                  db::Database &db, const QString &name)
{
    const QString key = name.isLower() ? name : name.toLower();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, db.openTable(name)).first;
    return *it->second;
}

db::Recordset &CalcContext::clientTable(const QString &name) { return table(m_clientTables, m_client, name); }

db::Recordset &CalcContext::tankDataTable(const QString &name)
{
    return table(m_tankDataTables, m_tankData, name);
}

db::Recordset &CalcContext::ownTable(const QString &owner, db::Database &db, const QString &name)
{
    const QString key = owner + QChar(0x1f) + db.alias() + QChar(0x1f) + name.toLower();
    auto it = m_ownTables.find(key);
    if (it == m_ownTables.end())
        it = m_ownTables.emplace(key, db.openTable(name)).first;
    return *it->second;
}

db::RowWriter &CalcContext::rowWriter(const QString &owner, db::Database &db, const QString &table,
                                      const QStringList &fields)
{
    auto it = m_rowWriters.find(owner);
    if (it == m_rowWriters.end())
        it = m_rowWriters.emplace(owner, std::make_unique<db::RowWriter>(db, table, fields)).first;
    return *it->second;
}

void CalcContext::useIndex(db::Recordset &rs, const QString &index)
{
    const QString current = rs.index();
    if (current != index && current.compare(index, Qt::CaseInsensitive) != 0) // the same spelling, mostly
        rs.setIndex(index);
}

void CalcContext::cancelPendingEdits()
{
    for (auto &entry : m_clientTables) {
        try {
            if (entry.second->editing())
                entry.second->cancelUpdate();
        } catch (const std::exception &) {
            // the failure being handled is reported by the caller
        }
    }
}

void CalcContext::deleteEmissionRows(long tankId)
{
    m_client.execute(QStringLiteral("DELETE FROM emission WHERE ID = ?"), {qlonglong(tankId)});
    m_clearedTank = tankId;
    m_claimedRows.clear();
}

namespace {
// FNV-1a
constexpr quint64 kFnvOffset = 14695981039346656037ull;
constexpr quint64 kFnvPrime = 1099511628211ull;

quint64 mixInto(quint64 h, quint64 value) { return (h ^ value) * kFnvPrime; }

// Hashes text with the case of ASCII letters folded, as the index's text comparison folds it,
// without making a lower-case copy.
quint64 foldInto(quint64 h, const QString &s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        h = mixInto(h, u >= u'A' && u <= u'Z' ? u + 32 : u);
    }
    return mixInto(h, 0x1f); // ends the text
}
} // namespace

bool CalcContext::claimEmissionRow(long tankId, long mixId, const QString &name, const QString &period, bool primary)
{
    if (m_clearedTank != tankId)
        return false;
    // Keys the index takes as equal fold to the same hash. Two other keys that happen to share
    // a hash only cost a look-up: the second is then sought before it is added.
    const quint64 h = foldInto(foldInto(mixInto(kFnvOffset, quint64(mixId)), name), period);
    return m_claimedRows.insert(mixInto(h, primary ? 1 : 0)).second;
}

db::Recordset &CalcContext::chemical()
{
    db::Recordset &rs = tankDataTable(QStringLiteral("chemical"));
    useIndex(rs, QStringLiteral("chemname"));
    return rs;
}

const ChemicalVp *CalcContext::chemicalVp(const QString &name,
                                          const std::function<ChemicalVp(const db::Recordset &)> &read)
{
    // The index compares names ignoring the case of ASCII letters only.
    QString key = name;
    for (QChar &ch : key)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = QChar(ch.unicode() + 32);
    auto it = m_chemicalVp.find(key);
    if (it == m_chemicalVp.end()) {
        db::Recordset &rs = chemical();
        rs.seek(QStringLiteral("="), {name});
        std::optional<ChemicalVp> data;
        if (!rs.noMatch())
            data = read(rs); // may raise: nothing is kept then
        it = m_chemicalVp.insert(key, data);
    }
    return it->has_value() ? &**it : nullptr;
}

const Components *CalcContext::keptComponents(long tankId, long mixId, const db::ChangeMark &mark) const
{
    if (tankId != m_componentsTank)
        return nullptr;
    for (const KeptComponents &k : m_keptComponents)
        if (k.mixId == mixId && k.mark == mark)
            return &k.rows;
    return nullptr;
}

void CalcContext::keepComponents(long tankId, long mixId, const db::ChangeMark &mark, const Components &rows)
{
    if (tankId != m_componentsTank) {
        m_keptComponents.clear();
        m_componentsTank = tankId;
    }
    std::erase_if(m_keptComponents, [mixId](const KeptComponents &k) { return k.mixId == mixId; });
    m_keptComponents.push_back({mixId, mark, rows});
}

db::Recordset &CalcContext::components()
{
    db::Recordset &rs = clientTable(QStringLiteral("components"));
    useIndex(rs, QStringLiteral("IDMIX"));
    return rs;
}

} // namespace emission
