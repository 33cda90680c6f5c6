// RowWriter: the INSERT of update() for a fixed set of fields, its values converted when set
// instead of for every row.
#include "RowWriter.h"

#include "DbInternal.h"

#include <algorithm>
#include <cstring>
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
    std::string shape;           // '1' for each field set, '0' for the others
    std::vector<int> order;      // fields in the table's column order, as update() writes them
    // Rows of a writer share most of their values: a statement keeps them bound from one row to
    // the next, and only the cells changed since are bound again.
    const quint64 owner = detail::newBindingOwner();
    quint64 changes = 0;              // counts changes of cells
    std::vector<quint64> changedAt;   // of each cell, the count when it last changed
    std::vector<QVariant> setFrom;    // of each cell, the value set() converted into it
    struct Statement {
        detail::StmtSlot slot;
        quint64 boundAt = 0; // the count when its values were bound; 0: never
    };
    std::unordered_map<std::string, Statement> statements; // by shape
    quint64 statementsGen = 0;

    const detail::ColumnInfo &column(int i) const { return table->cols[size_t(cols[size_t(i)])]; }
    void check(int i) const
    {
        if (i < 0 || i >= int(cols.size()))
            raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: field %1.").arg(i));
    }
    Statement &statementFor(const std::string &shape);
    void store(int i, BoundCell cell);
};

namespace {
// True when `a` and `b` are the same value of the same kind, for the kinds rows repeat.
bool sameInput(const QVariant &a, const QVariant &b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::Double:
        return std::memcmp(a.constData(), b.constData(), sizeof(double)) == 0;
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(a.constData()) == *static_cast<const qlonglong *>(b.constData());
    case QMetaType::QString:
        return *static_cast<const QString *>(a.constData()) == *static_cast<const QString *>(b.constData());
    default:
        return false;
    }
}

bool sameCell(const BoundCell &a, const BoundCell &b)
{
    // Reals compare by their bits: -0.0 and NaN are bound as they are.
    return a.kind == b.kind && a.integer == b.integer && std::memcmp(&a.real, &b.real, sizeof a.real) == 0
        && a.bytes == b.bytes;
}
} // namespace

void RowWriter::Impl::store(int i, BoundCell cell)
{
    BoundCell &old = cells[size_t(i)];
    if (!isSet[size_t(i)] || !sameCell(old, cell)) {
        old = std::move(cell);
        changedAt[size_t(i)] = ++changes;
    }
    isSet[size_t(i)] = 1;
    shape[size_t(i)] = '1';
}

RowWriter::RowWriter(Database &database, const QString &table, const QStringList &fields) : d(std::make_unique<Impl>())
{
    const detail::OpenDb open = detail::openDb(database);
    d->conn = open.conn;
    d->st = open.state;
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
    d->shape.assign(d->cols.size(), '0');
    d->changedAt.assign(d->cols.size(), 0);
    d->setFrom.resize(d->cols.size());
    for (int i = 0; i < int(d->cols.size()); ++i)
        d->order.push_back(i);
    std::stable_sort(d->order.begin(), d->order.end(), [this](int a, int b) { return d->cols[size_t(a)] < d->cols[size_t(b)]; });
}

RowWriter::~RowWriter() = default;

int RowWriter::fieldCount() const { return int(d->cols.size()); }

void RowWriter::set(int i, const QVariant &value)
{
    d->check(i);
    // Rows of one writer repeat most values: one set as it was last time converts as it did.
    QVariant &from = d->setFrom[size_t(i)];
    if (d->isSet[size_t(i)] && sameInput(from, value))
        return;
    const detail::ColumnInfo &c = d->column(i);
    d->store(i, detail::boundCell(detail::coerce(value, c.type, c.name)));
    from = value;
}

void RowWriter::setNumber(int i, double value)
{
    d->check(i);
    if (d->column(i).type != FieldType::Double) {
        set(i, value);
        return;
    }
    BoundCell cell;
    cell.kind = BoundCell::Real;
    cell.real = value;
    d->store(i, std::move(cell));
    d->setFrom[size_t(i)] = QVariant();
}

void RowWriter::unset(int i)
{
    d->check(i);
    d->isSet[size_t(i)] = 0;
    d->shape[size_t(i)] = '0';
}

RowWriter::Impl::Statement &RowWriter::Impl::statementFor(const std::string &shape)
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
    return statements.emplace(shape, Statement{detail::StmtSlot{detail::insertSql(name, names), nullptr}}).first->second;
}

qint64 RowWriter::add()
{
    if (!d->st->open || !d->conn->db)
        raise(3420, QStringLiteral("Object invalid or no longer set: the database of this recordset is closed."));
    Impl::Statement &statement = d->statementFor(d->shape);
    detail::Query q(*d->conn, statement.slot);
    // Values bound by this writer stay valid unless another use of the statement came between.
    const quint64 since = q.boundBefore() == d->owner ? statement.boundAt : 0;
    int k = 1;
    for (int i : d->order) {
        if (!d->isSet[size_t(i)])
            continue;
        if (since == 0 || d->changedAt[size_t(i)] > since)
            detail::bindCell(d->conn->db, q.stmt(), k, d->cells[size_t(i)], true);
        ++k;
    }
    statement.boundAt = d->changes;
    q.keepBindings(d->owner);
    q.run(); // a row refused for want of room names its table and why (Query::next)
    return sqlite3_last_insert_rowid(d->conn->db);
}

} // namespace db
