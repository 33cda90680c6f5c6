#pragma once
// Where the tank form meets the rest of the program: the property calculation, the report run,
// and the tank form's part of the window layer. Each meeting point is here and only here.
#include "session/WindowUi.h"

#include <QString>
#include <exception>

class QWidget;

namespace session {
class Session;
}

namespace tankform {

// Recomputes and stores the properties of every mixture of the tank.
void recalculateProperties(session::Session &session, long tankId);
// The same inside the caller's transaction, showing no box while it is open: a failure is handed
// back (null: none) for reportPropertiesFailure once the transaction is over.
std::exception_ptr recalculatePropertiesUnreported(session::Session &session, long tankId);
void reportPropertiesFailure(const std::exception_ptr &failure);
// The report type dialog over this one tank, carried by its key.
void runReportForTank(session::Session &session, QWidget *owner, long tankId, const QString &userId);

// The window layer with the tank form's part: the calculations set the open form's loading flag
// around their own moves of the tank table, and close its fittings editor after a walk of the
// fittings. The program's session is made with one.
class TankFormUi : public session::WindowUi {
public:
    void setTankFormLoading(bool loading) override;
    void closeFittingsForm() override;
};

} // namespace tankform
