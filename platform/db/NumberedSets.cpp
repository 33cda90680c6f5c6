/*
 * Checks that stored rows are numbered 1..n, or 1..k under each parent, and works out new numbers
 * when some rows must keep theirs. The functions work on rows already in memory and keep nothing
 * between calls; ParentIndex holds just the lookup it builds. Stored numbers are read through
 * wholeNumber, so an integer 3 and a real 3.0 count as the same number.
 */
#include "NumberedSets.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace db::detail {

std::optional<qint64> wholeNumber(const StoredValue &v)
{
    if (v.type == SQLITE_INTEGER)
        return v.integer;
    // 9e15 lies just under 2^53, up to which a double holds each whole number exactly, so the cast
    // loses nothing.
    if (v.type == SQLITE_FLOAT && std::isfinite(v.real) && std::floor(v.real) == v.real && std::fabs(v.real) < 9e15)
        return qint64(v.real);
    return std::nullopt;
}

namespace {

// Numbers 1..n, each once.
bool runsFromOne(std::vector<qint64> &numbers)
{
    std::sort(numbers.begin(), numbers.end());
    for (size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] != qint64(i) + 1)
            return false;
    return true;
}

} // namespace

bool numberedWhole(const std::vector<SetTableShape> &shape, const std::vector<const RowImage *> &images)
{
    std::set<qint64> parentNumbers;
    for (size_t t = 0; t < shape.size() && t < images.size(); ++t) {
        std::map<qint64, std::vector<qint64>> byParent; // the first table: all under parent 0
        for (const auto &[key, values] : *images[t]) {
            (void)key;
            const auto number = wholeNumber(values[size_t(shape[t].numberAt)]);
            if (!number)
                return false;
            qint64 parent = 0;
            if (shape[t].parentAt >= 0) {
                const auto p = wholeNumber(values[size_t(shape[t].parentAt)]);
                // The set holds the numbers of the table just before this one, so a parent table
                // must precede its children in `shape`.
                if (!p || !parentNumbers.count(*p))
                    return false;
                parent = *p;
            }
            byParent[parent].push_back(*number);
        }
        std::set<qint64> numbers;
        for (auto &[parent, list] : byParent) {
            (void)parent;
            if (!runsFromOne(list))
                return false;
            // Child numbers repeat from parent to parent, so only a table without parents passes
            // its numbers on.
            if (shape[t].parentAt < 0)
                numbers.insert(list.begin(), list.end());
        }
        parentNumbers = std::move(numbers);
    }
    return true;
}

std::optional<std::map<qint64, qint64>> numbering(std::vector<Placing> rows)
{
    const qint64 n = qint64(rows.size());
    std::map<qint64, qint64> out;
    std::vector<bool> taken(size_t(n) + 1, false);
    for (const Placing &p : rows) {
        if (!p.fixed)
            continue;
        // The range test must come first: it keeps the index inside `taken`.
        if (*p.fixed < 1 || *p.fixed > n || taken[size_t(*p.fixed)])
            return std::nullopt;
        taken[size_t(*p.fixed)] = true;
        out[p.key] = *p.fixed;
    }
    std::erase_if(rows, [](const Placing &p) { return p.fixed.has_value(); });
    std::sort(rows.begin(), rows.end(), [](const Placing &a, const Placing &b) {
        return std::tie(a.preferred, a.now, a.key) < std::tie(b.preferred, b.now, b.key);
    });
    qint64 next = 1;
    for (const Placing &p : rows) {
        // As many numbers are free as rows are left, so the search ends within n. With n = 3 and
        // key 7 fixed at 2, keys 8 and 9, preferring 1 and 2, get 1 and 3.
        while (taken[size_t(next)])
            ++next;
        out[p.key] = next++;
    }
    return out;
}

ParentIndex::ParentIndex(const RowImage &parents, int numberAt)
{
    for (const auto &[key, values] : parents) {
        const auto number = wholeNumber(values[size_t(numberAt)]);
        if (!number)
            continue;
        const auto [it, added] = m_rows.emplace(*number, key);
        // Emptied rather than erased, so that a third row with the same number cannot claim it.
        if (!added)
            it->second.reset();
    }
}

std::optional<qint64> ParentIndex::rowOf(const StoredValue &number) const
{
    const auto n = wholeNumber(number);
    if (!n)
        return std::nullopt;
    const auto it = m_rows.find(*n);
    return it == m_rows.end() ? std::nullopt : it->second;
}

} // namespace db::detail
