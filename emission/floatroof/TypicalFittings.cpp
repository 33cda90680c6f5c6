/*
 * Builds a tank's typical fitting rows from the reference table `fitting` and answers whether that
 * set would be empty. A Rule made by internalRule or externalRule decides for a reference row
 * whether it belongs to the set and in what quantity. The rebuild and the emptiness test walk the
 * table with the same rules, so the loss calculation and the stored rows agree on membership. A
 * rebuild compares the new set with the tank's present rows and replaces them only on a
 * difference, within one transaction on the client database; run reports its failures and does not
 * pass them on.
 */
#include "TypicalFittings.h"

#include "FittingCounts.h"
#include "emission/common/Arith.h"
#include "emission/common/StoresSame.h"
#include "platform/core/Reporting.h"

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace emission {

namespace {

// A flag of the reference row: Null counts as "not False".
bool notFalse(const db::Recordset &rs, const char *field)
{
    // Used for the flags that restrict a row to one kind of deck, roof or seal, so a Null flag
    // restricts the row just as True does. isTrue takes the opposite default, so a Null typical
    // mark keeps a row out of the set.
    return optFlag(rs.value(QLatin1String(field))).value_or(true);
}
bool isTrue(const db::Recordset &rs, const char *field)
{
    return optFlag(rs.value(QLatin1String(field))).value_or(false);
}

// Wildcard "*text*" on a field: Null matches nothing; case-sensitive.
bool contains(const db::Recordset &rs, const char *field, const char *part)
{
    const QVariant v = rs.value(QLatin1String(field));
    return !isNullValue(v) && v.toString().contains(QLatin1String(part), Qt::CaseSensitive);
}

long storedQuantity(const db::Recordset &rs)
{
    // Rounds and limits the stored number as wholeNumber does for the computed counts, so 2.5
    // becomes 2 and a value beyond 32 bits raises an overflow.
    const double q = std::nearbyint(checked(fieldNumber(rs, QStringLiteral("QUANTITY"))));
    if (q < -2147483648.0 || q > 2147483647.0)
        raiseCalc(ErrOverflow);
    return long(q);
}

// The typical quantity of a member row; nothing for a row outside the set.
using Rule = std::function<std::optional<long>(const db::Recordset &)>;

// The stored columns of a fitting row besides the tank's key and FIT ID, in their order here.
constexpr int kFitColumns = 6;
const char *const kFitColumnNames[kFitColumns] = {"FIT_TYPE", "COVR_TYPE", "K_FA", "K_FB", "K_M", "QUANTITY"};
using FitValues = std::array<QVariant, kFitColumns>;

// The set's rows in FIT ID order, each as the table `fittings` stores it (the quantity a number).
std::vector<FitValues> typicalSet(db::Recordset &src, const Rule &rule)
{
    std::vector<FitValues> set;
    if (src.recordCount() > 0)
        src.moveFirst();
    while (!src.eof() && src.hasCurrent()) {
        const auto quantity = rule(src);
        // No value means the row is not in the set, and a quantity of 0 leaves it out as well, so
        // a stored set has no empty fittings and its numbering has no gaps.
        if (quantity && *quantity != 0) {
            FitValues row;
            for (int i = 0; i < kFitColumns - 1; ++i)
                row[size_t(i)] = src.value(QLatin1String(kFitColumnNames[i]));
            // The quantity fills the last slot, which the loop above leaves free, so QUANTITY must
            // stay the last name in kFitColumnNames. It is held as a double because storedAlready
            // compares it with the stored value.
            row[kFitColumns - 1] = double(*quantity);
            set.push_back(row);
        }
        src.moveNext();
    }
    return set;
}

bool isTanks(const db::Recordset &dst, long tankId)
{
    const auto id = optNumber(dst.value(QStringLiteral("ID")));
    // A row with a Null ID belongs to no tank, so the rebuild neither compares nor deletes it.
    return id && *id == double(tankId);
}

// Whether the tank's rows already are `set`: in the table's order FIT ID 1..n, each holding the
// same values to the bit. Anything else is rewritten.
bool storedAlready(db::Recordset &dst, long tankId, const std::vector<FitValues> &set)
{
    size_t n = 0;
    if (dst.recordCount() > 0)
        dst.moveFirst();
    for (; !dst.eof() && dst.hasCurrent(); dst.moveNext()) {
        if (!isTanks(dst, tankId))
            continue;
        // n counts the tank's rows matched so far. The size test stands first so that set[n] below
        // is never read past the end, and it also catches a surplus row. A Null FIT ID differs
        // from every number and forces a rewrite.
        if (n == set.size() || optNumber(dst.value(QStringLiteral("FIT ID"))) != double(n + 1))
            return false;
        for (int i = 0; i < kFitColumns; ++i)
            if (!storesSame(dst.value(QLatin1String(kFitColumnNames[i])), set[n][size_t(i)]))
                return false;
        ++n;
    }
    // Catches a tank that holds fewer rows than the set. A tank without rows matches an empty set.
    return n == set.size();
}

// A set the tank holds already is left as it is, under its row keys: opening a "Typical" tank
// writes nothing, and another copy that showed its fittings sees no change.
void rebuild(db::Database &client, db::Database &tankData, long tankId, const Rule &rule)
{
    // Puts the deletions and insertions under one commit, so an exception between them does not
    // commit a tank with half its fittings.
    db::Transaction tx(client.engine());
    auto src = tankData.openTable(QStringLiteral("fitting"));
    auto dst = client.openTable(QStringLiteral("fittings"));
    // The whole set is worked out before the first deletion, so a rule that raises an error leaves
    // the tank's present rows untouched.
    const std::vector<FitValues> set = typicalSet(*src, rule);
    if (storedAlready(*dst, tankId, set)) {
        tx.commit();
        return;
    }

    if (dst->recordCount() > 0)
        dst->moveFirst();
    while (!dst->eof() && dst->hasCurrent()) {
        if (isTanks(*dst, tankId))
            dst->deleteCurrent();
        dst->moveNext();
    }

    long fitId = 0;
    for (const FitValues &row : set) {
        dst->addNew();
        dst->setValue(QStringLiteral("ID"), qlonglong(tankId));
        // Numbering starts at 1 and has no gaps, which is the pattern storedAlready expects at the
        // next call.
        dst->setValue(QStringLiteral("FIT ID"), qlonglong(++fitId));
        for (int i = 0; i < kFitColumns; ++i)
            dst->setValue(QLatin1String(kFitColumnNames[i]), row[size_t(i)]);
        dst->update();
    }
    tx.commit();
}

void run(const char *where, db::Database &client, db::Database &tankData, long tankId, const Rule &rule)
{
    try {
        rebuild(client, tankData, tankId, rule);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("modEmission.") + QLatin1String(where), e);
    }
}

// Membership and quantity of the internal set.
Rule internalRule(const QString &deckType, bool selfSupporting, double D)
{
    // Captures copies, because the returned rule is used after this function's reference
    // parameters may have ended.
    return [deckType, selfSupporting, D](const db::Recordset &rs) -> std::optional<long> {
        if (!isTrue(rs, "TYP_IFLT"))
            return std::nullopt;
        // A row with this flag True or Null counts only for a bolted deck; with False it counts
        // for every deck type. The next test likewise keeps such rows off a self-supporting roof.
        if (notFalse(rs, "WELD_DECK") && deckType != QLatin1String("Bolted"))
            return std::nullopt;
        if (notFalse(rs, "SELF_SUP") && selfSupporting)
            return std::nullopt;
        // For these three kinds the number follows from the diameter and the row's own QUANTITY is
        // not read. The text match is tried in this order and the first hit decides; other
        // fittings use their stored quantity.
        if (contains(rs, "FIT_TYPE", "Column"))
            return Columns(D);
        if (contains(rs, "FIT_TYPE", "Stub Drain"))
            return long(StubDrains(D, deckType));
        if (contains(rs, "FIT_TYPE", "Roof Leg"))
            return LegsIFRT(D);
        return storedQuantity(rs);
    };
}

// Membership and quantity of the external set.
Rule externalRule(const QString &roofType, const QString &primarySeal, double D)
{
    const bool pontoon = roofType == QLatin1String("Pontoon");
    return [roofType, primarySeal, D, pontoon](const db::Recordset &rs) -> std::optional<long> {
        if (!isTrue(rs, "TYP_EFLT"))
            return std::nullopt;
        // True or Null limits the row to a double-deck roof, and the seal flag below limits it to
        // a mechanical shoe seal in the same way.
        if (notFalse(rs, "D_ROOF") && roofType != QLatin1String("Double Deck"))
            return std::nullopt;
        if (notFalse(rs, "P_SEAL") && primarySeal != QLatin1String("Mechanical Shoe"))
            return std::nullopt;
        if (contains(rs, "FIT_TYPE", "Vacuum"))
            return long(Breakers(D, roofType));
        // RoofDrains gives 0 for a pontoon roof, and the walk then leaves the drain row out of the
        // set.
        if (contains(rs, "FIT_TYPE", "Drain"))
            return long(RoofDrains(D, roofType));
        if (contains(rs, "FIT_TYPE", "Roof Leg")) {
            // The leg kind is read from the cover text. At 100 ft a pontoon roof gets 17 pontoon
            // and 16 center legs, while another roof gets 0 of both. Double-deck legs, 25 at that
            // size, have no roof test here and depend on the D_ROOF flag above.
            if (contains(rs, "COVR_TYPE", "Pontoon"))
                return pontoon ? PontoonRoofLegs(D) : 0L;
            if (contains(rs, "COVR_TYPE", "Center"))
                return pontoon ? CenterRoofLegs(D) : 0L;
            if (contains(rs, "COVR_TYPE", "Double"))
                return DoubleDeckRoofLegs(D);
            return 0L; // a leg of no known roof: left out like the legs of another roof
        }
        return storedQuantity(rs);
    };
}

bool hasMember(db::Recordset &fitting, const Rule &rule)
{
    // Moves the recordset it is given, so a caller must not count on its position afterwards.
    if (fitting.recordCount() > 0)
        fitting.moveFirst();
    for (; !fitting.eof() && fitting.hasCurrent(); fitting.moveNext()) {
        try {
            const auto quantity = rule(fitting);
            if (quantity && *quantity != 0)
                return true;
        } catch (const std::exception &) {
            // A row whose quantity cannot be worked out counts as a member: the set is reported
            // empty only when every row was evaluated and gave nothing.
            return true;
        }
    }
    return false;
}

QString yesNoText(bool b) { return b ? QStringLiteral("Yes") : QStringLiteral("No"); }

} // namespace

