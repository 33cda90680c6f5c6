#pragma once
// A stored value that a check or a calculation needs and cannot use: an empty field, text in a
// number field, a value outside what the quantity can physically be. It is a data problem of one
// record, which the report run records as an error row naming the record and the field, never a
// failure of the program.
#include "platform/db/DbError.h"

#include <QString>

namespace db {
class Recordset;
}

namespace emission {

enum class BadValueKind { Empty, NotNumber };

class BadValue : public db::DbError {
public:
    // `record` names the record as recordLabel() does; `field` is the column's name.
    BadValue(BadValueKind kind, const QString &record, const QString &field, const QString &value,
             const QString &description);
    BadValueKind kind() const { return m_kind; }
    const QString &record() const { return m_record; }
    const QString &field() const { return m_field; }
    // The error row's text: "<record>  The field <F> must be specified." and the like.
    QString rowText() const;

private:
    BadValueKind m_kind;
    QString m_record, m_field, m_value;
};

// "Station: Houston, TX", "Fitting: Access Hatch (Bolted Cover, Gasketed)", "Mixture: Crude",
// "Component: Benzene of mixture 2", "Tank: T-1": the current record of `rs`, as the user finds it.
QString recordLabel(const db::Recordset &rs);

// Error row texts of a stored value, after the record's label.
QString emptyValueText(const QString &record, const QString &field);
QString notNumberText(const QString &record, const QString &field, const QString &value);
// A key that names no record: `what` is "a station of the station table" and the like.
QString unknownKeyText(const QString &record, const QString &field, const QString &value, const QString &what);

// Raises BadValue for an empty field of the current record of `rs`.
[[noreturn]] void raiseEmpty(const db::Recordset &rs, const QString &field);

} // namespace emission
