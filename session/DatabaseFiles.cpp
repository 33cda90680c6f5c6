#include "DatabaseFiles.h"

#include "Session.h"
#include "General.h"
#include "OpenProblems.h"
#include "Pointer.h"
#include "TempFiles.h"

#include "exchange/import/ImportLog.h"
#include "platform/core/Reporting.h"
#include "platform/core/NumberedError.h"
#include "platform/db/BusyTimeout.h"
#include "platform/db/ColumnCheck.h"
#include "platform/db/StoredRows.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace session {
namespace {

const QString kCopyStruct = QStringLiteral("mDatabase.CopyStruct");
const QString kCopyData = QStringLiteral("mDatabase.CopyData");

[[noreturn]] void fail(int number, const QString &text) { throw db::DbError(number, text); }

// Closes a database created by an operation and removes its file, ignoring errors: used on the
// way out of a failed operation, so the reported error stays the first one.
void discardFile(db::Engine &engine, db::Database *&created, const QString &file)
{
    if (created) {
        try {
            engine.close(created);
        } catch (...) {
        }
        created = nullptr;
    }
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
}

QString canonical(const QString &path)
{
    QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

// Creates the definition of a table of `source` in `target` (fields in order, known indexes).
void copyStructure(db::Database &source, db::Database &target, const QString &sourceTable, const QString &targetTable)
{
    db::TableSchema table;
    table.name = targetTable;
    const db::TableSchema *known = db::findTableSchema(sourceTable);
    if (known)
        table.aliases = known->aliases;
    QStringList names;
    for (const auto &f : source.fields(sourceTable)) {
        db::ColumnSchema c;
        c.name = f.name;
        c.type = f.type;
        c.size = f.size;
        if (known) {
            for (const auto &kc : known->columns)
                if (kc.name.compare(f.name, Qt::CaseInsensitive) == 0)
                    c.defaultValue = kc.defaultValue;
        }
        names << f.name;
        table.columns.push_back(c);
    }
    if (known) {
        for (const auto &idx : known->indexes) {
            bool present = true;
            for (const QString &col : idx.columns)
                present = present && names.contains(col, Qt::CaseInsensitive);
            if (present)
                table.indexes.push_back(idx);
        }
    }
    target.createTable(table);
}

// Appends every row of a source table to the target table.
void copyTableRows(db::Database &source, db::Database &target, const QString &sourceTable, const QString &targetTable)
{
    // The rows keep their hidden keys: a restored copy puts every record back where it was,
    // so a form another copy of the program has open on the file still finds its record.
    db::Transaction trans(source.engine());
    db::copyRows(source, sourceTable, target, targetTable);
    trans.commit();
}

// Runs one step of a copy with the busy pointer and its status text; a failure is reported
// under `where`. False when it failed.
bool copyStep(const QString &where, const QString &status, const std::function<void()> &step)
{
    busyPointer();
    ox::StatusMessage(status, true);
    try {
        step();
        normalPointer();
        ox::StatusMessage(QString(), false);
        return true;
    } catch (const std::exception &e) {
        normalPointer();
        ox::ReportError(where, e);
        return false;
    }
}

// Reports a failure of an operation that wrote a hidden copy standing for `named`: the words
// name that file, never the copy, which is gone by the time the box shows.
void reportFor(const QString &where, const std::exception &e, const QString &hidden, const QString &named)
{
    const auto *numbered = dynamic_cast<const ox::NumberedError *>(&e);
    QString text = numbered ? numbered->description() : QString::fromLocal8Bit(e.what());
    if (!hidden.isEmpty()) {
        text.replace(hidden, named);
        text.replace(QDir::toNativeSeparators(hidden), QDir::toNativeSeparators(named));
        text.replace(QFileInfo(hidden).fileName(), named);
    }
    ox::ReportError(where, numbered ? numbered->number() : ox::ErrGeneralNumber, text);
}

// Writes a new database at `target` with every table of `source`, with or without rows.
bool writeCopy(const Session &session, db::Database &source, const QString &target, const QString &where,
               bool withData)
{
    db::Engine &engine = session.dbEngine();
    QString temp;
    db::Database *created = nullptr;
    try {
        if (isOpenDatabaseFile(session, target))
            fail(70, QStringLiteral("Permission denied"));
        // A source that another program is writing is found before anything is made.
        const QStringList tables = source.tableNames();
        if (!tables.isEmpty())
            source.openTable(tables.first())->recordCount();
        TempFolderGuard folder(session, target);
        temp = tempPathBeside(target);
        created = engine.create(temp, {});
        busyPointer();
        for (const QString &name : tables) {
            if (name.startsWith(QLatin1String("MSys"), Qt::CaseSensitive))
                continue;
            ox::StatusMessage(QStringLiteral("Copying table"), true);
            copyStructure(source, *created, name, name);
            if (withData) {
                ox::StatusMessage(QStringLiteral("Copying data"), true);
                copyTableRows(source, *created, name, name);
            }
        }
        engine.close(created);
        created = nullptr;
        replaceFile(temp, target);
        normalPointer();
        ox::StatusMessage(QString(), false);
        return true;
    } catch (const std::exception &e) {
        normalPointer();
        if (!temp.isEmpty())
            discardFile(engine, created, temp);
        if (isInUse(e)) // the file in use is the source: the copy beside the target is ours
            ui::msgBox(inUseNotCopied(source.path(), target), ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
        else
            reportFor(where, e, temp, target); // the copy beside the target stands for it
        return false;
    }
}

} // namespace

void checkTables(db::Database &database, db::DatabaseKind kind)
{
    const QStringList tables = db::requiredTables(kind);
    for (const QString &name : tables) {
        try {
            database.openTable(name);
        } catch (const db::DbError &e) {
            if (e.number() != db::ErrObjectNotFound)
                throw;
            throw db::DbError(e.number(), QStringLiteral("'%1' has no table '%2'.").arg(database.path(), name));
        }
    }
    db::checkColumns(database, kind);
}

void checkDatabaseFile(const QString &path, db::DatabaseKind kind)
{
    db::Engine probe;
    db::Database *d = probe.open(path, db::Engine::OpenAs::Found);
    checkTables(*d, kind);
    probe.close(d);
}

void AddCASField(db::Database &client)
{
    // SQLite knows a column's name without regard to letter case: "cas" is the column already.
    for (const auto &f : client.fields(QStringLiteral("emission")))
        if (f.name.compare(QLatin1String("CAS"), Qt::CaseInsensitive) == 0)
            return;
    db::FieldInfo cas;
    cas.name = QStringLiteral("CAS");
    cas.type = db::FieldType::Text;
    cas.size = 10;
    cas.ordinal = 5;
    client.addField(QStringLiteral("emission"), cas);
}

void prepareTables(db::Database &database, db::DatabaseKind kind)
{
    checkTables(database, kind);
    try {
        if (kind == db::DatabaseKind::Client)
            AddCASField(database);
        else if (database.hasTable(QStringLiteral("import errors")))
            import::ensureTextLogKey(database);
    } catch (const db::DbError &e) {
        if (e.number() == db::ErrFileInUse)
            throw;
        throw db::DbError(e.number(), QStringLiteral("'%1' could not be brought up to date: %2")
                                          .arg(QDir::toNativeSeparators(database.path()), e.description()));
    }
}

db::Database *openPrepared(db::Engine &engine, const QString &path, db::DatabaseKind kind)
{
    // What the program needs of the file first, as the file is: only then may opening it for the
    // program change it (its journal mode, its triggers, its CAS column).
    checkDatabaseFile(path, kind);
    db::Database *opened = engine.open(path);
    try {
        prepareTables(*opened, kind);
    } catch (...) {
        try {
            engine.close(opened);
        } catch (...) {
        }
        throw;
    }
    return opened;
}

void openProgramDatabase(Session &session, db::DatabaseKind kind, const QString &path)
{
    // The new file is opened and checked before the old one is let go, so a failure leaves the
    // program on the database it had.
    useProgramDatabase(session, kind, path, openProgramFile(session, kind, path));
}

db::Database *openProgramFile(Session &session, db::DatabaseKind kind, const QString &path)
{
    checkWritable(path);
    return openPrepared(session.dbEngine(), path, kind);
}

void useProgramDatabase(Session &session, db::DatabaseKind kind, const QString &path, db::Database *opened)
{
    const bool tank = kind == db::DatabaseKind::TankData;
    db::Database *&handle = tank ? session.dbTankData : session.dbClient;
    db::Engine &engine = session.dbEngine();
    db::Database *old = handle;
    handle = opened;
    session.setDatabasePath(kind, path);
    if (old) {
        try {
            engine.close(old);
        } catch (...) {
        }
    }
    ui::saveSetting(tank ? ui::kKeyTankData : ui::kKeyClient, path);
}

QString inUseNotCompacted(const QString &path)
{
    return inUseMessage(path) + QStringLiteral(" It was not compacted; nothing in it was changed.");
}

QString inUseNotCopied(const QString &path, const QString &target)
{
    return inUseMessage(path) + QStringLiteral(" It was not copied to %1; nothing was changed.").arg(QDir::toNativeSeparators(target));
}

bool Compact(const Session &session, QString &path)
{
    const QString original = path;
    busyPointer();
    ox::StatusMessage(QStringLiteral("Compacting ") + original, true);
    const auto done = [] {
        normalPointer();
        ox::StatusMessage(QString(), false);
    };
    try {
        if (original.isEmpty())
            fail(db::ErrInvalidPath, QStringLiteral("The path is empty."));
        path = compactTempPath(original);
        // The file is compacted inside itself: no copy of it is written beside it any more. A copy
        // that an interrupted compaction of the earlier program left there is removed by the
        // folder guard (a database of the program's under that name is kept).
        TempFolderGuard folder(session, original);
        if (!QFileInfo::exists(original))
            fail(db::ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(original));
        if (!QFileInfo(original).isWritable())
            fail(75, QStringLiteral("Path/File access error: '%1' is read-only.").arg(original));
        db::Engine::compactInPlace(original, db::busyTimeoutMs());
        done();
        return true;
    } catch (const std::exception &e) {
        if (isInUse(e)) {
            // Another copy of the program works on the file: it stays as it is, whole, and is
            // compacted at a later exit. Not an error of the program's.
            done();
            ui::msgBox(inUseNotCompacted(original), ui::MsgButtons::OK, ui::MsgIcon::Exclamation);
            return false;
        }
        normalPointer();
        ox::ReportError(QStringLiteral("mDatabase.Compact"), e);
        return false;
    }
}

bool CopyStruct(db::Database &source, db::Database &target, const QString &sourceTable,
                const QString &targetTable)
{
    return copyStep(kCopyStruct, QStringLiteral("Copying table"), [&] { copyStructure(source, target, sourceTable, targetTable); });
}

bool CopyData(db::Database &source, db::Database &target, const QString &sourceTable,
              const QString &targetTable)
{
    return copyStep(kCopyData, QStringLiteral("Copying data"), [&] { copyTableRows(source, target, sourceTable, targetTable); });
}

QString tempPathBeside(const QString &path)
{
    const QFileInfo fi(path);
    const QDir dir = fi.absoluteDir();
    for (;;) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(fi.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString candidate = dir.filePath(name);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void replaceFile(const QString &from, const QString &to)
{
    // rename(2) replaces the target in one step: the old file stays whole until the new one is.
    // The new file is on the disk before it takes the name, so a power cut cannot leave a
    // damaged file under the database's name.
    syncFile(from);
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        fail(db::ErrGeneral, QStringLiteral("Could not write '%1': %2")
                                 .arg(to, QString::fromLocal8Bit(std::strerror(errno))));
    syncFolderOf(to);
}

bool isOpenDatabaseFile(const Session &session, const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    const QString target = canonical(path);
    for (db::Database *d : session.dbEngine().openDatabases())
        if (d && canonical(d->path()) == target)
            return true;
    return false;
}

bool writeBackup(const Session &session, db::Database &source, const QString &target, const QString &where)
{
    return writeCopy(session, source, target, where, true);
}

bool writeEmptyCopy(const Session &session, db::Database &source, const QString &target, const QString &where)
{
    return writeCopy(session, source, target, where, false);
}

namespace {

// A failure of a restore as the user is told it, never of the hidden copy the restore made: of
// the file the user chose, whose content the copy holds; where room lacked, of the database,
// beside which the copy was written.
void reportRestoreFailure(const std::exception &e, const QString &temp, const QString &chosen, const QString &current)
{
    normalPointer();
    const auto *numbered = dynamic_cast<const ox::NumberedError *>(&e);
    reportFor(QStringLiteral("MDIForm1."), e, temp, numbered && numbered->number() == db::ErrNoRoom ? current : chosen);
}

} // namespace

RestoreResult restoreDatabase(Session &session, db::DatabaseKind kind, const QString &chosen,
                              const std::function<bool()> &mayReplace)
{
    const bool tank = kind == db::DatabaseKind::TankData;
    db::Database *&handle = tank ? session.dbTankData : session.dbClient;
    const QString current = tank ? session.strTankDataPath : session.strClientPath;
    db::Engine &engine = session.dbEngine();
    if (samePath(chosen, current))
        return RestoreResult::SamePath;
    try {
        checkDatabaseFile(chosen, kind);
    } catch (const std::exception &) {
        return RestoreResult::BadStructure;
    }
    QString temp;
    TempFolderGuard folder(session, current);
    const auto removeTemp = [&temp] {
        if (temp.isEmpty())
            return;
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    try {
        // The chosen file's content as SQLite reads it (with what a write-ahead log beside it
        // holds), copied beside the database and prepared there before the database is touched:
        // the copy, not the chosen file, gets what a file of an earlier version lacks, and leaves
        // the write-ahead-log mode the chosen file may be in.
        temp = tempPathBeside(current);
        db::Engine::copyDatabase(chosen, temp, db::busyTimeoutMs());
        db::Engine probe;
        probe.close(openPrepared(probe, temp, kind));
    } catch (const std::exception &e) {
        removeTemp();
        reportRestoreFailure(e, temp, chosen, current);
        return RestoreResult::Failed;
    }
    if (mayReplace && !mayReplace()) {
        removeTemp();
        return RestoreResult::Cancelled;
    }
    try {
        // No statement of ours may hold the file while its content is written.
        if (handle) {
            engine.close(handle);
            handle = nullptr;
        }
        try {
            // The database goes on above every key its own rows ever held, as it holds them when
            // the copy takes its lock: a row added after the restore never takes the key of a row
            // that another copy of the program may still know, one it added a moment before
            // included.
            db::Engine::restoreDatabase(temp, current, db::busyTimeoutMs());
        } catch (const std::exception &e) {
            removeTemp();
            handle = engine.open(current); // the file is as it was
            if (isInUse(e))
                return RestoreResult::InUse;
            throw;
        }
        removeTemp();
        handle = engine.open(current);
        return RestoreResult::Restored;
    } catch (const std::exception &e) {
        removeTemp();
        reportRestoreFailure(e, temp, chosen, current);
        return RestoreResult::Failed;
    }
}

ProfileFix fixJetKeroseneProfile(db::Database &tankData)
{
    // Profile numbers are counters: in another file number 6 may be any profile.
    const auto header = tankData.openDynaset(QStringLiteral("SELECT [Profile Name] FROM [profile names] WHERE [Spec ID] = 6"));
    if (header->eof() || db::nzText(header->value(0)).trimmed().compare(QLatin1String("Jet Kerosene"), Qt::CaseInsensitive) != 0)
        return ProfileFix::NotJetKerosene;
    db::Transaction trans(tankData.engine());
    auto rs = tankData.openTable(QStringLiteral("profile components"));
    int matched = 0;
    if (!rs->eof())
        rs->moveFirst();
    while (!rs->eof()) {
        const QVariant specId = rs->value(QStringLiteral("spec id"));
        const QVariant name = rs->value(QStringLiteral("name"));
        if (!db::isNull(specId) && !db::isNull(name) && db::toDouble(specId) == 6.0) {
            const QString n = db::toText(name);
            double value = 0.0;
            if (n == QLatin1String("Hexane (-n)"))
                value = 0.005;
            else if (n == QLatin1String("Benzene"))
                value = 0.004;
            if (value != 0.0) {
                rs->edit();
                rs->setValue(QStringLiteral("WT_FRACT"), value);
                rs->update();
                ++matched;
            }
        }
        rs->moveNext();
    }
    trans.commit();
    return matched > 0 ? ProfileFix::Corrected : ProfileFix::RowsNotFound;
}

} // namespace session
