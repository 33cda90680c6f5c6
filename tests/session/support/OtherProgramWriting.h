#pragma once
// Another program inside a write transaction on a database file: a connection of its own that has
// changed a row and holds the file's write lock until it commits. As a program with a busy
// timeout does, its COMMIT waits while an operation of ours holds the file for a moment, instead
// of failing there and leaving its transaction to be rolled back when it closes; and the test
// checks that COMMIT's result.
#include "platform/core/Reporting.h"

#include <QByteArray>
#include <QString>
#include <future>
#include <thread>

struct sqlite3;

namespace apptest {

class OtherProgramWriting {
public:
    // Opens the file, begins a write transaction and runs `sql` in it: writing() tells that all
    // of that went well. `excludingReaders`: the transaction takes the file to itself at once, so
    // that no other program may even read it.
    OtherProgramWriting(const QString &path, const QByteArray &sql, bool excludingReaders = false);
    // Waits for the commit's thread, then closes: what was not committed is rolled back.
    ~OtherProgramWriting();
    OtherProgramWriting(const OtherProgramWriting &) = delete;
    OtherProgramWriting &operator=(const OtherProgramWriting &) = delete;
    bool writing() const { return m_writing; }

    // Commits now: the result of COMMIT.
    int commit();

    // Commits on a thread of its own a moment after go(), which the operation under test causes
    // once it has begun (a status it shows, a window it closes): the commit meets that operation
    // instead of coming before it.
    void commitAfterGo();
    void go();
    // go() when the status panel is given `text`, while this object lives.
    void goWhenStatusShows(const QString &text);
    // Waits for that thread: the result of its COMMIT. A go() that never came fails the test.
    int committed();

private:
    sqlite3 *m_db = nullptr;
    bool m_writing = false;
    std::promise<void> m_go;
    bool m_goSent = false;
    std::thread m_committer;
    int m_committed = -1;
    bool m_statusHooked = false;
    ox::StatusHandler m_oldStatus;
};

} // namespace apptest
