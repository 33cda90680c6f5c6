/*
 * Ties form controls to one row of a database recordset, and fills list and combo boxes from the
 * rows of another source. A move lets the focused control finish, writes pending edits into the
 * row on show, and then repositions the recordset and loads the new row into the controls. The row
 * on show is remembered apart from the recordset's own position, with a watch on its stored
 * record, so edits reach the row they were made for and a change from elsewhere is noticed. Lists
 * read through a cursor of their own whenever their source announces a refresh, and translate
 * between displayed text and bound value. A counter mutes their Qt signals while code changes
 * them.
 */
#include "DataControl.h"
#include "LineSelection.h"

#include "EventGuard.h"
#include "MessageBox.h"
#include "TypedText.h"
#include "platform/format/NumberFormat.h"

#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <stdexcept>
#include <cmath>

namespace ui {
namespace {

bool looksLikeSql(const QString &source)
{
    // The word boundary keeps a table called Selections a table name, while "select * from T"
    // counts as a query. Being static, the expression is built once.
    static const QRegularExpression re(QStringLiteral("^\\s*(SELECT|TRANSFORM|PARAMETERS)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(source).hasMatch();
}

bool samePath(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    // A canonical path is empty when the file does not exist, so links are resolved only when both
    // files are there. Otherwise the absolute paths are compared as text.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// Never returns, so a caller may use the converted value right after its check.
[[noreturn]] void typeMismatch(const QString &text)
{
    throw db::DbError(db::ErrTypeMismatch, QStringLiteral("Type mismatch: '%1' is not a valid value for this field.").arg(text));
}

// The recordset's current row; none when it stands on no row or its row was deleted.
std::optional<db::Bookmark> currentRow(const db::Recordset &rs)
{
    if (!rs.hasCurrent())
        return std::nullopt;
    try {
        return rs.bookmark();
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord)
            throw;
        return std::nullopt;
    }
}

double numberOf(const QString &text)
{
    const auto n = ox::format::toNumber(text);
    if (!n)
        typeMismatch(text);
    return *n;
}

} // namespace

DataControl::DataControl(QObject *parent, const QString &name) : QObject(parent)
{
    setObjectName(name);
}

// Controls may outlive the data control, so each one's pointer back to it is cleared here.
DataControl::~DataControl()
{
    for (BoundControl *c : m_bound)
        c->m_source = nullptr;
}

void DataControl::setDatabaseName(const QString &path)
{
    // A different path makes a database set earlier stale. The same path keeps it, so assigning
    // the name again costs nothing.
    if (path != m_databaseName)
        m_db = nullptr;
    m_databaseName = path;
}

// The name follows the database, and null clears both, after which database() finds nothing.
void DataControl::setDatabase(db::Database *database)
{
    m_db = database;
    m_databaseName = database ? database->path() : QString();
}

// Prefers the database set or opened here, then one the engine already has open under the same
// path. It never opens a file itself; refresh() does that, so null can also mean "named but not
// yet open".
db::Database *DataControl::database() const
{
    if (m_db)
        return m_db;
    if (m_databaseName.isEmpty())
        return nullptr;
    db::Engine &engine = m_engine ? *m_engine : db::Engine::instance();
    const std::vector<db::Database *> open = engine.openDatabases();
    // The path as the database was opened by, first: telling two spellings of one file apart asks
    // the file system, and a form asks for its database at every operation.
    for (db::Database *d : open)
        if (d->path() == m_databaseName)
            return d;
    for (db::Database *d : open)
        if (samePath(d->path(), m_databaseName))
            return d;
    return nullptr;
}

// A type set explicitly wins. Otherwise the source decides: "Orders" gives a table, "SELECT * FROM
// Orders" a dynaset.
DataControl::RecordsetType DataControl::recordsetType() const
{
    if (m_typeSet)
        return m_type;
    return looksLikeSql(m_recordSource) ? RecordsetType::Dynaset : RecordsetType::Table;
}

// Reopens the record source and shows its first row, dropping pending edits. Database errors are
// reported through raiseError() and give false instead of an exception. Every outcome emits
// refreshed once, so dependent lists refill on failure too.
bool DataControl::refresh()
{
    leaveFocusedControl(false); // its edit is dropped with the others
    // Watch, recordset and shown row go together. With no shown row, writeChanged() does nothing,
    // so an old edit cannot reach the recordset opened below.
    m_shownRecord.reset();
    m_rs.reset();
    m_shownRow.reset();
    try {
        db::Database *d = database();
        if (!d && !m_databaseName.isEmpty()) {
            db::Engine &engine = m_engine ? *m_engine : db::Engine::instance();
            d = engine.open(m_databaseName);
            m_db = d;
        }
        if (!d || m_recordSource.trimmed().isEmpty()) {
            emit refreshed();
            raiseError(ErrCannotOpen, d ? QStringLiteral("The data control has no record source.")
                                        : QStringLiteral("The data control has no database."));
            return false;
        }
        if (recordsetType() == RecordsetType::Table)
            m_rs = d->openTable(m_recordSource);
        else
            m_rs = d->openDynaset(m_recordSource);
        if (m_rs->recordCount() > 0)
            m_rs->moveFirst();
    } catch (const db::DbError &e) {
        m_rs.reset();
        // Emitted before the error is raised, so the lists have already reacted when a message box
        // may hold up the program.
        emit refreshed();
        raiseError(e.number(), e.description());
        return false;
    }
    if (m_rs->hasCurrent())
        showRow();
    else
        showNoRow(); // an empty recordset shows empty boxes
    emit refreshed();
    return true;
}

void DataControl::leaveFocusedControl(bool runLeave)
{
    // A data control that only fills lists shows no row of the form.
    if (m_bound.empty())
        return;
    // The data control has no window of its own, so the nearest widget among its ancestors
    // supplies it. Without such a widget nothing happens.
    for (const QObject *o = parent(); o; o = o->parent())
        if (o->isWidgetType()) {
            detail::leaveFocusedControlForMove(static_cast<const QWidget *>(o)->window(), runLeave);
            return;
        }
}

// The order matters in all four moves: leaving the control can complete its edit, which must be
// written before another row replaces it. If the write throws, the move does not take place and
// the refused edits stay on show.
void DataControl::moveFirst() { leaveFocusedControl(true); writeChanged(); if (m_rs) { m_rs->moveFirst(); showRow(); } }
void DataControl::moveLast() { leaveFocusedControl(true); writeChanged(); if (m_rs) { m_rs->moveLast(); showRow(); } }
void DataControl::moveNext() { leaveFocusedControl(true); writeChanged(); if (m_rs) { m_rs->moveNext(); showRow(); } }
void DataControl::movePrevious() { leaveFocusedControl(true); writeChanged(); if (m_rs) { m_rs->movePrevious(); showRow(); } }

void DataControl::seek(const QString &op, const QVariantList &keys)
{
    leaveFocusedControl(true);
    writeChanged();
    if (!m_rs)
        return;
    m_rs->seek(op, keys);
    // After a failed search the controls keep the old row, and m_shownRow still names it, so later
    // edits go there wherever the recordset now stands.
    if (!m_rs->noMatch())
        showRow();
}

void DataControl::setBookmark(db::Bookmark b)
{
    leaveFocusedControl(true);
    writeChanged();
    if (!m_rs)
        return;
    m_rs->setBookmark(b);
    showRow();
}

// Writes pending edits under the old index and does not reload the controls. The shown row stays
// as it was even if the new index leaves the recordset elsewhere.
void DataControl::setIndex(const QString &indexName)
{
    if (!m_rs)
        return;
    writeChanged();
    m_rs->setIndex(indexName);
}

void DataControl::updateRecord()
{
    if (!m_rs || !m_shownRow)
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
    writeChanged();
    // The write itself can discover that the row is gone and forget it, so the check before it is
    // not enough.
    if (!m_shownRow)
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record: the row was deleted."));
}

// Reloads from the recordset's present position, which thereby becomes the shown row.
void DataControl::updateControls()
{
    if (m_rs && m_rs->hasCurrent())
        showRow();
    else
        showNoRow();
}

// Marks the controls whose pending value comes from the program. If the user had typed in A and
// put() fills A and B, only B is marked; A still counts as the user's edit. writeChanged() relies
// on this difference when the record changed elsewhere.
void DataControl::putProgramValues(const std::function<void()> &put)
{
    std::vector<BoundControl *> users;
    for (BoundControl *c : m_bound)
        if (c->userChanged())
            users.push_back(c);
    put();
    for (BoundControl *c : m_bound)
        if (c->dataChanged() && std::find(users.begin(), users.end(), c) == users.end())
            c->m_programValue = true;
}

bool DataControl::hasPendingChanges() const
{
    return std::any_of(m_bound.begin(), m_bound.end(), [](const BoundControl *c) { return c->dataChanged(); });
}

// Reports a database error instead of throwing it, so the closing can go on.
void DataControl::writeOnClose()
{
    try {
        writeChanged();
    } catch (const db::DbError &e) {
        raiseError(e.number(), e.description());
    }
}

// Writes the changed, field-bound controls into the row they show, whatever row the recordset
// stands on. Edits of a deleted row are dropped quietly. If another program changed or deleted the
// record, it throws when at least one edit is the user's and otherwise discards the values. Paths
// that end normally commit the transaction; an exception leaves it uncommitted.
void DataControl::writeChanged()
{
    // Controls that show no row have no row to go into.
    if (!m_rs || !m_shownRow || m_readOnly || recordsetType() == RecordsetType::Snapshot)
        return;
    std::vector<BoundControl *> changed;
    for (BoundControl *c : m_bound)
        if (c->dataChanged() && !c->dataField().isEmpty())
            changed.push_back(c);
    if (changed.empty())
        return;
    // Their row is gone: the edits go with it, never into another row.
    const auto drop = [&] {
        for (BoundControl *c : changed)
            c->setDataChanged(false);
        m_shownRow.reset();
        m_shownRecord.reset();
    };
    db::Database *d = database();
    if (!d)
        throw db::DbError(3420, QStringLiteral("Object invalid or no longer set: the database is closed."));
    // The record is found and written in one transaction: no other program writes in between.
    db::Transaction tx(d->engine());
    bool found = false;
    try {
        // Edits of a row this program deleted are dropped, whatever its owner says now.
        if (m_writeCheck && locateShownRecord() != db::RowWatch::Found::DeletedHere)
            m_writeCheck();
        // False means this program deleted the row; a change or deletion from outside arrives as
        // an exception.
        found = findShownRecord();
    } catch (const db::DbError &e) {
        // One user edit among the changed controls is enough to pass the error on, and then all of
        // them stay pending.
        const bool elsewhere = e.number() == db::ErrRecordChanged || e.number() == db::ErrRecordDeleted;
        if (!elsewhere || std::any_of(changed.begin(), changed.end(), [](const BoundControl *c) { return c->userChanged(); }))
            throw;
        // Only values the program put in wait: they stay out of the file, and the user, who
        // changed nothing, is told nothing. The row stays shown.
        for (BoundControl *c : changed)
            c->setDataChanged(false);
        tx.commit();
        return;
    }
    if (!found) {
        drop();
        tx.commit();
        return;
    }
    // The recordset may stand elsewhere (a new index, a seek that found nothing, a move of its
    // own): the edits go into their row, and the recordset back to where it stood.
    std::optional<db::Bookmark> back;
    // With row 3 shown and the recordset on row 7, it goes to 3, writes, and returns to 7. If it
    // stood on no row, back stays empty and it remains on the written row.
    if (const std::optional<db::Bookmark> here = currentRow(*m_rs); here != m_shownRow) {
        try {
            m_rs->setBookmark(*m_shownRow);
        } catch (const db::DbError &e) {
            // Either error means the shown row can no longer be reached in this recordset, which
            // is treated like a deleted row.
            if (e.number() != db::ErrNotABookmark && e.number() != db::ErrNoCurrentRecord)
                throw;
            drop();
            tx.commit();
            return;
        }
        back = here;
    }
    // Runs on every way out, exceptions included, and before the transaction object is destroyed
    // because it was declared later. Its own errors are swallowed: one leaving a destructor would
    // end the program.
    const auto goBack = qScopeGuard([this, &back] {
        try {
            if (back)
                m_rs->setBookmark(*back);
        } catch (const db::DbError &) {
        }
    });
    try {
        writeInto(changed);
    } catch (const db::DbError &e) {
        if (e.number() != db::ErrNoCurrentRecord) // deleted behind the recordset's back
            throw;
        drop();
    }
    tx.commit();
}

// A row without a watch, such as one of a read-only control or a source with no table name, counts
// as present and unchanged.
db::RowWatch::Found DataControl::locateShownRecord()
{
    return m_shownRecord ? m_shownRecord->locate() : db::RowWatch::Found::Here;
}

// Returns true when the record can be written and false when this program deleted it. For outside
// changes it throws, with notDone completing the message by saying what did not happen.
bool DataControl::findShownRecord(const QString &notDone)
{
    const QString what = notDone.isEmpty() ? QStringLiteral("your changes were not saved") : notDone;
    switch (locateShownRecord()) {
    case db::RowWatch::Found::Here:
        return true;
    case db::RowWatch::Found::DeletedHere:
        return false;
    case db::RowWatch::Found::Gone:
        throw db::DbError(db::ErrRecordDeleted, db::deletedElsewhereText(recordTitle(), what));
    case db::RowWatch::Found::Changed:
        break;
    }
    throw db::DbError(db::ErrRecordChanged, db::changedElsewhereText(recordTitle(), what));
}

// For operations outside this class that act on the shown row: it returns the row's bookmark once
// the record is known to be unchanged. A missing transaction is a mistake in the calling code,
// hence logic_error and not a database error the user would see.
db::Bookmark DataControl::checkShownRecord(const QString &notDone)
{
    db::Database *d = database();
    if (!d)
        throw db::DbError(3420, QStringLiteral("Object invalid or no longer set: the database is closed."));
    // Outside a transaction another program could write between this look and the operation.
    if (d->engine().transactionDepth() == 0)
        throw std::logic_error("DataControl::checkShownRecord runs inside the operation's transaction");
    if (!m_rs || !m_shownRow || !findShownRecord(notDone))
        throw db::DbError(db::ErrNoCurrentRecord, QStringLiteral("No current record."));
    return *m_shownRow;
}

// Reads the watch's value, not the control's pending edit. Without a watch the result is an
// invalid variant.
QVariant DataControl::shownValue(const QString &field) const
{
    return m_shownRecord ? m_shownRecord->value(field) : QVariant();
}

// A row deleted by this program does not count as a change from elsewhere.
bool DataControl::shownRecordChangedElsewhere()
{
    const db::RowWatch::Found found = locateShownRecord();
    return found == db::RowWatch::Found::Changed || found == db::RowWatch::Found::Gone;
}

// With the noun "Order" and a name field holding 12, messages speak of "Order 12". A blank name
// leaves the noun alone, and no noun gives "This record".
QString DataControl::recordTitle() const
{
    if (m_recordNoun.isEmpty())
        return QStringLiteral("This record");
    const QString name = m_recordNameField.isEmpty() || !m_shownRecord
                             ? QString()
                             : db::nzText(m_shownRecord->value(m_recordNameField)).trimmed();
    return name.isEmpty() ? m_recordNoun : m_recordNoun + QLatin1Char(' ') + name;
}

void DataControl::writeInto(const std::vector<BoundControl *> &changed)
{
    // Validate receives both by reference. Setting save to 0 refuses the write: nothing is stored,
    // no error is raised and the controls stay marked as changed.
    int action = 0, save = -1;
    if (Validate) {
        Validate(action, save);
        if (!save)
            return;
    }
    // When an edit is already open, the values join it. Only an edit begun here is cancelled on
    // failure, so someone else's is not thrown away.
    const bool ownEdit = !m_rs->editing();
    if (ownEdit)
        m_rs->edit();
    try {
        for (BoundControl *c : changed)
            m_rs->setValue(c->dataField(), valueForField(c->boundValue(), fieldType(c->dataField())));
        m_rs->update();
    } catch (...) {
        if (ownEdit && m_rs->editing())
            m_rs->cancelUpdate();
        throw;
    }
    // Cleared only after update() has succeeded; a failed conversion or write leaves every edit
    // pending.
    for (BoundControl *c : changed)
        c->setDataChanged(false);
}

// Does nothing when the recordset has no current row, for example after moving past the last one.
// The controls and m_shownRow then both keep the previous row, so they still agree.
void DataControl::showRow()
{
    if (!m_rs || !m_rs->hasCurrent())
        return;
    m_shownRow = m_rs->bookmark();
    m_shownRecord.reset();
    // Only a row that could be written needs a watch, and the watch needs a table to look in.
    if (!m_readOnly && recordsetType() != RecordsetType::Snapshot && !m_rs->tableName().isEmpty())
        if (db::Database *d = database())
            m_shownRecord = std::make_unique<db::RowWatch>(*d, m_rs->tableName(), *m_shownRow,
                                                           m_ownColumns ? m_ownColumns() : QStringList());
    // Iterates over a copy, because loading a value may run code that binds or unbinds controls
    // and would invalidate the iterators.
    for (BoundControl *c : std::vector<BoundControl *>(m_bound)) {
        if (c->dataField().isEmpty())
            continue;
        // A field the recordset does not have loads as an empty value instead of raising an error.
        const int ordinal = m_rs->fieldOrdinal(c->dataField());
        c->loadFieldValue(ordinal >= 0 ? m_rs->value(ordinal) : QVariant());
    }
    // Comes last, so the handler finds the controls and the shown row already in step.
    if (Reposition)
        Reposition();
}

// Empties every bound control, including those without a field name, and does not call Reposition.
void DataControl::showNoRow()
{
    m_shownRow.reset();
    m_shownRecord.reset();
    for (BoundControl *c : std::vector<BoundControl *>(m_bound))
        c->loadFieldValue(QVariant());
}

void DataControl::raiseError(int number, const QString &description)
{
    // The message is displayed by default; the Error handler can silence it by setting
    // DataErrContinue.
    int response = DataErrDisplay;
    if (Error)
        Error(number, response);
    // A record another program changed keeps the user's edits out of the file: the user is told,
    // whatever the form chose for other errors.
    if (response != DataErrContinue || ox::isToldPlainly(number))
        msgBox(description.isEmpty() ? QStringLiteral("Data error %1").arg(number) : description);
}

// Looks in the table definitions first, then judges by the current value, and settles for Text.
// The answer decides how writeInto() converts typed text.
db::FieldType DataControl::fieldType(const QString &field) const
{
    db::Database *d = database();
    auto lookIn = [&](const QString &table, db::FieldType &out) {
        if (!d->hasTable(table))
            return false;
        for (const db::FieldInfo &f : d->fields(table))
            if (f.name.compare(field, Qt::CaseInsensitive) == 0) {
                out = f.type;
                return true;
            }
        return false;
    };
    db::FieldType t = db::FieldType::Text;
    if (d) {
        if (recordsetType() == RecordsetType::Table) {
            if (lookIn(m_recordSource, t))
                return t;
        } else {
            // The tables the query names, in the order they appear.
            for (const QString &table : d->tableNames())
                if (m_recordSource.contains(table, Qt::CaseInsensitive) && lookIn(table, t))
                    return t;
        }
    }
    // Last resort: the kind of value the field holds now.
    if (m_rs && m_rs->hasCurrent()) {
        const QVariant v = m_rs->value(field);
        if (v.typeId() == QMetaType::Double)
            return db::FieldType::Double;
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return db::FieldType::Long;
    }
    return db::FieldType::Text;
}

// Only strings are converted; values of other types go through unchanged. Text that does not fit
// the field raises a database error, which stops the whole write.
QVariant DataControl::valueForField(const QVariant &controlValue, db::FieldType type)
{
    if (!controlValue.isValid() || controlValue.isNull())
        return QVariant();
    if (controlValue.typeId() != QMetaType::QString)
        return controlValue;
    const QString text = controlValue.toString();
    // An emptied box stores null, in text fields too, so no empty string reaches the file.
    if (text.isEmpty())
        return QVariant();
    switch (type) {
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return text;
    case db::FieldType::Double:
        return numberOf(text);
    case db::FieldType::Long:
    case db::FieldType::Counter:
        try {
            // An error from the conversion is rethrown as DbError with its number kept, because
            // the callers here catch only that type.
            return QVariant(qlonglong(ox::format::toLong(numberOf(text))));
        } catch (const ox::format::ConversionError &e) {
            throw db::DbError(e.number(), e.description());
        }
    // Words are tried before numbers: " yes " gives true, "0" false and "2" true. Anything else
    // must be a number or it is a type mismatch.
    case db::FieldType::YesNo: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0)
            return db::yesNo(true);
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0)
            return db::yesNo(false);
        return db::yesNo(numberOf(t) != 0.0);
    }
    // ISO format is tried first, then the default locale's short date and time, then its short
    // date alone, which is stored as midnight.
    case db::FieldType::DateTime: {
        QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            dt = QLocale().toDateTime(text, QLocale::ShortFormat);
        if (!dt.isValid()) {
            const QDate d = QLocale().toDate(text, QLocale::ShortFormat);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid())
            typeMismatch(text);
        return dt;
    }
    }
    return text;
}

