#include "FrmProfile.h"

#include "rules/ChemicalRules.h"
#include "rules/EditorRules.h"

#include "platform/db/DbError.h"
#include "platform/ui/Binding.h"
#include "platform/ui/MessageBox.h"

#include <QHBoxLayout>

namespace reference {

namespace {
const QString kComponentQuery = QStringLiteral(
    "SELECT DISTINCTROW [profile components].[spec id], [profile components].NAME, [profile components].CAS, "
    "[profile components].WT_FRACT, [profile components].VP_FRACT, [profile components].WEIGHT, "
    "[profile components].MOLWT, [profile components].VP_MOLWT FROM [profile components] WHERE "
    "(([profile components].[spec id]= %1));");
const QString kDelete = QStringLiteral("Delete?");

bool askOkCancel(const QString &text)
{
    return ui::msgBox(text, ui::MsgButtons::OKCancel, ui::MsgIcon::None, kDelete) == ui::MsgResult::OK;
}
bool askYesNo(const QString &text, const QString &title)
{
    return ui::msgBox(text, ui::MsgButtons::YesNo, ui::MsgIcon::None, title) == ui::MsgResult::Yes;
}
} // namespace

frmProfile::frmProfile(QWidget *parent, const RefDb &refDb)
    : EditorFrame(parent, refDb,
                  {QStringLiteral("frmProfile"), QStringLiteral("Speciation Profile"), QStringLiteral("frmProfile."),
                   QStringLiteral("profile names"), QStringLiteral("Spec ID"), QStringLiteral("User"), 20, QStringLiteral("Profile Name")})
{
    fraKey->setObjectName(QStringLiteral("fraProfileName"));
    picFields->setObjectName(QStringLiteral("picComp"));
    cmdAddNew->setText(QStringLiteral("&Add New Profile"));
    cmdSave->setText(QStringLiteral("&Save Profile"));
    cmdDelete->setText(QStringLiteral("&Delete Profile"));
    datProfileName = listControl(QStringLiteral("datProfileName"),
                                 QStringLiteral("SELECT DISTINCTROW [profile names].[Profile Name] FROM [profile names] "
                                                "WHERE (([profile names].[Profile Name] Is Not Null)) ORDER BY "
                                                "[profile names].[Profile Name];"));
    datChemName = listControl(QStringLiteral("datChemName"),
                              QStringLiteral("SELECT DISTINCTROW chemical.NAME FROM chemical WHERE ((chemical.NAME Is Not "
                                             "Null)) ORDER BY chemical.NAME;"));
    datCAS = listControl(QStringLiteral("datCAS"),
                         QStringLiteral("SELECT DISTINCTROW chemical.CAS FROM chemical GROUP BY chemical.CAS HAVING "
                                        "((chemical.CAS Is Not Null)) ORDER BY chemical.CAS;"));
    datProfComps = new ui::DataControl(this, QStringLiteral("datProfComps"));
    datProfComps->setRecordsetType(ui::DataControl::RecordsetType::Dynaset);
    datProfComps->setRecordName(QStringLiteral("Component"), QStringLiteral("NAME"));
    attach(datProfComps);
    // A component's edits go only into the profile shown, as the file holds it.
    datProfComps->setWriteCheck([this] { checkShownProfile(QStringLiteral("your changes were not saved")); });

    dbcboProfName = keyPicker(QStringLiteral("dbcboProfName"), QStringLiteral("Profile Name:"), datProfileName,
                              QStringLiteral("Profile Name"), 0);
    cboProfType = new ui::ComboBox(fraKey, QStringLiteral("cboProfType"));
    for (const char *t : {"Partial", "Vapor", "Full"})
        cboProfType->addItem(QString::fromLatin1(t));
    cboProfType->setAccessibleName(QStringLiteral("Profile Type:"));
    auto *label1 = new ui::Label(fraKey, QStringLiteral("Label1"), QStringLiteral("Profile Type:"));
    label1->setBuddy(cboProfType);
    keyGrid()->addWidget(label1, 1, 0);
    keyGrid()->addWidget(cboProfType, 1, 1);
    txtProfName = hiddenBox(QStringLiteral("txtProfName"), QStringLiteral("Profile Name"));
    txtProfType = hiddenBox(QStringLiteral("txtProfType"), QStringLiteral("Type"));

    // The component panel: navigation, then the inner panel with the component's fields.
    auto *nav = new QHBoxLayout;
    cmdAdd = new ui::CommandButton(picFields, QStringLiteral("cmdAdd"), QStringLiteral("A&dd"));
    cmdPrevComp = new ui::CommandButton(picFields, QStringLiteral("cmdPrevComp"), QStringLiteral("< &Previous"));
    cmdNextComp = new ui::CommandButton(picFields, QStringLiteral("cmdNextComp"), QStringLiteral("&Next>"));
    cmdDeleteComp = new ui::CommandButton(picFields, QStringLiteral("cmdDeleteComp"), QStringLiteral("De&lete"));
    lblCompXofX = new ui::Label(picFields, QStringLiteral("lblCompXofX"), QStringLiteral("Component 1 of 1"));
    for (QWidget *w : {static_cast<QWidget *>(cmdAdd), static_cast<QWidget *>(cmdPrevComp),
                       static_cast<QWidget *>(lblCompXofX), static_cast<QWidget *>(cmdNextComp),
                       static_cast<QWidget *>(cmdDeleteComp)})
        nav->addWidget(w);
    fieldGrid()->addLayout(nav, 0, 0, 1, 2);
    cmdPrevComp->setEnabled(false);
    picChem = new ui::Panel(picFields, QStringLiteral("picChem"));
    auto *chem = new QGridLayout(picChem);
    fieldGrid()->addWidget(picChem, 1, 0, 1, 2);
    auto pickerIn = [&](const QString &name, const QString &caption, ui::DataControl *list, const QString &field, int row) {
        // A chemical by its name or CAS number, picked or typed whole; never a text no chemical has.
        auto *p = new ui::DataCombo(picChem, name);
        p->setLookUp(true);
        p->setRowSource(list);
        p->setListField(field);
        p->setBoundColumn(field);
        p->setAccessibleName(caption);
        auto *l = new ui::Label(picChem, QStringLiteral("lbl") + name.mid(5), caption);
        l->setBuddy(p);
        chem->addWidget(l, row, 0);
        chem->addWidget(p, row, 1);
        return p;
    };
    dbcboChemName = pickerIn(QStringLiteral("dbcboChemName"), QStringLiteral("Chemical Name:"), datChemName,
                             QStringLiteral("NAME"), 0);
    dbcboCAS = pickerIn(QStringLiteral("dbcboCAS"), QStringLiteral("CAS Number:"), datCAS, QStringLiteral("CAS"), 1);
    auto boxIn = [&](const QString &name, const QString &column, const QString &caption, int row) {
        auto *b = new ui::TextBox(picChem, name);
        b->setDataSource(datProfComps, column);
        b->setNumericEntry(ui::TextBox::Numeric::Checked);
        b->setAccessibleName(caption.trimmed());
        auto *l = new ui::Label(picChem, QStringLiteral("lbl") + name.mid(3), caption);
        l->setBuddy(b);
        chem->addWidget(l, row, 0);
        chem->addWidget(b, row, 1);
        return b;
    };
    txtLiqWeight = boxIn(QStringLiteral("txtLiqWeight"), QStringLiteral("WT_FRACT"), QStringLiteral("Percent of Total Liquid Weight:"), 2);
    txtVapWeight = boxIn(QStringLiteral("txtVapWeight"), QStringLiteral("VP_FRACT"), QStringLiteral("Percent of Total Vapor Weight:"), 3);
    txtRelWeight = boxIn(QStringLiteral("txtRelWeight"), QStringLiteral("Weight"), QStringLiteral("Relative Weight:"), 4);
    txtLMW = boxIn(QStringLiteral("txtLMW"), QStringLiteral("MOLWT"), QStringLiteral("Liquid Molecular Weight:"), 5);
    txtVMW = boxIn(QStringLiteral("txtVMW"), QStringLiteral("VP_MOLWT"), QStringLiteral("Vapor Molecular Weight"), 6);
    txtLMW->setEnabled(false); // filled from the chemical picked, never typed
    txtVMW->setEnabled(false);
    cmdRelLiq = new ui::CommandButton(picChem, QStringLiteral("cmdRelLiq"), QStringLiteral("Relative Weight / Liquid Weight"));
    chem->addWidget(cmdRelLiq, 7, 0, 1, 2);
    cmdRelLiq->hide();
    txtSpecID = hiddenBox(QStringLiteral("txtSpecID"), QStringLiteral("spec id"), datProfComps);
    txtChemName = hiddenBox(QStringLiteral("txtChemName"), QStringLiteral("Name"), datProfComps);
    txtCAS = hiddenBox(QStringLiteral("txtCAS"), QStringLiteral("CAS"), datProfComps);

    copyTyping(dbcboProfName, txtProfName);
    cboProfType->Click = [this] { cboProfType_Click(); };
    dbcboProfName->Click = [this](int area) { dbcboProfName_Click(area); };
    // The pickers click for a pick, at the key that completes a name or number typed, and on
    // leaving with one moved to by the arrow keys; a text no chemical has is put back, and keeps
    // the user in the box so that the press that left it stops.
    dbcboChemName->Click = [this](int) { pickChemical(false); };
    dbcboCAS->Click = [this](int) { pickChemical(true); };
    dbcboChemName->NotInList = [this](const QString &typed) {
        ui::msgOk(untakenNameMessage(typed));
        dbcboChemName->setFocus(Qt::OtherFocusReason);
    };
    dbcboCAS->NotInList = [this](const QString &typed) {
        ui::msgOk(untakenCasMessage(typed));
        dbcboCAS->setFocus(Qt::OtherFocusReason);
    };
    cmdPrevComp->Click = [this] { cmdPrevComp_Click(); };
    cmdNextComp->Click = [this] { cmdNextComp_Click(); };
    cmdAdd->Click = [this] { cmdAdd_Click(); };
    cmdDeleteComp->Click = [this] { cmdDeleteComp_Click(); };
    cmdRelLiq->Click = [this] { cmdRelLiq_Click(); };
}

void frmProfile::Form_Load()
{
    try {
        centerOnScreen();
        datTable->refresh();
        datChemName->refresh();
        datCAS->refresh();
        datProfileName->refresh();
        mbNewRecord = false;
        m_writes = ProfileWrites{}; // an editor opened again starts afresh
        showProfile();
    } catch (const std::exception &e) {
        handle(e);
    }
}

// -- showing a profile

void frmProfile::setComponentSource(long specId)
{
    datProfComps->setRecordSource(kComponentQuery.arg(specId));
    datProfComps->refresh();
}

void frmProfile::selectType(const QString &type)
{
    m_selectingType = true;
    for (int i = 0; i < cboProfType->listCount(); ++i)
        if (cboProfType->list(i) == type) {
            cboProfType->setListIndex(i);
            break;
        }
    m_selectingType = false;
}

void frmProfile::setEntryMode(const QString &type, bool relative)
{
    m_relative = type == QStringLiteral("Full") && relative;
    const ShareMode m = shareMode(type, m_relative);
    txtLiqWeight->setEnabled(m == ShareMode::Liquid || m == ShareMode::None);
    txtVapWeight->setEnabled(m == ShareMode::Vapour || m == ShareMode::None);
    txtRelWeight->setEnabled(m == ShareMode::Relative || m == ShareMode::None);
    cmdRelLiq->setVisible(type == QStringLiteral("Full") && userRow());
}

ShareMode frmProfile::mode() const { return shareMode(cboProfType->text(), m_relative); }

double frmProfile::activeShare() const
{
    switch (mode()) {
    case ShareMode::Liquid: return boxNumber(txtLiqWeight->text());
    case ShareMode::Vapour: return boxNumber(txtVapWeight->text());
    case ShareMode::Relative: return boxNumber(txtRelWeight->text());
    case ShareMode::None: break;
    }
    return 1; // no type chosen: no share to test
}

void frmProfile::applyOwnership()
{
    const bool user = userRow();
    picChem->setEnabled(user);
    cmdAdd->setEnabled(user);
    cmdDeleteComp->setEnabled(user);
}

void frmProfile::chemicalPickersFromRow()
{
    setPickerText(dbcboChemName, txtChemName->text());
    setPickerText(dbcboCAS, txtCAS->text());
}

void frmProfile::positionRefresh()
{
    db::Recordset *rs = datProfComps->recordset();
    const int n = rs ? rs->recordCount() : 0;
    const int pos = rs && rs->hasCurrent() ? rs->absolutePosition() : 0;
    cmdNextComp->setEnabled(pos < n - 1);
    cmdPrevComp->setEnabled(pos > 0);
    chemicalPickersFromRow();
    lblCompXofX->setText(QStringLiteral("Component %1 of %2").arg(pos + 1).arg(n));
}

void frmProfile::showProfile()
{
    const long k = shownCounter();
    selectType(txtProfType->text());
    setComponentSource(k);
    setPickerText(dbcboProfName, txtProfName->text());
    applyOwnership();
    // The entry mode follows the profile's type; a Full profile whose shares are all in the
    // relative weights opens in relative-weight mode.
    bool relative = false;
    if (txtProfType->text() == QStringLiteral("Full")) {
        const auto rows = componentRows(*datTable->database(), k);
        relative = !rows.empty();
        for (const QVariantList &r : rows)
            relative = relative && db::nzDouble(r[3]) == 0 && db::nzDouble(r[5]) != 0;
    }
    setEntryMode(txtProfType->text(), relative);
    positionRefresh();
    m_components = hasRow() ? ShownComponents(*datTable->database(), datProfComps->recordset(), k) : ShownComponents{};
    if (!hasRow())
        m_writes = ProfileWrites{};
    else if (m_writes.specId != k)
        takeUndoPoint();
}

void frmProfile::takeUndoPoint()
{
    m_writes = ProfileWrites{}; // the old record stops before the new one starts
    m_writes = recordProfileWrites(*datTable->database(), shownCounter());
}

void frmProfile::checkShownProfile(const QString &notDone, bool components)
{
    datTable->checkShownRecord(notDone);
    if (components && !m_components.unchanged())
        throw db::DbError(db::ErrRecordChanged, db::changedElsewhereText(shownProfileTitle(), notDone));
}

bool frmProfile::tellIfShownProfileDeleted()
{
    if (mbNewRecord || !datTable->shownRow())
        return false;
    {
        db::Transaction t(*m_db.engine);
        try {
            datTable->checkShownRecord();
            return false;
        } catch (const db::DbError &e) {
            if (e.number() != db::ErrRecordDeleted)
                return false;
        }
    }
    // Edits or writes of the user's go with the profile; a profile only looked at is only gone.
    const bool lost = userEditsPending() || (m_writes.journal && m_writes.journal->holdsChanges());
    ui::msgOk(db::deletedElsewhereText(shownProfileTitle(), lost ? QStringLiteral("your changes were not saved")
                                                                 : QStringLiteral("it is no longer in the list")));
    // Nothing of it is left to save or put back: its edits and its record of writes go.
    m_writes = ProfileWrites{};
    m_components = ShownComponents{};
    datTable->refresh();
    datProfileName->refresh();
    return true;
}

bool frmProfile::userEditsPending() const
{
    return datTable->hasPendingChanges() || datProfComps->hasPendingChanges();
}

QString frmProfile::shownProfileTitle() const
{
    const QString name = db::nzText(datTable->shownValue(m_table.nameColumn)).trimmed();
    return name.isEmpty() ? m_table.caption : m_table.caption + QLatin1Char(' ') + name;
}

// -- the profile's type and the picker

void frmProfile::cboProfType_Click()
{
    if (m_selectingType)
        return;
    try {
        if (!userRow()) {
            selectType(txtProfType->text()); // a shipped profile keeps its type
            return;
        }
        const QString type = cboProfType->text();
        if (type == txtProfType->text() && !mbNewRecord)
            return;
        {
            // Only the share column of the new type is kept, in every component of the profile.
            db::Transaction t(*m_db.engine);
            checkShownProfile(QStringLiteral("its type was not changed"), true);
            store(datProfComps);
            const QStringList zeroed = type == QStringLiteral("Vapor")
                                           ? QStringList{QStringLiteral("WT_FRACT"), QStringLiteral("Weight")}
                                           : QStringList{QStringLiteral("VP_FRACT"), QStringLiteral("Weight")};
            zeroComponentColumns(*datTable->database(), shownCounter(), zeroed);
            t.commit();
        }
        txtProfType->setText(type);
        datProfComps->refresh();
        setEntryMode(type, false);
        positionRefresh();
    } catch (const std::exception &e) {
        selectType(txtProfType->text()); // refused: the type the profile has
        handle(e);
    }
}

bool frmProfile::saveOrRestore()
{
    const QString question = saveChangesQuestion(txtProfName->text(), db::nzText(datTable->shownValue(m_table.nameColumn)),
                                                 m_table.caption);
    if (askYesNo(question, QStringLiteral("Save?")))
        return SaveProfile();
    if (mbNewRecord) {
        dropEdits();
        // A new profile the user does not keep is removed, header and components, rather than
        // left behind nameless.
        deleteProfile(*datTable->database(), shownCounter());
        mbNewRecord = false;
        datTable->refresh();
        datProfileName->refresh();
        return true;
    }
    undoWrites();
    return true;
}

void frmProfile::undoWrites()
{
    // The profile as shown: its row may be gone, and the boxes' edits with it.
    const QString title = shownProfileTitle();
    const long specId = shownCounter();
    dropEdits();
    const ProfileUndo undo = undoProfileWrites(m_writes, specId);
    m_writes = ProfileWrites{}; // put back: showing it again starts a new record
    if (undo.profileGone)
        ui::msgOk(db::deletedElsewhereText(title, QStringLiteral("nothing was put back")));
    else if (const QString told = undo.message(); !told.isEmpty())
        ui::msgOk(told);
}

std::optional<long> frmProfile::profileNamed(const QString &name)
{
    auto header = datTable->database()->openTable(m_table.table);
    header->setIndex(QStringLiteral("Profile Name"));
    header->seek(QStringLiteral("="), {name});
    if (header->noMatch())
        return std::nullopt;
    return db::toLong(header->value(m_table.counterColumn));
}

void frmProfile::dbcboProfName_Click(int area)
{
    if (!visible() || mbSettingPickers)
        return;
    busy();
    try {
        const QString picked = dbcboProfName->text();
        if (!mbNewRecord) {
            const bool gone = tellIfShownProfileDeleted();
            // Opening the list or clicking into the name picks a profile only by a whole name
            // typed over another profile's; the name typed for the shown profile, or a text no
            // profile has, picks none: the shown profile is shown again, the name as typed.
            const bool typedOwnName = area != ui::DataCombo::AreaList &&
                                      (txtProfName->text() == picked || !dbcboProfName->matchedWithList());
            // The shown profile picked again (its list opened and closed, a click into its name)
            // stays the record shown: by its name it could be another profile, one another
            // program gave that name meanwhile, while this one keeps this program's writes.
            const bool again = !gone && hasRow() &&
                               (typedOwnName || (!txtProfName->dataChanged() && txtProfName->text() == picked));
            if (again) {
                // What was typed goes through its checks as a Next would; the header's edits (a
                // type chosen) stay on the form.
                if (userRow() && datProfComps->hasPendingChanges() && !componentCheck()) {
                    ready();
                    return;
                }
                // Opened again to see what another program stored in its header: read it anew,
                // found by its row key.
                if (!datTable->hasPendingChanges() && datTable->shownRecordChangedElsewhere())
                    datTable->setBookmark(*datTable->shownRow());
            } else {
                // The profile picked, known by its key before the shown one is saved under a name
                // typed (which may be the name picked) or put back.
                const std::optional<long> pickedKey = profileNamed(picked);
                if (!gone && userRow() && !saveOrRestore()) {
                    ready();
                    return;
                }
                if (pickedKey) {
                    seekCounter(*pickedKey);
                } else {
                    datTable->setIndex(QStringLiteral("Profile Name"));
                    datTable->seek(QStringLiteral("="), {picked});
                }
                if (datTable->recordset() && datTable->recordset()->noMatch())
                    datTable->moveFirst();
            }
            showProfile();
            dbcboProfName->setSelStart(int(dbcboProfName->text().size()));
        }
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
}

// -- the profile's buttons

void frmProfile::cmdAddNew_Click()
{
    busy();
    try {
        if (!tellIfShownProfileDeleted() && hasRow() && txtUserDef->text() != QStringLiteral("0") && !mbSaveClicked &&
            !saveOrRestore()) {
            ready();
            return;
        }
        mbSaveClicked = false;
        db::Database &tankData = *datTable->database();
        long key = 0;
        {
            // The new profile's header and its first, empty component.
            db::Transaction t(*m_db.engine);
            auto header = tankData.openTable(QStringLiteral("profile names"));
            header->addNew();
            header->setValue(QStringLiteral("Type"), QStringLiteral("Partial"));
            header->update();
            header->setBookmark(header->lastModified());
            key = db::toLong(header->value(QStringLiteral("Spec ID")));
            auto comps = tankData.openTable(QStringLiteral("profile components"));
            comps->addNew();
            comps->setValue(QStringLiteral("spec id"), qlonglong(key));
            comps->update();
            t.commit();
        }
        datTable->refresh();
        seekCounter(key);
        selectType(QStringLiteral("Partial"));
        setComponentSource(key);
        setPickerText(dbcboProfName, QString());
        mbNewRecord = true;
        applyOwnership();
        setEntryMode(QStringLiteral("Partial"), false);
        positionRefresh();
        m_writes = ProfileWrites{}; // a new profile has nothing to go back to
        m_components = ShownComponents(tankData, datProfComps->recordset(), key);
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
}

void frmProfile::cmdDelete_Click()
{
    busy();
    try {
        if (!hasRow()) {
            ready();
            return;
        }
        if (!userRow()) {
            ui::msgOk(QStringLiteral("Record is not user defined.  It cannot be deleted."));
        } else if (askOkCancel(QStringLiteral("Are you sure you want to delete this profile?"))) {
            {
                // The profile shown, as the file holds it in the delete's transaction.
                // Its components too: another program's save of one would go with it unseen.
                db::Transaction t(*m_db.engine);
                checkShownProfile(QStringLiteral("it was not deleted"), true);
                const QVariant specId = datTable->shownValue(m_table.counterColumn);
                if (!db::isNull(specId))
                    deleteProfile(*datTable->database(), db::toLong(specId));
                t.commit();
            }
            datTable->refresh();
            datProfileName->refresh();
            mbNewRecord = false;
            showProfile();
        }
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
}

void frmProfile::dropEdits()
{
    for (ui::DataControl *dc : {datTable, datProfComps})
        EditorFrame::dropEdits(dc);
}

void frmProfile::closeForm()
{
    dropEdits();
    closeNow();
}

void frmProfile::cmdClose_Click()
{
    try {
        if (!userRow()) {
            closeForm();
            return;
        }
        if (mbNewRecord) {
            mbSaveClicked = false;
            if (SaveProfile())
                closeForm();
            return;
        }
        if (askYesNo(QStringLiteral("Save Changes?"), QStringLiteral("Save?"))) {
            if (SaveProfile())
                closeForm();
            return;
        }
        undoWrites();
        closeForm();
    } catch (const std::exception &e) {
        handle(e);
    }
}

// -- the save

bool frmProfile::SaveProfile()
{
    if (runProfileSave())
        return true;
    // Refused: the picker may hold a name picked from its list (the pick that asked for this
    // save); leaving it would copy that name into the shown profile's. It shows the shown
    // profile's own name, as typed by the user or as stored.
    setPickerText(dbcboProfName, txtProfName->text());
    return false;
}

bool frmProfile::runProfileSave()
{
    return runSave([&] {
        const QString name = txtProfName->text();
        const QString type = cboProfType->text();
        const long k = shownCounter();
        QString message = checkProfileHeader(name, type);
        if (message.isEmpty())
            message = checkComponent(dbcboChemName->text(), mode(), activeShare(), true);
        if (message.isEmpty() &&
            countOthers([&](db::Recordset &rs) { return fieldEquals(rs, QStringLiteral("Profile Name"), name); }) > 0)
            message = kProfileDuplicate;
        if (message.isEmpty()) {
            message = checkProfileSums(type, m_relative, componentShares(k));
        }
        if (!message.isEmpty()) {
            // Refused before anything is written: the edits stay on the screen.
            return refuseSave(message);
        }
        if (txtProfType->text() != type)
            txtProfType->setText(type);
        {
            db::Transaction t(*m_db.engine);
            checkShownProfile(userEditsPending() ? QStringLiteral("your changes were not saved")
                                                 : QStringLiteral("the profile was not saved"));
            store(datTable);
            store(datProfComps);
            t.commit();
        }
        if (mbNewRecord && mbSaveClicked) {
            if (askYesNo(QStringLiteral("Add Another Profile?"), QStringLiteral("Add New?"))) {
                ready();
                cmdAddNew_Click();
                return true;
            }
            mbNewRecord = false;
        }
        cmdAdd->setEnabled(true);
        datProfileName->refresh();
        seekCounter(k);
        showProfile();
        takeUndoPoint(); // saved: No goes back to this
        ready();
        return true;
    });
}

std::vector<ComponentShares> frmProfile::componentShares(long specId)
{
    // The stored components read once, each known by its row key; the shown one (found by its
    // key, not by its place in the list) counts as its boxes hold it.
    const std::optional<db::Bookmark> shownRow = datProfComps->shownRow();
    const bool anyShown = shownRow.has_value();
    const db::Bookmark shown = anyShown ? *shownRow : 0;
    std::vector<ComponentShares> shares;
    auto rows = datTable->database()->openDynaset(kComponentQuery.arg(specId));
    for (; !rows->eof(); rows->moveNext())
        shares.push_back(anyShown && rows->bookmark() == shown
                             ? ComponentShares{boxNumber(txtLiqWeight->text()), boxNumber(txtVapWeight->text()),
                                               boxNumber(txtRelWeight->text())}
                             : ComponentShares{db::nzDouble(rows->value(3)), db::nzDouble(rows->value(4)),
                                               db::nzDouble(rows->value(5))});
    return shares;
}

// -- the component panel

bool frmProfile::componentCheck()
{
    store(datProfComps);
    const QString message = checkComponent(dbcboChemName->text(), mode(), activeShare(), false);
    if (message.isEmpty())
        return true;
    ui::msgOk(message);
    return false;
}

void frmProfile::cmdPrevComp_Click()
{
    try {
        if (componentCheck()) {
            datProfComps->movePrevious();
            positionRefresh();
        }
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmProfile::cmdNextComp_Click()
{
    try {
        if (componentCheck()) {
            datProfComps->moveNext();
            positionRefresh();
        }
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmProfile::cmdAdd_Click()
{
    try {
        if (!componentCheck())
            return;
        {
            db::Transaction t(*m_db.engine);
            checkShownProfile(QStringLiteral("no component was added"));
            auto comps = datTable->database()->openTable(QStringLiteral("profile components"));
            comps->addNew();
            comps->setValue(QStringLiteral("spec id"), qlonglong(shownCounter()));
            comps->update();
            m_components.added(comps->lastModified());
            t.commit();
        }
        datProfComps->refresh();
        datProfComps->moveLast();
        positionRefresh();
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmProfile::cmdDeleteComp_Click()
{
    try {
        if (!askOkCancel(QStringLiteral("Are you sure you want to delete this record?")))
            return;
        db::Recordset *view = datProfComps->recordset();
        if (!view || !view->hasCurrent())
            return;
        if (view->recordCount() == 1) {
            // The last component goes only with its profile.
            if (askOkCancel(QStringLiteral("This is the only record. This action will delete the profile. Delete profile?")))
                cmdDelete_Click();
            return;
        }
        const int pos = view->absolutePosition();
        {
            // The component shown, found in the file in the delete's transaction: another
            // program's new row may hold the key of the row shown.
            db::Transaction t(*m_db.engine);
            checkShownProfile(QStringLiteral("no component was deleted"));
            const db::Bookmark row = datProfComps->checkShownRecord(QStringLiteral("it was not deleted"));
            view->setBookmark(row);
            view->deleteCurrent();
            t.commit();
        }
        datProfComps->refresh();
        for (int i = 1; i < pos; ++i)
            datProfComps->moveNext();
        positionRefresh();
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmProfile::cmdRelLiq_Click()
{
    try {
        {
            // Only the column of the mode being left is cleared; nothing converts one into the other.
            db::Transaction t(*m_db.engine);
            checkShownProfile(QStringLiteral("the weights were not switched"), true);
            store(datProfComps);
            zeroComponentColumns(*datTable->database(), shownCounter(),
                                 {m_relative ? QStringLiteral("Weight") : QStringLiteral("WT_FRACT")});
            t.commit();
        }
        datProfComps->refresh();
        setEntryMode(cboProfType->text(), !m_relative);
        positionRefresh();
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmProfile::pickChemical(bool byCas)
{
    if (!visible() || mbSettingPickers)
        return;
    try {
        ui::DataCombo *picker = byCas ? dbcboCAS : dbcboChemName;
        ui::DataCombo *other = byCas ? dbcboChemName : dbcboCAS;
        ui::TextBox *box = byCas ? txtCAS : txtChemName;
        ui::TextBox *otherBox = byCas ? txtChemName : txtCAS;
        box->setText(picker->text());
        auto chem = datTable->database()->openTable(QStringLiteral("chemical"));
        chem->setIndex(byCas ? QStringLiteral("zCAS") : QStringLiteral("chemname"));
        chem->seek(QStringLiteral("="), {picker->text()});
        if (chem->noMatch())
            return;
        const QString otherText = db::nzText(chem->value(byCas ? QStringLiteral("NAME") : QStringLiteral("CAS")));
        setPickerText(other, otherText);
        otherBox->setText(otherText);
        txtLMW->setText(ui::fieldText(chem->value(QStringLiteral("MOLWT"))));
        txtVMW->setText(ui::fieldText(chem->value(QStringLiteral("VP_MOLWT"))));
    } catch (const std::exception &e) {
        handle(e);
    }
}

} // namespace reference
