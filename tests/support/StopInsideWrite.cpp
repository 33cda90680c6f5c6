#include "StopInsideWrite.h"

#include "platform/db/DbInternal.h"

#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace oxtest {

void stopHere(int fd)
{
    std::fflush(stdout); // the word on a line of its own, after anything printed before
    static const char said[] = "\nstopped\n";
    size_t written = 0;
    while (written < sizeof said - 1) {
        const ssize_t n = ::write(fd, said + written, sizeof said - 1 - written);
        if (n > 0)
            written += size_t(n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    for (;;)
        ::pause(); // killed by the parent
}

StopAtRow::StopAtRow(db::Engine &engine, long k, int fd)
    : m_engine(engine)
{
    m_engine.impl()->conn->afterRowWritten = [k, fd, rows = 0L]() mutable {
        if (++rows == k)
            stopHere(fd);
    };
}

StopAtRow::~StopAtRow() { m_engine.impl()->conn->afterRowWritten = nullptr; }

bool killWhenStopped(QProcess &child, QByteArray *said)
{
    bool stopped = false;
    // No time limit of its own beyond the test's: a loaded machine may take long to get there.
    while (!stopped && (child.canReadLine() || child.waitForReadyRead(-1))) {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine();
            if (said)
                *said += line;
            if (line == "stopped\n") {
                stopped = true;
                break;
            }
        }
    }
    if (stopped)
        child.kill();
    child.waitForFinished(-1);
    if (said)
        *said += child.readAll();
    return stopped;
}

bool killWhenStopped(pid_t pid, int readEnd)
{
    QByteArray heard;
    char buf[64];
    while (!heard.contains("stopped\n")) {
        const ssize_t n = ::read(readEnd, buf, sizeof buf);
        if (n > 0)
            heard.append(buf, n);
        else if (n == 0 || errno != EINTR)
            break; // the child ended (every writing end closed)
    }
    const bool stopped = heard.contains("stopped\n");
    if (stopped)
        ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return stopped;
}

} // namespace oxtest
