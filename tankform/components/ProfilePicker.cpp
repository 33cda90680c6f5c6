#include "ProfilePicker.h"

#include "tankform/contents/ShownMixture.h"
#include "tankform/frmTank.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Twips.h"
#include "tankform/rules/Components.h"

#include <memory>
#include <optional>

namespace tankform {

Frmspecpro::Frmspecpro(frmTank &form, const QStringList &profiles)
    : ui::Form(&form, QStringLiteral("Frmspecpro")), m_form(form)
{
    setCaption(QStringLiteral("Specify Profile"));
    setClientSizeTwips(4455, 1410);
    // A profile by its name, picked or typed whole; never a profile the text only starts.
    cboProfile = new ui::ComboBox(this, QStringLiteral("cboProfile"), ui::ComboBox::DropDownCombo);
    cboProfile->setLookUp(true);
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
    std::optional<db::DbError> refused;
    bool copied = false;
    {
        ui::HourglassGuard hourglass;
        ox::StatusMessage(QStringLiteral("Processing"), true);
        try {
            // One transaction: a failure leaves the mixture's components as they were. The mixture
            // is found in it, after the pick: another copy may have renumbered the tank's
            // mixtures while the user chose.
            session::Session &session = m_form.session();
            db::Transaction tx(session.dbClient->engine());
            const QString tankNotDone = QStringLiteral("the profile was not copied into ") + shownMixtureWords(m_form);
            const MixtureKey mixture =
                checkShownMixture(m_form, QStringLiteral("the profile was not copied into it"), tankNotDone);
            // The components it replaces are those this copy showed.
            m_form.checkLoadedRows(frmTank::MixtureComponents, tankNotDone, mixture.mixId);
            copied = rules::copyProfile(*session.dbClient, *session.dbTankData, mixture.tankId, mixture.mixId, name,
                                        copyHook());
            if (copied)
                tx.commit();
        } catch (const db::DbError &e) {
            ox::StatusMessage(QString());
            if (!ox::isToldPlainly(e.number()))
                throw; // reported as this handler's error; the picker stays open
            refused = e;
        } catch (...) {
            ox::StatusMessage(QString());
            throw;
        }
        ox::StatusMessage(QString());
    }
    if (refused) {
        // Another program changed or deleted the mixture: no other pick would be copied either.
        ox::ReportError(QStringLiteral("Frmspecpro.cmdOK_Click"), *refused);
    } else if (!copied) {
        ui::msgOk(QStringLiteral("The profile \"%1\" is no longer in the tank database.").arg(name));
        return;
    }
    unload();
}

void copySpeciationProfile(frmTank &form, const QString &specOption)
{
    const QStringList names = rules::profileNames(*form.session().dbTankData, rules::profileTypeFor(specOption));
    if (names.isEmpty()) {
        ui::msgOk(QStringLiteral("There are no %1 Profiles").arg(specOption));
        return;
    }
    // Released once the event loop runs again: each use starts from an empty picker.
    std::unique_ptr<Frmspecpro, void (*)(QObject *)> picker(new Frmspecpro(form, names),
                                                            [](QObject *o) { o->deleteLater(); });
    picker->centerOnScreen();
    picker->showModal(&form);
}

} // namespace tankform
