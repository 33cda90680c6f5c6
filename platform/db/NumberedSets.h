#pragma once
// The rules of a record's numbered sets (a tank's mixtures 1..n, each mixture's components 1..k,
// its fittings 1..m), checked on images of the rows: the rows as stored, as expected, or as an
// undo would leave them. Used by the journal's undo (RowJournal.cpp).
#include "StoredRows.h"

#include <map>
#include <optional>
#include <vector>

namespace db::detail {

// One record's rows of one table: row key to values (in the table's column order).
using RowImage = std::map<qint64, std::vector<StoredValue>>;

// Where a set's table keeps its numbers: positions among its values. parentAt -1: the set's
// first table; otherwise the number of a row of the table before it.
struct SetTableShape {
    int numberAt = -1;
    int parentAt = -1;
};

// The rows of each table (`images`, in the set's order) are numbered 1..n without a repeat or a
// gap (a child table: 1..k among the rows of each parent number), and every child's parent number
// is a row of the table before it.
bool numberedWhole(const std::vector<SetTableShape> &shape, const std::vector<const RowImage *> &images);

// A parent table's row keys by their number; a number held twice keeps neither.
class ParentIndex {
public:
    ParentIndex(const RowImage &parents, int numberAt);
    std::optional<qint64> rowOf(const StoredValue &number) const;

private:
    std::map<qint64, std::optional<qint64>> m_rows;
};

// One row of a group to number 1..n (a parent table's rows, or one parent's children): a row
// this connection puts back as it was keeps its number; any other row (another program's, or one
// renumbered elsewhere) may take another, in the order of (`preferred`, `now`, `key`).
struct Placing {
    qint64 key = 0;
    std::optional<qint64> fixed;
    qint64 preferred = 0;
    qint64 now = 0;
};
// Row key to number: the fixed rows at theirs, the others in order on the numbers left. nullopt
// where no such numbering exists: two fixed rows on one number, or one beyond n.
std::optional<std::map<qint64, qint64>> numbering(std::vector<Placing> rows);

// A whole number held as an integer or a real, or nothing.
std::optional<qint64> wholeNumber(const StoredValue &v);

} // namespace db::detail
