#pragma once
// Reads and writes a recordset's fields by name, each name's position looked up once per
// recordset: the emission writers set about a hundred fields per row, and a lookup by name cost
// more than the write itself.
#include "platform/db/Database.h"

namespace emission {

class RowFields {
public:
    explicit RowFields(db::Recordset &rs) : m_rs(rs) {}

    // `name` must be a string literal: its address keys the lookup.
    QVariant value(const char *name) const;
    void set(const char *name, const QVariant &value);
    // No infinity or NaN is ever stored: such a value raises a NonFiniteResult naming the field.
    void number(const char *name, double value);

    int ordinal(const char *name) const; // -1 when the recordset has no such field

private:
    db::Recordset &m_rs;
};

// A field's value by its name, a string literal, looked up as RowFields does.
QVariant fieldValue(const db::Recordset &rs, const char *name);

} // namespace emission
