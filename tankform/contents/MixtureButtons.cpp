// The mixture buttons: move to the previous or next mixture, add one, delete one.
#include "ContentsTab.h"
#include "ShownMixture.h"
#include "ShownTank.h"

#include "tankform/BusyStatus.h"
#include "tankform/frmTank.h"
#include "tankform/rules/Contents.h"
#include "tankform/rules/MixtureNames.h"
#include "tankform/schedule/ScheduleTab.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/MessageBox.h"

#include <algorithm>
#include <map>

namespace tankform {

namespace {
const QString kNullName =
    QStringLiteral("Mixture name cannot be null.  Delete this mixture if you do not wish to save it.");
const QString kDuplicateName = QStringLiteral("Duplicate Mixture Name");
const QString kOnlyMixture = QStringLiteral("This is the only mixture for this tank.  It cannot be deleted.");

// A mixture stored as a single chemical, or as a mixture with the option "None" (texts as the
// lists hold them, compared exactly).
bool usesNoComponents(const QString &composition, const QString &option)
{
    return composition == QLatin1String("Single")
           || (composition == QLatin1String("Multiple") && option == QLatin1String("None"));
}

int shownMixId(const frmTank &form) { return int(ox::format::leadingNumber(form.txtMixID->text())); }

// Writes the shown mixture's boxes into its row; a form that stands on no mixture row has
// nothing to write.
void storeShownMixture(frmTank &form)
{
    try {
        form.datMixture->updateRecord();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            throw;
    }
}
} // namespace

bool ContentsTab::mixtureNameAccepted()
{
    // The row already holds what the user typed, the name included, whatever is decided here.
    storeShownMixture(form);
    if (form.txtMixName->text().isEmpty()) {
        ui::msgOk(kNullName);
        return false;
    }
    // The properties are the program's values, not the user's: where another copy changed or
    // renumbered the mixture since it was shown and the user typed nothing, they stay out of the
    // file without a word, and the add or move goes on.
    form.datMixture->putProgramValues([this] { cmdCalcProp_Click(); });
    // Compared with the tank's other mixtures by their rows: another copy may have numbered the
    // mixture shown anew, and the number on screen then belongs to another one.
    if (rules::nameTakenByAnotherRow(rules::tankMixtures(*form.session().dbClient, form.tankId()),
                                     form.datMixture->shownRow(), form.txtMixName->text())) {
        ui::msgOk(kDuplicateName);
        return false;
    }
    // The properties just calculated reach the row before another one is shown.
    storeShownMixture(form);
    return true;
}

int ContentsTab::seekFirstMixture(long tankId)
{
    db::Database *client = form.session().dbClient;
    int first = 1;
    bool found = false;
    if (client) {
        if (const std::optional<int> lowest = rules::firstMixtureId(*client, tankId)) {
            first = *lowest;
            found = true;
        }
    }
    form.datMixture->setIndex(QStringLiteral("idmix"));
    form.datMixture->seek(QStringLiteral("="), {qlonglong(tankId), first});
    // Without a mixture the data control stands on no row, and its boxes show nothing: never
    // the row it happened to stand on, which belongs to another tank.
    if (!found) {
        form.datMixture->updateControls();
        return first;
    }
    // A single chemical, or a mixture not speciated, has no components: rows left from an
    // earlier composition (or written by the import for any mixture) go, as choosing that
    // composition or option does. Closing without saving brings them back. Loaded again after a
    // Save, the components another program wrote since the form knew them stay.
    if (usesNoComponents(form.txtSingleMultiple->text(), form.txtSpecOpt->text()))
        deleteCurrentComponents(false);
    return first;
}

void ContentsTab::moveToMixture(int target, const QString &where)
{
    BusyStatus busy;
    db::Database *client = form.session().dbClient;
    if (!client)
        return;
    try {
        if (!mixtureNameAccepted())
            return;
        const long id = form.tankId();
        const int current = shownMixId(form);
        const int n = rules::mixtureCount(*client, id);
        form.datMixture->setIndex(QStringLiteral("idmix"));
        form.datMixture->seek(QStringLiteral("="), {qlonglong(id), target});
        if (!form.datMixture->recordset()->noMatch())
            showCurrentMixture();
        else // no mixture of that number: the form stays on the one it shows, and on its row
            form.datMixture->seek(QStringLiteral("="), {qlonglong(id), current});
        showMixturePosition(shownMixId(form), n);
    } catch (const std::exception &e) {
        ox::ReportError(where, e);
    }
}

void ContentsTab::cmdNextMix_Click() { moveToMixture(shownMixId(form) + 1, QStringLiteral("frmTank.cmdNextMix_Click")); }

void ContentsTab::cmdPrevMix_Click() { moveToMixture(shownMixId(form) - 1, QStringLiteral("frmTank.cmdPrevMix_Click")); }

void ContentsTab::cmdAdd_Click()
{
    BusyStatus busy;
    db::Database *client = form.session().dbClient;
    if (!client)
        return;
    try {
        const long id = form.tankId();
        // A tank without any mixture (copied from one without) is given its first one unasked.
        if (rules::mixtureCount(*client, id) > 0 && !mixtureNameAccepted())
            return;
        // The mixture goes to the tank shown, found in the file in the add's transaction: another
        // copy may have deleted it, and a mixture of no tank would stay whatever this copy does.
        int n = 0;
        bool gap = false;
        {
            db::Transaction tx(client->engine());
            checkShownTank(form, QStringLiteral("no mixture was added"));
            n = rules::mixtureCount(*client, id);
            gap = rules::mixtureExists(*client, id, n + 1);
            if (!gap) {
                client->execute(QStringLiteral("INSERT INTO mixtures (ID, [MIX ID]) VALUES (?, ?)"),
                                {qlonglong(id), n + 1});
                // The new mixture shows no components: any another program gives it are seen by none.
                form.componentsShown(n + 1);
            }
            tx.commit();
        }
        const int newId = n + 1;
        form.datMixture->setIndex(QStringLiteral("idmix"));
        if (gap) {
            // The tank's numbers have a gap: nothing is added, the mixture of that number is shown.
            form.datMixture->seek(QStringLiteral("="), {qlonglong(id), newId});
            showCurrentMixture();
            showMixturePosition(newId, n);
            return;
        }
        form.datMixture->refresh();
        form.datMixture->setIndex(QStringLiteral("idmix"));
        form.datMixture->seek(QStringLiteral("="), {qlonglong(id), newId});
        form.mbSettingChem = true;
        for (ui::DataCombo *c : {dbcboChemName, dbcboCAS, dbcboMixNameFull, dbcboMixNamePartial})
            c->setText(QString());
        form.mbSettingChem = false;
        cboChemCat->setListIndex(-1);
        cboSingleMultiple->setListIndex(-1);
        for (QWidget *w : std::initializer_list<QWidget *>{fraPartial, fraSingleComp, fraFull, lblSpecOption, cboSpecOpt})
            w->setVisible(false);
        showMixturePosition(newId, newId);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdAdd_Click"), e);
    }
}

void ContentsTab::cmdDelete_Click()
{
    BusyStatus busy;
    db::Database *client = form.session().dbClient;
    if (!client)
        return;
    const long id = form.tankId();
    try {
        // The mixture is the one shown, found in the file in the delete's transaction: another
        // copy may have renumbered the tank's mixtures, so the number in txtMixID is not trusted.
        // The mixture goes with its components; the others take the numbers 1..n in their order,
        // each with its own components, which also closes any gap in the numbering.
        std::vector<rules::Renumbered> numbers;
        int k = 0;
        {
            db::Transaction tx(client->engine());
            // A tank without mixtures shows none: there is nothing to delete.
            const bool showsOne = !db::isNull(form.datMixture->shownValue(QStringLiteral("MIX ID")));
            const QString tankNotDone = shownMixtureWords(form) + QStringLiteral(" was not deleted");
            if (showsOne)
                k = int(checkShownMixture(form, QStringLiteral("it was not deleted"), tankNotDone).mixId);
            if (showsOne && rules::mixtureCount(*client, id) > 1) {
                // Its components go with it: none another program added or changed unseen.
                form.checkLoadedRows(frmTank::MixtureComponents, tankNotDone, k);
                numbers = rules::deleteMixture(*client, id, k);
                tx.commit();
            }
        }
        if (numbers.empty()) {
            busy.end();
            ui::msgOk(kOnlyMixture);
            return;
        }
        const int before = int(std::count_if(numbers.begin(), numbers.end(),
                                             [k](const rules::Renumbered &r) { return r.oldId < k; }));
        const int toShow = std::max(before, 1); // the mixture before the deleted one, else the first
        renumberMonths(k, numbers);
        form.datMixture->refresh(); // drops the deleted row's unsaved edits
        form.datMixture->setIndex(QStringLiteral("idmix"));
        form.datMixture->seek(QStringLiteral("="), {qlonglong(id), toShow});
        showCurrentMixture();
        showMixturePosition(toShow, int(numbers.size()));
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdDelete_Click"), e);
    }
}

void ContentsTab::renumberMonths(int deletedMixId, const std::vector<rules::Renumbered> &numbers)
{
    std::map<qlonglong, qlonglong> newNumber;
    for (const rules::Renumbered &r : numbers)
        newNumber[r.oldId] = r.newId;
    ScheduleTab &schedule = *form.schedule;
    for (ui::ComboBox *list : schedule.cboMix) {
        const int chosen = list->listIndex();
        if (chosen >= 0 && list->itemData(chosen) == deletedMixId)
            list->setListIndex(-1);
        for (int i = 0; i < list->count(); ++i) {
            const auto found = newNumber.find(list->itemData(i));
            if (found != newNumber.end())
                list->setItemData(i, found->second);
        }
    }
    schedule.renumberKnownMixtures(deletedMixId, numbers);
    schedule.fillMixtureLists(form.tankId());
}

} // namespace tankform
