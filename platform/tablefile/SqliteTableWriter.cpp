#include "SqliteTableWriter.h"

#include "platform/core/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablefile {

QString sqliteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

struct SqliteTableWriter::Impl {
    QString path;
    QString written;  // the file replaced: the path, or the file its symbolic link names
    QString tempPath; // the new file, while it is written
    sqlite3 *existing = nullptr; // the file at the path, only read
    sqlite3 *db = nullptr;       // the new file
    std::unique_ptr<ox::TempFolderGuard> folder;
    sqlite3_stmt *insert = nullptr;
    int columnCount = 0;

    [[noreturn]] void fail(const QString &what, sqlite3 *on) const
    {
        const int code = on ? (sqlite3_extended_errcode(on) & 0xFF) : SQLITE_ERROR;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            throw TableFileError(QStringLiteral("'%1' is not a database file of this program.").arg(path));
        // The system's own words where the system refused ("No space left on device"); SQLite
        // keeps no system error for a full disk.
        const int system = code == SQLITE_FULL ? ENOSPC : on ? sqlite3_system_errno(on) : 0;
        const QString msg = system ? QString::fromLocal8Bit(std::strerror(system))
                            : on   ? QString::fromUtf8(sqlite3_errmsg(on))
                                   : QString();
        throw TableFileError(QStringLiteral("%1 '%2': %3").arg(what, path, msg));
    }
    [[noreturn]] void fail(const QString &what) const { fail(what, db); }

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

    // The new file beside the path: a copy of the existing database, or an empty one. Its journal
    // is kept in memory: the file is dropped on failure, so nothing needs to be rolled back.
    void startCopy()
    {
        written = ox::replacedFile(path);
        folder = std::make_unique<ox::TempFolderGuard>(written);
        tempPath = ox::tempFileBeside(written);
        if (sqlite3_open_v2(QFile::encodeName(tempPath).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK)
            fail(QStringLiteral("Could not write"));
        exec(QStringLiteral("PRAGMA journal_mode = MEMORY"), QStringLiteral("Could not write"));
        if (existing) {
            sqlite3_backup *copy = sqlite3_backup_init(db, "main", existing, "main");
            if (!copy)
                fail(QStringLiteral("Could not write"));
            sqlite3_backup_step(copy, -1);
            if (sqlite3_backup_finish(copy) != SQLITE_OK)
                fail(QStringLiteral("Could not write"));
            sqlite3_close_v2(existing);
            existing = nullptr;
            exec(QStringLiteral("PRAGMA journal_mode = MEMORY"), QStringLiteral("Could not write")); // a copy of a WAL file
        }
    }

    // The new file takes the path in one step, with the permissions of the file it replaces.
    void replaceTarget()
    {
        const QByteArray from = QFile::encodeName(tempPath), to = QFile::encodeName(written);
        struct stat st;
        if (::stat(to.constData(), &st) == 0)
            ::chmod(from.constData(), st.st_mode & 07777);
        if (::rename(from.constData(), to.constData()) != 0)
            throw TableFileError(QStringLiteral("Could not write '%1': %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        tempPath.clear();
        const int dir = ::open(QFile::encodeName(QFileInfo(written).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
};

SqliteTableWriter::SqliteTableWriter(const QString &path) : d(std::make_unique<Impl>())
{
    d->path = path;
    const QByteArray native = QFile::encodeName(path);
    if (!QFileInfo::exists(path))
        return;
    // A file the user may not change is not replaced either.
    if (::access(native.constData(), W_OK) != 0)
        throw TableFileError(QStringLiteral("Could not write '%1': %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // Opened for writing though nothing is written to it: a journal left beside it by a failed
    // write of another program is rolled back on the first read, and the copy is of whole content.
    if (sqlite3_open_v2(native.constData(), &d->existing, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        d->fail(QStringLiteral("Could not open"), d->existing);
    // Reading the schema tells a database from any other file.
    if (sqlite3_exec(d->existing, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        d->fail(QStringLiteral("Could not read"), d->existing);
}

SqliteTableWriter::~SqliteTableWriter()
{
    if (d->insert)
        sqlite3_finalize(d->insert);
    sqlite3_close_v2(d->existing);
    sqlite3_close_v2(d->db);
    if (!d->tempPath.isEmpty()) {
        QFile::remove(d->tempPath);
        QFile::remove(d->tempPath + QStringLiteral("-journal"));
    }
}

bool SqliteTableWriter::hasTable(const QString &name) const
{
    sqlite3 *on = d->db ? d->db : d->existing;
    if (!on)
        return false; // a new file
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(on, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                           -1, &st, nullptr) != SQLITE_OK)
        d->fail(QStringLiteral("Could not read"), on);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

void SqliteTableWriter::beginTable(const QString &name, const std::vector<TableColumn> &columns, bool replace)
{
    d->startCopy();
    d->exec(QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("Could not write"));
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
    if (sqlite3_close(d->db) != SQLITE_OK)
        d->fail(QStringLiteral("Could not write"));
    d->db = nullptr;
    d->replaceTarget();
    d->folder.reset();
}

} // namespace tablefile
