// The cursor's keyset walk and seeks against a plain model: Nulls first, letter case ignored,
// duplicates in stored order, every seek comparison.
#include "DbFixture.h"

#include <QRandomGenerator>
#include <algorithm>

using namespace dbtest;

namespace {

// Fills a table with random rows, keeps the same rows in a sorted vector as the model, and checks
// that the cursor agrees with it. compareValue ranks single values for the sort, and comparePrefix
// ranks a row against the keys of a seek. One cursor goes through full walks both ways, then the
// seeks, then a walk that deletes. The deletes come last because the model is not updated for
// them.
struct Row {
    qint64 key;
    QVariant city, name;
};

// Index order of "idmix" (CITY, NAME) then the stored order.
int compareValue(const QVariant &a, const QVariant &b)
{
    // An invalid QVariant is Null here: it ranks below any text and equal to another Null, so a
    // seek for Null can match, unlike = in SQL.
    if (a.isValid() != b.isValid())
        return a.isValid() ? 1 : -1;
    if (!a.isValid())
        return 0;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// Compares only as many columns as there are keys, so a row b/x gives 0 against the single key b
// whatever its name. More than two keys would read past vals.
int comparePrefix(const Row &r, const QVariantList &keys)
{
    const QVariant vals[] = {r.city, r.name};
    for (int i = 0; i < keys.size(); ++i)
        if (int c = compareValue(vals[i], keys[i]))
            return c;
    return 0;
}

TEST(DbCursorModel, WalksAndSeeksMatchTheModel)
{
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *db = engine.create(dir.filePath(QStringLiteral("m.mdb")), {peopleTable()});
    // "a" and "A" rank as equal, so these cities and names give only 3 * 4 = 12 distinct index
    // positions, and 120 rows are bound to hold duplicates.
    const QVariantList cities = {QVariant(), QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("b")};
    const QVariantList names = {QVariant(), QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("y"),
                                QStringLiteral("z")};
    QRandomGenerator rng(12345);
    std::vector<Row> model;
    auto rs = db->openTable(QStringLiteral("People"));
    db::Transaction t(engine);
    for (int i = 0; i < 120; ++i) {
        const QVariant city = cities[rng.bounded(int(cities.size()))];
        const QVariant name = names[rng.bounded(int(names.size()))];
        rs->addNew();
        rs->setValue(QStringLiteral("ID"), i);
        rs->setValue(QStringLiteral("CITY"), city);
        rs->setValue(QStringLiteral("NAME"), name);
        rs->update();
        model.push_back({rs->lastModified(), city, name});
    }
    std::stable_sort(model.begin(), model.end(), [](const Row &a, const Row &b) {
        if (int c = compareValue(a.city, b.city))
            return c < 0;
        if (int c = compareValue(a.name, b.name))
            return c < 0;
        // The key decides between rows equal in both columns, so a/X and A/x stand in key order
        // whatever their case.
        return a.key < b.key;
    });

    rs->setIndex(QStringLiteral("idmix"));
    std::vector<qint64> forward, backward, expected;
    for (const Row &r : model)
        expected.push_back(r.key);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        forward.push_back(rs->bookmark());
    for (rs->moveLast(); !rs->bof(); rs->movePrevious())
        backward.push_back(rs->bookmark());
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);

    // Every comparison with one and two keys, Null keys included.
    const QStringList ops = {QStringLiteral("="), QStringLiteral(">="), QStringLiteral(">"), QStringLiteral("<="),
                             QStringLiteral("<")};
    int checked = 0;
    for (const QString &op : ops) {
        for (const QVariant &c : cities) {
            // 0 seeks by city alone; 1 to 5 add names[withName - 1], so 1 adds a Null name, which
            // differs from giving no name.
            for (int withName = 0; withName < int(names.size()) + 1; ++withName) {
                QVariantList keys{c};
                if (withName > 0)
                    keys << names[withName - 1];
                // The model's answer: first row (last for < and <=) in index order that qualifies.
                std::optional<qint64> want;
                auto ok = [&](const Row &r) {
                    const int cmp = comparePrefix(r, keys);
                    return op == QLatin1String("=") ? cmp == 0 : op == QLatin1String(">=") ? cmp >= 0
                         : op == QLatin1String(">") ? cmp > 0 : op == QLatin1String("<=") ? cmp <= 0 : cmp < 0;
                };
                // Takes in both < and <=, where the nearest qualifying row is the last one: <=
                // with the key a wants the last row of the a/A group, < the last row with a Null
                // city.
                if (op.startsWith(QLatin1Char('<'))) {
                    for (auto it = model.rbegin(); it != model.rend() && !want; ++it)
                        if (ok(*it))
                            want = it->key;
                } else {
                    for (auto it = model.begin(); it != model.end() && !want; ++it)
                        if (ok(*it))
                            want = it->key;
                }
                SCOPED_TRACE((op + QLatin1Char(' ') + keys.first().toString() + QLatin1Char('/') +
                              (keys.size() > 1 ? keys[1].toString() : QStringLiteral("-"))).toStdString());
                rs->seek(op, keys);
                // Finding nothing is checked as well: < with a Null city alone has no row below
                // it, so want stays empty.
                ASSERT_EQ(rs->noMatch(), !want.has_value());
                if (want) {
                    EXPECT_EQ(rs->bookmark(), *want);
                }
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 5 * 4 * 6);

    // Deleting while walking: the walk goes on from where the deleted row was.
    std::vector<qint64> kept;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        // Removes 40 of the 120 rows. The moveNext after a delete must land on the very next row:
        // one passed over would be missing from kept, yet turn up in the second walk.
        if (rs->value(QStringLiteral("ID")).toInt() % 3 == 0)
            rs->deleteCurrent();
        else
            kept.push_back(rs->bookmark());
    }
    std::vector<qint64> left;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        left.push_back(rs->bookmark());
    EXPECT_EQ(left, kept);
    t.commit();
}

} // namespace
