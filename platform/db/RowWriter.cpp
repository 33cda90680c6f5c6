// RowWriter: the INSERT of update() for a fixed set of fields, its values converted when set
// instead of for every row.
#include "RowWriter.h"

#include "DbInternal.h"

#include <algorithm>
#include <unordered_map>

namespace db {

using detail::BoundCell;
using detail::quoteId;
using detail::raise;

struct RowWriter::Impl {
    std::shared_ptr<detail::Conn> conn;
    std::shared_ptr<detail::DbState> st;
    std::shared_ptr<detail::TableInfo> table;
    std::vector<int> cols;       // of each field, its column in the table
    std::vector<BoundCell> cells;
    std::vector<char> isSet;
    std::vector<int> order;      // fields in the table's column order, as update() writes them
    std::unordered_map<std::string, detail::StmtSlot> statements; // by the shape of the fields set
    quint64 statementsGen = 0;

    const detail::ColumnInfo &column(int i) const { return table->cols[size_t(cols[size_t(i)])]; }
    void check(int i) const
    {
        if (i < 0 || i >= int(cols.size()))
            raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: field %1.").arg(i));
    }
    detail::StmtSlot &slotFor(const std::string &shape);
};

RowWriter::RowWriter(Database &database, const QString &table, const QStringList &fields) : d(std::make_unique<Impl>())
{
    Engine::Impl *e = database.engine().impl();
    Engine::Impl::Entry *entry = e->find(&database);
    if (!entry)
        raise(3420, QStringLiteral("Object invalid or no longer set: the database is closed."));
    e->conn->checkAlive();
    d->conn = e->conn;
    d->st = entry->state;
    const QString real = detail::resolveTable(*d->conn, *d->st, table);
    if (real.isEmpty())
        raise(ErrObjectNotFound, QStringLiteral("The table '%1' was not found in '%2'.").arg(table, d->st->path));
    d->table = detail::tableInfo(*d->conn, *d->st, real);
    for (const QString &f : fields) {
        const int c = d->table->col(f);
        if (c < 0)
            raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: field '%1'.").arg(f));
        if (std::find(d->cols.begin(), d->cols.end(), c) != d->cols.end())
            raise(ErrGeneral, QStringLiteral("The field '%1' is named twice.").arg(f));
        d->cols.push_back(c);
    }
    d->cells.resize(d->cols.size());
    d->isSet.assign(d->cols.size(), 0);
    for (int i = 0; i < int(d->cols.size()); ++i)
        d->order.push_back(i);
    std::stable_sort(d->order.begin(), d->order.end(), [this](int a, int b) { return d->cols[size_t(a)] < d->cols[size_t(b)]; });
}

RowWriter::~RowWriter() = default;

int RowWriter::fieldCount() const { return int(d->cols.size()); }

void RowWriter::set(int i, const QVariant &value)
{
    d->check(i);
    const detail::ColumnInfo &c = d->column(i);
    d->cells[size_t(i)] = detail::boundCell(detail::coerce(value, c.type, c.name));
    d->isSet[size_t(i)] = 1;
}

void RowWriter::setNumber(int i, double value)
{
    d->check(i);
    if (d->column(i).type != FieldType::Double) {
        set(i, value);
        return;
    }
    BoundCell &cell = d->cells[size_t(i)];
    cell.kind = BoundCell::Real;
    cell.real = value;
    cell.bytes.clear();
    d->isSet[size_t(i)] = 1;
}

void RowWriter::unset(int i)
{
    d->check(i);
    d->isSet[size_t(i)] = 0;
}

detail::StmtSlot &RowWriter::Impl::slotFor(const std::string &shape)
{
    if (statementsGen != conn->generation) { // aliases may have changed
        statements.clear();
        statementsGen = conn->generation;
    }
    auto it = statements.find(shape);
    if (it != statements.end())
        return it->second;
    // The text update() builds for the same fields, so that both share one prepared statement.
    const QString name = quoteId(st->alias) + QLatin1Char('.') + quoteId(table->name);
    QStringList names;
    for (int i : order)
        if (isSet[size_t(i)])
            names << quoteId(column(i).name);
    return statements.emplace(shape, detail::StmtSlot{detail::insertSql(name, names), nullptr}).first->second;
}

qint64 RowWriter::add()
{
    if (!d->st->open || !d->conn->db)
        raise(3420, QStringLiteral("Object invalid or no longer set: the database of this recordset is closed."));
    std::string shape(d->cols.size(), '0');
    for (size_t i = 0; i < d->cols.size(); ++i)
        if (d->isSet[i])
            shape[i] = '1';
    detail::Query q(*d->conn, d->slotFor(shape));
    int k = 1;
    for (int i : d->order)
        if (d->isSet[size_t(i)])
            detail::bindCell(d->conn->db, q.stmt(), k++, d->cells[size_t(i)], false);
    q.run();
    return sqlite3_last_insert_rowid(d->conn->db);
}

} // namespace db
