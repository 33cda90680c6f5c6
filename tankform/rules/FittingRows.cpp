#include "FittingRows.h"

#include "platform/format/NumberFormat.h"

namespace tankform::rules {

namespace {
const QString kFittings = QStringLiteral("fittings");
const QString kFitId = QStringLiteral("FIT ID");

bool ofTank(const db::Recordset &rs, long tankId)
{
    const QVariant id = rs.value(QStringLiteral("ID"));
    return !db::isNull(id) && db::toLong(id) == tankId;
}

// The bookmarks of the tank's rows in FIT ID order.
std::vector<db::Bookmark> rowsInOrder(db::Recordset &rs, long tankId)
{
    std::vector<db::Bookmark> out;
    rs.setIndex(QStringLiteral("fitid"));
    rs.seek(QStringLiteral("="), {qlonglong(tankId)});
    for (; !rs.noMatch() && rs.hasCurrent() && ofTank(rs, tankId); rs.moveNext())
        out.push_back(rs.bookmark());
    return out;
}
} // namespace

double fittingQuantity(const QString &text) { return ox::format::toNumber(text).value_or(0.0); }

QString fittingRowProblem(const QString &typeText, bool statusShown, int statusCount, const QString &quantityText)
{
    if (typeText.isEmpty() || (!statusShown && statusCount > 0))
        return kFittingNeedsTypeAndStatus;
    if (fittingQuantity(quantityText) <= 0)
        return kFittingQuantityAboveZero;
    return QString();
}

std::vector<TankFittingRow> tankFittingRows(db::Database &client, long tankId)
{
    std::vector<TankFittingRow> out;
    auto rs = client.openTable(kFittings);
    for (db::Bookmark b : rowsInOrder(*rs, tankId)) {
        rs->setBookmark(b);
        out.push_back({db::isNull(rs->value(kFitId)) ? 0 : long(db::toLong(rs->value(kFitId))),
                       db::nzText(rs->value(QStringLiteral("FIT_TYPE"))), rs->value(QStringLiteral("COVR_TYPE"))});
    }
    return out;
}

bool isDuplicateFitting(const std::vector<TankFittingRow> &rows, const QString &type, const QString &status,
                        long shownFitId)
{
    for (const TankFittingRow &r : rows)
        if (r.fitId != shownFitId && !db::isNull(r.status) && r.type == type && r.status.toString() == status)
            return true;
    return false;
}

FittingPosition fittingPosition(const QString &fitIdText, int count)
{
    const long fitId = long(ox::format::toNumber(fitIdText).value_or(0));
    return {fitId != 1, fitId != count, QStringLiteral("Record %1 of %2").arg(fitIdText).arg(count)};
}

std::optional<bool> columnWellLock(const QString &internalCategory, const QString &fitType)
{
    if (internalCategory != QLatin1String("Typical"))
        return std::nullopt;
    return fitType.startsWith(QLatin1String("Column Well"), Qt::CaseSensitive);
}

bool switchesToDetail(const QString &internalCategory, const QString &externalCategory, bool valueChanged)
{
    return valueChanged
           && (internalCategory == QLatin1String("Typical") || externalCategory == QLatin1String("Typical"));
}

QStringList fittingStatuses(db::Database &tankData, const QString &type)
{
    QStringList out;
    auto rs = tankData.openTable(QStringLiteral("fitting"));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QVariant status = rs->value(QStringLiteral("COVR_TYPE"));
        if (!db::isNull(status) && db::nzText(rs->value(QStringLiteral("FIT_TYPE"))) == type)
            out << status.toString();
    }
    return out;
}

std::optional<ReferenceFitting> findReferenceFitting(db::Database &tankData, const QString &type,
                                                     const std::optional<QString> &status, const QString &indexName)
{
    auto rs = tankData.openTable(QStringLiteral("fitting"));
    rs->setIndex(status ? QStringLiteral("TYPE") : indexName);
    rs->seek(QStringLiteral("="), status ? QVariantList{type, *status} : QVariantList{type});
    if (rs->noMatch() || !rs->hasCurrent())
        return std::nullopt;
    return ReferenceFitting{db::nzText(rs->value(QStringLiteral("FIT_TYPE"))),
                            db::nzText(rs->value(QStringLiteral("COVR_TYPE"))),
                            rs->value(QStringLiteral("QUANTITY")),
                            rs->value(QStringLiteral("K_FA")),
                            rs->value(QStringLiteral("K_FB")),
                            rs->value(QStringLiteral("K_M"))};
}

void addFittingRow(db::Database &client, long tankId, long fitId)
{
    auto rs = client.openTable(kFittings);
    rs->addNew();
    rs->setValue(QStringLiteral("ID"), qlonglong(tankId));
    rs->setValue(kFitId, qlonglong(fitId));
    rs->update();
}

int deleteFittingRow(db::Database &client, long tankId, db::Bookmark row)
{
    db::Transaction tx(client.engine());
    auto rs = client.openTable(kFittings);
    rs->setBookmark(row);
    rs->deleteCurrent();
    const std::vector<db::Bookmark> rest = rowsInOrder(*rs, tankId);
    long n = 0;
    for (db::Bookmark b : rest) {
        rs->setBookmark(b);
        rs->edit();
        rs->setValue(kFitId, qlonglong(++n));
        rs->update();
    }
    tx.commit();
    return int(n);
}

void deleteAllFittingRows(db::Database &client, long tankId)
{
    db::Transaction tx(client.engine());
    client.execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(tankId)});
    addFittingRow(client, tankId, 1);
    tx.commit();
}

} // namespace tankform::rules
