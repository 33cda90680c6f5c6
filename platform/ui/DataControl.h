#pragma once
// Data binding, one implementation for every form.
//
// A DataControl owns a recordset cursor over a table or an SQL query of one database. Controls
// bound to it (TextBox, CheckBox, DataCombo: BoundControl::setDataSource) show the fields of its
// current row; their data-changed flags say which ones the user (or code) changed. The changed
// controls are written into the current row when the cursor moves through the data control,
// on updateRecord(), and when the form unloads. updateControls() reloads them, dropping edits.
//
// Moves must go through the data control (moveFirst, seek, setBookmark, ...) so that pending
// edits are written and the controls follow; recordset() is for reading fields and for edits of
// its own (AddNew / Edit / Update), after which a move through the data control shows the row.
//
// The controls' edits belong to the record they were read from, the shown row: they are written
// into that record only, whatever the recordset stands on when they are written (a new index
// moves it to its first row, a seek may find nothing), or dropped when this program deleted it.
// Another program (a second copy on the same files, a restore it made) may change the file while
// the boxes wait for their user: the edits go into the shown row's key only while it holds what
// the boxes were loaded with. The key is the record: when another program changed or deleted it,
// or a restore put another record under that key, nothing is written and the write raises
// ErrRecordChanged or ErrRecordDeleted, whose text names the record (setRecordName) and tells the
// user what to do.
//
// Errors: operations that code calls (updateRecord, the moves) throw db::DbError to the caller,
// whose handler deals with them as everywhere else. Errors that happen with no code of the form
// running the operation (refresh failing to open the record source, the write when the form
// unloads) raise the Error event with the error number and a response: leave it DataErrDisplay
// and the data control shows its own message; set DataErrContinue to go on silently (a record
// another program changed or deleted is told all the same: the edits were not written).
// 524 is the data control's own error: it has no database or no record source to open.
#include "Controls.h"
#include "Form.h"
#include "TypedText.h"
#include "platform/db/Database.h"
#include "platform/db/RowWatch.h"

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class DataControl : public QObject, public UnloadParticipant {
    Q_OBJECT
public:
    enum class RecordsetType { Table = 0, Dynaset = 1, Snapshot = 2 };
    enum Response { DataErrContinue = 0, DataErrDisplay = 1 };
    static constexpr int ErrCannotOpen = 524;

    // `parent` is normally the form; the data control is not a visible widget.
    DataControl(QObject *parent, const QString &name);
    ~DataControl() override;

    // The engine whose databases are used (default db::Engine::instance()).
    void setEngine(db::Engine *engine) { m_engine = engine; }
    // The database by its file path: an open database of the engine with that path is used,
    // otherwise the file is opened on refresh().
    void setDatabaseName(const QString &path);
    QString databaseName() const { return m_databaseName; }
    void setDatabase(db::Database *database);
    db::Database *database() const;

    // A table name or Jet SQL text. Table names give a table-type recordset, SQL a dynaset,
    // unless setRecordsetType says otherwise.
    void setRecordSource(const QString &source) { m_recordSource = source; }
    QString recordSource() const { return m_recordSource; }
    void setRecordsetType(RecordsetType t) { m_type = t; m_typeSet = true; }
    RecordsetType recordsetType() const;
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool readOnly() const { return m_readOnly; }
    // How the user knows the record: a noun and the field that names it ("Tank", "USER ID").
    void setRecordName(const QString &noun, const QString &nameField)
    {
        m_recordNoun = noun;
        m_recordNameField = nameField;
    }
    // The columns of the record the program works out and rewrites itself, asked as each row is
    // shown (the recordset on it): another program's change to them is no change of the record
    // shown (see db::RowWatch).
    void setOwnColumns(std::function<QStringList()> columns) { m_ownColumns = std::move(columns); }

    // (Re)opens the record source: the first row becomes current and the bound controls show
    // it; data-bound lists using this as their row source refill. Pending edits of the old
    // recordset are dropped. Failure raises Error (524 without database / record source, else
    // the engine's number) and leaves no recordset; returns false then.
    bool refresh();
    db::Recordset *recordset() const { return m_rs.get(); }

    // -- moves: the focused control's LostFocus on the row being left (unless its own event moves),
    // write the changed bound controls into that row, move, show the new row
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void seek(const QString &op, const QVariantList &keys); // leaves the controls when no match
    void setBookmark(db::Bookmark b);
    // A new index makes its first row current: a move, though the controls stay on their row.
    void setIndex(const QString &indexName);

    // Writes the changed bound controls into the shown row at once (3021 when they show none,
    // or when it was deleted).
    void updateRecord();
    // Runs `put`, in which the program puts values it copied or worked out (not typed or chosen
    // by the user) into bound controls. They are written with the row like any change; but when
    // another program changed or deleted the record and no bound control holds a change of the
    // user's, nothing of the user's is refused: they are not written, and nothing is raised.
    void putProgramValues(const std::function<void()> &put);
    // Reloads the bound controls from the current row, dropping their edits.
    void updateControls();
    bool hasPendingChanges() const;
    // Whether another program changed or deleted the shown record since the boxes were loaded
    // (reads the file now).
    bool shownRecordChangedElsewhere();
    // The shown record, found in the file now, for an operation the form runs on its behalf (a
    // delete of it or of its rows, a copy into it, an editor opened on it): call it inside the
    // operation's transaction, so that no other program writes between the look and the writes,
    // and act on the row it returns and on shownValue(), never on a key the screen shows. Raises
    // ErrRecordChanged / ErrRecordDeleted naming the record, with `notDone` saying what was not
    // done ("your changes were not saved" by default), when another program changed or deleted
    // it; ErrNoCurrentRecord when the boxes show no record or this program deleted it.
    db::Bookmark checkShownRecord(const QString &notDone = QString());
    // A field of the shown record as it was read, or as this program last wrote it (Null when the
    // record is not watched or has no such field).
    QVariant shownValue(const QString &field) const;
    // The row key of the shown record (none when the boxes show no row): another program may
    // have given the record other numbers, never another row key.
    std::optional<db::Bookmark> shownRow() const { return m_shownRow; }
    // The write the form's unload runs; errors go to the Error event.
    void writeOnClose();
    // A check of what the shown row belongs to (its tank, its mixture), run inside every write of
    // the bound controls' edits, before the row is looked up and written. It raises what
    // checkShownRecord raises; nothing is written then and the edits stay in the controls.
    void setWriteCheck(std::function<void()> check) { m_writeCheck = std::move(check); }

    std::function<void(int dataErr, int &response)> Error;
    std::function<void()> Reposition;                     // after the current row changed
    std::function<void(int &action, int &save)> Validate; // before the row is left / written

    // Bound controls register themselves (BoundControl::setDataSource).
    void addBound(BoundControl *c)
    {
        if (std::find(m_bound.begin(), m_bound.end(), c) == m_bound.end())
            m_bound.push_back(c);
    }
    void removeBound(BoundControl *c) { m_bound.erase(std::remove(m_bound.begin(), m_bound.end(), c), m_bound.end()); }
    // The form unloads: write the pending edits (errors go to the Error event).
    void formUnloading() override { writeOnClose(); }
    const std::vector<BoundControl *> &boundControls() const { return m_bound; }

    // The value a bound control's text becomes for a field: Null for an empty text, a number
    // for numeric fields (13 when it is not one), -1/0 for Yes/No.
    static QVariant valueForField(const QVariant &controlValue, db::FieldType type);

signals:
    // The recordset was (re)opened: lists using this data control as row source refill.
    void refreshed();

private:
    // Before another row is shown: the focused control of the form is left for the row shown
    // now (its LostFocus runs when `runLeave`), and no leave of it reaches the next row.
    void leaveFocusedControl(bool runLeave);
    void writeChanged();
    void writeInto(const std::vector<BoundControl *> &changed);
    // Whether the shown row's key still holds the shown record (Here when nothing is watched).
    db::RowWatch::Found locateShownRecord();
    // The same for a write: false when this program deleted it; raises when another program
    // changed or deleted it (see the class comment), saying `notDone` was not done.
    bool findShownRecord(const QString &notDone = QString());
    QString recordTitle() const;
    void showRow();
    void showNoRow();
    void raiseError(int number, const QString &description);
    db::FieldType fieldType(const QString &field) const;

    db::Engine *m_engine = nullptr;
    QString m_databaseName;
    db::Database *m_db = nullptr;
    QString m_recordSource;
    RecordsetType m_type = RecordsetType::Table;
    bool m_typeSet = false;
    bool m_readOnly = false;
    std::unique_ptr<db::Recordset> m_rs;
    std::vector<BoundControl *> m_bound;
    std::optional<db::Bookmark> m_shownRow; // the row the bound controls were read from
    std::unique_ptr<db::RowWatch> m_shownRecord; // what that row held, as this program wrote it
    QString m_recordNoun;
    QString m_recordNameField;
    std::function<QStringList()> m_ownColumns;
    std::function<void()> m_writeCheck;
};

