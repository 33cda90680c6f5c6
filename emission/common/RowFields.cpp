#include "RowFields.h"

#include "Arith.h"
#include "NonFiniteResult.h"

#include <cmath>

#include <unordered_map>

namespace emission {

namespace {

struct Position {
    int ordinal = -1;
    QString name; // the field's own name string: one that is still shared is the same field
};
// Positions found so far, by recordset and name.
using Positions = std::unordered_map<const char *, Position>;
thread_local std::unordered_map<const db::Recordset *, Positions> t_positions;
// The recordset looked up last and its positions: a writer sets a row's fields one after another.
thread_local const db::Recordset *t_lastRecordset = nullptr;
thread_local Positions *t_lastPositions = nullptr;

constexpr size_t kMaxRecordsets = 64; // addresses of closed recordsets must not pile up

int literalOrdinal(const db::Recordset &recordset, const char *name) // -1 when none
{
    if (t_lastRecordset != &recordset) {
        auto rs = t_positions.find(&recordset);
        if (rs == t_positions.end()) {
            if (t_positions.size() >= kMaxRecordsets)
                t_positions.clear();
            rs = t_positions.emplace(&recordset, Positions()).first;
        }
        t_lastRecordset = &recordset;
        t_lastPositions = &rs->second; // a node's value stays where it is while the node lives
    }
    Position &p = (*t_lastPositions)[name];
    // Another recordset may live at the address of a closed one: its fields have names of their own.
    if (p.ordinal >= 0 && p.ordinal < recordset.fieldCount() && recordset.fieldName(p.ordinal).constData() == p.name.constData())
        return p.ordinal;
    p.ordinal = recordset.fieldOrdinal(QLatin1String(name));
    p.name = p.ordinal >= 0 ? recordset.fieldName(p.ordinal) : QString();
    return p.ordinal;
}

} // namespace

int RowFields::ordinal(const char *name) const { return literalOrdinal(m_rs, name); }

QVariant fieldValue(const db::Recordset &rs, const char *name)
{
    const int i = literalOrdinal(rs, name);
    return i >= 0 ? rs.value(i) : rs.value(QLatin1String(name)); // the latter raises 3265
}

QVariant RowFields::value(const char *name) const { return fieldValue(m_rs, name); }

void RowFields::set(const char *name, const QVariant &value)
{
    const int i = ordinal(name);
    if (i >= 0)
        m_rs.setValue(i, value);
    else
        m_rs.setValue(QLatin1String(name), value); // raises 3265
}

void RowFields::number(const char *name, double value)
{
    if (!std::isfinite(value))
        throw NonFiniteResult(QLatin1String(name));
    set(name, value);
}

} // namespace emission
