// A copy of the program that waits for its user holds no lock on its files, whatever forms it has
// open: another copy's save (a write that needs the file to itself) goes through at once.
#include "TankFormFixture.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tanktest;

namespace {

// What another program gets when it asks for the file to itself, without waiting.
int exclusiveLockResult(const QString &path)
{
    sqlite3 *h = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(h, 0);
        rc = sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close(h);
    return rc;
}

} // namespace

TEST(IdleCopy, AnOpenTankFormLeavesTheFilesFreeForAnotherCopy)
{
    Fixture fx;
    const long first = fx.addTank(0, QStringLiteral("ONE"));
    fx.addTank(2, QStringLiteral("TWO"));
    fx.open(first);
    ASSERT_NE(fx.form(), nullptr);
    { // the program waits for its user
        QEventLoop waiting;
        QTimer::singleShot(50, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    EXPECT_EQ(exclusiveLockResult(fx.client->path()), SQLITE_OK);
    EXPECT_EQ(exclusiveLockResult(fx.tankData->path()), SQLITE_OK);
}