// Shared part of the data-bound list and combo: rows from a row-source data control, one field
// shown (ListField) and one field as the value (BoundColumn).
class RowSourceList {
public:
    virtual ~RowSourceList();
    void setRowSource(DataControl *source);
    DataControl *rowSource() const { return m_rowSource; }
    void setListField(const QString &f) { m_listField = f; }
    QString listField() const { return m_listField; }
    void setBoundColumn(const QString &f) { m_boundColumn = f; }
    QString boundColumn() const { return m_boundColumn; }
    // Re-reads the rows of the row source (the program's ReFill).
    virtual void reFill() = 0;

protected:
    // The rows' list-field texts and bound-column values, read from the row source's record
    // source without moving the row source itself.
    struct Row { QString text; QVariant bound; };
    std::vector<Row> readRows() const;
    QPointer<DataControl> m_rowSource;
    QMetaObject::Connection m_refillConnection;
    QString m_listField;
    QString m_boundColumn;
};

// Data-bound list: shows the list field of the row source's rows. text() is the selected row's
// list-field text ("" with none); boundText() its bound-column value.
class DataList : public QListWidget, public Control, public RowSourceList {
public:
    DataList(QWidget *parent, const QString &name);

    std::function<void()> Click; // the selection changed (user or code)

    void reFill() override;
    int listCount() const { return count(); }
    QString list(int index) const;
    int listIndex() const { return currentRow(); }
    void setListIndex(int index); // Click when it changes
    QString text() const;
    QString boundText() const;
    // Selects the first row whose list text equals `t` exactly (none: no selection).
    void setText(const QString &t);

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    std::vector<QVariant> m_bound;
    int m_settingFromCode = 0;
};

