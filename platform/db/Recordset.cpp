// Recordset: the public cursor, and what table-type and dynaset cursors share (field access,
// the edit buffer and the writes of AddNew / Edit / Update / Delete).
#include "DbInternal.h"

namespace db {

using detail::Query;
using detail::quoteId;
using detail::raise;

Recordset::Impl::Impl(std::shared_ptr<detail::Conn> c, std::shared_ptr<detail::DbState> s)
    : conn(std::move(c)), st(std::move(s))
{
}

Recordset::Impl::~Impl() = default;

// Tests both the database and its connection, as either can be closed while the recordset lives
// on. bof, eof and noMatch read their flags without this test and so still answer after a close.
void Recordset::Impl::check() const
{
    if (!st->open || !conn->db)
        raise(3420, QStringLiteral("Object invalid or no longer set: the database of this recordset is closed."));
}

// The three lookup caches hold ordinals into the old field list, so they must be emptied whenever
// the list is replaced.
void Recordset::Impl::setFields(std::vector<Field> f)
{
    fields = std::move(f);
    fieldByName.clear();
    fieldByExactName.clear();
    fieldByLiteral.clear();
    fieldByLatin1Literal.clear();
    // insert replaces an earlier entry, so the walk runs from the last field to the first: with
    // "ID" at 0 and "id" at 3, the key "id" ends at 0.
    for (int i = int(fields.size()) - 1; i >= 0; --i) // the first of equal names wins
        fieldByName.insert(fields[i].name.toLower(), i);
}

// Takes a name map built beforehand. Its keys must be lower-cased, as findFieldByText looks them
// up that way, and its ordinals must be positions in `f`.
void Recordset::Impl::setFields(std::vector<Field> f, const QHash<QString, int> &byName)
{
    fields = std::move(f);
    fieldByName = byName;
    fieldByExactName.clear();
    fieldByLiteral.clear();
    fieldByLatin1Literal.clear();
}

int Recordset::Impl::findField(const QString &name) const
{
    // A name written as a literal in the program (QStringLiteral: static text, never freed or
    // changed) is known by its address, without hashing its characters.
    const bool literal = !name.data_ptr().isMutable() && name.size() > 0;
    if (literal) {
        const auto hit = fieldByLiteral.find(name.constData());
        // The length is compared too, since one address with another length is a different text.
        if (hit != fieldByLiteral.end() && hit->second.size == name.size())
            return hit->second.ordinal;
    }
    const int i = findFieldByText(name);
    // The cap, 56 entries for 10 fields, bounds the cache; past it, names are still found through
    // findFieldByText. A name that matches no field is not remembered.
    if (literal && i >= 0 && fieldByLiteral.size() < 4 * fields.size() + 16)
        fieldByLiteral[name.constData()] = LiteralField{name.size(), i};
    return i;
}

int Recordset::Impl::findFieldByText(const QString &name) const
{
    // Callers spell a name the same way each time: the exact spelling skips the lower-casing.
    const auto hit = fieldByExactName.constFind(name);
    if (hit != fieldByExactName.cend())
        return *hit;
    // This map decides the result; the exact-spelling cache only repeats answers it gave before,
    // so a full cache costs time but changes nothing.
    const int i = fieldByName.value(name.toLower(), -1);
    if (i >= 0 && fieldByExactName.size() < 4 * int(fields.size()) + 16)
        fieldByExactName.insert(name, i);
    return i;
}

// For callers that need the field to exist: findField answers -1 for an unknown name, and here
// that becomes an error.
int Recordset::Impl::ordinalOf(const QString &name) const
{
    const int i = findField(name);
    if (i < 0)
        raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: field '%1'.").arg(name));
    return i;
}

void Recordset::Impl::requireCurrent()
{
    check();
    if (pos != Pos::Row)
        raise(ErrNoCurrentRecord, QStringLiteral("No current record."));
    // An equal stamp means the row read earlier still holds. Otherwise it is reloaded, and if that
    // fails the position becomes Gone, so later calls raise at the test above until the cursor is
    // placed on a row again.
    if (!(curStamp == stamp()) && !reload()) {
        pos = Pos::Gone;
        raise(ErrNoCurrentRecord, QStringLiteral("No current record."));
    }
}

// Returns the cursor's own list, not a copy. A caller that keeps the values past the next move
// must copy them, as edit and getRows do.
const QVariantList &Recordset::Impl::currentValues()
{
    requireCurrent();
    // Values may still be unread when the cursor stands on a row. The -1 stands in place of an
    // ordinal because the whole list is wanted here; currentValue names the one field it needs.
    if (valuesPending)
        loadValues(-1);
    return curValues;
}

const QVariant &Recordset::Impl::currentValue(int ordinal)
{
    requireCurrent();
    if (valuesPending)
        loadValues(ordinal);
    return curValues.at(ordinal); // read-only: a row shared with a remembered one stays shared
}

// Gives one entry per field, in field order. Fields without a base column stay Null, and so does
// the whole list when no row has the key, so `found` is what tells a missing row from an empty
// one.
QVariantList Recordset::Impl::readBaseRow(qint64 key, bool *found)
{
    QStringList cols;
    std::vector<int> which;
    for (int i = 0; i < int(fields.size()); ++i) {
        if (fields[i].baseCol >= 0) {
            cols << quoteId(base->cols[fields[i].baseCol].name);
            // Maps result columns back to fields: if fields 0 and 2 come from the table and field
            // 1 does not, `which` is {0, 2} and result column 1 goes to out[2].
            which.push_back(i);
        }
    }
    QVariantList out;
    for (int i = 0; i < int(fields.size()); ++i)
        out << QVariant();
    *found = false;
    // With no column to select, the query still has to tell whether the row exists.
    if (cols.isEmpty()) {
        Query q(*conn, QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3 = ?")
                           .arg(quoteId(st->alias), quoteId(base->name), quoteId(base->keyCol)));
        q.bind(0, key);
        *found = q.next();
        return out;
    }
    Query q(*conn, QStringLiteral("SELECT %1 FROM %2.%3 WHERE %4 = ?")
                       .arg(cols.join(QStringLiteral(", ")), quoteId(st->alias), quoteId(base->name), quoteId(base->keyCol)));
    q.bind(0, key);
    if (q.next()) {
        *found = true;
        for (int k = 0; k < int(which.size()); ++k)
            out[which[k]] = detail::readAs(q.value(k), fields[which[k]].type);
    }
    return out;
}

// Writes just the fields that were set and returns the key of the row written. It leaves mode,
// buffer and dirty flags alone, so a failure here keeps the edit open for another try.
qint64 Recordset::Impl::writeEdit()
{
    // The statement depends on which fields were set: its text is built once per such set.
    if (writeGen != conn->generation) { // aliases may have changed
        writeSlots.clear();
        writeGen = conn->generation;
    }
    const bool adding = mode == EditMode::Add;
    // The key of the statement cache: an edit of three fields with the first and third set gives
    // "U101", and an add with the same fields gives "A101".
    std::string shape(1, adding ? 'A' : 'U');
    shape.reserve(fields.size() + 1);
    std::vector<int> which;
    which.reserve(fields.size());
    for (int i = 0; i < int(fields.size()); ++i) {
        const bool set = dirty[i] && fields[i].baseCol >= 0;
        shape += set ? '1' : '0';
        if (set)
            which.push_back(i);
    }
    // An edit that set nothing has nothing to write and still succeeds. An add goes on even with
    // no field set, since a new row is wanted all the same.
    if (!adding && which.empty())
        return curKey;
    auto it = writeSlots.find(shape);
    if (it == writeSlots.end()) {
        const QString table = quoteId(st->alias) + QLatin1Char('.') + quoteId(base->name);
        QStringList cols;
        for (int i : which)
            cols << quoteId(base->cols[fields[i].baseCol].name);
        QString sql;
        if (adding) {
            sql = detail::insertSql(table, cols);
        } else {
            for (QString &c : cols)
                c += QStringLiteral(" = ?");
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(table, cols.join(QStringLiteral(", ")), quoteId(base->keyCol));
        }
        it = writeSlots.emplace(std::move(shape), detail::StmtSlot{sql, nullptr}).first;
    }
    // The converted values outlive the query, so that SQLite binds them without a copy.
    std::vector<detail::BoundCell> cells;
    cells.reserve(which.size());
    for (int i : which)
        cells.push_back(detail::boundCell(buffer[i]));
    Query q(*conn, it->second);
    // The same order as the column list built from `which`; bindCell counts parameters from 1,
    // while Query::bind counts from 0.
    for (int k = 0; k < int(which.size()); ++k)
        detail::bindCell(conn->db, q.stmt(), k + 1, cells[size_t(k)], false);
    if (adding) {
        q.run(); // a row refused for want of room names its table and why (Query::next)
        // Must be read before anything else is inserted: SQLite keeps this value per connection,
        // not per statement.
        return sqlite3_last_insert_rowid(conn->db);
    }
    // The key is the last '?'. With two columns set, they take parameters 1 and 2, and index 2
    // here is the third.
    q.bind(int(which.size()), curKey);
    // The WHERE clause names one key, so no row changed means that the row is no longer there.
    if (q.run() == 0)
        raise(ErrNoCurrentRecord, QStringLiteral("No current record: the row was deleted."));
    return curKey;
}

// The answer of a cursor without indexes; a kind that has them overrides this and seek.
void Recordset::Impl::setIndex(const QString &)
{
    raise(3251, QStringLiteral("Operation is not supported for this type of object (Index on a dynaset)."));
}

void Recordset::Impl::seek(const QString &, const QVariantList &)
{
    raise(3251, QStringLiteral("Operation is not supported for this type of object (Seek on a dynaset)."));
}

// -- Recordset

Recordset::Recordset(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Recordset::~Recordset() = default;

void Recordset::setIndex(const QString &indexName)
{
    d->check();
    d->leaveEdit();
    d->setIndex(indexName);
}

QString Recordset::index() const { return d->index(); }

// The moves follow this same order: check, lookOutside, leaveEdit, then the cursor's own step. A
// pending AddNew or Edit is therefore given up even when the step itself raises.
void Recordset::seek(const QString &op, const QVariantList &keys)
{
    d->check();
    d->lookOutside();
    d->leaveEdit();
    d->seek(op, keys);
}

bool Recordset::noMatch() const { return d->noMatchFlag; }

void Recordset::moveFirst()
{
    d->check();
    d->lookOutside();
    d->leaveEdit();
    d->moveFirst();
}

void Recordset::moveLast()
{
    d->check();
    d->lookOutside();
    d->leaveEdit();
    d->moveLast();
}

void Recordset::moveNext()
{
    d->check();
    d->lookOutside();
    d->leaveEdit();
    // Tested after leaveEdit, so stepping on from the end raises with the edit already closed.
    // Moving onto the end from the last row is allowed.
    if (d->eofFlag)
        raise(ErrNoCurrentRecord, QStringLiteral("No current record."));
    d->moveNext();
}

void Recordset::movePrevious()
{
    d->check();
    d->lookOutside();
    d->leaveEdit();
    if (d->bofFlag)
        raise(ErrNoCurrentRecord, QStringLiteral("No current record."));
    d->movePrevious();
}

bool Recordset::bof() const { return d->bofFlag; }
bool Recordset::eof() const { return d->eofFlag; }

int Recordset::recordCount() const
{
    d->check();
    return d->recordCount();
}

// Zero or more only makes sense on a row; before the first, past the last or on a row that is
// gone, the answer is -1 and no error is raised.
int Recordset::absolutePosition() const
{
    d->check();
    return d->pos == Impl::Pos::Row ? d->absolutePosition() : -1;
}

// The bookmark is the row's key, so it names a row rather than a place in the order.
// requireCurrent makes sure that the row still exists before its key is handed out.
Bookmark Recordset::bookmark() const
{
    d->requireCurrent();
    return d->curKey;
}

void Recordset::setBookmark(Bookmark b)
{
    d->check();
    d->lookOutside();
    d->leaveEdit();
    d->gotoKey(b);
}

// Set by update for an add and an edit alike, even for an edit that wrote no column.
Bookmark Recordset::lastModified() const
{
    if (!d->hasLast)
        raise(ErrNoCurrentRecord, QStringLiteral("No current record: nothing was added or changed."));
    return d->lastKey;
}

void Recordset::requery()
{
    d->check();
    d->lookOutside();
    d->leaveEdit();
    d->noMatchFlag = false;
    d->requery();
}

// lookOutside runs before the stamp is taken, so that the mark takes in what it finds. Two marks
// are meant to be compared, not read.
ChangeMark Recordset::changeMark() const
{
    d->lookOutside();
    const detail::Stamp s = d->stamp();
    return ChangeMark{s.generation, s.rollbacks, s.changes, s.unhooked, s.outside};
}

int Recordset::fieldCount() const { return int(d->fields.size()); }

QString Recordset::tableName() const { return d->base ? d->base->name : QString(); }

const QString &Recordset::fieldName(int ordinal) const
{
    if (ordinal < 0 || ordinal >= int(d->fields.size()))
        raise(ErrItemNotFound, QStringLiteral("Item not found in this collection: field %1.").arg(ordinal));
    return d->fields[ordinal].name;
}

int Recordset::fieldOrdinal(const QString &name) const { return d->findField(name); }

int Recordset::literalFieldOrdinal(const char *name) const
{
    const auto hit = d->fieldByLatin1Literal.find(name);
    if (hit != d->fieldByLatin1Literal.end())
        return hit->second;
    const int i = d->findField(QLatin1String(name));
    if (i >= 0 && d->fieldByLatin1Literal.size() < 4 * d->fields.size() + 16)
        d->fieldByLatin1Literal.emplace(name, i);
    return i;
}

QVariant Recordset::value(const QString &name) const { return value(d->ordinalOf(name)); }

// During an add or edit the buffer answers, so a value just set is seen before it is written, and
// an add needs no current row.
QVariant Recordset::value(int ordinal) const
{
    if (ordinal < 0 || ordinal >= int(d->fields.size()))
        fieldName(ordinal); // raises 3265
    if (d->mode != Impl::EditMode::None) {
        d->check();
        return d->buffer[ordinal];
    }
    return d->currentValue(ordinal);
}

void Recordset::setValue(const QString &name, const QVariant &v) { setValue(d->ordinalOf(name), v); }

void Recordset::setValue(int ordinal, const QVariant &v)
{
    const QString &name = fieldName(ordinal); // for the messages below
    d->check();
    if (d->mode == Impl::EditMode::None)
        raise(ErrNotInEditMode, QStringLiteral("Update or CancelUpdate without AddNew or Edit (field '%1').").arg(name));
    const Impl::Field &f = d->fields[ordinal];
    if (f.baseCol < 0)
        raise(3164, QStringLiteral("Field '%1' cannot be updated.").arg(name));
    // The buffer holds the value already coerced to the field's type, which is what writeEdit
    // binds. The flag is set even when the value equals the old one, so the column is written
    // either way.
    d->buffer[ordinal] = detail::coerce(v, f.type, name);
    d->dirty[ordinal] = true;
}

void Recordset::addNew()
{
    d->check();
    if (!d->base)
        raise(3027, QStringLiteral("Cannot update. Database or object is read-only."));
    // Has to come before the mode is set, because it ends whatever edit is open, and the loop
    // below appends to a buffer that must start empty.
    d->leaveEdit();
    d->mode = Impl::EditMode::Add;
    d->buffer.reserve(qsizetype(d->fields.size()));
    for (const Impl::Field &f : d->fields) {
        if (f.baseCol >= 0 && d->base->cols[f.baseCol].hasDefault)
            d->buffer << d->base->cols[f.baseCol].defaultValue;
        else
            d->buffer << QVariant();
    }
    // Defaults are shown in the buffer but not marked as set, so the INSERT leaves those columns
    // out and the table fills them in itself.
    d->dirty = QVector<bool>(int(d->fields.size()), false);
}

void Recordset::edit()
{
    d->check();
    if (!d->base)
        raise(3027, QStringLiteral("Cannot update. Database or object is read-only."));
    d->leaveEdit();
    d->lookOutside(); // an edit starts from the row as stored now
    // Raises when there is no current row. The mode is set afterwards, so a failed call leaves no
    // edit open.
    d->buffer = d->currentValues();
    d->mode = Impl::EditMode::Edit;
    d->dirty = QVector<bool>(int(d->fields.size()), false);
}

void Recordset::update()
{
    d->check();
    if (d->mode == Impl::EditMode::None)
        raise(ErrNotInEditMode, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const bool adding = d->mode == Impl::EditMode::Add;
    const detail::Stamp before = adding && d->keepAdded ? d->stamp() : detail::Stamp();
    const qint64 key = d->writeEdit(); // on failure the edit stays open, as the engine did
    // Cleared for an edit as well, so that addedRow speaks only for an add that was the latest
    // update.
    d->hasAdded = false;
    if (adding && d->keepAdded) {
        // Kept only when the insert was the table's one write: no trigger changed the row.
        detail::Stamp expected = before;
        // With `changes` at 41 before the insert, the row is kept if it stands at 42 afterwards.
        // At 43, or if another part of the stamp moved, something else happened and the row is not
        // kept.
        ++expected.changes;
        d->addedStamp = d->stamp();
        d->hasAdded = d->addedStamp == expected;
        if (d->hasAdded) { // shared, not copied: the next edit starts a buffer of its own
            d->added = d->buffer;
            d->addedSet = d->dirty;
        }
    }
    // Closes the edit only after the added row has been taken from the buffer, and before afterAdd
    // or afterEdit places the cursor.
    d->leaveEdit();
    d->lastKey = key;
    d->hasLast = true;
    if (adding)
        d->afterAdd(key);
    else
        d->afterEdit(key);
}

void Recordset::cancelUpdate() { d->leaveEdit(); }

void Recordset::deleteCurrent()
{
    d->check();
    if (!d->base)
        raise(3027, QStringLiteral("Cannot update. Database or object is read-only."));
    d->leaveEdit();
    // May reload the row, and raises if it is gone, so the DELETE below is given a key that was
    // just confirmed.
    d->requireCurrent();
    Query q(*d->conn, QStringLiteral("DELETE FROM %1.%2 WHERE %3 = ?")
                          .arg(quoteId(d->st->alias), quoteId(d->base->name), quoteId(d->base->keyCol)));
    q.bind(0, d->curKey);
    // Unlike in writeEdit, the count of rows is not tested: if the row vanished in the meantime,
    // the result is the one wanted.
    q.run();
    d->afterDelete();
}

// Applies from the next add on; a row added before the call is not available afterwards.
void Recordset::keepAddedRow(bool keep)
{
    d->keepAdded = keep;
    if (!keep) {
        d->hasAdded = false;
        d->added.clear();
        d->addedSet.clear();
    }
}

// Gives the row just added without reading it back, as long as the stamp has not moved since the
// insert. On false, `values` may be partly filled and must be ignored; the caller then reads the
// row from the file.
bool Recordset::addedRow(QVariantList &values) const
{
    if (!d->hasAdded || !d->st->open || !d->conn->db || !(d->addedStamp == d->stamp()))
        return false;
    values.clear();
    values.reserve(d->added.size());
    for (int i = 0; i < d->added.size(); ++i) {
        const Impl::Field &f = d->fields[size_t(i)];
        if (f.type == FieldType::Counter) // numbered by the file
            return false;
        if (!d->addedSet[i]) {
            // An unset column with a default was filled in by the table, so its stored value is
            // not known here. Without a default it is Null.
            if (f.baseCol >= 0 && d->base->cols[size_t(f.baseCol)].hasDefault)
                return false;
            values << QVariant();
            continue;
        }
        // What the file returns for the value bound (see coerce and bindValue) in a column of
        // the field's type; any other pairing is read from the file.
        const QVariant &v = d->added[i];
        if (isNull(v)) {
            values << QVariant();
        } else if (v.typeId() == QMetaType::Double && f.type == FieldType::Double) {
            const double x = *static_cast<const double *>(v.constData());
            // Only NaN differs from itself, so x == x is false for it alone.
            values << (x == x ? v : QVariant()); // NaN is stored as Null
        } else if (v.typeId() == QMetaType::LongLong
                   && (f.type == FieldType::Long || f.type == FieldType::Counter || f.type == FieldType::YesNo)) {
            values << v;
        } else if (v.typeId() == QMetaType::QString && (f.type == FieldType::Text || f.type == FieldType::Memo)) {
            // Text comes back as stored in UTF-8: the same unless it holds a lone surrogate.
            const QString &text = *static_cast<const QString *>(v.constData());
            values << (text.isValidUtf16() ? v : QVariant(QString::fromUtf8(text.toUtf8())));
        } else {
            // One value that cannot be foretold gives up the whole row, such as a whole number set
            // in a field of a type not listed above.
            return false;
        }
    }
    return true;
}

bool Recordset::editing() const { return d->mode != Impl::EditMode::None; }

// Reads from the current row on and leaves the cursor after the last row returned, so repeated
// calls go through the set in blocks: with five rows left and a count of 3, the calls give 3, 2
// and then no rows. Off a row it returns an empty list rather than raising.
std::vector<QVariantList> Recordset::getRows(int count)
{
    std::vector<QVariantList> rows;
    d->check();
    d->leaveEdit();
    while (int(rows.size()) < count && d->pos == Impl::Pos::Row) {
        rows.push_back(d->currentValues());
        d->moveNext();
    }
    return rows;
}

} // namespace db
