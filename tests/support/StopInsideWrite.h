#pragma once
// A test that kills a process inside a write stops it at a point the test controls, never by
// racing the clock: the child stops itself there (after the k-th row its engine writes, inside
// that write's transaction, whose rollback journal is then beside the file; or wherever it calls
// stopHere), says "stopped" and waits; the parent kills it there. So every round kills inside the
// write, however loaded the machine.
#include <QByteArray>
#include <QString>
#include <functional>
#include <sys/types.h>

class QProcess;

namespace db {
class Engine;
}

namespace oxtest {

// In the child: says "stopped" on the file descriptor `fd`, on a line of its own, and waits there
// to be killed.
[[noreturn]] void stopHere(int fd = 1);

// In the child: from its making on, after the k-th row `engine` writes (k >= 1; rows SQLite's
// update hook reports, so not those of a DELETE of every row of a table) it says
// "stopped" on the file descriptor `fd` and waits there to be killed. Unarmed when it goes out of
// scope, so that a write after the one under test never stops.
class StopAtRow {
public:
    StopAtRow(db::Engine &engine, long k, int fd = 1);
    ~StopAtRow();
    StopAtRow(const StopAtRow &) = delete;
    StopAtRow &operator=(const StopAtRow &) = delete;

private:
    db::Engine &m_engine;
};

// In the child: for the rest of the process, every file SQLite opens goes through a layer over
// the system's that counts the writes into the database file `file` (with `anyFileOfItsFolder`,
// into any file of its folder) and, just before the k-th (k >= 1; 0: it only counts), calls
// `atWrite`, by default stopHere(fd). The journal is whole by then: SQLite writes into the file
// only once the journal holds the pages it replaces. Called once in a process.
void stopAtFileWrite(const QString &file, long k, bool anyFileOfItsFolder = false,
                     std::function<void()> atWrite = {}, int fd = 1);
// The writes counted so far.
long fileWritesCounted();

// In the parent of a child test (ChildTest.h): reads the child's standard output until it says it
// stopped, then kills it and waits for its end. False when the child ended first (it wrote fewer
// rows than it was to stop at); what it printed is then in `said`.
bool killWhenStopped(QProcess &child, QByteArray *said = nullptr);
// The same without the kill: true once the child says it stopped (it waits there); false when it
// ended first.
bool waitUntilStopped(QProcess &child, QByteArray *said = nullptr);

// In the parent of a forked child that says it stopped on a pipe: `readEnd` is the pipe's end to
// read (the parent's copy of the other end closed). As above.
bool killWhenStopped(pid_t pid, int readEnd);
// The same without the kill: true once the child says it stopped (it waits there).
bool waitUntilStopped(int readEnd);

} // namespace oxtest
