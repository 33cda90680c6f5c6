#include "EditorFrame.h"

#include "rules/EditorRules.h"

#include "platform/core/Reporting.h"
#include "platform/db/DbError.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace reference {

namespace {
const QString kNotUserDefined = QStringLiteral("Record is not user defined.  It cannot be deleted.");
}

EditorFrame::EditorFrame(QWidget *parent, const RefDb &refDb, const EditorTable &table)
    : ui::Form(parent, table.formName), m_db(refDb), m_table(table)
{
    setCaption(table.caption);
    ui::setHelpContext(this, table.helpTopic);
    datTable = new ui::DataControl(this, QStringLiteral("dat") + table.formName.mid(3));
    datTable->setRecordSource(table.table);
    datTable->setRecordsetType(ui::DataControl::RecordsetType::Table);
    datTable->setRecordName(table.caption, table.nameColumn);
    attach(datTable);

    auto *layout = new QVBoxLayout(this);
    fraKey = new ui::Frame(this, QStringLiteral("fraKey"));
    m_keyGrid = new QGridLayout(fraKey);
    picFields = new ui::Panel(this, QStringLiteral("picFields"));
    m_fieldGrid = new QGridLayout(picFields);
    picNav = new ui::Panel(this, QStringLiteral("picNav"));
    auto *nav = new QHBoxLayout(picNav);
    cmdAddNew = new ui::CommandButton(picNav, QStringLiteral("cmdAddNew"), QStringLiteral("&Add New"));
    cmdSave = new ui::CommandButton(picNav, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdDelete = new ui::CommandButton(picNav, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdClose = new ui::CommandButton(picNav, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdHelp = new ui::CommandButton(picNav, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    for (ui::CommandButton *b : {cmdAddNew, cmdSave, cmdDelete, cmdClose, cmdHelp})
        nav->addWidget(b);
    layout->addWidget(fraKey);
    layout->addWidget(picFields);
    layout->addWidget(picNav);
    setCancelButton(cmdClose);

    txtCounter = hiddenBox(QStringLiteral("txtCounter"), table.counterColumn);
    txtUserDef = hiddenBox(QStringLiteral("txtUserDef"), table.ownerColumn);

    cmdAddNew->Click = [this] { cmdAddNew_Click(); };
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdDelete->Click = [this] { cmdDelete_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };
    // The close box closes as the Close button does (it may save, or refuse to close).
    QueryUnload = [this](int &cancel, int mode) {
        if (mode == FormControlMenu && !m_closing) {
            m_closeBoxAsks = true;
            m_closeBoxCloses = false;
            cmdClose_Click();
            m_closeBoxAsks = false;
            cancel = m_closeBoxCloses ? 0 : 1;
        }
    };
}

void EditorFrame::showEditor(QWidget *owner)
{
    Form_Load();
    showModal(owner);
}

void EditorFrame::attach(ui::DataControl *dc)
{
    dc->setEngine(m_db.engine);
    dc->setDatabaseName(m_db.path);
    dc->Error = [this](int dataErr, int &response) { dataError(dataErr, response); };
    dc->Validate = [this](int &, int &save) {
        if (!m_storing)
            save = 0;
    };
}

ui::TextBox *EditorFrame::hiddenBox(const QString &name, const QString &column, ui::DataControl *source)
{
    auto *box = new ui::TextBox(this, name);
    box->setDataSource(source ? source : datTable, column);
    box->hide();
    return box;
}

ui::Label *EditorFrame::fieldLabel(const QString &name, const QString &caption, int row, int col, int span)
{
    auto *label = new ui::Label(picFields, name, caption);
    m_fieldGrid->addWidget(label, row, col * 2, 1, span);
    return label;
}

ui::TextBox *EditorFrame::fieldBox(const QString &name, const QString &column, const QString &caption, int row, int col,
                                   bool numeric, ui::DataControl *source)
{
    auto *box = new ui::TextBox(picFields, name);
    box->setDataSource(source ? source : datTable, column);
    if (numeric)
        box->setNumericEntry(ui::TextBox::Numeric::Checked);
    else
        box->GotFocus = [box] { box->selectAll(); };
    if (!caption.isEmpty()) {
        auto *label = new ui::Label(picFields, QStringLiteral("lbl") + name.mid(3), caption);
        label->setBuddy(box);
        m_fieldGrid->addWidget(label, row, col * 2);
    }
    m_fieldGrid->addWidget(box, row, col * 2 + 1);
    return box;
}

ui::DataControl *EditorFrame::listControl(const QString &name, const QString &sql)
{
    auto *dc = new ui::DataControl(this, name);
    dc->setRecordSource(sql);
    dc->setRecordsetType(ui::DataControl::RecordsetType::Dynaset);
    dc->setReadOnly(true);
    attach(dc);
    return dc;
}

ui::DataCombo *EditorFrame::keyPicker(const QString &name, const QString &caption, ui::DataControl *list,
                                      const QString &field, int row)
{
    auto *picker = new ui::DataCombo(fraKey, name);
    picker->setRowSource(list);
    picker->setListField(field);
    picker->setBoundColumn(field);
    picker->setAccessibleName(caption.trimmed());
    picker->setArrowKeysPick(true);
    auto *label = new ui::Label(fraKey, QStringLiteral("lbl") + name.mid(5), caption);
    label->setBuddy(picker);
    m_keyGrid->addWidget(label, row, 0);
    m_keyGrid->addWidget(picker, row, 1);
    return picker;
}

bool EditorFrame::hasRow() const { return datTable->recordset() && datTable->recordset()->hasCurrent(); }

bool EditorFrame::userRow() const { return hasRow() && boxNumber(txtUserDef->text()) != 0.0; }

void EditorFrame::applyOwnership() { picFields->setEnabled(userRow()); }

void EditorFrame::busy()
{
    ui::setPointer(ui::Pointer::Hourglass);
    ox::StatusMessage(QStringLiteral("Processing"), true);
}

void EditorFrame::ready()
{
    ui::setPointer(ui::Pointer::Normal);
    ox::StatusMessage(QString(), false);
}

void EditorFrame::handle(const std::exception &e)
{
    const auto *dbe = dynamic_cast<const db::DbError *>(&e);
    if (!dbe || dbe->number() != db::ErrNoCurrentRecord) {
        ox::ReportError(m_table.reportName, e);
        return;
    }
    // No record to act on: the action stopped where it stood, and the user is told. Where another
    // program deleted or changed the record shown, the box names it.
    try {
        db::Transaction t(*m_db.engine);
        datTable->checkShownRecord(QStringLiteral("what you asked was not done"));
    } catch (const db::DbError &gone) {
        if (ox::isToldPlainly(gone.number())) {
            ox::ReportError(m_table.reportName, gone);
            return;
        }
    } catch (const std::exception &) {
    }
    ox::ReportError(m_table.reportName, e);
}

void EditorFrame::dropEdits(ui::DataControl *dc)
{
    try {
        dc->updateControls();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            throw;
        // Its row is gone: nothing to reload, and its edits go nowhere.
        for (ui::BoundControl *c : dc->boundControls())
            c->setDataChanged(false);
    }
}

void EditorFrame::dataError(int dataErr, int &response)
{
    if (dataErr == ui::DataControl::ErrCannotOpen)
        response = ui::DataControl::DataErrContinue;
}

int EditorFrame::countOthers(const std::function<bool(db::Recordset &)> &matches)
{
    const QVariant except = txtCounter->text().isEmpty() ? QVariant() : QVariant(qlonglong(shownCounter()));
    return countOtherRows(*datTable->database(), m_table.table, m_table.counterColumn, except, matches);
}

void EditorFrame::checkNotGone(const QString &notDone)
{
    db::Transaction t(*m_db.engine);
    try {
        datTable->checkShownRecord(notDone);
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrRecordChanged) // changed, it is still there to show
            throw;
    }
}

void EditorFrame::store(ui::DataControl *dc)
{
    m_storing = true;
    struct Reset { bool &b; ~Reset() { b = false; } } reset{m_storing};
    db::Transaction t(*m_db.engine);
    dc->updateRecord();
    t.commit();
}

long EditorFrame::shownCounter() const { return long(boxNumber(txtCounter->text())); }

void EditorFrame::seekCounter(long counter)
{
    datTable->setIndex(m_table.counterColumn);
    datTable->seek(QStringLiteral("="), {qlonglong(counter)});
}

bool EditorFrame::runSave(const std::function<bool()> &save)
{
    busy();
    try {
        return save();
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
    return false;
}

bool EditorFrame::refuseSave(const QString &message)
{
    ui::msgOk(message);
    ready();
    return false;
}

bool EditorFrame::finishSave(long counter)
{
    if (!datTable->hasPendingChanges())
        checkNotGone(QStringLiteral("it was not saved"));
    store(datTable);
    if (mbNewRecord && mbSaveClicked) {
        if (ui::msgBox(QStringLiteral("Add Another Record?"), ui::MsgButtons::YesNo, ui::MsgIcon::None,
                       QStringLiteral("Add New?")) == ui::MsgResult::Yes) {
            ready();
            cmdAddNew_Click();
            return true;
        }
        mbNewRecord = false;
    }
    requeryLists();
    seekCounter(counter);
    showRecord();
    cmdAddNew->setEnabled(true);
    fraKey->setEnabled(true);
    ready();
    return true;
}

void EditorFrame::setPickerText(ui::DataCombo *picker, const QString &text)
{
    mbSettingPickers = true;
    picker->setText(text);
    mbSettingPickers = false;
}

void EditorFrame::pick(const QString &picked, const QString &index, bool keyChanged,
                       const std::function<void()> &restorePickers)
{
    busy();
    try {
        if (mbNewRecord) {
            ready();
            return;
        }
        // A changed row of the user's is saved (with its checks) before another is shown.
        if (userRow() && (keyChanged || datTable->hasPendingChanges()) && !save()) {
            restorePickers();
            ready();
            return;
        }
        datTable->setIndex(index);
        datTable->seek(QStringLiteral("="), {picked});
        if (datTable->recordset() && datTable->recordset()->noMatch())
            datTable->moveFirst();
        showRecord();
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
}

void EditorFrame::cmdAddNew_Click()
{
    busy();
    try {
        addNewRow();
    } catch (const std::exception &e) {
        handle(e);
    }
    ready(); // on every path: a refused save and a table that is not open included
}

void EditorFrame::addNewRow()
{
    const bool pending = datTable->hasPendingChanges();
    if (hasRow() && txtUserDef->text() != QStringLiteral("0") && (!mbSaveClicked || pending) && !save())
        return;
    mbSaveClicked = false;
    db::Recordset *rs = datTable->recordset();
    if (!rs)
        return;
    rs->addNew();
    rs->update();
    datTable->setBookmark(rs->lastModified());
    addNewOwnStep();
    mbNewRecord = true;
    cmdAddNew->setEnabled(false);
    picFields->setEnabled(true);
}

void EditorFrame::cmdSave_Click()
{
    try {
        if (userRow()) {
            mbSaveClicked = true;
            save();
        }
    } catch (const std::exception &e) {
        handle(e);
    }
}

void EditorFrame::cmdDelete_Click()
{
    busy();
    try {
        if (!hasRow()) {
            ready();
            return;
        }
        if (!userRow()) {
            ui::msgOk(kNotUserDefined);
            ready();
            return;
        }
        if (ui::msgBox(QStringLiteral("Are you sure you want to delete this record?"), ui::MsgButtons::OKCancel,
                       ui::MsgIcon::None, QStringLiteral("Delete?")) != ui::MsgResult::OK) {
            ready();
            return;
        }
        {
            // The row shown, found in the file in the delete's transaction: SQLite gives the key
            // of a deleted row to the next row added, so another program's new row may hold it.
            db::Transaction t(*m_db.engine);
            const db::Bookmark row = datTable->checkShownRecord(QStringLiteral("it was not deleted"));
            db::Recordset &rs = *datTable->recordset();
            rs.setBookmark(row);
            rs.deleteCurrent();
            t.commit();
        }
        datTable->refresh();
        requeryLists();
        mbNewRecord = false;
        showRecord();
        cmdAddNew->setEnabled(true);
        fraKey->setEnabled(true);
        applyOwnership();
    } catch (const std::exception &e) {
        handle(e);
    }
    ready();
}

void EditorFrame::cmdClose_Click()
{
    try {
        bool close = true;
        if (userRow() && !mbNewRecord) {
            if (ui::msgBox(QStringLiteral("Save Changes?"), ui::MsgButtons::YesNo, ui::MsgIcon::None,
                           QStringLiteral("Save?")) == ui::MsgResult::Yes)
                close = save();
            else
                dropEdits(datTable);
        } else if (userRow()) {
            mbSaveClicked = false;
            close = save();
        }
        if (close)
            closeNow();
    } catch (const std::exception &e) {
        handle(e);
    }
}

void EditorFrame::closeNow()
{
    if (m_closeBoxAsks) {
        m_closeBoxCloses = true;
        return;
    }
    m_closing = true;
    unload();
    m_closing = false;
}

void EditorFrame::cmdHelp_Click() { ui::pressF1(this); }

} // namespace reference