// -- RowSourceList

RowSourceList::~RowSourceList() { QObject::disconnect(m_refillConnection); }

// The source itself is the connection's context object, so Qt ends the connection when the source
// dies but not when this list does. That is why the handle is kept and disconnected by hand.
// Setting a source fills nothing until its next refresh.
void RowSourceList::setRowSource(DataControl *source)
{
    QObject::disconnect(m_refillConnection);
    m_rowSource = source;
    if (source)
        m_refillConnection = QObject::connect(source, &DataControl::refreshed, source, [this] { reFill(); });
}

// Gives no rows while the source has no recordset or database. An unknown field name throws, and
// both reFill() methods turn that into an empty list and a logged warning.
std::vector<RowSourceList::Row> RowSourceList::readRows() const
{
    std::vector<Row> rows;
    if (!m_rowSource || !m_rowSource->recordset())
        return rows;
    db::Database *d = m_rowSource->database();
    if (!d)
        return rows;
    // A cursor of our own over the same source, so the row source's position stays put.
    std::unique_ptr<db::Recordset> rs;
    if (m_rowSource->recordsetType() == DataControl::RecordsetType::Table)
        rs = d->openTable(m_rowSource->recordSource());
    else
        rs = d->openDynaset(m_rowSource->recordSource());
    const QString listField = m_listField;
    const QString boundField = m_boundColumn.isEmpty() ? m_listField : m_boundColumn;
    // With no list field the first column is shown, and with no bound column the shown column also
    // supplies the value. A list field "Name" alone thus serves as both.
    const int li = listField.isEmpty() ? 0 : rs->fieldOrdinal(listField);
    const int bi = boundField.isEmpty() ? li : rs->fieldOrdinal(boundField);
    if (li < 0)
        throw db::DbError(db::ErrItemNotFound, QStringLiteral("Item not found in this collection: %1").arg(listField));
    if (bi < 0)
        throw db::DbError(db::ErrItemNotFound, QStringLiteral("Item not found in this collection: %1").arg(boundField));
    if (rs->recordCount() == 0)
        return rows;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        rows.push_back(Row{fieldText(rs->value(li)), rs->value(bi)});
    return rows;
}

