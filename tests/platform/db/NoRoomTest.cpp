// A row refused for want of room. SQLite says the same (SQLITE_FULL) for a full disk and for a
// table whose keys are used up (the highest key it gave is the largest there is, as a damaged or
// hostile file may mark it): every way of adding a row tells which, naming the table and its file.
#include "DbFixture.h"

#include "platform/db/DbInternal.h"

#include <cerrno>
#include <cstring>

using namespace dbtest;

namespace {

// The mark of the highest key `table` gave, set to the largest there is by another program.
void useUpKeys(const QString &path, const char *table)
{
    const QByteArray sql = QByteArray("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = '") + table + "'";
    oxtest::queriedRows(path, sql.constData());
    ASSERT_EQ(oxtest::queriedValue(path, (QByteArray("SELECT seq FROM sqlite_sequence WHERE name = '") + table + "'").constData()),
              QStringLiteral("9223372036854775807"));
}

// The error of the first of `tries` calls of `add` that fails ("" when none does).
QString firstRefusal(const std::function<void(int)> &add, int tries)
{
    for (int i = 0; i < tries; ++i) {
        try {
            add(i);
        } catch (const db::DbError &e) {
            return QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
        }
    }
    return QString();
}

} // namespace

// Each way of adding a row: the keys of People used up; People's file held at the pages it has,
// which SQLite refuses past as it does on a full disk (the keys of another table used up, which
// must not be blamed).
TEST(NoRoom, EveryWayOfAddingARowTellsUsedUpKeysFromAFullDisk)
{
    const QString name(40, QLatin1Char('n'));
    const struct {
        const char *what;
        std::function<void(db::Database &, int)> add;
    } ways[] = {
        {"an action query", [&](db::Database &d, int i) {
             d.execute(QStringLiteral("INSERT INTO People (ID, NAME) VALUES (?, ?)"), {qlonglong(1000 + i), name});
         }},
        {"a recordset's AddNew", [&](db::Database &d, int i) {
             auto rs = d.openTable(QStringLiteral("People"));
             addPerson(*rs, {qlonglong(1000 + i), name, QStringLiteral("Town")});
         }},
        {"an action query adding the rows of a query", [&](db::Database &d, int i) {
             d.execute(QStringLiteral("INSERT INTO People (ID, NAME) SELECT ID + ?, NAME FROM People WHERE ID < 1000"),
                       {qlonglong(1000 * (i + 1))});
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        for (const bool fullDisk : {false, true}) {
            SCOPED_TRACE(fullDisk ? "a full disk" : "the keys used up");
            QTemporaryDir dir;
            db::Engine engine;
            db::Database *d = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable(), ordersTable()});
            auto people = d->openTable(QStringLiteral("People"));
            for (int i = 1; i <= 3; ++i)
                addPerson(*people, {qlonglong(i), name, QStringLiteral("Town")});
            d->execute(QStringLiteral("INSERT INTO Orders (ID, ITEM, QTY) VALUES (1, 'a', 1)"));
            people.reset();
            useUpKeys(d->path(), fullDisk ? "Orders" : "People");
            if (fullDisk)
                engine.impl()->conn->exec(QStringLiteral("PRAGMA %1.max_page_count = 1").arg(db::detail::quoteId(d->alias())));
            const QStringList before = storedRows(d->path(), "People");

            const QString said = firstRefusal([&](int i) { way.add(*d, i); }, fullDisk ? 500 : 1);
            const QString cause = fullDisk ? QString::fromLocal8Bit(std::strerror(ENOSPC))
                                           : QStringLiteral("its keys are used up (the highest given is the largest there "
                                                            "is, 9223372036854775807)");
            EXPECT_EQ(said.toStdString(), QStringLiteral("3026: Could not add a row to the table 'People' of '%1': %2.")
                                              .arg(d->path(), cause)
                                              .toStdString());
            if (!fullDisk) // nothing written
                EXPECT_EQ(storedRows(d->path(), "People"), before);
        }
    }
}
