#include "FloatingRoof.h"

#include "PhysicalTab.h"

#include "tankform/contents/ShownTank.h"
#include "tankform/frmTank.h"
#include "tankform/rules/FloatingRoof.h"
#include "tankform/rules/PhysicalRules.h"

#include "session/Session.h"
#include "emission/floatroof/FittingCounts.h"
#include "emission/floatroof/TypicalFittings.h"
#include "platform/ui/LineSelection.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Handled.h"
#include "platform/ui/MessageBox.h"

#include <QScopedValueRollback>

namespace tankform {

using ui::handled;

namespace {

// A form opened without databases (never in the program) lists nothing and writes nothing.
bool haveDatabases(const session::Session &s) { return s.dbClient && s.dbTankData; }
db::Database &clientDb(const session::Session &s) { return *s.dbClient; }
db::Database &referenceDb(const session::Session &s) { return *s.dbTankData; }

std::vector<rules::RimSealRow> rimSeals(const session::Session &s)
{
    std::vector<rules::RimSealRow> rows;
    if (!haveDatabases(s))
        return rows;
    auto rs = referenceDb(s).openTable(QStringLiteral("rimseal"));
    auto flag = [&rs](const char *field) { return db::nzDouble(rs->value(QLatin1String(field))) != 0; };
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        rows.push_back({db::nzText(rs->value(QStringLiteral("PRIM_SEAL"))),
                        db::nzText(rs->value(QStringLiteral("SECND_SEAL"))), flag("IFLT"), flag("EFLT"),
                        flag("WELDED"), flag("RIVETED")});
    return rows;
}

const QString kTypicalNotSet = QStringLiteral("its typical fittings were not set");

// A rebuilt list, then the stored entry selected again (which runs the box's Click).
void refill(ui::ComboBox *c, const QStringList &entries, int storedIndex)
{
    c->clear();
    for (const QString &e : entries)
        c->addItem(e);
    c->setListIndex(storedIndex);
}
} // namespace

FloatingRoof::FloatingRoof(PhysicalTab &t) : tab(t), form(t.form) {}

ui::TextBox *FloatingRoof::box(const char *name) const { return tab.box(QString::fromLatin1(name)); }
ui::ComboBox *FloatingRoof::combo(const char *name) const { return tab.combo(QString::fromLatin1(name)); }
double FloatingRoof::value(const char *name) const { return rules::fieldValue(box(name)->text()); }

bool FloatingRoof::userIsEditing() const { return form.isVisible() && !form.mbLoading; }

template <class F>
bool FloatingRoof::writeTankFittings(const QString &where, const QString &notDone, F &&write)
{
    bool written = false;
    handled(where, [&] {
        db::Transaction tx(clientDb(form.session()).engine());
        // The tank shown, found in the file first, as every write of its rows does: another copy
        // may have deleted or changed it.
        checkShownTank(form, notDone);
        // A choice of the user's, or a reload of the tank shown, replaces the fittings this copy
        // showed, as Copy Data and Delete All do: never a set another copy or program changed
        // since. At the tank's opening nothing of it was shown yet, and the check passes.
        form.checkLoadedRows(frmTank::Fittings, notDone);
        write();
        tx.commit();
        written = true;
    });
    return written;
}

void FloatingRoof::takeBack(const char *boxName)
{
    ui::TextBox *b = box(boxName);
    b->loadFieldValue(form.datTank->shownValue(b->dataField()));
    b->setDataChanged(false);
}

void FloatingRoof::connectFields()
{
    combo("cboPrimSealIT")->DropDown = [this] { tab.cboPrimSealIT_DropDown(); };
    combo("cboSecSealIT")->DropDown = [this] { tab.cboSecSealIT_DropDown(); };
    combo("cboPrimSealET")->DropDown = [this] { tab.cboPrimSealET_DropDown(); };
    combo("cboSecSealET")->DropDown = [this] { tab.cboSecSealET_DropDown(); };
    box("txtNumColIT")->DblClick = [this] { txtNumColIT_DblClick(); };
}

void FloatingRoof::loadChoices(const std::function<void()> &selectStored)
{
    // Each selection would rebuild the set from the inputs selected so far: rewritten under new
    // keys on every opening, which another copy that showed the fittings takes for a change.
    m_internalDue = m_externalDue = false;
    {
        const QScopedValueRollback<bool> loading(m_loadingChoices, true);
        selectStored();
    }
    if (m_internalDue)
        rebuildInternal();
    if (m_externalDue)
        rebuildExternal();
}

bool FloatingRoof::afterChoice(rules::Work work)
{
    using W = rules::Work;
    switch (work) {
    case W::FittingCategoryIT:
        return rebuildInternal();
    case W::FittingCategoryET:
    case W::RoofTypeET:
        return rebuildExternal();
    case W::SelfSupportingRoofIT:
        return cboSelfSupRoofIT_Click();
    case W::DeckTypeIT:
        return cboDeckTypeIT_Click();
    case W::DeckConstructionIT:
        cboConstructIT_Click();
        return true;
    case W::DeckSeamIT:
        cboDeckSeamIT_Click();
        return true;
    case W::ColumnDiameterIT:
        cboColDiamIT_Click();
        return true;
    case W::PrimarySealIT:
        cboPrimSealIT_Click();
        return true;
    case W::PrimarySealET:
        return cboPrimSealET_Click();
    default:
        return true; // the secondary seals: the copy into txtSecSeal is all
    }
}

bool FloatingRoof::enteringWork(rules::Work work)
{
    switch (work) {
    case rules::Work::NumberOfColumnsIT:
        txtNumColIT_GotFocus();
        return true;
    case rules::Work::DeckSeamLengthIT:
        txtDeckSeamLengthIT_GotFocus();
        return true;
    default:
        return false;
    }
}

void FloatingRoof::leavingWork(rules::Work work)
{
    switch (work) {
    case rules::Work::DiameterIT:
        if (!rebuildInternal())
            takeBack("txtDiamIT");
        break;
    case rules::Work::DiameterET:
        if (!rebuildExternal())
            takeBack("txtDiamET");
        break;
    case rules::Work::NumberOfColumnsIT:
        if (!SetColumnWellFittings())
            takeBack("txtNumColIT");
        break;
    case rules::Work::ColumnDiameterIT:
        cboColDiamIT_LostFocus();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- typical sets

bool FloatingRoof::rebuildInternal()
{
    if (!haveDatabases(form.session()) || !rules::keepsTypicalSet(combo("cboFitCatIT")->text()))
        return true;
    if (m_loadingChoices) {
        m_internalDue = true;
        return true;
    }
    return writeTankFittings(QStringLiteral("modEmission.TypicalFitIFRT"), kTypicalNotSet, [&] {
        emission::TypicalFitIFRT(clientDb(form.session()), referenceDb(form.session()), form.tankId(),
                                 combo("cboDeckTypeIT")->text(), rules::selfSupporting(form.txtSelfSupRoof->text()),
                                 value("txtDiamIT"));
    });
}

bool FloatingRoof::rebuildExternal()
{
    if (!haveDatabases(form.session()) || !rules::keepsTypicalSet(combo("cboFitCatET")->text()))
        return true;
    if (m_loadingChoices) {
        m_externalDue = true;
        return true;
    }
    return writeTankFittings(QStringLiteral("modEmission.TypicalFitEFRT"), kTypicalNotSet, [&] {
        emission::TypicalFitEFRT(clientDb(form.session()), referenceDb(form.session()), form.tankId(),
                                 combo("cboRfTypET")->text(), combo("cboPrimSealET")->text(), value("txtDiamET"));
    });
}

// ---------------------------------------------------------------- rim seals

void PhysicalTab::cboPrimSealIT_DropDown()
{
    handled(QStringLiteral("frmTank.cboPrimSealIT_DropDown"), [&] {
        const QStringList seals = rules::primarySeals(rimSeals(form.session()), rules::SealFrame::Internal, {});
        refill(combo(QStringLiteral("cboPrimSealIT")), seals, int(seals.indexOf(form.txtPrimSeal->text())));
    });
}

void PhysicalTab::cboSecSealIT_DropDown()
{
    handled(QStringLiteral("frmTank.cboSecSealIT_DropDown"), [&] {
        const QString primary = combo(QStringLiteral("cboPrimSealIT"))->text();
        const QStringList seals = rules::secondarySeals(rimSeals(form.session()), rules::SealFrame::Internal, {}, primary);
        refill(combo(QStringLiteral("cboSecSealIT")), seals, int(seals.lastIndexOf(form.txtSecSeal->text())));
    });
}

void PhysicalTab::cboPrimSealET_DropDown()
{
    handled(QStringLiteral("frmTank.cboPrimSealET_DropDown"), [&] {
        const QString construction = combo(QStringLiteral("cboTankConstructET"))->text();
        const QStringList seals = rules::primarySeals(rimSeals(form.session()), rules::SealFrame::External, construction);
        refill(combo(QStringLiteral("cboPrimSealET")), seals, int(seals.indexOf(form.txtPrimSeal->text())));
    });
}

void PhysicalTab::cboSecSealET_DropDown()
{
    handled(QStringLiteral("frmTank.cboSecSealET_DropDown"), [&] {
        const QString construction = combo(QStringLiteral("cboTankConstructET"))->text();
        const QString primary = combo(QStringLiteral("cboPrimSealET"))->text();
        const QStringList seals = rules::secondarySeals(rimSeals(form.session()), rules::SealFrame::External, construction, primary);
        refill(combo(QStringLiteral("cboSecSealET")), seals, int(seals.lastIndexOf(form.txtSecSeal->text())));
    });
}

void FloatingRoof::cboPrimSealIT_Click()
{
    if (combo("cboPrimSealIT")->listIndex() < 0 || !userIsEditing())
        return;
    handled(QStringLiteral("frmTank.cboPrimSealIT_Click"), [&] {
        // Another primary seal: the secondary chosen for the old one no longer applies.
        if (form.txtPrimSeal->dataChanged())
            combo("cboSecSealIT")->setListIndex(-1);
        tab.writeTankRow();
    });
}

bool FloatingRoof::cboPrimSealET_Click()
{
    if (combo("cboPrimSealET")->listIndex() < 0)
        return true;
    // During the load the rebuild waits until every stored input is selected (loadChoices).
    if (!rebuildExternal())
        return false;
    handled(QStringLiteral("frmTank.cboPrimSealET_Click"), [&] {
        if (!userIsEditing())
            return;
        if (form.txtPrimSeal->dataChanged())
            combo("cboSecSealET")->setListIndex(-1);
        form.UpdateTank();
    });
    return true;
}

// ---------------------------------------------------------------- roof, columns and deck

bool FloatingRoof::cboSelfSupRoofIT_Click()
{
    // The typical set first: a refused rebuild leaves the columns as they are.
    if (!rebuildInternal())
        return false;
    handled(QStringLiteral("frmTank.cboSelfSupRoofIT_Click"), [&] {
        const bool self = rules::selfSupporting(form.txtSelfSupRoof->text());
        ui::ComboBox *diameter = combo("cboColDiamIT");
        // A self-supporting roof has no columns; the stored column diameter stays.
        if (self) {
            if (userIsEditing())
                box("txtNumColIT")->setText(QStringLiteral("0"));
            diameter->setListIndex(-1);
            diameter->setText(QString());
        }
        box("txtNumColIT")->setEnabled(!self);
        diameter->setEnabled(!self);
    });
    return true;
}

bool FloatingRoof::cboDeckTypeIT_Click()
{
    // The typical set first: a refused rebuild leaves the seam fields as they are.
    if (!rebuildInternal())
        return false;
    handled(QStringLiteral("frmTank.cboDeckTypeIT_Click"), [&] {
        // Only a bolted deck has seams; hidden fields keep their values.
        const bool bolted = combo("cboDeckTypeIT")->text() == QLatin1String("Bolted");
        combo("cboConstructIT")->setVisible(bolted);
        combo("cboDeckSeamIT")->setVisible(bolted);
        box("txtDeckSeamLengthIT")->setVisible(bolted);
        for (const char *name : {"cboConstructIT", "cboDeckSeamIT", "txtDeckSeamLengthIT"})
            tab.labelOf(QString::fromLatin1(name))->setVisible(bolted);
    });
    return true;
}

void FloatingRoof::cboConstructIT_Click()
{
    handled(QStringLiteral("frmTank.cboConstructIT_Click"), [&] {
        QStringList names;
        if (haveDatabases(form.session())) {
            auto rs = referenceDb(form.session()).openTable(QStringLiteral("deckseam"));
            for (rs->moveFirst(); !rs->eof(); rs->moveNext())
                names << db::nzText(rs->value(QStringLiteral("Name")));
        }
        // Emptying the list runs no Click: the stored seam and its factor stay until a seam is picked.
        ui::ComboBox *seams = combo("cboDeckSeamIT");
        seams->clear();
        for (const QString &n : rules::deckSeamsFor(names, combo("cboConstructIT")->text()))
            seams->addItem(n);
        if (userIsEditing())
            form.UpdateTank();
    });
}

void FloatingRoof::cboDeckSeamIT_Click()
{
    // The load selects the stored seam too: its factor is refreshed from the reference data, and
    // the seam being unchanged, nothing is asked or written.
    if (combo("cboDeckSeamIT")->listIndex() < 0 || !haveDatabases(form.session()))
        return;
    handled(QStringLiteral("frmTank.cboDeckSeamIT_Click"), [&] {
        auto rs = referenceDb(form.session()).openTable(QStringLiteral("deckseam"));
        rs->setIndex(QStringLiteral("name"));
        rs->seek(QStringLiteral("="), {combo("cboDeckSeamIT")->text()});
        if (rs->noMatch()) {
            form.txtSDIT->setText(QStringLiteral("0"));
            return;
        }
        const double sd = db::nzDouble(rs->value(QStringLiteral("SD")));
        form.txtSDIT->setText(rules::plainText(sd));
        if (!form.txtDeckSeam->dataChanged())
            return;
        const double length = rules::seamLengthOnChoice(sd, value("txtDiamIT"));
        if (ui::askYesNo(rules::seamLengthQuestion(length), rules::kSeamLengthTitle))
            box("txtDeckSeamLengthIT")->setText(rules::plainText(length));
        form.UpdateTank();
    });
}

void FloatingRoof::txtDeckSeamLengthIT_GotFocus()
{
    form.CheckLostFocus();
    handled(QStringLiteral("frmTank.txtDeckseamlengthIT_GotFocus"), [&] {
        ui::TextBox *length = box("txtDeckSeamLengthIT");
        const double sd = rules::fieldValue(form.txtSDIT->text());
        const double D = value("txtDiamIT");
        if (rules::offersSeamLengthOnEntry(value("txtDeckSeamLengthIT"), form.txtDeckSeam->dataChanged(), sd, D)) {
            const double suggested = rules::seamLengthOnEntry(sd, D);
            if (ui::askYesNo(rules::seamLengthQuestion(suggested), rules::kSeamLengthTitle))
                length->setText(rules::plainText(suggested));
        }
        ui::selectWholeText(length);
        form.UpdateTank();
    });
}

bool FloatingRoof::offerColumns(bool okCancel)
{
    const long estimate = emission::Columns(value("txtDiamIT"));
    const QString question = rules::columnsQuestion(estimate);
    const bool taken = okCancel ? ui::msgBox(question, ui::MsgButtons::OKCancel, ui::MsgIcon::None,
                                             rules::kColumnsTitle) == ui::MsgResult::OK
                                : ui::askYesNo(question, rules::kColumnsTitle);
    if (taken)
        box("txtNumColIT")->setText(rules::plainText(double(estimate)));
    return taken;
}

void FloatingRoof::txtNumColIT_GotFocus()
{
    form.CheckLostFocus();
    handled(QStringLiteral("frmTank.txtNumColIT_GotFocus"), [&] {
        ui::TextBox *count = box("txtNumColIT");
        ui::selectWholeText(count);
        if (rules::offersColumnEstimate(value("txtNumColIT"), value("txtDiamIT")))
            offerColumns(true);
        ui::selectWholeText(count);
    });
}

void FloatingRoof::txtNumColIT_DblClick()
{
    handled(QStringLiteral("frmTank.txtNumColIT_DblClick"), [&] {
        offerColumns(true);
        ui::selectWholeText(box("txtNumColIT"));
    });
}

void FloatingRoof::cboColDiamIT_Click()
{
    if (combo("cboColDiamIT")->listIndex() < 0 || !userIsEditing())
        return;
    handled(QStringLiteral("frmTank.cboColDiamIT"), [&] {
        form.mbColDiamPicked = true;
        // The pick becomes a diameter when the combo is left and is written by the check that
        // entering it again runs. A hidden box takes no focus, so both run here directly.
        tab.checks.field_LostFocus(QStringLiteral("cboColDiamIT"));
        tab.checks.field_GotFocus(QStringLiteral("cboColDiamIT"));
    });
}

void FloatingRoof::cboColDiamIT_LostFocus()
{
    ui::ComboBox *c = combo("cboColDiamIT");
    if (form.mbColDiamPicked) {
        const QString diameter = rules::columnDiameterOfPick(c->listIndex());
        if (!diameter.isEmpty()) {
            form.txtColDiam->setText(diameter);
            c->setText(diameter); // the combo shows the number instead of the column type
        }
        form.mbColDiamPicked = false;
    }
    // A number typed into the combo is a diameter too; other text keeps the stored one.
    if (ui::isNumericText(c->text()))
        form.txtColDiam->setText(c->text());
}

std::unique_ptr<db::Recordset> FloatingRoof::columnWell() const
{
    return clientDb(form.session())
        .openDynaset(QStringLiteral("SELECT * FROM fittings WHERE FIT_TYPE Like 'Column Well*' AND ID = ?"),
                     {qlonglong(form.tankId())});
}

bool FloatingRoof::SetColumnWellFittings()
{
    if (!haveDatabases(form.session()))
        return true;
    const double count = value("txtNumColIT");
    bool due = false;
    handled(QStringLiteral("frmTank.SetColumnWellFittings"), [&] {
        auto rs = columnWell();
        due = !rs->eof() && db::nzDouble(rs->value(QStringLiteral("QUANTITY"))) != count;
    });
    // A count the column well holds already changes no row: nothing to write, nothing to refuse.
    if (!due)
        return true;
    return writeTankFittings(QStringLiteral("frmTank.SetColumnWellFittings"),
                             QStringLiteral("the quantity of its column wells was not changed"), [&] {
                                 auto rs = columnWell();
                                 if (rs->eof())
                                     return;
                                 rs->edit();
                                 rs->setValue(QStringLiteral("QUANTITY"), count);
                                 rs->update();
                             });
}

void FloatingRoof::diameterCase()
{
    if (!box("txtDiamIT")->dataChanged())
        return;
    const double D = value("txtDiamIT");
    if (rules::asksColumnEstimate(value("txtNumColIT"), emission::Columns(D)) && offerColumns(false)
        && !SetColumnWellFittings())
        takeBack("txtNumColIT");
    const double sd = rules::fieldValue(form.txtSDIT->text());
    const QString suggested = rules::seamLengthText(sd, D);
    ui::TextBox *length = box("txtDeckSeamLengthIT");
    if (rules::asksSeamLengthAfterDiameter(length->text(), value("txtDeckSeamLengthIT"), sd, suggested)
        && ui::askYesNo(rules::seamLengthAfterDiameterQuestion(suggested), rules::kSeamLengthTitle))
        length->setText(suggested);
}

// ---------------------------------------------------------------- the tab's entry points

void PhysicalTab::cboConstructIT_Click() { floating.cboConstructIT_Click(); }
bool PhysicalTab::SetColumnWellFittings() { return floating.SetColumnWellFittings(); }
} // namespace tankform
