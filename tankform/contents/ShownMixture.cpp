/*
 * Checks the tank row first and the mixture row second, then gives callers the key pair read from
 * the data control.
 */
#include "ShownMixture.h"
#include "ShownTank.h"

#include "tankform/frmTank.h"

#include "platform/db/DbError.h"
#include "platform/ui/DataControl.h"

namespace tankform {

MixtureKey checkShownMixture(frmTank &form, const QString &notDone, const QString &tankNotDone)
{
    // With no separate tank wording, notDone serves for both refusals.
    checkShownTank(form, tankNotDone.isEmpty() ? notDone : tankNotDone);
    ui::DataControl &mixture = *form.datMixture;
    mixture.checkShownRecord(notDone);
    const QVariant tank = mixture.shownValue(QStringLiteral("ID"));
    const QVariant number = mixture.shownValue(QStringLiteral("MIX ID"));
    // Null keys are tested before conversion; a row whose ID differs from the form's tank is
    // refused too, so the returned key always belongs to that tank.
    if (db::isNull(tank) || db::isNull(number) || db::toLong(tank) != form.tankId())
        throw db::DbError(db::ErrRecordChanged,
                          QStringLiteral("Mixture %1 is not a mixture of the tank shown here: %2. Open the tank again "
                                         "to see what is stored.")
                              .arg(db::nzText(mixture.shownValue(QStringLiteral("MIX NAME"))).trimmed(), notDone));
    return {db::toLong(tank), db::toLong(number)};
}

QString shownMixtureWords(const frmTank &form)
{
    // Trimming makes a name of blanks only count as no name.
    const QString name = db::nzText(form.datMixture->shownValue(QStringLiteral("MIX NAME"))).trimmed();
    return name.isEmpty() ? QStringLiteral("the mixture") : QStringLiteral("mixture ") + name;
}

} // namespace tankform