void TypicalFitIFRT(db::Database &client, db::Database &tankData, long tankId, const QString &deckType,
                    bool selfSupporting, double D)
{
    run("TypicalFitIFRT", client, tankData, tankId, internalRule(deckType, selfSupporting, D));
}

void TypicalFitEFRT(db::Database &client, db::Database &tankData, long tankId, const QString &roofType,
                    const QString &primarySeal, double D)
{
    run("TypicalFitEFRT", client, tankData, tankId, externalRule(roofType, primarySeal, D));
}

bool HasTypicalSetIFRT(db::Recordset &fitting, const QString &deckType, bool selfSupporting, double D)
{
    return hasMember(fitting, internalRule(deckType, selfSupporting, D));
}

bool HasTypicalSetEFRT(db::Recordset &fitting, const QString &roofType, const QString &primarySeal, double D)
{
    return hasMember(fitting, externalRule(roofType, primarySeal, D));
}

bool HasTypicalSetIFRT(db::Database &tankData, const QString &deckType, bool selfSupporting, double D)
{
    // The opened recordset is a temporary that lives until the end of this full expression, long
    // enough for the walk; a reference to it must not be kept.
    return HasTypicalSetIFRT(*tankData.openTable(QStringLiteral("fitting")), deckType, selfSupporting, D);
}

bool HasTypicalSetEFRT(db::Database &tankData, const QString &roofType, const QString &primarySeal, double D)
{
    return HasTypicalSetEFRT(*tankData.openTable(QStringLiteral("fitting")), roofType, primarySeal, D);
}

QString emptyTypicalSetIFRTErrorText(const QString &deckType, bool selfSupporting)
{
    return QStringLiteral("No fitting type of the fitting database is marked typical for an internal floating roof "
                          "with a \"")
        + deckType + QStringLiteral("\" deck (self-supporting roof: ") + yesNoText(selfSupporting)
        + QStringLiteral("); its deck-fitting loss cannot be computed from typical fittings. Enter the fittings in detail.");
}

QString emptyTypicalSetEFRTErrorText(const QString &roofType, const QString &primarySeal)
{
    return QStringLiteral("No fitting type of the fitting database is marked typical for an external floating roof "
                          "of type \"")
        + roofType + QStringLiteral("\" with primary seal \"") + primarySeal
        + QStringLiteral("\"; its deck-fitting loss cannot be computed from typical fittings. Enter the fittings in detail.");
}

} // namespace emission