// Data-bound combo: the list comes from a row source; the value may be bound to a field of
// another data control (BoundControl). Typing is allowed in DropDownCombo style.
// Click gets the area: 0 the drop-down button, 1 the text part, 2 the list (a choice). Moving
// through the closed list with the keys raises no Click (unless setArrowKeysPick), and neither
// does typing: leaving the box after typing, even a text an entry has, is LostFocus only, and
// the typed text stays as typed.
// A look-up box (setLookUp) is the exception: its text is to name one of its entries.
class DataCombo : public QComboBox, public Control, public BoundControl, public RowSourceList {
public:
    enum Style { DropDownCombo = 0, DropDownList = 2 };
    enum Area { AreaButton = 0, AreaEdit = 1, AreaList = 2 };
    DataCombo(QWidget *parent, const QString &name, Style style = DropDownCombo);

    std::function<void(int area)> Click;
    std::function<void()> Change; // the text changed (typing or code)

    void reFill() override;

    // The shown text. setText runs no Click (only Change); the list selection follows when
    // the text equals an entry. A DropDownList box takes no typed text, but shows a text set by
    // code that no entry has (a stored name the list lacks) until the user picks an entry.
    QString text() const;
    void setText(const QString &t);
    // The bound-column value of the matching row (the text itself when none matches).
    QString boundText() const;
    void setBoundText(const QString &v);
    bool matchedWithList() const;
    int listCount() const { return count(); }
    QString list(int index) const { return itemText(index); }

    int selStart() const;
    int selLength() const;
    void setSelStart(int start);
    void setSelLength(int length);

    void showPopup() override;
    QVariant boundValue() const override { return boundText(); }

    // A picker of records: an arrow key on the closed box picks the entry it brings up, a
    // Click(AreaList) as a choice in the open list, so the form shows that entry's record rather
    // than its name over the record shown.
    void setArrowKeysPick(bool on) { m_arrowKeysPick = on; }

    // A look-up box (an editable box whose entries are the only texts it may hold: a chemical by
    // its name or CAS number). The key released that makes the typed text one entry's whole text,
    // in any letter case, takes that entry: the box shows its letters and raises Click(AreaList),
    // whatever spaces, brackets and digits it holds and however slowly it was typed. A text that
    // only starts an entry is never taken for it. Leaving the box with a text no entry has puts
    // back the text the box last took (set by code, chosen or typed whole) and raises NotInList
    // with the text refused (not for an emptied box), before LostFocus; leaving with an entry's
    // text (moved to with the arrow keys) takes it.
    void setLookUp(bool on) { m_lookUp.on = on && isEditable(); }
    bool lookUp() const { return m_lookUp.on; }
    std::function<void(const QString &refused)> NotInList;
    void lostFocusEvent() override;

protected:
    void showBoundValue(const QVariant &value) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    // Arrow keys on the closed box move through the list without a Click: the choice is made
    // when the user clicks or leaves the box (the form's LostFocus handles the latter). With
    // setArrowKeysPick the move is the choice.
    void keyPressEvent(QKeyEvent *e) override;
    // A click in the text part acts like a pick in the list (Click with AreaEdit).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<QVariant> m_boundValues;
    Style m_style;
    QString m_unlisted; // DropDownList: the text set by code that no entry has
    void showUnlisted(const QString &t);
    int m_settingFromCode = 0;
    int m_keyMoving = 0;
    bool m_arrowKeysPick = false;
    LookUpTyping m_lookUp;
    void takeEntry(int index);
};

} // namespace ui
