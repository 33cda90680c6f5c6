/*
 * Ties the row datTank shows to the form's own tank number before a write goes ahead.
 */
#include "ShownTank.h"

#include "tankform/frmTank.h"

#include "platform/db/DbError.h"
#include "platform/ui/DataControl.h"

namespace tankform {

long checkShownTank(frmTank &form, const QString &notDone)
{
    ui::DataControl &tank = *form.datTank;
    tank.checkShownRecord(notDone);
    const QVariant id = tank.shownValue(QStringLiteral("ID"));
    // Passing the record check is not enough: a null ID, or another tank's, also stops the caller.
    if (db::isNull(id) || db::toLong(id) != form.tankId())
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
    return db::toLong(id);
}

} // namespace tankform
