// The Jet forms the program's SQL texts use, run against a real file, and the value helpers.
#include "DbFixture.h"

#include "platform/db/JetSql.h"

using namespace dbtest;

namespace {

// One database serves the whole test, so order matters: the select cases expect Orders to be empty
// and ACTIVE to be False for ID 2, and the statements that write come after them, each count
// building on the one before.
TEST(DbJetSql, ProgramFormsRun)
{
    // Declared before the engine and so destroyed after it: the folder goes only once the engine
    // is gone.
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *db = engine.create(dir.filePath(QStringLiteral("client1.mdb")), {peopleTable(), ordersTable()});
    {
        auto rs = db->openTable(QStringLiteral("People"));
        // The three rows differ on purpose in letter case (Boston, boston, baker) and in a Null
        // CITY, so that comparison, sorting and Null handling each show in the results.
        addPerson(*rs, {1, QStringLiteral("Able"), QStringLiteral("Boston")});
        addPerson(*rs, {2, QStringLiteral("baker"), QVariant()});
        addPerson(*rs, {3, QStringLiteral("Carter"), QStringLiteral("boston")});
    }
    struct Case {
        QString sql;
        QVariantList params;
        QStringList firstColumn;
    };
    // Text compares without regard to case: DISTINCT folds Boston and boston into one row, and the
    // parameter CARTER finds Carter, whose first column is ID 3. The & operator takes Null as
    // empty text, so ID 2 gives "baker, " instead of Null.
    const Case cases[] = {
        {QStringLiteral("SELECT DISTINCTROW NAME FROM [People] ORDER BY NAME"), {}, {"Able", "baker", "Carter"}},
        {QStringLiteral("SELECT DISTINCT CITY FROM People WHERE CITY Is Not Null"), {}, {"Boston"}},
        {QStringLiteral("SELECT NAME & ', ' & CITY AS L FROM People WHERE ID = 2"), {}, {"baker, "}},
        {QStringLiteral("SELECT [people_ALIAS].[NAME] FROM People_alias WHERE ACTIVE = False AND NAME Like 'b*'"), {}, {"baker"}},
        {QStringLiteral("SELECT NAME FROM people WHERE NAME Like \"?ble\""), {}, {"Able"}},
        {QStringLiteral("SELECT p.NAME FROM People AS p INNER JOIN Orders ON p.ID = Orders.ID"), {}, {}},
        {QStringLiteral("SELECT * FROM People WHERE NAME = ?"), {QStringLiteral("CARTER")}, {"3"}},
        {QStringLiteral("SELECT People.* FROM People WHERE ID IN (SELECT ID FROM People WHERE CITY = 'BOSTON')"),
         {}, {"1", "3"}},
        {QStringLiteral("[people]"), {}, {"1", "2", "3"}}, // a table's name alone
        {QStringLiteral("SELECT TOP 2 NAME FROM People ORDER BY ID DESC"), {}, {"Carter", "baker"}},
        {QStringLiteral("SELECT NAME FROM People WHERE ID = (SELECT TOP 1 ID FROM People ORDER BY NAME DESC)"), {},
         {"Carter"}},
        {QStringLiteral("SELECT IIf(CITY Is Null, 'none', UCase(CITY)) FROM People ORDER BY ID"), {},
         {"BOSTON", "none", "BOSTON"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        auto rs = db->openDynaset(c.sql, c.params);
        QStringList got;
        // The list is compared whole, so the order and number of rows count too; 100 is well above
        // the three rows there are.
        for (const QVariantList &row : rs->getRows(100))
            got << row.value(0).toString();
        EXPECT_EQ(got, c.firstColumn);
    }

    // Jet's parenthesised joins: every table's fields, the repeated names as "table.field".
    auto joined = db->openDynaset(QStringLiteral("SELECT * FROM (People AS p INNER JOIN Orders AS o ON p.ID = o.ID) "
                                                 "INNER JOIN People AS q ON q.ID = o.ID"));
    // People gives 5 fields, Orders 3 and People again 5, in join order: p fills 0 to 4, o fills 5
    // to 7 and q fills 8 to 12. ITEM occurs in one table only and keeps its plain name.
    ASSERT_EQ(joined->fieldCount(), 13);
    EXPECT_EQ(joined->fieldName(0), QStringLiteral("p.ID"));
    EXPECT_EQ(joined->fieldName(6), QStringLiteral("ITEM"));
    EXPECT_EQ(joined->fieldName(12), QStringLiteral("q.ACTIVE"));

    // Boston and boston both match; the Null CITY of ID 2 does not.
    EXPECT_EQ(db->execute(QStringLiteral("UPDATE People SET ACTIVE = True WHERE CITY = 'boston'")), 2);
    // True compares equal to -1, the number Jet uses for it.
    EXPECT_EQ(db->openDynaset(QStringLiteral("SELECT ID FROM People WHERE ACTIVE = -1"))->recordCount(), 2);
    // Fills the empty Orders with one row per person, the name as ITEM. The next delete takes
    // Able's row, which leaves two for the last one.
    EXPECT_EQ(db->execute(QStringLiteral("INSERT INTO Orders SELECT ID, NAME, 1 FROM People")), 3);
    EXPECT_EQ(db->execute(QStringLiteral("DELETE * FROM Orders WHERE ITEM = ?"), {QStringLiteral("ABLE")}), 1);
    EXPECT_EQ(db->execute(QStringLiteral("DELETE Orders.* FROM Orders")), 2);

    struct Bad {
        QString sql;
        QVariantList params;
        int number;
    };
    const Bad bad[] = {
        {QStringLiteral("SELECT * FROM Nowhere"), {}, db::ErrObjectNotFound},
        {QStringLiteral("SELECT FROM WHERE"), {}, db::ErrSqlSyntax},
        {QStringLiteral("SELECT * FROM People WHERE ID = ?"), {}, 3061},
        {QStringLiteral("SELECT * FROM People; DROP TABLE People"), {}, db::ErrSqlSyntax},
        {QStringLiteral("SELECT [NAME FROM People"), {}, db::ErrSqlSyntax},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.sql.toStdString());
        EXPECT_EQ(errorNumber([&] { db->openDynaset(b.sql, b.params); }), b.number);
    }
    // The text with a second statement after the semicolon was refused as a whole, so its DROP
    // TABLE never ran.
    EXPECT_TRUE(db->hasTable(QStringLiteral("People")));
}

TEST(DbJetSql, LikePatterns)
{
    // Characters special to SQL's LIKE but plain in Jet are escaped with a backslash, the
    // backslash itself included. A bracketed wildcard becomes the plain character, while # and a
    // range such as [a-c] become _, which takes any one character.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ab*"), QStringLiteral("ab%")},
        {QStringLiteral("?b#"), QStringLiteral("_b_")},
        {QStringLiteral("100%_x\\"), QStringLiteral("100\\%\\_x\\\\")},
        {QStringLiteral("[*]a[?]"), QStringLiteral("*a?")},
        {QStringLiteral("[a-c]z"), QStringLiteral("_z")},
    };
    for (const auto &[jet, sql] : cases)
        EXPECT_EQ(db::detail::jetLikeToSql(jet), sql) << jet.toStdString();
}

TEST(DbValues, ConversionsFollowTheProgramRules)
{
    struct Case {
        QVariant v;
        double d;
        long l;
        QString text;
    };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text keeps
    // its outer spaces as text though they are ignored when it is read as a number, and 0.1 + 0.2
    // is written as 0.3, without the binary remainder.
    const Case cases[] = {
        {QVariant(2.5), 2.5, 2, QStringLiteral("2.5")},
        {QVariant(3.5), 3.5, 4, QStringLiteral("3.5")},
        {QVariant(-2.5), -2.5, -2, QStringLiteral("-2.5")},
        {QVariant(QStringLiteral(" 12.5 ")), 12.5, 12, QStringLiteral(" 12.5 ")},
        {QVariant(true), -1.0, -1, QStringLiteral("True")},
        {QVariant(qlonglong(-1)), -1.0, -1, QStringLiteral("-1")},
        {QVariant(1e20), 1e20, 0, QStringLiteral("1E+20")},
        {QVariant(0.1 + 0.2), 0.1 + 0.2, 0, QStringLiteral("0.3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v.toString().toStdString());
        EXPECT_DOUBLE_EQ(db::toDouble(c.v), c.d);
        // 1e20 does not fit the whole number, so its l of 0 is never compared; the error it raises
        // is checked below.
        if (std::abs(c.d) < 1e9) {
            EXPECT_EQ(db::toLong(c.v), c.l);
        }
        EXPECT_EQ(db::toText(c.v), c.text);
    }
    EXPECT_EQ(errorNumber([] { db::toDouble(QVariant()); }), db::ErrInvalidNull);
    EXPECT_EQ(errorNumber([] { db::toDouble(QStringLiteral("abc")); }), db::ErrTypeMismatch);
    // A null QString still counts as text that is no number, so it gives a type mismatch and not
    // the error for Null.
    EXPECT_EQ(errorNumber([] { db::toDouble(QString()); }), db::ErrTypeMismatch);
    EXPECT_EQ(errorNumber([] { db::toLong(1e20); }), 6);
    EXPECT_EQ(errorNumber([] { db::toBool(QVariant()); }), db::ErrInvalidNull);
    EXPECT_TRUE(db::toBool(qlonglong(-1)));
    EXPECT_FALSE(db::toBool(QStringLiteral("False")));
    EXPECT_EQ(db::nzDouble(QVariant(), 7.0), 7.0);
    // Only the closing bracket is doubled, since it alone would end the quoted name.
    EXPECT_EQ(db::quoteName(QStringLiteral("a]b[c")), QStringLiteral("[a]]b[c]"));
}

} // namespace
