#pragma once
// Adds rows to one table through one prepared INSERT whose values are bound from cells set here,
// for writers that add many rows of the same fields. A row added here is the row that addNew,
// setValue of the same fields and update() of a table recordset would add: the same conversions
// and errors, the same key, the fields not set at the table's defaults. Cells keep their values
// from one row to the next, so what rows share is converted once.
#include "Database.h"

#include <memory>

namespace db {

class RowWriter {
public:
    // Raises 3011 when the database has no such table, 3265 when the table lacks a field, and
    // when a field is named twice.
    RowWriter(Database &database, const QString &table, const QStringList &fields);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    int fieldCount() const;
    // The value of field `i` (its position in `fields`) for the rows added from now on, converted
    // for the field's type as Recordset::setValue converts it (13 when it cannot be).
    void set(int i, const QVariant &value);
    // The same for a number, without the QVariant.
    void setNumber(int i, double value);
    // Leaves field `i` out of the rows added from now on: the table's default applies.
    void unset(int i);
    // Adds a row of the cells set; returns its key. Raises as Recordset::update() does.
    qint64 add();

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace db
