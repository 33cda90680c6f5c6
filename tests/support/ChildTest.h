#pragma once
// A test that needs a process of its own (to kill it, or to hold a file from another process)
// runs this test program again with one of its DISABLED_ tests selected: the child, which no
// ordinary run reaches.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace oxtest {

// Starts the child test `test` ("Suite.DISABLED_Name") with this process's environment and
// `extra`, and waits until it says it is ready (readyLine()). False when it did not start or
// ended before that.
bool startChildTest(QProcess &child, const QString &test, const QProcessEnvironment &extra);

// Starts a child that runs `test` alone, once, with this process's environment and `extra`; the
// caller waits for it as it needs. The test runner's choices of this run (its shard, filter,
// repeat and report file) are not passed on: under sharding the child would run its shard's
// share of its one test (none, in every shard but one), and it would write over this run's report.
void runChildTest(QProcess &child, const QString &test, const QProcessEnvironment &extra);

// In the child: tells the parent that what it waits for may begin.
void readyLine();

} // namespace oxtest