// -- DataList

DataList::DataList(QWidget *parent, const QString &name) : QListWidget(parent), Control(this)
{
    setObjectName(name);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt sends this signal for changes made by code too; the counter lets only the user's
    // selections through to Click.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_settingFromCode == 0 && Click)
            detail::userEvent(this, "Click", [this] { Click(); });
    });
}

// Afterwards nothing is selected, and no Click is raised. Entry i of m_bound belongs to item i, so
// the two must be filled and cleared together.
void DataList::reFill()
{
    std::vector<Row> rows;
    try {
        rows = readRows();
    } catch (const db::DbError &e) {
        qWarning().noquote() << objectName() << "could not read its rows:" << e.description();
    }
    ++m_settingFromCode;
    QListWidget::clear();
    m_bound.clear();
    for (const Row &r : rows) {
        QListWidget::addItem(r.text);
        m_bound.push_back(r.bound);
    }
    setCurrentRow(-1);
    --m_settingFromCode;
}

QString DataList::list(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->text() : QString();
}

// An index out of range means no selection: with three items, 5 becomes -1. Click is called
// directly, once, because the signal is muted here, and not at all when nothing changes.
void DataList::setListIndex(int index)
{
    if (index < -1 || index >= count())
        index = -1;
    // Qt keeps the current row and the selection apart, so a current row that is not selected
    // still has to be set.
    if (index == currentRow() && (index < 0 || item(index)->isSelected()))
        return;
    ++m_settingFromCode;
    if (index < 0) {
        setCurrentRow(-1);
        clearSelection();
    } else {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    --m_settingFromCode;
    if (Click)
        Click();
}

QString DataList::text() const
{
    const QListWidgetItem *it = currentItem();
    return it && it->isSelected() ? it->text() : QString();
}

QString DataList::boundText() const
{
    const int row = currentRow();
    if (row < 0 || row >= int(m_bound.size()) || !item(row)->isSelected())
        return QString();
    return fieldText(m_bound[size_t(row)]);
}

// Selects the first item with exactly this text, case included, or none if there is no such item.
// Click follows as in setListIndex().
void DataList::setText(const QString &t)
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->text() == t) {
            setListIndex(i);
            return;
        }
    setListIndex(-1);
}

