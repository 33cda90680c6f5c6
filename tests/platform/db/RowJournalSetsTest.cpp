// The journal's undo over a record's numbered sets (a record's mixes 1..n, each mix's comps 1..k,
// its fits 1..m), with another program writing the same record meanwhile. A set that other
// program changed is put back only where the numbers stay whole and every comp stays under the
// mix it belongs to; otherwise nothing of that set is put back, and the rows this connection
// wrote to it are named. Two records in every case: the other one never changes.
#include "DbFixture.h"

#include "platform/db/RowJournal.h"

#include <functional>

using namespace dbtest;

namespace {

// Builds a schema with ID first, a Long column for each name in numbers, then NAME and QTY.
// table("Tanks", {}) gives ID, NAME, QTY, and table("Comps", {"MIX", "COMP"}) gives ID, MIX, COMP,
// NAME, QTY. ID alone does not identify a row of a set: a row is found by ID plus its numbers.
db::TableSchema table(const char *name, std::initializer_list<const char *> numbers)
{
    db::TableSchema t;
    t.name = QString::fromLatin1(name);
    t.columns = {col(QStringLiteral("ID"), db::FieldType::Long)};
    for (const char *n : numbers)
        t.columns.push_back(col(QString::fromLatin1(n), db::FieldType::Long));
    t.columns.push_back(col(QStringLiteral("NAME"), db::FieldType::Text, 50));
    t.columns.push_back(col(QStringLiteral("QTY"), db::FieldType::Long));
    return t;
}

using Write = std::function<void(db::Database &here, const std::function<void(const QString &)> &elsewhere)>;

// This connection's Delete of mix 2 as the program makes it: its comps go, the mixes after it
// and their comps move down by one.
void deleteMix2(db::Database &here)
{
    // One transaction keeps another connection from reading the record while number 2 is missing
    // from the mixes or comps stand under a mix that is gone.
    db::Transaction tx(here.engine());
    // The comps of mix 2 have to go before the renumbering below. Once mix 3's comps carry MIX 2,
    // the same DELETE would take them as well.
    here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 2"));
    here.execute(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 2"));
    // From the opened rows this makes mix c number 2, and the next statement turns its comps 3/1,
    // 3/2, 3/3 into 2/1, 2/2, 2/3. In the cases that call this function, MIX = 2 afterwards means
    // c, no longer b.
    here.execute(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1 AND MIX > 2"));
    here.execute(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1 AND MIX > 2"));
    tx.commit();
}

// Cases are written as brace lists, so the order of the fields is part of every case below.
// prepare stands last and has a default, so a case that starts from the plain rows can leave it
// out.
struct Case {
    const char *name;
    // The first argument is the connection the journal watches. The second runs one statement
    // through a separate engine on the same file, as the other program.
    Write write;
    // The rows of record 1 afterwards, "table:numbers:name:qty" in number order.
    QStringList rows;
    // Compared as one text, so order counts: the rows of undone->notPutBack come first, then those
    // of undone->gone.
    QStringList notPutBack; // "table what name", and " of <mix>" for a comp; what: Gone for one added here deleted elsewhere
    QStringList left;       // "table name", and " of <mix>" for a comp
    // What it inserts belongs to the opened state. A mix 4 added here is therefore something the
    // undo must keep, unlike a mix 4 added in write.
    std::function<void(db::Database &)> prepare = {}; // record 1's rows before the journal starts
};

class RowJournalSetsTest : public ::testing::Test {
protected:
    // Gives each test a file with the plain rows. Tests that go through run() or fresh() replace
    // it for each case; the last test works on it directly.
    void SetUp() override { build({}); }
    // The file, then `prepare` on it, then the journal.
    void build(const std::function<void(db::Database &)> &prepare)
    {
        // ASSERT_TRUE leaves only build(). When SetUp called it, GoogleTest then skips the test
        // body because a fatal failure was recorded.
        ASSERT_TRUE(dir.isValid());
        db = engine.create(path(), {table("Tanks", {}), table("Mixes", {"MIX"}), table("Comps", {"MIX", "COMP"}),
                                    table("Fits", {"FIT"})});
        // Both records get the same rows apart from ID, so a statement of the undo that forgot to
        // filter on ID would also hit record 2 and show up against opened2.
        for (int id : {1, 2}) {
            const QString k = QString::number(id);
            db->execute(QStringLiteral("INSERT INTO Tanks (ID, NAME) VALUES (%1, 't')").arg(k));
            // QTY is left out for tanks, mixes and fits, so it is null there and prints as nothing
            // after the last colon, as in "M:1:a:". The comps below get QTY 1.
            db->execute(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (%1, 1, 'a'), (%1, 2, 'b'), (%1, 3, 'c')").arg(k));
            // The mixes hold one, two and three comps. With different counts and names, a comp
            // that ends up under the wrong mix changes the expected text.
            db->execute(QStringLiteral("INSERT INTO Comps (ID, MIX, COMP, NAME, QTY) VALUES (%1, 1, 1, 'a1', 1), "
                                       "(%1, 2, 1, 'b1', 1), (%1, 2, 2, 'b2', 1), (%1, 3, 1, 'c1', 1), (%1, 3, 2, 'c2', 1), "
                                       "(%1, 3, 3, 'c3', 1)")
                            .arg(k));
            db->execute(QStringLiteral("INSERT INTO Fits (ID, FIT, NAME) VALUES (%1, 1, 'f1'), (%1, 2, 'f2'), (%1, 3, 'f3')").arg(k));
        }
        // Has to run before the journal is made, or its inserts would count as writes of this
        // connection and be undone.
        if (prepare)
            prepare(*db);
        using N = db::RowJournal::NumberedTable;
        // The journal covers the record with ID 1 in all four tables. Mixes and Comps form one
        // set, where the third name, MIX, ties a comp to its mix; Fits is a set of its own, so one
        // of the two can be put back while the other is not. Tanks is in no numbered set.
        journal = std::make_unique<db::RowJournal>(
            *db, QStringList{QStringLiteral("Tanks"), QStringLiteral("Mixes"), QStringLiteral("Comps"), QStringLiteral("Fits")},
            QStringLiteral("ID"), qlonglong(1),
            std::vector<db::RowJournal::NumberedSet>{
                {N{QStringLiteral("Mixes"), QStringLiteral("MIX"), {}}, N{QStringLiteral("Comps"), QStringLiteral("COMP"), QStringLiteral("MIX")}},
                {N{QStringLiteral("Fits"), QStringLiteral("FIT"), {}}}});
        // The table order must be the one stored() uses, since the lists are compared whole. The
        // rows are read after prepare, so they show the state the undo should lead back to.
        for (const char *t : {"Tanks", "Mixes", "Comps", "Fits"}) {
            opened1 << oxtest::storedRows(path(), QString::fromLatin1(t), QStringLiteral("WHERE ID = ?"), 1);
            opened2 << oxtest::storedRows(path(), QString::fromLatin1(t), QStringLiteral("WHERE ID = ?"), 2);
        }
    }

    // A new file for the next case.
    void fresh(const std::function<void(db::Database &)> &prepare = {})
    {
        // The journal was built on *db, so it goes before the engine closes the databases.
        journal.reset();
        // The file must be closed before it is removed: some platforms refuse to delete an open
        // file, and build() creates the next one at the same path.
        engine.closeAll();
        QFile::remove(path());
        // build() appends to these lists, so rows of the case before would otherwise stay in them
        // and spoil the comparison.
        opened1.clear();
        opened2.clear();
        build(prepare);
    }
    // The extension is .mdb, but the content is an SQLite database: the trigger case opens this
    // same path with sqlite3_open_v2.
    QString path() const { return dir.filePath(QStringLiteral("client1.mdb")); }
    // Uses an engine of its own for each statement, so the write reaches the file without passing
    // through db. SQLite lets one connection write at a time, which is why the cases commit their
    // own transaction before they call it.
    void elsewhere(const QString &sql)
    {
        db::Engine otherProgram;
        otherProgram.open(path())->execute(sql);
    }
    // Reads through the path, in the table order of build(), so the result can be compared
    // directly with opened1 or opened2. Those comparisons are stricter than rows(), which selects
    // only numbers, NAME and QTY.
    QStringList stored(int id)
    {
        QStringList out;
        for (const char *t : {"Tanks", "Mixes", "Comps", "Fits"})
            out << oxtest::storedRows(path(), QString::fromLatin1(t), QStringLiteral("WHERE ID = ?"), id);
        return out;
    }
    // Record 1's set rows in number order.
    QStringList rows()
    {
        QStringList out;
        // Turns each row into the letter of its table and its selected columns joined by colons:
        // comp 1 of mix 2 becomes "C:2:1:b1:1". The column order in the SELECT is thus the format
        // that kOpened and the cases are written in.
        const auto add = [&](const char *t, const char *sql) {
            auto rs = db->openDynaset(QString::fromLatin1(sql));
            for (; !rs->eof(); rs->moveNext()) {
                QStringList cells{QString::fromLatin1(t)};
                for (int i = 0; i < rs->fieldCount(); ++i)
                    cells << rs->value(i).toString();
                out << cells.join(QLatin1Char(':'));
            }
        };
        add("T", "SELECT NAME, QTY FROM Tanks WHERE ID = 1");
        // NAME as the last sort key fixes the order even if two rows ended up with the same
        // number, so such a result fails with a readable text that does not vary.
        add("M", "SELECT MIX, NAME, QTY FROM Mixes WHERE ID = 1 ORDER BY MIX, NAME");
        add("C", "SELECT MIX, COMP, NAME, QTY FROM Comps WHERE ID = 1 ORDER BY MIX, COMP, NAME");
        add("F", "SELECT FIT, NAME, QTY FROM Fits WHERE ID = 1 ORDER BY FIT, NAME");
        return out;
    }

    QTemporaryDir dir;
    // Members are destroyed in reverse order: the journal before the engine it works on, and the
    // engine before the directory that holds its file.
    db::Engine engine;
    db::Database *db = nullptr;
    std::unique_ptr<db::RowJournal> journal;
    QStringList opened1, opened2;

    // Each case on a fresh file: this connection's writes and the other program's, then the
    // undo; every row of record 1 read afterwards, record 2 as it was.
    void run(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            // fresh() sets db and journal anew, so both are read only after it. A case without
            // prepare passes an empty function, which build() checks for before calling.
            fresh(c.prepare);
            c.write(*db, [this](const QString &sql) { elsewhere(sql); });
            const auto undone = journal->undo();
            // A failure here leaves run(), so the remaining cases are not tried; the results below
            // are read through undone and need it to be set.
            ASSERT_TRUE(undone);
            // One text with a row per line lets GoogleTest print a line by line difference, which
            // is easier to read than two whole lists.
            const auto text = [](const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); };
            EXPECT_EQ(text(rows()), text(c.rows));
            // The parent is filled for comps and empty for the other tables, so a mix prints as
            // "c" and a comp as "c1 of c". The mix name is needed because comps of different mixes
            // can have the same name.
            const auto named = [](const db::RowJournal::Row &r) {
                QString out = r.values.value("NAME").toString();
                if (!r.parent.isEmpty())
                    out += QStringLiteral(" of ") + r.parent.value("NAME").toString();
                return out;
            };
            QStringList notPutBack, left;
            // r.what is used as the index, so the order of these words has to follow the values of
            // that enum.
            const char *what[] = {"Deleted", "Added", "Changed"};
            for (const auto &r : undone->notPutBack)
                notPutBack << r.table + QLatin1Char(' ') + QLatin1String(what[r.what]) + QLatin1Char(' ') + named(r);
            for (const auto &r : undone->gone)
                notPutBack << r.table + QStringLiteral(" Gone ") + named(r);
            for (const auto &r : undone->left)
                left << r.table + QLatin1Char(' ') + named(r);
            EXPECT_EQ(text(notPutBack), text(c.notPutBack));
            EXPECT_EQ(text(left), text(c.left));
            // The whole stored rows of record 2 are compared, so a change to it that rows() does
            // not select would be noticed too.
            EXPECT_EQ(stored(2), opened2);
            // The undo must have closed each transaction it opened, also where it gave up a set.
            EXPECT_EQ(engine.transactionDepth(), 0);
        }
    }
};

// The cases cut this list by position: 0 is the tank, 1 to 3 the mixes, 4 to 9 the comps, 10 to 12
// the fits. So mid(0, 4) is the tank and mixes, mid(4) the comps and fits, mid(0, 10) everything
// but the fits. A row added to build() shifts these positions, and the cuts have to move with it.
const QStringList kOpened{"T:t:", "M:1:a:", "M:2:b:", "M:3:c:", "C:1:1:a1:1", "C:2:1:b1:1", "C:2:2:b2:1",
                          "C:3:1:c1:1", "C:3:2:c2:1", "C:3:3:c3:1", "F:1:f1:", "F:2:f2:", "F:3:f3:"};

} // namespace

// Where another program changed a set, the rows this connection deleted go back to their numbers,
// its own renumbering is taken back, and every row of the other program keeps its values and its
// own mix, numbered on the numbers left; only where no such numbering exists is the set left, and
// the rows this connection deleted named.
TEST_F(RowJournalSetsTest, ASetAnotherProgramChangedIsPutBackWholeWhereANumberingExists)
{
    const QStringList fits{"F:1:f1:", "F:2:f2:", "F:3:f3:"};
    run({
        {"mix 2 deleted here, the mix renumbered into its place renamed elsewhere: it moves on to 3",
         [](db::Database &here, const auto &other) {
             // After the delete, c stands at 2, so the other program's MIX = 2 renames c. The undo
             // needs 2 for b and must move c back to 3 without losing the new name.
             deleteMix2(here);
             other(QStringLiteral("UPDATE Mixes SET NAME = 'c renamed' WHERE ID = 1 AND MIX = 2"));
         },
         kOpened.mid(0, 3) + QStringList{"M:3:c renamed:"} + kOpened.mid(4),
         {},
         {}},
        {"mix 2 deleted here, a mix added elsewhere as number 3: it moves on to 4",
         [](db::Database &here, const auto &other) {
             // Number 3 is free for the other program only because c moved down to 2. With b back
             // at 2 and c at 3, their mix has to give way to 4.
             deleteMix2(here);
             other(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 3, 'theirs')"));
         },
         kOpened.mid(0, 4) + QStringList{"M:4:theirs:"} + kOpened.mid(4),
         {},
         {}},
        {"mix 2 deleted here, a comp of the renumbered mix changed elsewhere: it stays under its own mix",
         [](db::Database &here, const auto &other) {
             deleteMix2(here);
             // Comp 2/3 is c3, opened as 3/3. Its number goes back to 3/3 while QTY stays 5, so
             // the undo must treat number and values of a row separately.
             other(QStringLiteral("UPDATE Comps SET QTY = 5 WHERE ID = 1 AND MIX = 2 AND COMP = 3"));
         },
         kOpened.mid(0, 9) + QStringList{"C:3:3:c3:5"} + fits,
         {},
         {}},
        {"a comp of mix 3 changed elsewhere, then mix 2 deleted here: mix 2 comes back, the comp stays under mix 3",
         [](db::Database &here, const auto &other) {
             // The other way round from the case before: the row already holds the other program's
             // QTY when this connection renumbers it. Writing back the whole opened row would turn
             // 5 into 1 again.
             other(QStringLiteral("UPDATE Comps SET QTY = 5 WHERE ID = 1 AND MIX = 3 AND COMP = 3"));
             deleteMix2(here);
         },
         kOpened.mid(0, 9) + QStringList{"C:3:3:c3:5"} + fits,
         {},
         {}},
        {"a mix renamed here, a mix added elsewhere: the rename is put back",
         [](db::Database &here, const auto &other) {
             here.execute(QStringLiteral("UPDATE Mixes SET NAME = 'A' WHERE ID = 1 AND MIX = 1"));
             // Number 4 collides with nothing, so their mix keeps it. The case shows that a
             // changed set does not stop a plain rename in it from being put back.
             other(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 4, 'theirs')"));
         },
         kOpened.mid(0, 4) + QStringList{"M:4:theirs:"} + kOpened.mid(4),
         {},
         {}},
        {"fit 1 deleted here and a mix renamed here, the fit renumbered into its place renamed elsewhere",
         [](db::Database &here, const auto &other) {
             here.execute(QStringLiteral("UPDATE Mixes SET NAME = 'A' WHERE ID = 1 AND MIX = 1"));
             here.execute(QStringLiteral("DELETE FROM Fits WHERE ID = 1 AND FIT = 1"));
             // No lower bound is needed, as fit 1 has just gone: f2 becomes 1 and f3 becomes 2.
             // The other program's FIT = 2 below is therefore f3.
             here.execute(QStringLiteral("UPDATE Fits SET FIT = FIT - 1 WHERE ID = 1"));
             other(QStringLiteral("UPDATE Fits SET NAME = 'f3 renamed' WHERE ID = 1 AND FIT = 2"));
         },
         kOpened.mid(0, 12) + QStringList{"F:3:f3 renamed:"},
         {},
         {}},
        {"mix 3 deleted here, mix 1 deleted elsewhere and the rest renumbered: mix 3 of 2 cannot be",
         [](db::Database &here, const auto &other) {
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 3"));
             here.execute(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 3"));
             tx.commit();
             // Only b is left afterwards, moved from 2 to 1. With c back at its number 3 the mixes
             // would be 1 and 3, a gap, so c and its three comps stay deleted and are named.
             other(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 1"));
             other(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 1"));
             other(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1"));
             other(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1"));
         },
         QStringList{"T:t:", "M:1:b:", "C:1:1:b1:1", "C:1:2:b2:1"} + fits,
         {"Mixes Deleted c", "Comps Deleted c1 of c", "Comps Deleted c2 of c", "Comps Deleted c3 of c"},
         {}},
        {"a comp deleted here, a mix before its own deleted elsewhere: the comp comes back under its own mix, "
         "though the mix now numbered as its own was holds a comp equal to it",
         [](db::Database &here, const auto &other) {
             here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 3 AND COMP = 3"));
             // With mix 2 gone, c moves from 3 to 2 and d from 4 to 3. The deleted comp was 3/3,
             // but mix 3 is now d, which has its own c3 with the same values. The undo has to
             // follow the mix itself and give 2/3, neither adding a row to d nor taking d's c3 for
             // the missing one.
             other(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 2"));
             other(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 2"));
             other(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1 AND MIX > 2"));
             other(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1 AND MIX > 2"));
         },
         QStringList{"T:t:", "M:1:a:", "M:2:c:", "M:3:d:", "C:1:1:a1:1", "C:2:1:c1:1", "C:2:2:c2:1", "C:2:3:c3:1",
                     "C:3:1:c1:1", "C:3:2:c2:1", "C:3:3:c3:1"}
             + fits,
         {},
         {},
         [](db::Database &d) { // mix 4 holds what mix 3 holds
             d.execute(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 4, 'd')"));
             d.execute(QStringLiteral("INSERT INTO Comps (ID, MIX, COMP, NAME, QTY) VALUES (1, 4, 1, 'c1', 1), "
                                      "(1, 4, 2, 'c2', 1), (1, 4, 3, 'c3', 1)"));
         }},
        {"mix 2 deleted here, mix 1 only renamed elsewhere: mix 2 comes back with its comps under it",
         [](db::Database &here, const auto &other) {
             // The delete leaves mix 1 alone, so the rename hits a. Mix a is still the same mix
             // despite its new name, and b can return right after it at 2.
             deleteMix2(here);
             other(QStringLiteral("UPDATE Mixes SET NAME = 'a renamed' WHERE ID = 1 AND MIX = 1"));
         },
         QStringList{"T:t:", "M:1:a renamed:"} + kOpened.mid(2),
         {},
         {}},
        {"mix 1 deleted here, the mix renumbered into its place deleted elsewhere: mix 1 comes back, the last "
         "moves on to 2",
         [](db::Database &here, const auto &other) {
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 1"));
             here.execute(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 1"));
             here.execute(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1"));
             here.execute(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1"));
             tx.commit();
             // Number 1 is b by now, moved there by this connection, so the other program deletes
             // b and c ends at 1. The undo returns a to 1 and c to 2; b stays deleted, since that
             // was the other program's doing.
             other(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 1"));
             other(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 1"));
             other(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1"));
             other(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1"));
         },
         QStringList{"T:t:", "M:1:a:", "M:2:c:", "C:1:1:a1:1", "C:2:1:c1:1", "C:2:2:c2:1", "C:2:3:c3:1"} + fits,
         {},
         {}},
        {"fits 1 and then 3 deleted here, both renumbered by either side between: both come back in order",
         [](db::Database &here, const auto &other) {
             // Starts with four fits. Deleting f1 leaves f2, f3, f4 as 1, 2, 3; the other program
             // then deletes f2, leaving f3, f4 as 1, 2.
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Fits WHERE ID = 1 AND FIT = 1"));
             here.execute(QStringLiteral("UPDATE Fits SET FIT = FIT - 1 WHERE ID = 1"));
             tx.commit();
             other(QStringLiteral("DELETE FROM Fits WHERE ID = 1 AND FIT = 1"));
             other(QStringLiteral("UPDATE Fits SET FIT = FIT - 1 WHERE ID = 1"));
             // FIT = 1 now means f3, opened as number 3. With f2 gone for good it cannot simply
             // return to 3 next to f1 and f4: the whole set is 1 to 3, so f3 takes 2, between f1
             // at 1 and f4 at 3.
             db::Transaction tx2(here.engine());
             here.execute(QStringLiteral("DELETE FROM Fits WHERE ID = 1 AND FIT = 1"));
             here.execute(QStringLiteral("UPDATE Fits SET FIT = FIT - 1 WHERE ID = 1"));
             tx2.commit();
         },
         kOpened.mid(0, 10) + QStringList{"F:1:f1:", "F:2:f3:", "F:3:f4:"},
         {},
         {},
         [](db::Database &d) { d.execute(QStringLiteral("INSERT INTO Fits (ID, FIT, NAME) VALUES (1, 4, 'f4')")); }},
    });
}

// Another program added a row to a set, and this connection then renumbered it (its own row's
// delete closed the gap): that renumbering is this connection's write, taken back with the rest,
// where the set stays numbered whole; otherwise the row takes the number left. The tank row and
// the other set are put back, and nothing is named.
TEST_F(RowJournalSetsTest, ThisConnectionsRenumberingOfAnotherProgramsRowIsTakenBackWithTheRest)
{
    // Changes outside the fits that the expected rows show put back, with 't' and 'a' again, so a
    // case also proves that trouble in one set does not hold up the tank row or the mixes.
    const auto renamed = [](db::Database &here) {
        here.execute(QStringLiteral("UPDATE Tanks SET NAME = 'T' WHERE ID = 1"));
        here.execute(QStringLiteral("UPDATE Mixes SET NAME = 'A' WHERE ID = 1 AND MIX = 1"));
    };
    run({
        {"a fit added here, one added elsewhere after it, this one deleted here",
         [&](db::Database &here, const auto &other) {
             renamed(here);
             here.execute(QStringLiteral("INSERT INTO Fits (ID, FIT, NAME) VALUES (1, 4, 'mine')"));
             other(QStringLiteral("INSERT INTO Fits (ID, FIT, NAME) VALUES (1, 5, 'theirs')"));
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Fits WHERE ID = 1 AND FIT = 4"));
             // Moves the other program's fit from 5 to 4. Taking that back to the letter would
             // leave 1, 2, 3, 5, as the fit that was 4 is no longer there, so theirs stays at 4.
             here.execute(QStringLiteral("UPDATE Fits SET FIT = FIT - 1 WHERE ID = 1 AND FIT > 4"));
             tx.commit();
         },
         kOpened + QStringList{"F:4:theirs:"},
         {},
         {}},
        {"a mix added here, one with a comp added elsewhere after it, this one deleted here",
         [&](db::Database &here, const auto &other) {
             here.execute(QStringLiteral("UPDATE Fits SET NAME = 'F' WHERE ID = 1 AND FIT = 1"));
             here.execute(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 4, 'mine')"));
             here.execute(QStringLiteral("INSERT INTO Comps (ID, MIX, COMP, NAME) VALUES (1, 4, 1, 'm1')"));
             other(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 5, 'theirs')"));
             other(QStringLiteral("INSERT INTO Comps (ID, MIX, COMP, NAME, QTY) VALUES (1, 5, 1, 't1', 1)"));
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 4"));
             here.execute(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 4"));
             // The same gap one level up: their mix goes from 5 to 4 and its comp t1 with it. Both
             // have to stay at 4, or t1 would be under a mix number that does not exist.
             here.execute(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1 AND MIX > 4"));
             here.execute(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1 AND MIX > 4"));
             tx.commit();
         },
         kOpened.mid(0, 4) + QStringList{"M:4:theirs:"} + kOpened.mid(4, 6) + QStringList{"C:4:1:t1:1"} + kOpened.mid(10),
         {},
         {}},
        {"a fit added elsewhere as 4, fit 2 deleted here (theirs renumbered here to 3): fit 2 back, theirs 4",
         [&](db::Database &here, const auto &other) {
             other(QStringLiteral("INSERT INTO Fits (ID, FIT, NAME) VALUES (1, 4, 'theirs')"));
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Fits WHERE ID = 1 AND FIT = 2"));
             // f3 moves from 3 to 2 and theirs from 4 to 3. Here the renumbering can be undone
             // fully: f2 back at 2, f3 at 3, theirs at 4 as its own program wrote it.
             here.execute(QStringLiteral("UPDATE Fits SET FIT = FIT - 1 WHERE ID = 1 AND FIT > 2"));
             tx.commit();
             renamed(here);
         },
         kOpened + QStringList{"F:4:theirs:"},
         {},
         {}},
        {"a comp added elsewhere to mix 2, comp 1 of mix 2 deleted here (theirs renumbered here)",
         [&](db::Database &here, const auto &other) {
             other(QStringLiteral("INSERT INTO Comps (ID, MIX, COMP, NAME, QTY) VALUES (1, 2, 3, 'theirs', 1)"));
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 2 AND COMP = 1"));
             // Within mix 2, b2 becomes 1 and theirs becomes 2. The undo brings b1 back as 1, so
             // b2 returns to 2 and theirs to 3. The comps of the other mixes keep their numbers.
             here.execute(QStringLiteral("UPDATE Comps SET COMP = COMP - 1 WHERE ID = 1 AND MIX = 2"));
             tx.commit();
             here.execute(QStringLiteral("UPDATE Mixes SET NAME = 'C' WHERE ID = 1 AND MIX = 3"));
         },
         kOpened.mid(0, 7) + QStringList{"C:2:3:theirs:1"} + kOpened.mid(7),
         {},
         {}},
        {"mix 1 deleted here (mix 2 renumbered to 1), a comp added elsewhere to it, then its comp 1 deleted here",
         [&](db::Database &here, const auto &other) {
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 1"));
             here.execute(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 1"));
             here.execute(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1"));
             here.execute(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1"));
             tx.commit();
             // Mix 1 is b at this point, so their comp belongs to b as number 3, after b1 and b2.
             other(QStringLiteral("INSERT INTO Comps (ID, MIX, COMP, NAME, QTY) VALUES (1, 1, 3, 'theirs', 1)"));
             db::Transaction tx2(here.engine());
             // Removes b1; b2 and theirs then move to 1 and 2. The undo has to reverse both
             // levels: a returns as mix 1, b goes back to 2, and under b stand b1, b2 and theirs
             // as 1, 2, 3.
             here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 1 AND COMP = 1"));
             here.execute(QStringLiteral("UPDATE Comps SET COMP = COMP - 1 WHERE ID = 1 AND MIX = 1"));
             tx2.commit();
             here.execute(QStringLiteral("UPDATE Fits SET NAME = 'F' WHERE ID = 1 AND FIT = 1"));
         },
         kOpened.mid(0, 7) + QStringList{"C:2:3:theirs:1"} + kOpened.mid(7),
         {},
         {}},
    });
}

// The rows named are those this connection changed, each by what it wrote there: a write of the
// values a row held is no change, a row only renumbered here is not named, a comp is named with
// its mix, and a row added here is named gone where another program deleted it, left where it
// changed it.
TEST_F(RowJournalSetsTest, TheRowsNamedAreThoseThisConnectionChangedByWhatItWrote)
{
    run({
        {"rows written here with the values they held, changed elsewhere after",
         [](db::Database &here, const auto &other) {
             // An UPDATE that leaves the value as it was. If the journal counted it as a change,
             // the rows would be named in left once the other program had written to them.
             here.execute(QStringLiteral("UPDATE Tanks SET NAME = NAME WHERE ID = 1"));
             here.execute(QStringLiteral("UPDATE Mixes SET NAME = NAME WHERE ID = 1 AND MIX = 1"));
             other(QStringLiteral("UPDATE Tanks SET NAME = 'theirs' WHERE ID = 1"));
             other(QStringLiteral("UPDATE Mixes SET NAME = 'a theirs' WHERE ID = 1 AND MIX = 1"));
         },
         QStringList{"T:theirs:", "M:1:a theirs:"} + kOpened.mid(2),
         {},
         {}},
        {"a mix added here, deleted elsewhere, and another added there",
         [](db::Database &here, const auto &other) {
             here.execute(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 4, 'new')"));
             other(QStringLiteral("DELETE FROM Mixes WHERE NAME = 'new'"));
             // Their mix takes the very number the deleted one had. An undo that removed its own
             // added row by number would delete b-own, so the row must be recognised by more than
             // MIX.
             other(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 4, 'b-own')"));
         },
         kOpened.mid(0, 4) + QStringList{"M:4:b-own:"} + kOpened.mid(4),
         {"Mixes Gone new"},
         {}},
        {"a mix added here, renamed elsewhere: it stands as renamed",
         [](db::Database &here, const auto &other) {
             here.execute(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 4, 'new')"));
             // Removing the mix would lose the other program's name, so the row stays at 4. It is
             // named "new", the name written here, although the table now says "theirs".
             other(QStringLiteral("UPDATE Mixes SET NAME = 'theirs' WHERE NAME = 'new'"));
         },
         kOpened.mid(0, 4) + QStringList{"M:4:theirs:"} + kOpened.mid(4),
         {},
         {"Mixes new"}},
        {"mix 1 deleted here, the mix renumbered into its place deleted elsewhere",
         [](db::Database &here, const auto &other) {
             // The writes match an earlier case; what counts here is the empty lists. This
             // connection only renumbered b before the other program deleted it, so b must not be
             // reported as gone.
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 1"));
             here.execute(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 1"));
             here.execute(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1"));
             here.execute(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1"));
             tx.commit();
             other(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 1"));
             other(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 1"));
             other(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1"));
             other(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1"));
         },
         QStringList{"T:t:", "M:1:a:", "M:2:c:", "C:1:1:a1:1", "C:2:1:c1:1", "C:2:2:c2:1", "C:2:3:c3:1", "F:1:f1:",
                     "F:2:f2:", "F:3:f3:"},
         {},
         {}},
        {"a mix changed here, deleted elsewhere, and one added here after",
         [](db::Database &here, const auto &other) {
             here.execute(QStringLiteral("UPDATE Mixes SET NAME = 'd here' WHERE ID = 1 AND MIX = 4"));
             other(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 4"));
             // Takes number 4 again after d was deleted elsewhere. The undo removes "again" but
             // does not bring d back. As d was changed here rather than added, it is reported in
             // left and not in gone.
             here.execute(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 4, 'again')"));
         },
         kOpened,
         {},
         {"Mixes d here"},
         [](db::Database &d) { d.execute(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 4, 'd')")); }},
        {"rows changed here and changed again elsewhere, comps of two mixes among them",
         [](db::Database &here, const auto &other) {
             // NAME and QTY are both written here, but the other program changes only QTY. The row
             // is left as a whole: it ends as "a here" with 2, so NAME is not put back on its own.
             here.execute(QStringLiteral("UPDATE Mixes SET NAME = 'a here', QTY = 1 WHERE ID = 1 AND MIX = 1"));
             // Hits comp 1 of mix 2 and of mix 3, giving two rows both called x. Only "of b" and
             // "of c" tell them apart in the list.
             here.execute(QStringLiteral("UPDATE Comps SET NAME = 'x', QTY = 3 WHERE ID = 1 AND MIX > 1 AND COMP = 1"));
             other(QStringLiteral("UPDATE Mixes SET QTY = 2 WHERE ID = 1 AND MIX = 1"));
             other(QStringLiteral("UPDATE Comps SET QTY = 4 WHERE ID = 1 AND MIX > 1 AND COMP = 1"));
         },
         QStringList{"T:t:", "M:1:a here:2", "M:2:b:", "M:3:c:", "C:1:1:a1:1", "C:2:1:x:4", "C:2:2:b2:1", "C:3:1:x:4",
                     "C:3:2:c2:1", "C:3:3:c3:1"}
             + kOpened.mid(10),
         {},
         {"Mixes a here", "Comps x of b", "Comps x of c"}},
        {"a comp written here with the values it held, renamed elsewhere, then its mix renumbered here",
         [](db::Database &here, const auto &other) {
             // Sets nothing new, so the rename that follows is the only real change of a value.
             // The later renumbering does write to the comp here, from 2/1 to 1/1, yet it must be
             // neither named nor renamed back; it only returns to 2/1.
             here.execute(QStringLiteral("UPDATE Comps SET NAME = NAME WHERE ID = 1 AND MIX = 2 AND COMP = 1"));
             other(QStringLiteral("UPDATE Comps SET NAME = 'theirs' WHERE ID = 1 AND MIX = 2 AND COMP = 1"));
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 1"));
             here.execute(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 1"));
             here.execute(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1"));
             here.execute(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1"));
             tx.commit();
         },
         kOpened.mid(0, 5) + QStringList{"C:2:1:theirs:1"} + kOpened.mid(6),
         {},
         {}},
        {"a fit renamed here, renamed again elsewhere, then renumbered here: named by what was written here",
         [](db::Database &here, const auto &other) {
             // f2 is written here twice, first its name and later its number, with the other
             // program's rename between. The renumbering finds "there" in the row, yet the report
             // must still say "here", so the journal has to keep what this connection wrote.
             here.execute(QStringLiteral("UPDATE Fits SET NAME = 'here' WHERE ID = 1 AND FIT = 2"));
             other(QStringLiteral("UPDATE Fits SET NAME = 'there' WHERE ID = 1 AND FIT = 2"));
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Fits WHERE ID = 1 AND FIT = 1"));
             here.execute(QStringLiteral("UPDATE Fits SET FIT = FIT - 1 WHERE ID = 1"));
             tx.commit();
         },
         kOpened.mid(0, 11) + QStringList{"F:2:there:", "F:3:f3:"},
         {},
         {"Fits here"}},
        {"a comp changed here; elsewhere, a mix before its own deleted and the comp written back as it was",
         [](db::Database &here, const auto &other) {
             here.execute(QStringLiteral("UPDATE Comps SET QTY = 9 WHERE ID = 1 AND MIX = 3 AND COMP = 1"));
             other(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 2"));
             other(QStringLiteral("DELETE FROM Mixes WHERE ID = 1 AND MIX = 2"));
             other(QStringLiteral("UPDATE Mixes SET MIX = MIX - 1 WHERE ID = 1 AND MIX > 2"));
             other(QStringLiteral("UPDATE Comps SET MIX = MIX - 1 WHERE ID = 1 AND MIX > 2"));
             // Found by name because the comp is no longer 3/1 but 2/1. Its values are again the
             // opened ones, and only its mix number differs, through the other program, so there
             // is nothing to undo or to name.
             other(QStringLiteral("UPDATE Comps SET QTY = 1 WHERE ID = 1 AND NAME = 'c1'"));
         },
         QStringList{"T:t:", "M:1:a:", "M:2:c:", "C:1:1:a1:1", "C:2:1:c1:1", "C:2:2:c2:1", "C:2:3:c3:1"} + kOpened.mid(10),
         {},
         {}},
    });
}

// The check after the writes: a file from another tool may hold a trigger the plan cannot foresee,
// which leaves the set put back out of its numbers. That set's writes alone are taken back and its
// rows named; the tank row and the other set are put back all the same.
TEST_F(RowJournalSetsTest, ASetTheCheckAfterWritingRefusesIsTakenBackAloneTheRestIsPutBack)
{
    run({
        {"fit 1 deleted here; a trigger moves a fit added back to number 7",
         [this](db::Database &here, const auto &) {
             // The tank and the mix are changed as well, to show that they come back to 't' and
             // 'a' although the fits are given up.
             here.execute(QStringLiteral("UPDATE Tanks SET NAME = 'T' WHERE ID = 1"));
             here.execute(QStringLiteral("UPDATE Mixes SET NAME = 'A' WHERE ID = 1 AND MIX = 1"));
             db::Transaction tx(here.engine());
             here.execute(QStringLiteral("DELETE FROM Fits WHERE ID = 1 AND FIT = 1"));
             here.execute(QStringLiteral("UPDATE Fits SET FIT = FIT - 1 WHERE ID = 1"));
             tx.commit();
             sqlite3 *h = nullptr;
             ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path()).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
             // Fires on inserts only, so it does nothing until the undo adds f1 again. f1 then
             // jumps to 7 while f2 and f3 stand at 2 and 3, which is not a whole numbering. With
             // the fits' writes taken back, f2 and f3 are at 1 and 2 as before the undo.
             EXPECT_EQ(sqlite3_exec(h, "CREATE TRIGGER renumber AFTER INSERT ON Fits BEGIN "
                                       "UPDATE Fits SET FIT = 7 WHERE _rowkey = NEW._rowkey; END",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             // The second handle is closed before the undo starts, so it cannot hold a lock the
             // undo would run into.
             sqlite3_close(h);
         },
         kOpened.mid(0, 10) + QStringList{"F:1:f2:", "F:2:f3:"},
         {"Fits Deleted f1"},
         {}},
    });
}

// A row added here that the other program deleted is gone, and named so; the row added here
// later takes a key of its own: the undo takes it back and names nothing else.
TEST_F(RowJournalSetsTest, ARowAddedHereAfterAnotherProgramDeletedTheFirstIsTakenBack)
{
    for (const char *t : {"Mixes", "Fits", "Comps"}) {
        SCOPED_TRACE(t);
        fresh();
        // The number is the next free one in each table: mix 4, fit 4, and comp 4 of mix 3. The %1
        // is left open, so the same number can be used for both rows under different names.
        const QString insert = QLatin1String(t) == QLatin1String("Comps")
                                   ? QStringLiteral("INSERT INTO Comps (ID, MIX, COMP, NAME) VALUES (1, 3, 4, '%1')")
                               : QLatin1String(t) == QLatin1String("Mixes")
                                   ? QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 4, '%1')")
                                   : QStringLiteral("INSERT INTO Fits (ID, FIT, NAME) VALUES (1, 4, '%1')");
        db->execute(insert.arg(QStringLiteral("NEW-HERE")));
        elsewhere(QStringLiteral("DELETE FROM %1 WHERE NAME = 'NEW-HERE'").arg(QLatin1String(t)));
        // Works with the same number only because the other program has removed the first row.
        // Both added rows had the same numbers, so the undo can tell them apart only by their keys
        // or values.
        db->execute(insert.arg(QStringLiteral("NEW-HERE-2")));
        const auto undone = journal->undo();
        ASSERT_TRUE(undone);
        EXPECT_TRUE(undone->left.empty());
        EXPECT_TRUE(undone->notPutBack.empty());
        // ASSERT is needed here because front() on an empty list is undefined.
        ASSERT_EQ(undone->gone.size(), 1u);
        EXPECT_EQ(undone->gone.front().values.value("NAME").toString(), QStringLiteral("NEW-HERE"));
        // The stored rows are compared, not just the printed ones, so NEW-HERE-2 has to be gone
        // and every opened row unchanged.
        EXPECT_EQ(stored(1), opened1);
        EXPECT_EQ(stored(2), opened2);
    }
}

// With no other program, every set comes back exactly as it was, row keys included, whatever
// this connection deleted, renumbered and added.
TEST_F(RowJournalSetsTest, WithNoOtherProgramTheRecordComesBackExactly)
{
    deleteMix2(*db);
    // After deleteMix2, mix 2 is c, so this removes c1, and the next statement moves c2 and c3 to
    // 1 and 2. Those two comps have then been renumbered on both levels, from 3/2 and 3/3 to 2/1
    // and 2/2.
    db->execute(QStringLiteral("DELETE FROM Comps WHERE ID = 1 AND MIX = 2 AND COMP = 1"));
    db->execute(QStringLiteral("UPDATE Comps SET COMP = COMP - 1 WHERE ID = 1 AND MIX = 2"));
    db->execute(QStringLiteral("DELETE FROM Fits WHERE ID = 1 AND FIT = 2"));
    db->execute(QStringLiteral("UPDATE Fits SET FIT = 2 WHERE ID = 1 AND FIT = 3"));
    // Number 3 is free since c moved to 2. The undo needs it for c again, so the added mix has to
    // be gone by the time c is back in its place.
    db->execute(QStringLiteral("INSERT INTO Mixes (ID, MIX, NAME) VALUES (1, 3, 'added')"));
    const auto undone = journal->undo();
    ASSERT_TRUE(undone);
    EXPECT_TRUE(undone->left.empty());
    EXPECT_TRUE(undone->notPutBack.empty());
    EXPECT_EQ(stored(1), opened1);
    EXPECT_EQ(stored(2), opened2);
}
