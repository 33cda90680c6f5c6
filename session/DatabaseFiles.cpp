#include "DatabaseFiles.h"

#include "Session.h"
#include "General.h"
#include "OpenProblems.h"
#include "Pointer.h"
#include "TempFiles.h"

#include "exchange/import/ImportLog.h"
#include "platform/core/Reporting.h"
#include "platform/db/ColumnCheck.h"
#include "platform/ui/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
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
        TempFolderGuard folder(session, target);
        temp = tempPathBeside(target);
        created = engine.create(temp, {});
        const QStringList tables = source.tableNames();
        for (const QString &name : tables) {
            if (name.startsWith(QLatin1String("MSys"), Qt::CaseSensitive))
                continue;
            if (!CopyStruct(source, *created, name, name)) {
                discardFile(engine, created, temp);
                return false;
            }
            if (withData && !CopyData(source, *created, name, name)) {
                discardFile(engine, created, temp);
                return false;
            }
        }
        engine.close(created);
        created = nullptr;
        replaceFile(temp, target);
        return true;
    } catch (const std::exception &e) {
        normalPointer();
        if (!temp.isEmpty())
            discardFile(engine, created, temp);
        ox::ReportError(where, e);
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
    db::Database *d = probe.open(path);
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
    const bool tank = kind == db::DatabaseKind::TankData;
    db::Database *&handle = tank ? session.dbTankData : session.dbClient;
    db::Engine &engine = session.dbEngine();
    // The new file is opened and checked before the old one is let go, so a failure leaves the
    // program on the database it had.
    checkWritable(path);
    db::Database *opened = openPrepared(engine, path, kind);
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

bool Compact(const Session &session, QString &path)
{
    const QString original = path;
    busyPointer();
    ox::StatusMessage(QStringLiteral("Compacting ") + original, true);
    try {
        if (original.isEmpty())
            fail(db::ErrInvalidPath, QStringLiteral("The path is empty."));
        const QString temp = compactTempPath(original);
        path = temp;
        // A path whose temporary name is itself stops here; a copy left by an interrupted
        // compaction is removed by the folder guard, and only a file it must keep (a database
        // of the program, or one another compaction is writing now) stops here too.
        if (temp == original)
            fail(58, QStringLiteral("File already exists: ") + temp);
        TempFolderGuard folder(session, original);
        if (QFileInfo::exists(temp))
            fail(58, QStringLiteral("File already exists: ") + temp);
        if (!QFileInfo::exists(original))
            fail(db::ErrFileNotFound, QStringLiteral("Could not find file '%1'.").arg(original));
        // The rename below would replace even a file the user made read-only.
        if (!QFileInfo(original).isWritable())
            fail(75, QStringLiteral("Path/File access error: '%1' is read-only.").arg(original));
        try {
            db::Engine::compactFile(original, temp);
            QFile::setPermissions(temp, QFile::permissions(original));
            replaceFile(temp, original);
        } catch (...) {
            QFile::remove(temp);
            throw;
        }
        normalPointer();
        ox::StatusMessage(QString(), false);
        return true;
    } catch (const std::exception &e) {
        normalPointer();
        ox::ReportError(QStringLiteral("mDatabase.Compact"), e);
        return false;
    }
}

bool CopyStruct(db::Database &source, db::Database &target, const QString &sourceTable,
                const QString &targetTable)
{
    busyPointer();
    ox::StatusMessage(QStringLiteral("Copying table"), true);
    try {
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
        normalPointer();
        ox::StatusMessage(QString(), false);
        return true;
    } catch (const std::exception &e) {
        normalPointer();
        ox::ReportError(kCopyStruct, e);
        return false;
    }
}

bool CopyData(db::Database &source, db::Database &target, const QString &sourceTable,
              const QString &targetTable)
{
    busyPointer();
    ox::StatusMessage(QStringLiteral("Copying data"), true);
    db::Engine &eng = source.engine();
    const int depth = eng.transactionDepth();
    try {
        auto from = source.openTable(sourceTable);
        auto to = target.openTable(targetTable);
        eng.beginTrans();
        int counter = 0;
        if (!from->eof())
            from->moveFirst();
        const int n = from->fieldCount();
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << from->fieldName(i);
        while (!from->eof()) {
            to->addNew();
            for (int i = 0; i < n; ++i)
                to->setValue(names[i], from->value(i));
            to->update();
            from->moveNext();
            if (++counter == 1000) {
                eng.commitTrans();
                eng.beginTrans();
                counter = 0;
            }
        }
        eng.commitTrans();
        normalPointer();
        ox::StatusMessage(QString(), false);
        return true;
    } catch (const std::exception &e) {
        try {
            while (eng.transactionDepth() > depth)
                eng.rollback();
        } catch (...) {
        }
        normalPointer();
        ox::ReportError(kCopyData, e);
        return false;
    }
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
    try {
        // Copy beside the database and check the copy before the database is touched.
        temp = tempPathBeside(current);
        if (!QFile::copy(chosen, temp))
            fail(db::ErrGeneral, QStringLiteral("Could not copy '%1' to the folder of '%2'.").arg(chosen, current));
        QFile::setPermissions(temp, QFile::permissions(temp) | QFile::WriteOwner | QFile::ReadOwner);
        // The copy, not the chosen file, gets what a file of an earlier version lacks.
        db::Engine probe;
        probe.close(openPrepared(probe, temp, kind));
    } catch (const std::exception &e) {
        if (!temp.isEmpty())
            QFile::remove(temp);
        normalPointer();
        ox::ReportError(QStringLiteral("MDIForm1."), e);
        return RestoreResult::Failed;
    }
    if (mayReplace && !mayReplace()) {
        QFile::remove(temp);
        return RestoreResult::Cancelled;
    }
    try {
        if (handle) {
            engine.close(handle);
            handle = nullptr;
        }
        try {
            replaceFile(temp, current);
        } catch (...) {
            QFile::remove(temp);
            handle = engine.open(current); // the old file is still whole
            throw;
        }
        handle = engine.open(current);
        return RestoreResult::Restored;
    } catch (const std::exception &e) {
        normalPointer();
        ox::ReportError(QStringLiteral("MDIForm1."), e);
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
