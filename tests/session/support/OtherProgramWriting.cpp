/*
 * Holds a write transaction on a separate SQLite connection and commits it at once or from a
 * second thread. That thread waits for go(), sent directly or by a status text, and committed()
 * joins it before reading the result.
 */
#include "OtherProgramWriting.h"

#include <QThread>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace apptest {
namespace {

// Long enough for any wait of ours on a loaded machine; the commit goes on as soon as it may.
constexpr int kOtherProgramWaitMs = 120000;

} // namespace

OtherProgramWriting::OtherProgramWriting(const QString &path, const QByteArray &sql, bool excludingReaders)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return;
    sqlite3_busy_timeout(m_db, kOtherProgramWaitMs);
    // IMMEDIATE takes the write lock at once but still admits readers; EXCLUSIVE shuts them out
    // too.
    const QByteArray begin = excludingReaders ? "BEGIN EXCLUSIVE; " : "BEGIN IMMEDIATE; ";
    m_writing = sqlite3_exec(m_db, (begin + sql).constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

OtherProgramWriting::~OtherProgramWriting()
{
    // The thread uses m_db, so it is released and joined before the connection closes.
    if (m_committer.joinable()) {
        go();
        m_committer.join();
    }
    if (m_statusHooked)
        ox::setStatusHandler(m_oldStatus);
    sqlite3_close(m_db);
}

int OtherProgramWriting::commit() { return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }

void OtherProgramWriting::commitAfterGo()
{
    std::future<void> started = m_go.get_future();
    m_committer = std::thread([this, started = std::move(started)] {
        started.wait_for(std::chrono::milliseconds(kOtherProgramWaitMs));
        // Gives the operation that sent go() time to reach the held lock.
        QThread::msleep(100);
        m_committed = commit();
    });
}

void OtherProgramWriting::go()
{
    // Setting a promise twice throws, and several callers may send go().
    if (m_goSent)
        return;
    m_goSent = true;
    m_go.set_value();
}

void OtherProgramWriting::goWhenStatusShows(const QString &text)
{
    m_statusHooked = true;
    m_oldStatus = ox::setStatusHandler([this, text](const QString &shown, bool busy) {
        // The earlier handler still runs, so the status panel keeps updating.
        if (m_oldStatus)
            m_oldStatus(shown, busy);
        if (shown == text)
            go();
    });
}

int OtherProgramWriting::committed()
{
    if (!m_committer.joinable())
        return m_committed;
    // Read before go() sets the flag; go() then spares the join the full wait.
    const bool began = m_goSent;
    if (!began)
        ADD_FAILURE() << "The operation the other program waits for never began";
    go();
    m_committer.join();
    return m_committed;
}

} // namespace apptest
