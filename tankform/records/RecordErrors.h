#pragma once
// The dialogs' common error rule and their way to the client database.
#include "platform/db/Database.h"

#include <QString>
#include <exception>

namespace session {
class Session;
}

namespace tankform {

// "No current record" goes on quietly; anything else is reported under `where`.
void handleRecordError(const QString &where, const std::exception &e);
// The open client database; throws db::DbError when there is none.
db::Database *clientDatabase(const session::Session &session);

} // namespace tankform
