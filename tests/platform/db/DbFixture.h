#pragma once
// Small schemas and temporary database files for the database layer's tests.
#include "tests/support/FileRows.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace dbtest {

inline db::ColumnSchema col(const QString &name, db::FieldType type, int size = 0, QVariant dflt = {})
{
    db::ColumnSchema c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.defaultValue = dflt;
    return c;
}

// People: index "ID" on ID (primary), "name" on NAME, "idmix" on CITY, NAME. Spelled "Persons" too.
inline db::TableSchema peopleTable(const QString &name = QStringLiteral("People"))
{
    db::TableSchema t;
    t.name = name;
    t.aliases = {name + QStringLiteral("_alias")};
    t.columns = {col(QStringLiteral("ID"), db::FieldType::Long), col(QStringLiteral("NAME"), db::FieldType::Text, 50),
                 col(QStringLiteral("CITY"), db::FieldType::Text, 50),
                 col(QStringLiteral("SCORE"), db::FieldType::Double, 0, 0.0),
                 col(QStringLiteral("ACTIVE"), db::FieldType::YesNo, 0, qlonglong(0))};
    t.indexes = {{QStringLiteral("ID"), {QStringLiteral("ID")}, true, true},
                 {QStringLiteral("name"), {QStringLiteral("NAME")}, false, false},
                 {QStringLiteral("idmix"), {QStringLiteral("CITY"), QStringLiteral("NAME")}, false, false}};
    return t;
}

// A second table whose index names repeat those of People.
inline db::TableSchema ordersTable()
{
    db::TableSchema t;
    t.name = QStringLiteral("Orders");
    t.columns = {col(QStringLiteral("ID"), db::FieldType::Long), col(QStringLiteral("ITEM"), db::FieldType::Text, 50),
                 col(QStringLiteral("QTY"), db::FieldType::Long)};
    t.indexes = {{QStringLiteral("ID"), {QStringLiteral("ID"), QStringLiteral("ITEM")}, false, false}};
    return t;
}

// The lines of orders, a numbered set (LINE 1..n within each ORDER_ID) with what they hold:
// index "line" on ORDER_ID, LINE.
inline db::TableSchema orderLinesTable(db::FieldType quantity = db::FieldType::Long)
{
    db::TableSchema t;
    t.name = QStringLiteral("Lines");
    t.columns = {col(QStringLiteral("ORDER_ID"), db::FieldType::Long), col(QStringLiteral("LINE"), db::FieldType::Long),
                 col(QStringLiteral("ITEM"), db::FieldType::Text, 50), col(QStringLiteral("QTY"), quantity)};
    t.indexes = {{QStringLiteral("line"), {QStringLiteral("ORDER_ID"), QStringLiteral("LINE")}, false, false}};
    return t;
}

// Runs the statements of `sql`, separated by ";".
inline void runStatements(db::Database &d, const char *sql)
{
    for (const QString &statement : QString::fromLatin1(sql).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        d.execute(statement.trimmed());
}

struct Person {
    qlonglong id;
    QString name;
    QVariant city;
};

inline void addPerson(db::Recordset &rs, const Person &p)
{
    rs.addNew();
    rs.setValue(QStringLiteral("ID"), p.id);
    rs.setValue(QStringLiteral("NAME"), p.name);
    rs.setValue(QStringLiteral("CITY"), p.city);
    rs.update();
}

// Values of one field along a walk from the current row.
inline QStringList walk(db::Recordset &rs, const QString &field)
{
    QStringList out;
    while (!rs.eof()) {
        out << rs.value(field).toString();
        rs.moveNext();
    }
    return out;
}

inline int errorNumber(const std::function<void()> &f)
{
    try {
        f();
    } catch (const db::DbError &e) {
        return e.number();
    }
    return 0;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rows of a table as the file stores them: key, then each column's storage class and value.
inline QStringList storedRows(const QString &path, const char *table)
{
    return oxtest::storedRows(path, QString::fromLatin1(table));
}

} // namespace dbtest
