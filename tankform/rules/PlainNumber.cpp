#include "PlainNumber.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/format/NumberFormat.h"

namespace tankform::rules {

QString plainText(double x) { return ox::format::generalText(x); }

QString plainValue(const QVariant &value)
{
    if (db::isNull(value))
        throw db::DbError(db::ErrInvalidNull, QStringLiteral("Invalid use of Null"));
    return plainText(db::toDouble(value));
}

} // namespace tankform::rules
