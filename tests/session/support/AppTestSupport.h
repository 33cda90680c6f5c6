#pragma once
// Helpers of the application-shell tests: a program session of the test's own (engine, program
// folder, settings), small databases built from the schema, a process file-size limit that makes
// writes fail part-way, and a responder that answers the shell's own modal forms by name.
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "session/Session.h"

#include <QByteArray>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

class QTimer;

namespace apptest {

// A program session of the test's own: a fresh engine and a temporary program folder; closes
// every database when it ends. `made` is the session as the program makes it (the shell's, with
// the tank form's window layer); a plain one when none is given.
class Session {
public:
    explicit Session(std::unique_ptr<session::Session> made = nullptr);
    ~Session();
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    db::Engine engine;
    std::unique_ptr<session::Session> program;
};

// The program session of the test's Session alive now.
session::Session &state();

// A tank reference database with a few rows, among them profile 6 ("Jet Kerosene") unless
// `withProfile6` is false.
void makeTankDb(const QString &path, bool withProfile6 = true);
// A client database with `tanks` tank rows (USER ID "T1".., one with a Null USER ID) and
// `errorRows` rows of error. `withCas` false leaves the CAS column out of emission.
void makeClientDb(const QString &path, int tanks = 3, int errorRows = 0, bool withCas = true);
// Leaves free pages in a client database worth a compaction (error rows added, then deleted):
// its rows are as they were.
void addFreePages(const QString &clientPath);
// The client tables as a file of an earlier version holds them: emission without its CAS column.
std::vector<db::TableSchema> clientSchemaWithoutCas();
// A database of the given kind without one of its tables.
void makeDbWithout(const QString &path, bool tank, const QString &missingTable);

// The same file under another spelling of its path ("<folder>/./<name>").
inline QString otherSpelling(const QString &path)
{
    const QFileInfo fi(path);
    return fi.absolutePath() + QStringLiteral("/./") + fi.fileName();
}

QByteArray fileBytes(const QString &path);
int rowCount(db::Engine &engine, const QString &path, const QString &table);
// Adds `rows` rows to every table of an open database of that kind, every column given a value
// of its type that differs from table to table and row to row.
void fillEveryTable(db::Database &d, db::DatabaseKind kind, int rows);
// Every row of every table of the file, as text: tables in their declared order, rows sorted.
QStringList everyRow(const QString &path);

// While it lives, no file of the process may grow past `bytes` (writes fail with EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();

private:
    long long m_old[2];
};

// Answers the modal forms the shell shows, by their objectName, while it lives. Each handler
// runs once per showing of its form.
class ModalResponder {
public:
    ModalResponder();
    ~ModalResponder();
    void on(const QString &formName, std::function<void(QWidget *)> action);
    int shown(const QString &formName) const { return m_shown.value(formName); }

private:
    QTimer *m_timer;
    QHash<QString, std::function<void(QWidget *)>> m_actions;
    QHash<QString, int> m_shown;
    QPointer<QWidget> m_last;
};

} // namespace apptest
