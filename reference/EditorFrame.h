#pragma once
// The frame every reference editor is built on: the data control on the editor's table, the
// hidden key and ownership boxes, the field frame that only the user's own rows may edit, the
// key pickers, and the Add New / Save / Delete / Close / Help buttons with the rules they share.
// An editor describes its table and fields and adds the rules that are its own (its save, its
// pickers' look-ups).
//
// Bound edits reach the table only through the editor's save, after its checks: moving the
// cursor never stores a shown row on its own, and a shipped row is never written.
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"

#include <QGridLayout>
#include <functional>

namespace reference {

// Where the editors find the tank reference database.
struct RefDb {
    db::Engine *engine = nullptr;
    QString path;
};

// What an editor tells the frame about its table.
struct EditorTable {
    QString formName;   // "frmchemical"
    QString caption;    // "Chemical"
    QString reportName; // "frmChemical." (the error reporter's name)
    QString table;      // "chemical"
    QString counterColumn = QStringLiteral("Counter");
    QString ownerColumn = QStringLiteral("USER_DEF");
    int helpTopic = 0;
    QString nameColumn; // the column that names a row to the user ("NAME")
};

class EditorFrame : public ui::Form {
public:
    EditorFrame(QWidget *parent, const RefDb &refDb, const EditorTable &table);

    // Opens the table and shows its first row (the form's load); then shows the form modally.
    void showEditor(QWidget *owner);
    virtual void Form_Load() = 0;

    ui::DataControl *datTable;
    ui::TextBox *txtCounter, *txtUserDef;
    ui::Frame *fraKey;    // the key pickers
    ui::Panel *picFields; // the field frame: enabled for the user's rows only
    ui::Panel *picNav;
    ui::CommandButton *cmdAddNew, *cmdSave, *cmdDelete, *cmdClose, *cmdHelp;
    // The panel holding what only the user's own rows may edit.
    virtual QWidget *fieldFrame() const { return picFields; }

    bool mbNewRecord = false;
    bool mbSaveClicked = false;
    bool mbSettingPickers = false;

protected:
    // -- building the form
    ui::TextBox *hiddenBox(const QString &name, const QString &column, ui::DataControl *source = nullptr);
    // A box of the field frame with its caption at (row, column pair `col`) of the frame's grid.
    ui::TextBox *fieldBox(const QString &name, const QString &column, const QString &caption, int row, int col = 0,
                          bool numeric = true, ui::DataControl *source = nullptr);
    ui::Label *fieldLabel(const QString &name, const QString &caption, int row, int col = 0, int span = 2);
    // A read-only list data control over a query.
    ui::DataControl *listControl(const QString &name, const QString &sql);
    // A key picker listing `field` of `list`, with its caption, in the key frame's row. An arrow
    // key on its closed list picks the record it brings up, as a pick in the list does.
    ui::DataCombo *keyPicker(const QString &name, const QString &caption, ui::DataControl *list, const QString &field,
                             int row);
    // Typing in a picker of a user's row copies its text into the key box (`strict`: only while
    // the ownership box reads "-1"; else while it does not read "0").
    template <class Combo> void copyTyping(Combo *picker, ui::TextBox *keyBox, bool strict = true, bool onLostFocus = true)
    {
        auto copy = [this, picker, keyBox, strict] {
            if (strict ? txtUserDef->text() == QStringLiteral("-1") : txtUserDef->text() != QStringLiteral("0"))
                keyBox->setText(picker->text());
        };
        picker->KeyDown = [copy](int &, int) { copy(); };
        picker->KeyPress = [copy](int &) { copy(); };
        picker->KeyUp = [copy](int &, int) { copy(); };
        if (onLostFocus)
            picker->LostFocus = copy;
    }
    QGridLayout *fieldGrid() const { return m_fieldGrid; }
    QGridLayout *keyGrid() const { return m_keyGrid; }
    // Points a data control at the reference database and protects its rows (see the file comment).
    void attach(ui::DataControl *dc);

    // -- the editor's own parts
    virtual bool save() = 0;          // the editor's save procedure (SaveChemical, ...)
    virtual void showRecord() = 0;    // pickers and lists from the row now current, ownership
    virtual void requeryLists() = 0;  // the pickers' lists after a save or a delete
    virtual void addNewOwnStep() {}   // Add New's step of the editor (clear its lists)

    // -- shared steps
    bool userRow() const;             // the ownership box reads as a non-zero number
    bool hasRow() const;
    virtual void applyOwnership();    // field frame for the shown row
    // Unloads the form without asking (the close box otherwise runs Close).
    void closeNow();
    void busy();
    void ready();
    // Reports an error that ended an action. "No current record" too: where another program
    // deleted or changed the record shown, the box names it.
    void handle(const std::exception &e);
    // Reloads the data control's bound controls, dropping their edits (also where its row is gone).
    void dropEdits(ui::DataControl *dc);
    // Rows other than the shown one for which `matches` holds.
    int countOthers(const std::function<bool(db::Recordset &)> &matches);
    // Raises naming the shown record, with `notDone`, where another program deleted it: a save
    // with nothing to write still never ends as if it had saved a record that is gone.
    void checkNotGone(const QString &notDone);
    // Writes the given data control's bound boxes into its row, in one transaction.
    void store(ui::DataControl *dc);
    // Finds a row again by its counter (index "Counter").
    void seekCounter(long counter);
    long shownCounter() const;
    // The end of every save that passed its checks: store, "Add Another Record?", show again.
    bool finishSave(long counter);
    // Runs a save with the busy pointer; a failure is handled and the save refused.
    bool runSave(const std::function<bool()> &save);
    // A save refused by a check: the message, the normal pointer, nothing stored; the edits stay.
    bool refuseSave(const QString &message);
    // A pick of a key in a picker: save first when the user's row was changed, then seek.
    void pick(const QString &picked, const QString &index, bool keyChanged, const std::function<void()> &restorePickers);
    void setPickerText(ui::DataCombo *picker, const QString &text);

    virtual void cmdAddNew_Click();
    virtual void cmdSave_Click();
    virtual void cmdDelete_Click();
    virtual void cmdClose_Click();
    void cmdHelp_Click();
    void dataError(int dataErr, int &response);

    RefDb m_db;
    EditorTable m_table;

private:
    QGridLayout *m_fieldGrid;
    QGridLayout *m_keyGrid;
    // Add New's steps between the busy pointer and its end.
    void addNewRow();
    bool m_storing = false;
    bool m_closing = false;
    // The close box runs Close inside its own close, which Close's unload can't nest in: Close
    // decides, and the close box's close goes on or stops by that.
    bool m_closeBoxAsks = false;
    bool m_closeBoxCloses = false;
};

} // namespace reference
