#include "SqliteTableWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <sqlite3.h>

namespace tablefile {

QString sqliteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

struct SqliteTableWriter::Impl {
    QString path;
    QString tempPath; // set while a new file is built
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    int columnCount = 0;
    bool inTransaction = false;
    bool committed = false;

    [[noreturn]] void fail(const QString &what) const
    {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        const int code = db ? (sqlite3_extended_errcode(db) & 0xFF) : SQLITE_ERROR;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            throw TableFileError(QStringLiteral("'%1' is not a database file of this program.").arg(path));
        throw TableFileError(QStringLiteral("%1 '%2': %3").arg(what, path, msg));
    }

    void bindValue(int i, const QVariant &v)
    {
        if (!v.isValid() || v.isNull()) {
            sqlite3_bind_null(insert, i + 1);
            return;
        }
        switch (v.userType()) {
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(insert, i + 1, v.toDouble());
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::ULongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            sqlite3_bind_int64(insert, i + 1, v.toLongLong());
            break;
        default: {
            const QString s = v.toString();
            sqlite3_bind_text16(insert, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        }
        }
    }

    // Adds the bound row. The bindings are cleared whatever happens: texts may be bound in place.
    void insertRow()
    {
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("Could not write"));
    }

    void exec(const QString &sql, const QString &what)
    {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(what);
    }
};

SqliteTableWriter::SqliteTableWriter(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
    const QFileInfo fi(path);
    QString openPath = path;
    int flags = SQLITE_OPEN_READWRITE;
    if (!fi.exists()) {
        d->tempPath = fi.absoluteDir().absoluteFilePath(
            QStringLiteral(".%1.%2.tmp").arg(fi.fileName(), QUuid::createUuid().toString(QUuid::Id128)));
        openPath = d->tempPath;
        flags |= SQLITE_OPEN_CREATE;
    }
    if (sqlite3_open_v2(openPath.toUtf8().constData(), &d->db, flags, nullptr) != SQLITE_OK)
        d->fail(QStringLiteral("Could not open"));
    // Reading the schema tells a database from any other file.
    d->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"), QStringLiteral("Could not read"));
}

SqliteTableWriter::~SqliteTableWriter()
{
    if (d->insert)
        sqlite3_finalize(d->insert);
    if (d->inTransaction)
        sqlite3_exec(d->db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(d->db);
    if (!d->committed && !d->tempPath.isEmpty()) {
        QFile::remove(d->tempPath);
        QFile::remove(d->tempPath + QStringLiteral("-journal"));
    }
}

bool SqliteTableWriter::hasTable(const QString &name) const
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(d->db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                           -1, &st, nullptr) != SQLITE_OK)
        d->fail(QStringLiteral("Could not read"));
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

void SqliteTableWriter::beginTable(const QString &name, const std::vector<TableColumn> &columns, bool replace)
{
    d->exec(QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("Could not write"));
    d->inTransaction = true;
    if (replace)
        d->exec(QStringLiteral("DROP TABLE IF EXISTS ") + sqliteIdentifier(name), QStringLiteral("Could not replace a table of"));
    QStringList defs, marks;
    for (const TableColumn &c : columns) {
        const char *type = c.kind == ValueKind::Text ? "TEXT" : c.kind == ValueKind::Number ? "REAL" : "INTEGER";
        defs.append(sqliteIdentifier(c.name) + QLatin1Char(' ') + QLatin1String(type));
        marks.append(QStringLiteral("?"));
    }
    d->exec(QStringLiteral("CREATE TABLE ") + sqliteIdentifier(name) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) +
                QLatin1Char(')'),
            QStringLiteral("Could not create the table in"));
    const QByteArray sql = (QStringLiteral("INSERT INTO ") + sqliteIdentifier(name) + QStringLiteral(" VALUES (") +
                            marks.join(QLatin1Char(',')) + QLatin1Char(')')).toUtf8();
    if (sqlite3_prepare_v2(d->db, sql.constData(), int(sql.size()), &d->insert, nullptr) != SQLITE_OK)
        d->fail(QStringLiteral("Could not write"));
    d->columnCount = int(columns.size());
}

void SqliteTableWriter::addRow(const QVariantList &values)
{
    for (int i = 0; i < d->columnCount; ++i)
        d->bindValue(i, i < values.size() ? values[i] : QVariant());
    d->insertRow();
}

void SqliteTableWriter::addRow(std::span<const ox::format::Cell> cells)
{
    using ox::format::Cell;
    sqlite3_stmt *st = d->insert;
    for (int i = 0; i < d->columnCount; ++i) {
        const Cell cell = size_t(i) < cells.size() ? cells[size_t(i)] : Cell();
        switch (cell.kind) {
        case Cell::Null:
            sqlite3_bind_null(st, i + 1);
            break;
        case Cell::Integer:
            sqlite3_bind_int64(st, i + 1, cell.integer);
            break;
        case Cell::Real:
            sqlite3_bind_double(st, i + 1, cell.real);
            break;
        case Cell::Text:
            // Plain ASCII is stored as the same bytes; bound in place, it lives until insertRow.
            if (ox::format::isAscii(cell.bytes)) {
                sqlite3_bind_text(st, i + 1, cell.bytes.data() ? cell.bytes.data() : "", int(cell.bytes.size()), SQLITE_STATIC);
                break;
            }
            [[fallthrough]];
        case Cell::Blob:
            d->bindValue(i, cell.toVariant());
            break;
        }
    }
    d->insertRow();
}

void SqliteTableWriter::commit()
{
    if (d->insert) {
        sqlite3_finalize(d->insert);
        d->insert = nullptr;
    }
    d->exec(QStringLiteral("COMMIT"), QStringLiteral("Could not write"));
    d->inTransaction = false;
    if (!d->tempPath.isEmpty()) {
        sqlite3_close_v2(d->db);
        d->db = nullptr;
        if (!QFile::rename(d->tempPath, d->path))
            throw TableFileError(QStringLiteral("Could not create '%1'.").arg(d->path));
    }
    d->committed = true;
}

} // namespace tablefile
