#include "ProfilePicker.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Twips.h"
#include "tankform/rules/Components.h"

#include <memory>

namespace tankform {

Frmspecpro::Frmspecpro(QWidget *owner, session::Session &session, const QStringList &profiles, long tankId,
                       long mixId)
    : ui::Form(owner, QStringLiteral("Frmspecpro")), m_session(session), m_tankId(tankId), m_mixId(mixId)
{
    setCaption(QStringLiteral("Specify Profile"));
    setClientSizeTwips(4455, 1410);
    // A profile by its name, picked or typed whole; never a profile the text only starts.
    cboProfile = new ui::ComboBox(this, QStringLiteral("cboProfile"), ui::ComboBox::DropDownCombo);
    cboProfile->setLookUp(true);
    cboProfile->setAccessibleName(QStringLiteral("cboProfile"));
    ui::place(cboProfile, 240, 480, 3855, 330);
    Picture1 = new ui::Panel(this, QStringLiteral("Picture1"));
    ui::place(Picture1, 0, 960, 4455, 450);
    cmdOK = new ui::CommandButton(Picture1, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    ui::place(cmdOK, 2040, 120, 975, 315);
    cmdCancel = new ui::CommandButton(Picture1, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    ui::place(cmdCancel, 3120, 120, 1095, 315);
    cmdOK->setEnabled(false);
    setDefaultButton(cmdOK);
    setCancelButton(cmdCancel);
    for (const QString &name : profiles)
        cboProfile->addItem(name);

    cboProfile->Click = [this] { cboProfile_Click(); };
    cboProfile->NotInList = [](const QString &typed) { ui::msgOk(rules::untakenProfileMessage(typed)); };
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdCancel->Click = [this] { unload(); };
}

std::function<void(int)> &Frmspecpro::copyHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void Frmspecpro::cboProfile_Click()
{
    if (!cboProfile->text().isEmpty())
        cmdOK->setEnabled(true);
}

void Frmspecpro::cmdOK_Click()
{
    const QString name = cboProfile->text();
    {
        ui::HourglassGuard hourglass;
        ox::StatusMessage(QStringLiteral("Processing"), true);
        bool copied = false;
        try {
            // One transaction: a failure leaves the mixture's components as they were.
            copied = rules::copyProfile(*m_session.dbClient, *m_session.dbTankData, m_tankId, m_mixId, name,
                                        copyHook());
        } catch (...) {
            ox::StatusMessage(QString());
            throw; // reported as this handler's error; the picker stays open
        }
        ox::StatusMessage(QString());
        if (!copied) {
            ui::msgOk(QStringLiteral("The profile \"%1\" is no longer in the tank database.").arg(name));
            return;
        }
    }
    unload();
}

void copySpeciationProfile(QWidget *owner, session::Session &session, const QString &specOption, long tankId,
                           long mixId)
{
    const QStringList names = rules::profileNames(*session.dbTankData, rules::profileTypeFor(specOption));
    if (names.isEmpty()) {
        ui::msgOk(QStringLiteral("There are no %1 Profiles").arg(specOption));
        return;
    }
    // Released once the event loop runs again: each use starts from an empty picker.
    std::unique_ptr<Frmspecpro, void (*)(QObject *)> picker(new Frmspecpro(owner, session, names, tankId, mixId),
                                                            [](QObject *o) { o->deleteLater(); });
    picker->centerOnScreen();
    picker->showModal(owner);
}

} // namespace tankform
