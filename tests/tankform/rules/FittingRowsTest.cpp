// The fittings editor's rules without a window: the row check, the duplicate test, the position,
// the column-well lock and the category switch as tables of cases; the reference look-ups and the
// row writes on a small database.
#include "tankform/rules/FittingRows.h"

#include "platform/db/Schema.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tankform::rules;

namespace {
const QString kNone;
}

TEST(FittingRows, RowCheck)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case { const char *type; bool statusShown; int statusCount; const char *quantity; QString expected; };
    const Case cases[] = {
        {"", false, 0, "1", kFittingNeedsTypeAndStatus},
        {"", true, 3, "1", kFittingNeedsTypeAndStatus},
        {"Access Hatch", false, 3, "1", kFittingNeedsTypeAndStatus}, // statuses listed, none shown
        {"Stub Drain", false, 0, "4", kNone},                         // a type without statuses needs none
        {"Access Hatch", true, 3, "0", kFittingQuantityAboveZero},
        {"Access Hatch", true, 3, "-2", kFittingQuantityAboveZero},
        {"Access Hatch", true, 3, "", kFittingQuantityAboveZero},
        {"Access Hatch", true, 3, "abc", kFittingQuantityAboveZero},
        {"Access Hatch", true, 3, "0.5", kNone},
        {"Access Hatch", true, 3, "1,200", kNone},
        {"", false, 0, "0", kFittingNeedsTypeAndStatus}, // the type comes first
    };
    for (const Case &c : cases)
        EXPECT_EQ(fittingRowProblem(QString::fromLatin1(c.type), c.statusShown, c.statusCount,
                                    QString::fromLatin1(c.quantity)),
                  c.expected)
            << c.type << " / " << c.statusShown << " / " << c.statusCount << " / " << c.quantity;
    QLocale::setDefault(QLocale::c());
}

TEST(FittingRows, DuplicateTest)
{
    const std::vector<TankFittingRow> rows = {
        {1, QStringLiteral("Access Hatch"), QStringLiteral("Bolted cover, gasketed")},
        {2, QStringLiteral("Stub Drain"), QVariant()},
        {3, QStringLiteral("Vacuum Breaker"), QStringLiteral("Weighted")},
    };
    struct Case { const char *type; const char *status; long shown; bool duplicate; };
    const Case cases[] = {
        {"Access Hatch", "Bolted cover, gasketed", 3, true},
        {"Access Hatch", "Bolted cover, gasketed", 1, false}, // the shown row itself
        {"Access Hatch", "Bolted cover, ungasketed", 3, false},
        {"access hatch", "Bolted cover, gasketed", 3, false}, // letters compare exactly
        {"Stub Drain", "", 3, false},                         // a status never set matches nothing
        {"Vacuum Breaker", "Weighted", 2, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isDuplicateFitting(rows, QString::fromLatin1(c.type), QString::fromLatin1(c.status), c.shown),
                  c.duplicate)
            << c.type << " / " << c.status << " / " << c.shown;
}

TEST(FittingRows, PositionLockAndCategorySwitch)
{
    struct Pos { const char *fitId; int count; bool previous, next; const char *label; };
    const Pos positions[] = {
        {"1", 1, false, false, "Record 1 of 1"},
        {"1", 4, false, true, "Record 1 of 4"},
        {"2", 3, true, true, "Record 2 of 3"},
        {"3", 3, true, false, "Record 3 of 3"},
    };
    for (const Pos &p : positions) {
        const FittingPosition got = fittingPosition(QString::fromLatin1(p.fitId), p.count);
        EXPECT_EQ(got.previousEnabled, p.previous) << p.label;
        EXPECT_EQ(got.nextEnabled, p.next) << p.label;
        EXPECT_EQ(got.label, QString::fromLatin1(p.label));
    }

    struct Lock { const char *category; const char *type; std::optional<bool> locked; };
    const Lock locks[] = {
        {"Typical", "Column Well (24-in. Diam.)", true},
        {"Typical", "Column Well", true},
        {"Typical", "Access Hatch", false},
        {"Typical", "column well", false}, // the pattern's letter case counts
        {"Typical", "Built-up Column Well", false},
        {"Detail", "Column Well (24-in. Diam.)", std::nullopt},
        {"", "Column Well (24-in. Diam.)", std::nullopt},
    };
    for (const Lock &l : locks)
        EXPECT_EQ(columnWellLock(QString::fromLatin1(l.category), QString::fromLatin1(l.type)), l.locked)
            << l.category << " / " << l.type;

    struct Switch { const char *internal, *external; bool changed, switches; };
    const Switch switches[] = {
        {"Typical", "", true, true},  {"", "Typical", true, true},   {"Typical", "Typical", false, false},
        {"Detail", "Detail", true, false}, {"", "", true, false},
    };
    for (const Switch &s : switches)
        EXPECT_EQ(switchesToDetail(QString::fromLatin1(s.internal), QString::fromLatin1(s.external), s.changed),
                  s.switches)
            << s.internal << " / " << s.external << " / " << s.changed;
}

namespace {
struct Databases {
    QTemporaryDir dir;
    db::Engine engine;
    db::Database *client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
    db::Database *tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());

    void fitting(const char *type, const QVariant &status, double qty, double kfa)
    {
        auto rs = tankData->openTable(QStringLiteral("fitting"));
        rs->addNew();
        rs->setValue(QStringLiteral("FIT_TYPE"), QString::fromLatin1(type));
        rs->setValue(QStringLiteral("COVR_TYPE"), status);
        rs->setValue(QStringLiteral("QUANTITY"), qty);
        rs->setValue(QStringLiteral("K_FA"), kfa);
        rs->update();
    }
    // Rows "FIT ID:type" of a tank in FIT ID order.
    QStringList rows(long id)
    {
        QStringList out;
        for (const TankFittingRow &r : tankFittingRows(*client, id))
            out << QStringLiteral("%1:%2").arg(r.fitId).arg(r.type);
        return out;
    }
    void add(long id, long fitId, const char *type)
    {
        auto rs = client->openTable(QStringLiteral("fittings"));
        rs->addNew();
        rs->setValue(QStringLiteral("ID"), qlonglong(id));
        rs->setValue(QStringLiteral("FIT ID"), qlonglong(fitId));
        rs->setValue(QStringLiteral("FIT_TYPE"), QString::fromLatin1(type));
        rs->update();
    }
    db::Bookmark bookmarkOf(long id, long fitId)
    {
        auto rs = client->openTable(QStringLiteral("fittings"));
        rs->setIndex(QStringLiteral("fitid"));
        rs->seek(QStringLiteral("="), {qlonglong(id), qlonglong(fitId)});
        return rs->bookmark();
    }
};
} // namespace

