// A report run seeks and adds thousands of times in one transaction: it must stay fast.
#include "DbFixture.h"

#include <QElapsedTimer>
#include <cstdio>

using namespace dbtest;

namespace {

TEST(DbSpeed, TenThousandSeeksAndAddsInOneTransaction)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *db = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable(), ordersTable()});
    const int n = 10000;

    QElapsedTimer timer;
    timer.start();
    db::Transaction t(engine);
    auto people = db->openTable(QStringLiteral("People"));
    for (int i = 0; i < n; ++i)
        addPerson(*people, {i, QStringLiteral("Name%1").arg(i), QStringLiteral("City%1").arg(i % 50)});
    const qint64 addMs = timer.restart();

    people->setIndex(QStringLiteral("idmix"));
    int found = 0;
    for (int i = 0; i < n; ++i) {
        people->seek(QStringLiteral("="), {QStringLiteral("CITY%1").arg(i % 50), QStringLiteral("name%1").arg(i)});
        found += people->noMatch() ? 0 : 1;
        people->value(QStringLiteral("SCORE"));
    }
    const qint64 seekMs = timer.restart();

    // What a report run does per tank: open, seek, walk a few rows, add a row, seek again.
    for (int i = 0; i < 1000; ++i) {
        auto rs = db->openTable(QStringLiteral("Orders"));
        rs->setIndex(QStringLiteral("ID"));
        rs->seek(QStringLiteral("="), {i});
        addPerson(*people, {n + i, QStringLiteral("x"), QVariant()});
        for (int k = 0; k < 3; ++k) {
            rs->addNew();
            rs->setValue(QStringLiteral("ID"), i);
            rs->setValue(QStringLiteral("ITEM"), QStringLiteral("item%1").arg(k));
            rs->update();
        }
        rs->seek(QStringLiteral("="), {i});
        while (!rs->eof() && rs->value(QStringLiteral("ID")).toInt() == i)
            rs->moveNext();
    }
    const qint64 runMs = timer.restart();

    people->setIndex(QStringLiteral("idmix"));
    int walked = 0;
    for (; !people->eof(); people->moveNext())
        ++walked;
    const qint64 walkMs = timer.restart();
    t.commit();
    EXPECT_EQ(walked, n + 1000);

    EXPECT_EQ(found, n);
    std::printf("[ measured ] %d addNew/update: %lld ms; %d seeks: %lld ms; 1000 open/seek/add/walk rounds: %lld ms; "
                "walk of %d rows in index order: %lld ms\n",
                n, static_cast<long long>(addMs), n, static_cast<long long>(seekMs), static_cast<long long>(runMs),
                walked, static_cast<long long>(walkMs));
    // Generous bounds so a slow machine passes; the figures above are what counts.
    EXPECT_LT(addMs + seekMs, 5000);
    EXPECT_LT(runMs, 5000);
    EXPECT_LT(walkMs, 5000);
}

} // namespace
