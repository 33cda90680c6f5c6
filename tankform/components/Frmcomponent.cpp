#include "Frmcomponent.h"

#include "session/Session.h"
#include "emission/properties/OwnColumns.h"
#include "emission/properties/Temperatures.h"
#include "emission/properties/VaporPressure.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/HiddenFields.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Twips.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/frmTank.h"
#include "tankform/rules/Contents.h"

#include <algorithm>
#include <optional>

namespace tankform {

using rules::EntryMode;

namespace {
const QString kEntryMessage = QStringLiteral(
    "This component must have a name, and a percent or weight.  Delete this component if you do not wish to save it.");
const QString kChemNames =
    QStringLiteral("SELECT DISTINCTROW chemical.NAME FROM chemical WHERE ((chemical.NAME Is Not Null)) ORDER BY "
                   "chemical.NAME;");
const QString kChemCas = QStringLiteral("SELECT DISTINCTROW chemical.CAS FROM chemical GROUP BY chemical.CAS HAVING "
                                        "((chemical.CAS Is Not Null)) ORDER BY chemical.CAS;");

} // namespace

Frmcomponent::Frmcomponent(frmTank &tank) : ui::Form(&tank, QStringLiteral("Frmcomponent")), tankForm(tank)
{
    setCaption(QStringLiteral("Specify Components"));
    setClientSizeTwips(7200, 5160);

    auto data = [this](const char *name, const QString &source, db::Database *database) {
        auto *d = new ui::DataControl(this, QString::fromLatin1(name));
        d->setDatabase(database);
        d->setRecordSource(source);
        return d;
    };
    datComp = data("datComp", QStringLiteral("components"), tankForm.session().dbClient);
    datComp->setRecordName(QStringLiteral("Component"), QStringLiteral("NAME"));
    // The chemical data, temperature and vapour pressure every copy's Save rewrites are no change
    // of the component shown.
    datComp->setOwnColumns([] { return emission::ownColumns(QStringLiteral("components")); });
    // An edit of the row shown is written only into the tank and mixture this editor was opened on.
    datComp->setWriteCheck([this] { checkMixture(QStringLiteral("your changes were not saved")); });
    datChemName = data("datChemName", kChemNames, tankForm.session().dbTankData);
    datCAS = data("datCAS", kChemCas, tankForm.session().dbTankData);
    for (ui::DataControl *d : {datChemName, datCAS}) {
        d->setReadOnly(true);
        d->Error = [](int err, int &response) {
            if (err == ui::DataControl::ErrCannotOpen)
                response = ui::DataControl::DataErrContinue;
        };
    }
    datComp->Error = [](int, int &response) { response = ui::DataControl::DataErrContinue; };

    auto label = [this](const char *name, const char *caption, int left, int top, int width) {
        auto *l = new ui::Label(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        ui::place(l, left, top, width, 285);
        return l;
    };
    auto box = [this](const char *name, ui::Label *caption, int left, int top, int width) {
        auto *b = new ui::TextBox(this, QString::fromLatin1(name));
        b->setAlignment(Qt::AlignRight);
        ui::place(b, left, top, width, 315);
        caption->setBuddy(b); // its name for a screen reader, also as the caption changes
        return b;
    };
    auto combo = [this](const char *name, ui::Label *caption, ui::DataControl *source, const char *field, int top) {
        // A chemical by its name or CAS number, picked or typed whole; never a text no chemical has.
        auto *c = new ui::DataCombo(this, QString::fromLatin1(name), ui::DataCombo::DropDownCombo);
        c->setLookUp(true);
        c->setRowSource(source);
        c->setListField(QString::fromLatin1(field));
        ui::place(c, 2400, top, 4560, 315);
        caption->setBuddy(c);
        c->setAccessibleName(caption->text());
        return c;
    };

    lblChemName = label("lblChemName", "Chemical Name:", 120, 150, 2200);
    dbcboChemName = combo("dbcboChemName", lblChemName, datChemName, "NAME", 120);
    lblCAS = label("lblCAS", "CAS Number:", 120, 540, 2200);
    dbcboCAS = combo("dbcboCAS", lblCAS, datCAS, "CAS", 510);
    lblWeight = label("lblWeight", "Percent of Total Vapor Weight:", 120, 930, 4000);
    txtPercent = box("txtPercent", lblWeight, 4200, 900, 1200);
    txtPercent->setMaxLength(10);
    txtPercent->setNumericEntry(ui::TextBox::Numeric::Checked);
    lblLMW = label("lblLMW", "Liquid Molecular Weight:", 120, 1320, 4000);
    txtLMW = box("txtLMW", lblLMW, 4200, 1290, 1200);
    lblVMW = label("lblVMW", "Vapor Molecular Weight:", 120, 1710, 4000);
    txtVMW = box("txtVMW", lblVMW, 4200, 1680, 1200);
    lblALST = label("lblALST", "Average Liquid Surface Temperature (F):", 120, 2100, 4000);
    txtALST = box("txtALST", lblALST, 4200, 2070, 1200);
    lblVPALST = label("lblVPALST", "Vapor Pressure at Average Liquid Surface Temperature (psia):", 120, 2490, 4000);
    txtVPALST = box("txtVPALST", lblVPALST, 4200, 2460, 1200);
    for (ui::TextBox *b : {txtLMW, txtVMW, txtALST, txtVPALST})
        b->setEnabled(false);
    lblPercent = label("lblPercent", "Percent Specified:", 120, 2930, 1800);
    lblLiquid = label("lblLiquid", "Liquid:", 1920, 2930, 900);
    txtTotPercent = box("txtTotPercent", lblPercent, 2880, 2900, 1200);
    ui::setCaptions(txtTotPercent, {lblPercent, lblLiquid}); // "Percent Specified: Liquid:"
    txtTotPercent->setFocusPolicy(Qt::ClickFocus);
    txtTotPercent->setText(QStringLiteral("0"));
    lblCompXofX = label("lblCompXofX", "Component 1 of 1", 120, 3420, 3000);

    auto button = [this](const char *name, const char *caption, int left, int top, int width) {
        auto *b = new ui::CommandButton(this, QString::fromLatin1(name), QString::fromLatin1(caption));
        ui::place(b, left, top, width, 375);
        return b;
    };
    cmdRelative = button("cmdRelative", "Use &Relative Weight", 4200, 2880, 2760);
    cmdPrevious = button("cmdPrevious", "<&Previous", 3240, 3360, 1095);
    cmdNext = button("cmdNext", "&Next>", 4440, 3360, 1095);
    cmdAdd = button("cmdAdd", "&Add", 120, 4200, 1095);
    cmdDelete = button("cmdDelete", "&Delete", 1320, 4200, 1095);
    cmdDeleteAll = button("cmdDeleteAll", "Delete All", 2520, 4200, 1095);
    cmdHelp = button("cmdHelp", "&Help", 3720, 4200, 1095);
    cmdClose = button("cmdClose", "Close", 4920, 4200, 1095);
    cmdNext->setEnabled(false);
    cmdPrevious->setEnabled(false);
    setCancelButton(cmdClose);

    // The bound boxes of the row that the user does not see.
    ui::HiddenFields fields(this);
    auto hidden = [&](const char *name, const char *field) { return fields.box(name, datComp, field); };
    txtTankID = hidden("txtTankID", "ID");
    txtMixID = hidden("txtMixID", "MIX ID");
    txtCompID = hidden("txtCompID", "COMP ID");
    txtChemName = hidden("txtChemName", "NAME");
    txtCAS = hidden("txtCAS", "CAS");
    txtLDens = hidden("txtLDens", "L_DENS");
    txtLMW->setDataSource(datComp, QStringLiteral("MOLWT"));
    txtVMW->setDataSource(datComp, QStringLiteral("VP_MOLWT"));
    txtALST->setDataSource(datComp, QStringLiteral("ALS_TEMP"));
    txtVPALST->setDataSource(datComp, QStringLiteral("VP"));

    cmdAdd->Click = [this] { cmdAdd_Click(); };
    cmdNext->Click = [this] { cmdNext_Click(); };
    cmdPrevious->Click = [this] { cmdPrevious_Click(); };
    cmdDelete->Click = [this] { cmdDelete_Click(); };
    cmdDeleteAll->Click = [this] { cmdDeleteAll_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdRelative->Click = [this] { cmdRelative_Click(); };
    cmdHelp->Click = [this] { ui::pressF1(this); };
    // The look-up boxes click for a pick, at the key that completes a name or number typed, and
    // on leaving with one moved to by the arrow keys; a text no chemical has is put back.
    dbcboChemName->Click = [this](int) { dbcboChemName_Click(); };
    dbcboCAS->Click = [this](int) { dbcboCAS_Click(); };
    // A refused text keeps the user in the box, so that the press that left it (Close, Esc) stops.
    dbcboChemName->NotInList = [this](const QString &typed) {
        ui::msgOk(rules::untakenNameMessage(typed));
        dbcboChemName->setFocus(Qt::OtherFocusReason);
    };
    dbcboCAS->NotInList = [this](const QString &typed) {
        ui::msgOk(rules::untakenCasMessage(typed));
        dbcboCAS->setFocus(Qt::OtherFocusReason);
    };
    // The close box and Esc go through the same check as Close.
    QueryUnload = [this](int &cancel, int) {
        if (!m_closeUnchecked && !componentAccepted())
            cancel = 1;
    };

    datCAS->refresh();
    datChemName->refresh();
    datComp->refresh();
    mbSettingChem = false;
}

void Frmcomponent::openOnShownMixture()
{
    m_option = tankForm.txtSpecOpt->text();
    // Without a component 1 the editor opens on a new one, alone: rows numbered otherwise are
    // neither counted nor totalled.
    std::vector<rules::ComponentRow> rows;
    {
        db::Transaction tx(tankForm.session().dbClient->engine());
        const MixtureKey mixture = checkShownMixture(tankForm, QStringLiteral("the component editor was not opened"));
        m_tankId = mixture.tankId;
        m_mixId = mixture.mixId;
        if (goTo(1)) {
            rows = rules::mixtureComponents(*tankForm.session().dbClient, m_tankId, m_mixId);
        } else {
            addRow(mixture, 1);
            goTo(1);
            rows = {rules::ComponentRow{1, QString(), 0, 0, 0}};
        }
        // What Delete All then replaces is what the editor shows.
        tankForm.componentsShown(m_mixId);
        tx.commit();
    }
    applyMode(rules::chooseMode(m_option, rows));
    showCombos(txtChemName->text(), txtCAS->text());
    showPosition(int(rows.size()), rules::totalOf(rows, m_mode));
    copyMixtureTemperature();
    centerOnScreen();
    showModal(&tankForm);
}

MixtureKey Frmcomponent::checkMixture(const QString &notDone, const QString &tankNotDone)
{
    const MixtureKey mixture = checkShownMixture(tankForm, notDone, tankNotDone);
    // The tank form stays on its mixture while this modal editor is open; a number it no longer
    // shows would be another mixture's.
    if (mixture.tankId != m_tankId || mixture.mixId != m_mixId)
        throw db::DbError(db::ErrRecordChanged,
                          QStringLiteral("The mixture these components belong to is no longer the one shown: %1.")
                              .arg(notDone));
    return mixture;
}

// -- records and navigation

long Frmcomponent::currentCompId() const { return ox::format::toLong(txtCompID->text()); }

bool Frmcomponent::componentAccepted()
{
    // A component another program changed or deleted is not written whatever the boxes hold (the
    // write says so); its checks against the rows as they stand now would only keep the user in.
    if (datComp->shownRecordChangedElsewhere())
        return true;
    if (!rules::entryAccepted(txtPercent->text(), dbcboChemName->text())) {
        ui::msgOk(kEntryMessage);
        return false;
    }
    // The stored name is the one the look-up took; a typed name it never took would be lost.
    if (dbcboChemName->text() != txtChemName->text()) {
        ui::msgOk(rules::untakenNameMessage(dbcboChemName->text()));
        return false;
    }
    const auto rows = rules::mixtureComponents(*tankForm.session().dbClient, m_tankId, m_mixId);
    if (rules::duplicateName(rows, txtChemName->text(), currentCompId())) {
        ui::msgOk(QStringLiteral("Duplicate Component Name"));
        return false;
    }
    return true;
}

bool Frmcomponent::goTo(long compId)
{
    datComp->refresh();
    datComp->setIndex(QStringLiteral("IDMIX"));
    datComp->seek(QStringLiteral("="), {qlonglong(m_tankId), qlonglong(m_mixId), qlonglong(compId)});
    return !datComp->recordset()->noMatch();
}

long Frmcomponent::addRow(const MixtureKey &mixture, long compId)
{
    rules::addComponent(*tankForm.session().dbClient, mixture.tankId, mixture.mixId, compId);
    return compId;
}

void Frmcomponent::showCombos(const QString &name, const QString &cas)
{
    mbSettingChem = true;
    dbcboChemName->setText(name);
    dbcboCAS->setText(cas);
    mbSettingChem = false;
}

void Frmcomponent::showPosition(int count, double total)
{
    const QString current = txtCompID->text();
    cmdPrevious->setEnabled(current != QLatin1String("1"));
    cmdNext->setEnabled(current != QString::number(count));
    lblCompXofX->setText(QStringLiteral("Component %1 of %2").arg(current).arg(count));
    txtTotPercent->setText(rules::plainText(total));
}

void Frmcomponent::copyMixtureTemperature()
{
    // The program's own value, not the user's: shown and stored with the row, but never the cause
    // of a "not saved" when the user typed nothing.
    datComp->putProgramValues([this] {
        if (m_option == QLatin1String("Partial Speciation") || m_option == QLatin1String("Vapor Weight Speciation"))
            txtALST->setText(tankForm.contents->txtALSTPartial->text());
        else if (m_option == QLatin1String("Full Speciation"))
            txtALST->setText(tankForm.contents->txtALSTFull->text());
    });
}

void Frmcomponent::move(Move how)
{
    if (!componentAccepted())
        return;
    db::Database &client = *tankForm.session().dbClient;
    const QString notAdded = QStringLiteral("no component was added");
    const long current = currentCompId();
    int count = 0;
    double total = 0;
    long target = 0;
    bool added = false;
    {
        // The row shown is written and the next one added in one transaction. A row added goes to
        // the tank and mixture shown, found in the file before anything is written: another copy
        // may have deleted or changed the tank or renumbered its mixtures, and a refusal then
        // leaves the row's edits on the form, unwritten. Writing the row changes no number.
        db::Transaction tx(client.engine());
        const auto before = rules::mixtureComponents(client, m_tankId, m_mixId);
        target = how == Move::Add ? long(before.size()) + 1 : how == Move::Next ? current + 1 : current - 1;
        const bool exists = std::any_of(before.begin(), before.end(),
                                        [target](const rules::ComponentRow &r) { return r.compId == target; });
        // Next past a gap in the numbering adds the missing number; Previous stays where it was.
        added = !exists && how != Move::Previous;
        std::optional<MixtureKey> mixture;
        if (added || how == Move::Add)
            mixture = checkMixture(notAdded);
        datComp->updateRecord();
        const auto rows = rules::mixtureComponents(client, m_tankId, m_mixId);
        count = int(rows.size());
        total = rules::totalOf(rows, m_mode);
        if (added)
            addRow(*mixture, target);
        tx.commit();
    }
    if (added) {
        goTo(target);
        showCombos(QString(), QString());
        ++count;
    } else if (goTo(target)) {
        showCombos(txtChemName->text(), txtCAS->text());
        if (how != Move::Add)
            copyMixtureTemperature();
    } else {
        goTo(current); // a gap in the numbering: stay where we were
        showCombos(txtChemName->text(), txtCAS->text());
    }
    showPosition(count, total);
}

void Frmcomponent::cmdAdd_Click() { move(Move::Add); }
void Frmcomponent::cmdNext_Click() { move(Move::Next); }
void Frmcomponent::cmdPrevious_Click() { move(Move::Previous); }

void Frmcomponent::cmdDelete_Click()
{
    // The component shown, found in the file in the delete's transaction: another copy may have
    // deleted or renumbered the mixture's components, so the number on screen is not trusted.
    db::Database &client = *tankForm.session().dbClient;
    long deleted = 0;
    bool wasOnly = false;
    {
        db::Transaction tx(client.engine());
        // A refusal for the mixture names the component the user deleted, as the data control
        // names it, and says it stays.
        const MixtureKey mixture =
            checkMixture(rules::componentNotDeleted(db::nzText(datComp->shownValue(QStringLiteral("NAME")))));
        datComp->checkShownRecord(QStringLiteral("it was not deleted"));
        const QVariant tank = datComp->shownValue(QStringLiteral("ID"));
        const QVariant mix = datComp->shownValue(QStringLiteral("MIX ID"));
        if (db::isNull(tank) || db::isNull(mix) || db::toLong(tank) != mixture.tankId
            || db::toLong(mix) != mixture.mixId)
            throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
        deleted = db::toLong(datComp->shownValue(QStringLiteral("COMP ID")));
        wasOnly = rules::mixtureComponents(client, mixture.tankId, mixture.mixId).size() <= 1;
        rules::deleteComponent(client, mixture.tankId, mixture.mixId, deleted);
        tx.commit();
    }
    if (wasOnly) {
        datComp->refresh(); // drops the deleted row's pending edits
        m_closeUnchecked = true;
        unload();
        return;
    }
    const auto rows = rules::mixtureComponents(client, m_tankId, m_mixId);
    if (goTo(deleted == 1 ? 1 : deleted - 1))
        showCombos(txtChemName->text(), txtCAS->text());
    showPosition(int(rows.size()), rules::totalOf(rows, m_mode));
}

void Frmcomponent::cmdDeleteAll_Click()
{
    db::Database &client = *tankForm.session().dbClient;
    {
        db::Transaction tx(client.engine());
        const QString tankNotDone =
            QStringLiteral("the components of ") + shownMixtureWords(tankForm) + QStringLiteral(" were not deleted");
        const MixtureKey mixture = checkMixture(QStringLiteral("its components were not deleted"), tankNotDone);
        // A component another program added to the mixture, or changed, since the editor showed
        // them would go unseen.
        tankForm.checkLoadedRows(frmTank::MixtureComponents, tankNotDone, mixture.mixId);
        rules::deleteAllComponents(client, mixture.tankId, mixture.mixId);
        tx.commit();
    }
    goTo(1);
    showCombos(QString(), QString());
    showPosition(1, 0);
}

void Frmcomponent::cmdClose_Click() { unload(); }

// -- entry mode

void Frmcomponent::applyMode(EntryMode mode)
{
    m_mode = mode;
    const rules::ModeCaptions c = rules::captionsOf(mode, m_option);
    lblWeight->setText(c.weight);
    const QString field = rules::amountField(mode);
    txtPercent->setDataSource(datComp, field);
    if (datComp->recordset() && datComp->recordset()->hasCurrent())
        txtPercent->loadFieldValue(datComp->recordset()->value(field));
    lblPercent->setText(c.percent);
    lblLiquid->setText(c.liquid);
    txtTotPercent->setAccessibleName(ui::captionOf(txtTotPercent)); // read as the captions now stand
    cmdRelative->setEnabled(!c.relativeCaption.isEmpty());
    if (!c.relativeCaption.isEmpty())
        cmdRelative->setText(c.relativeCaption);
}

void Frmcomponent::cmdRelative_Click()
{
    // One unit per mixture: the shares of the mode left are cleared on every component, so
    // percents and pounds never mix. The row on screen is written first so nothing typed is lost.
    const long current = currentCompId();
    const EntryMode leaving = m_mode;
    {
        db::Database &client = *tankForm.session().dbClient;
        db::Transaction tx(client.engine());
        // The mixture first: after another copy renumbered the mixtures the row shown may hold
        // another mixture's component, and nothing of this one is written then.
        const QString tankNotDone =
            QStringLiteral("the amounts of ") + shownMixtureWords(tankForm) + QStringLiteral(" were not changed");
        const MixtureKey mixture = checkMixture(QStringLiteral("the amounts were not changed"), tankNotDone);
        // Every component's amount is cleared: a component another program added to the mixture,
        // or an amount it changed, since the editor showed them would be lost unseen. Refused
        // here, the editor stays in its mode.
        tankForm.checkLoadedRows(frmTank::MixtureComponents, tankNotDone, mixture.mixId);
        datComp->updateRecord();
        rules::clearModeField(client, mixture.tankId, mixture.mixId, leaving);
        tx.commit();
    }
    goTo(current);
    applyMode(leaving == EntryMode::RelativeWeight ? EntryMode::LiquidPercent : EntryMode::RelativeWeight);
    showCombos(txtChemName->text(), txtCAS->text());
    const auto rows = rules::mixtureComponents(*tankForm.session().dbClient, m_tankId, m_mixId);
    txtTotPercent->setText(rules::plainText(rules::totalOf(rows, m_mode)));
}

// -- chemical look-up

void Frmcomponent::dbcboChemName_Click() { lookUp(true); }
void Frmcomponent::dbcboCAS_Click() { lookUp(false); }

void Frmcomponent::lookUp(bool byName)
{
    if (!visible() || mbSettingChem)
        return;
    try {
        db::Database &tankData = *tankForm.session().dbTankData;
        auto chemical = tankData.openTable(QStringLiteral("chemical"));
        chemical->setIndex(byName ? QStringLiteral("chemname") : QStringLiteral("zCAS"));
        chemical->seek(QStringLiteral("="), {byName ? dbcboChemName->text() : dbcboCAS->text()});
        if (chemical->noMatch())
            return;
        const QVariant name = chemical->value(QStringLiteral("NAME"));
        if (!byName && db::isNull(name))
            throw db::DbError(db::ErrInvalidNull, QStringLiteral("Invalid use of Null"));
        mbSettingChem = true;
        if (byName)
            dbcboCAS->setText(db::nzText(chemical->value(QStringLiteral("CAS"))));
        else
            dbcboChemName->setText(db::toText(name));
        mbSettingChem = false;
        // A value the chemical lacks is reported; the boxes before it keep their new text.
        txtLMW->setText(rules::plainValue(chemical->value(QStringLiteral("MOLWT"))));
        txtVMW->setText(rules::plainValue(chemical->value(QStringLiteral("VP_MOLWT"))));
        txtLDens->setText(rules::plainValue(chemical->value(QStringLiteral("L_DENS"))));
        if (byName) {
            txtChemName->setText(dbcboChemName->text());
            txtCAS->setText(dbcboCAS->text());
        } else {
            txtCAS->setText(dbcboCAS->text());
            txtChemName->setText(dbcboChemName->text());
        }
        copyMixtureTemperature();
        // The vapour pressure at the mixture's temperature, only where that temperature is above 0 F.
        const std::optional<double> temperature = ox::format::toNumber(txtALST->text());
        if (temperature && *temperature > 0)
            txtVPALST->setText(ox::format::formatNumber(
                emission::PVA(tankData, txtChemName->text(), emission::FtoR(*temperature)), QStringLiteral("Fixed")));
    } catch (const std::exception &e) {
        mbSettingChem = false;
        ox::ReportError(QStringLiteral("frmComponent."), e);
    }
}

} // namespace tankform
