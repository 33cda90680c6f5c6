// The fittings editor's rows: the check before a row is left, the duplicate test, moving
// between the tank's rows, adding and deleting them.
#include "EditorSupport.h"
#include "frmrecfit.h"

#include "platform/format/NumberFormat.h"
#include "platform/ui/MessageBox.h"
#include "tankform/contents/ShownTank.h"
#include "tankform/frmTank.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/rules/FittingRows.h"

namespace tankform {

using fittings::handled;

long frmrecfit::shownFitId() const { return long(ox::format::toNumber(txtFitID->text()).value_or(0)); }

void frmrecfit::takeTypeReachedByKeys()
{
    if (dbcboFitType->matchedWithList() && dbcboFitType->text() != txtFitType->text())
        dbcboFitType_Click();
}

bool frmrecfit::rowAccepted()
{
    takeTypeReachedByKeys(); // Escape and the close box leave the box without a focus move
    const QString problem = rules::fittingRowProblem(dbcboFitType->text(), cboStatus->listIndex() >= 0,
                                                     cboStatus->listCount(), txtQuantity->text());
    if (problem.isEmpty())
        return true;
    ui::msgOk(problem);
    return false;
}

std::optional<int> frmrecfit::duplicateScan()
{
    const auto rows = rules::tankFittingRows(client(), m_tankId);
    if (rules::isDuplicateFitting(rows, txtFitType->text(), txtStatus->text(), shownFitId())) {
        ui::msgOk(rules::kDuplicateFitting);
        return std::nullopt;
    }
    return int(rows.size());
}

bool frmrecfit::seekRow(long fitId)
{
    datTankFit->setIndex(QStringLiteral("fitid"));
    datTankFit->seek(QStringLiteral("="), {qlonglong(m_tankId), qlonglong(fitId)});
    return !datTankFit->recordset()->noMatch();
}

bool frmrecfit::goToRow(long fitId)
{
    db::Recordset *rs = datTankFit->recordset();
    const bool had = rs->hasCurrent();
    const db::Bookmark here = had ? rs->bookmark() : 0;
    if (seekRow(fitId))
        return true;
    if (had)
        datTankFit->setBookmark(here); // nothing found: the shown row stays current
    return false;
}

void frmrecfit::showType(const QString &type)
{
    mbSettingType = true;
    dbcboFitType->setText(type);
    mbSettingType = false;
}

void frmrecfit::showRow()
{
    showType(txtFitType->text());
    cboStatus_DropDown();
    const QString stored = txtStatus->text();
    for (int i = 0; i < cboStatus->listCount(); ++i)
        if (cboStatus->list(i) == stored) {
            cboStatus->setListIndex(i);
            break;
        }
}

void frmrecfit::showPosition(int count)
{
    const rules::FittingPosition p = rules::fittingPosition(txtFitID->text(), count);
    cmdPrevious->setEnabled(p.previousEnabled);
    cmdNext->setEnabled(p.nextEnabled);
    lblRecord->setText(p.label);
}

void frmrecfit::LockColumnWellFitting()
{
    const std::optional<bool> locked =
        rules::columnWellLock(tankForm.physical->combo(QStringLiteral("cboFitCatIT"))->text(), dbcboFitType->text());
    if (!locked)
        return;
    for (QWidget *w : std::initializer_list<QWidget *>{dbcboFitType, cboStatus, txtQuantity, cmdDelete, cmdQuantity})
        w->setEnabled(!*locked);
}

void frmrecfit::cmdAdd_Click()
{
    handled([this] {
        if (!rowAccepted())
            return;
        std::optional<int> n = duplicateScan();
        if (!n)
            return;
        // The new row goes to the tank shown, found in the file in the add's transaction before
        // the row shown is written: another copy may have deleted the tank with its fittings.
        bool gap = false;
        {
            db::Transaction tx(client().engine());
            checkShownTank(tankForm, QStringLiteral("no fitting was added"));
            datTankFit->updateRecord();
            gap = goToRow(*n + 1);
            if (!gap)
                rules::addFittingRow(client(), m_tankId, *n + 1);
            tx.commit();
        }
        if (gap) {
            showRow(); // the numbering had a gap: that row is shown instead
        } else {
            seekRow(*n + 1);
            showType(QString());
            cboStatus->clear();
            ++*n;
        }
        LockColumnWellFitting();
        showPosition(*n);
    });
}

void frmrecfit::move(int step)
{
    handled([this, step] {
        if (!rowAccepted())
            return;
        // Written before the duplicate test: a duplicate row is stored when the message shows.
        datTankFit->updateRecord();
        std::optional<int> n = duplicateScan();
        if (!n)
            return;
        if (goToRow(shownFitId() + step))
            showRow();
        LockColumnWellFitting();
        showPosition(*n);
    });
}

void frmrecfit::cmdNext_Click() { move(1); }
void frmrecfit::cmdPrevious_Click() { move(-1); }

void frmrecfit::cmdDelete_Click()
{
    handled([this] {
        // The row shown, found in the file in the delete's transaction: another program may have
        // deleted it and added a row under its freed key. Its edits go with it.
        int n = 0;
        long shown = 0;
        {
            db::Transaction tx(client().engine());
            const QString type = db::nzText(datTankFit->shownValue(QStringLiteral("FIT_TYPE"))).trimmed();
            checkShownTank(tankForm, (type.isEmpty() ? QStringLiteral("the fitting") : QStringLiteral("fitting ") + type)
                                         + QStringLiteral(" was not deleted"));
            const db::Bookmark row = datTankFit->checkShownRecord(QStringLiteral("it was not deleted"));
            const QVariant tank = datTankFit->shownValue(QStringLiteral("ID"));
            if (db::isNull(tank) || db::toLong(tank) != m_tankId)
                throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
            shown = db::toLong(datTankFit->shownValue(QStringLiteral("FIT ID")));
            n = rules::deleteFittingRow(client(), m_tankId, row);
            tx.commit();
        }
        const long after = shown == 1 ? 1 : shown - 1;
        if (n == 0) {
            // The tank's only row: the editor closes with it, leaving the tank without fittings.
            datTankFit->refresh();
            unload();
            return;
        }
        if (seekRow(after)) // the row shown before is gone: nothing to stay on
            showRow();
        showPosition(n);
        showType(txtFitType->text());
    });
}

void frmrecfit::cmdDeleteAll_Click()
{
    handled([this] {
        // The tank shown, found in the file in the delete's transaction: its empty first row
        // would otherwise stand for a tank another copy deleted, or one the user has not seen.
        {
            db::Transaction tx(client().engine());
            const QString notDone = QStringLiteral("its fittings were not deleted");
            checkShownTank(tankForm, notDone);
            // Every fitting goes: none another copy added or changed unseen.
            tankForm.checkLoadedRows(frmTank::Fittings, notDone);
            rules::deleteAllFittingRows(client(), m_tankId);
            tx.commit();
        }
        showType(QString());
        cboStatus->clear();
        datTankFit->refresh();
        seekRow(1);
        showPosition(1);
    });
}

void frmrecfit::cmdClose_Click()
{
    handled([this] {
        if (rowAccepted())
            unload();
    });
}

} // namespace tankform
