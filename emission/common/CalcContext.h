#pragma once
// The two open databases of a calculation and the table-type recordsets it keeps open. A report
// run makes one context and passes it to every calculation of the run, so the tables are opened
// once instead of once per function call. Recordsets are opened on first use.
//
// The calculations position these recordsets as they need (seek, index): a caller that walks a
// table while calling them walks its own recordset, not the context's.
#include "CalcUi.h"
#include "ChemicalVp.h"
#include "ComponentRows.h"
#include "platform/db/Database.h"
#include "platform/db/RowWriter.h"

#include <QHash>
#include <QSet>

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>

namespace emission {

class CalcContext {
public:
    // `ui` reaches the window layer; null: no window.
    CalcContext(db::Database &client, db::Database &tankData, CalcUi *ui = nullptr);
    ~CalcContext();
    CalcContext(const CalcContext &) = delete;
    CalcContext &operator=(const CalcContext &) = delete;

    db::Database &client() const { return m_client; }
    db::Database &tankData() const { return m_tankData; }
    CalcUi &ui() const { return *m_ui; }

    // Set by the validation and the loss calculations when a tank has a data problem recorded
    // as an error row; tested (and cleared) by the report run.
    bool bTankErrors = false;

    // A table of the client or the tank reference database, opened once for the context.
    db::Recordset &clientTable(const QString &name);
    db::Recordset &tankDataTable(const QString &name);

    // A recordset of its own for one caller (`owner`) that positions it as it likes, apart from
    // the calculations' ones: opened once for the context instead of once per tank.
    db::Recordset &ownTable(const QString &owner, db::Database &db, const QString &name);

    // A row writer of its own for one caller (`owner`), made once for the context: its fields
    // are those of the first call.
    db::RowWriter &rowWriter(const QString &owner, db::Database &db, const QString &table, const QStringList &fields);

    // The reference `chemical` table with the index "chemname" selected.
    db::Recordset &chemical();
    // The client `components` table with the index "IDMIX" selected.
    db::Recordset &components();

    // Selects an index unless the recordset already uses it.
    static void useIndex(db::Recordset &rs, const QString &index);

    // The vapour-pressure data of the chemical named `name`, read once per context (the reference
    // table does not change during a calculation, and a report asks for the same chemicals for
    // every tank and month). nullptr when no chemical has that name. Errors reading the row are
    // raised every time, as a fresh read would.
    const ChemicalVp *chemicalVp(const QString &name,
                                 const std::function<ChemicalVp(const db::Recordset &)> &read);

    // The component rows of a tank's mixture read last with the `components` table at `mark`:
    // the properties and every month's losses read them again. nullptr when not kept.
    const Components *keptComponents(long tankId, long mixId, const db::ChangeMark &mark) const;
    // Keeps them; only the current tank's mixtures are kept.
    void keepComponents(long tankId, long mixId, const db::ChangeMark &mark, const Components &rows);

    // Drops any row left open for editing or adding on the client tables opened so far: a
    // calculation that fails stores nothing it had started.
    void cancelPendingEdits();

    // Deletes a tank's emission rows, as a report run does before computing the tank: until
    // another tank is named here, a row of it that was not written since cannot be stored.
    void deleteEmissionRows(long tankId);
    // Notes an emission row about to be written; true when no such row can be stored yet, so
    // that the writer adds it without looking for it.
    bool claimEmissionRow(long tankId, long mixId, const QString &name, const QString &period, bool primary);

private:
    db::Recordset &table(std::map<QString, std::unique_ptr<db::Recordset>> &cache, db::Database &db,
                         const QString &name);
    db::Database &m_client;
    db::Database &m_tankData;
    CalcUi *m_ui;
    std::map<QString, std::unique_ptr<db::Recordset>> m_clientTables;
    std::map<QString, std::unique_ptr<db::Recordset>> m_tankDataTables;
    std::map<QString, std::unique_ptr<db::Recordset>> m_ownTables; // by owner, database and table
    std::map<QString, std::unique_ptr<db::RowWriter>> m_rowWriters; // by owner
    QHash<QString, std::optional<ChemicalVp>> m_chemicalVp; // by name, folded as the index folds it
    struct KeptComponents {
        long mixId = 0;
        db::ChangeMark mark;
        Components rows;
    };
    long m_componentsTank = 0;
    std::vector<KeptComponents> m_keptComponents; // of m_componentsTank
    std::optional<long> m_clearedTank;
    // Of m_clearedTank: a hash of each row's keys, folded at least as the index folds them.
    std::unordered_set<quint64> m_claimedRows;
};

} // namespace emission
