#pragma once
// "Specify Profile": picks a stored speciation profile whose components replace the mixture's.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <functional>

namespace session {
class Session;
}

namespace tankform {

class Frmspecpro : public ui::Form {
public:
    Frmspecpro(QWidget *owner, session::Session &session, const QStringList &profiles, long tankId, long mixId);

    ui::ComboBox *cboProfile;
    ui::CommandButton *cmdOK, *cmdCancel;
    ui::Panel *Picture1;

    void cboProfile_Click();
    void cmdOK_Click();

    // Tests: runs after each copied row (a throw there shows a failure part-way through the copy).
    static std::function<void(int copied)> &copyHook();

private:
    session::Session &m_session;
    long m_tankId, m_mixId;
};

// The button "Copy Speciation Profile" of the tank form: lists the profiles of the mixture's
// option and, on OK, replaces its components; says so when there are none.
void copySpeciationProfile(QWidget *owner, session::Session &session, const QString &specOption, long tankId,
                           long mixId);

} // namespace tankform