TEST(FittingRows, ReferenceLookups)
{
    Databases d;
    d.fitting("Vacuum Breaker", QStringLiteral("Weighted, ungasketed"), 1, 7.8);
    d.fitting("Access Hatch", QStringLiteral("Unbolted"), 2, 36);
    d.fitting("Vacuum Breaker", QStringLiteral("Weighted, gasketed"), 1, 6.2);
    d.fitting("Stub Drain", QVariant(), 0, 1.2);
    // stored order, rows without status left out, the type compared exactly
    EXPECT_EQ(fittingStatuses(*d.tankData, QStringLiteral("Vacuum Breaker")),
              (QStringList{QStringLiteral("Weighted, ungasketed"), QStringLiteral("Weighted, gasketed")}));
    EXPECT_TRUE(fittingStatuses(*d.tankData, QStringLiteral("Stub Drain")).isEmpty());
    EXPECT_TRUE(fittingStatuses(*d.tankData, QStringLiteral("vacuum breaker")).isEmpty());

    auto exact = findReferenceFitting(*d.tankData, QStringLiteral("Vacuum Breaker"), QStringLiteral("Weighted, gasketed"));
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->kfa.toDouble(), 6.2);
    // by type alone: the first in the TYPE index (status order), or in the FIT_TYPE index
    auto first = findReferenceFitting(*d.tankData, QStringLiteral("Vacuum Breaker"), std::nullopt);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, QStringLiteral("Weighted, gasketed"));
    EXPECT_TRUE(findReferenceFitting(*d.tankData, QStringLiteral("Stub Drain"), std::nullopt, QStringLiteral("FIT_TYPE")));
    EXPECT_FALSE(findReferenceFitting(*d.tankData, QStringLiteral("Vacuum Breaker"), QStringLiteral("Unbolted")));
}

TEST(FittingRows, DeleteRenumbersOnlyItsTankAndFailsWhole)
{
    Databases d;
    for (long fit = 1; fit <= 4; ++fit)
        d.add(7, fit, fit == 3 ? "C" : fit == 1 ? "A" : fit == 2 ? "B" : "D");
    d.add(8, 1, "other");
    d.add(6, 1, "before");

    EXPECT_EQ(deleteFittingRow(*d.client, 7, d.bookmarkOf(7, 3)), 3);
    EXPECT_EQ(d.rows(7), (QStringList{QStringLiteral("1:A"), QStringLiteral("2:B"), QStringLiteral("3:D")}));
    EXPECT_EQ(d.rows(8), QStringList{QStringLiteral("1:other")});
    EXPECT_EQ(d.rows(6), QStringList{QStringLiteral("1:before")});
    EXPECT_EQ(deleteFittingRow(*d.client, 7, d.bookmarkOf(7, 1)), 2);
    EXPECT_EQ(d.rows(7), (QStringList{QStringLiteral("1:B"), QStringLiteral("2:D")}));

    // A renumbering that fails part-way leaves the rows as they were, the deleted one included.
    d.client->execute(QStringLiteral("CREATE TRIGGER %1.no_renumber BEFORE UPDATE ON fittings WHEN NEW.[FIT ID] = 1 "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                          .arg(d.client->alias()));
    EXPECT_ANY_THROW(deleteFittingRow(*d.client, 7, d.bookmarkOf(7, 1)));
    EXPECT_EQ(d.rows(7), (QStringList{QStringLiteral("1:B"), QStringLiteral("2:D")}));
    EXPECT_EQ(d.client->engine().transactionDepth(), 0);
}

TEST(FittingRows, DeleteAllLeavesOneEmptyRowOrNothingChanged)
{
    Databases d;
    d.add(7, 1, "A");
    d.add(7, 2, "B");
    d.add(8, 1, "other");
    deleteAllFittingRows(*d.client, 7);
    const auto rows = tankFittingRows(*d.client, 7);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fitId, 1);
    EXPECT_TRUE(rows[0].type.isEmpty());
    EXPECT_TRUE(db::isNull(rows[0].status));
    EXPECT_EQ(d.rows(8), QStringList{QStringLiteral("1:other")});

    d.add(9, 1, "A");
    d.add(9, 2, "B");
    d.client->execute(QStringLiteral("CREATE TRIGGER %1.no_insert BEFORE INSERT ON fittings "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                          .arg(d.client->alias()));
    EXPECT_ANY_THROW(deleteAllFittingRows(*d.client, 9));
    EXPECT_EQ(d.rows(9), (QStringList{QStringLiteral("1:A"), QStringLiteral("2:B")}));
}