void DataList::mouseDoubleClickEvent(QMouseEvent *e)
{
    QListWidget::mouseDoubleClickEvent(e);
    // A double click on the empty area below the items is not reported.
    if (DblClick && itemAt(e->position().toPoint()))
        detail::userEvent(this, "DblClick", [this] { DblClick(); });
}

// -- DataCombo

DataCombo::DataCombo(QWidget *parent, const QString &name, Style style)
    : QComboBox(parent), Control(this), m_style(style)
{
    setObjectName(name);
    setEditable(style == DropDownCombo);
    // Text the user types never becomes an item; an inserted one would shift the items against
    // m_boundValues.
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    keepTypedText(this);
    watchPart(lineEdit());
    // Sent only for the user's choice, even when the same entry is chosen again. Changes made by
    // the navigation keys under keyPressEvent() are noted as a new value but raise no Click.
    connect(this, &QComboBox::activated, this, [this](int) {
        noteValueChanged();
        if (!m_keyMoving)
            m_lookUp.taken(currentText());
        if (Click && !m_keyMoving)
            detail::userEvent(this, "Click", [this] { Click(AreaList); });
    });
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (m_settingFromCode)
            return;
        noteValueChanged();
        if (Change)
            detail::userEvent(this, "Change", [this] { Change(); });
    });
    if (lineEdit()) {
        lineEdit()->setMaxLength(32767);
        lineEdit()->installEventFilter(this);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_lookUp.edited(); });
    }
}

