#include "RecordErrors.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"

namespace tankform {

void handleRecordError(const QString &where, const std::exception &e)
{
    if (auto *dbe = dynamic_cast<const db::DbError *>(&e); dbe && dbe->number() == db::ErrNoCurrentRecord)
        return;
    ox::ReportError(where, e);
}

db::Database *clientDatabase(const session::Session &session)
{
    if (!session.dbClient)
        throw db::DbError(db::ErrObjectNotFound, QStringLiteral("The client database is not open."));
    return session.dbClient;
}

} // namespace tankform
