#pragma once
// "Specify Profile": picks a stored speciation profile whose components replace the mixture's.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <functional>

namespace tankform {

class frmTank;

class Frmspecpro : public ui::Form {
public:
    // Over the tank form, whose shown mixture the picked profile goes into.
    Frmspecpro(frmTank &form, const QStringList &profiles);

    ui::ComboBox *cboProfile;
    ui::CommandButton *cmdOK, *cmdCancel;
    ui::Panel *Picture1;

    void cboProfile_Click();
    void cmdOK_Click();

    // Tests: runs after each copied row (a throw there shows a failure part-way through the copy).
    static std::function<void(int copied)> &copyHook();

private:
    frmTank &m_form;
};

// The button "Copy Speciation Profile" of the tank form: lists the profiles of the mixture's
// option and, on OK, replaces the components of the mixture shown; says so when there are none.
void copySpeciationProfile(frmTank &form, const QString &specOption);

} // namespace tankform