void DataCombo::keyReleaseEvent(QKeyEvent *e)
{
    QComboBox::keyReleaseEvent(e);
    if (const int entry = m_lookUp.keyReleased(this); entry >= 0)
        takeEntry(entry);
}

// Completes a choice made through the look-up, ending in Click as a choice from the list does.
void DataCombo::takeEntry(int index)
{
    const QString entry = itemText(index);
    if (currentIndex() != index)
        setCurrentIndex(index);
    // Setting an index that is already current does not rewrite the box, so half-typed text over
    // that entry is replaced here.
    if (currentText() != entry)
        setEditText(entry);
    m_lookUp.taken(entry);
    noteValueChanged();
    if (Click)
        detail::userEvent(this, "Click", [this] { Click(AreaList); });
}

void DataCombo::lostFocusEvent()
{
    // The handlers called below may destroy the combo, so the base class is reached only if it
    // still exists.
    QPointer<DataCombo> guard(this);
    const QString refused = m_lookUp.leave(this, [this](int entry) { takeEntry(entry); },
                                           [this](const QString &taken) { setText(taken); });
    if (NotInList && !refused.isEmpty()) // an emptied box simply gets its text back
        detail::userEvent(this, "NotInList", [this, refused] { NotInList(refused); });
    if (guard)
        Control::lostFocusEvent();
}

void DataCombo::keyPressEvent(QKeyEvent *e)
{
    const bool moves = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp
                       || e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Home || e->key() == Qt::Key_End;
    const bool popupOpen = view() && view()->isVisible();
    // With the list closed, these keys change the entry without counting as a pick, unless
    // m_arrowKeysPick is set. The counter marks the signals that arrive during the base call.
    if (moves && !popupOpen && !(e->modifiers() & Qt::AltModifier) && !m_arrowKeysPick) {
        ++m_keyMoving;
        QComboBox::keyPressEvent(e);
        --m_keyMoving;
        return;
    }
    QComboBox::keyPressEvent(e);
}

bool DataCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && Click) {
        QPointer<DataCombo> guard(this);
        detail::userEvent(this, "Click", [this] { Click(AreaEdit); });
        // The handler destroyed the combo: true stops the event, since nothing here may touch the
        // object again.
        if (!guard)
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void DataCombo::reFill()
{
    std::vector<Row> rows;
    try {
        rows = readRows();
    } catch (const db::DbError &e) {
        qWarning().noquote() << objectName() << "could not read its rows:" << e.description();
    }
    // Read before the clearing below. The text survives the refill even when the new rows lack it
    // or could not be read.
    const QString keep = text();
    ++m_settingFromCode;
    QComboBox::clear();
    m_boundValues.clear();
    for (const Row &r : rows) {
        QComboBox::addItem(r.text);
        m_boundValues.push_back(r.bound);
    }
    const int match = findText(keep, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(match);
    if (isEditable())
        setEditText(keep);
    else
        showUnlisted(match < 0 ? keep : QString());
    --m_settingFromCode;
}

QString DataCombo::text() const
{
    if (!isEditable() && currentIndex() < 0)
        return m_unlisted;
    return currentText();
}

// A combo without an edit line can only display its items, so a text outside the list is shown as
// the placeholder Qt draws when no index is set. text() returns it from m_unlisted.
void DataCombo::showUnlisted(const QString &t)
{
    m_unlisted = t;
    setPlaceholderText(t);
    if (!t.isEmpty()) { // shown as any text, not as a hint
        QPalette p = palette();
        p.setColor(QPalette::PlaceholderText, p.color(QPalette::ButtonText));
        setPalette(p);
    }
}

void DataCombo::setText(const QString &t)
{
    // Done even when the text is unchanged, so the look-up forgets whatever was typed before.
    m_lookUp.taken(t);
    if (t == text())
        return;
    ++m_settingFromCode;
    const int match = findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(match);
    if (isEditable())
        setEditText(t);
    else
        showUnlisted(match < 0 ? t : QString());
    --m_settingFromCode;
    noteValueChanged();
    // Called by hand, once, because the signal was muted while index and text were being set.
    if (Change)
        Change();
}

// If "Red" is bound to 1, showing Red gives "1", while a text outside the list stands for itself.
// Among rows with equal text the first one's value is returned.
QString DataCombo::boundText() const
{
    const int i = findText(text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0 && i < int(m_boundValues.size()))
        return fieldText(m_boundValues[size_t(i)]);
    return text();
}

// The reverse of boundText(): "1" shows Red, and a value that no row has is shown as it is, so a
// stored value missing from the list stays visible.
void DataCombo::setBoundText(const QString &v)
{
    for (size_t i = 0; i < m_boundValues.size(); ++i)
        if (fieldText(m_boundValues[i]) == v) {
            setText(itemText(int(i)));
            return;
        }
    setText(v);
}

bool DataCombo::matchedWithList() const
{
    return findText(text(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

int DataCombo::selStart() const { return lineselection::selStart(lineEdit()); }
int DataCombo::selLength() const { return lineselection::selLength(lineEdit()); }
void DataCombo::setSelStart(int start) { lineselection::setSelStart(lineEdit(), start); }
void DataCombo::setSelLength(int length) { lineselection::setSelLength(lineEdit(), length); }

void DataCombo::showPopup()
{
    QPointer<DataCombo> guard(this);
    // Click runs before the list opens, so a handler can still fill it, and the list opens only if
    // the combo survives the handler.
    if (Click)
        detail::userEvent(this, "Click", [this] { Click(AreaButton); });
    if (guard)
        QComboBox::showPopup();
}

void DataCombo::showBoundValue(const QVariant &value) { setBoundText(fieldText(value)); }

} // namespace ui
