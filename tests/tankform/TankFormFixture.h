#pragma once
// A program session for the tank form tests: both databases built from the schema (the tank
// reference database with the calculation tests' station, chemicals, seals and fittings), the
// program session on them, the main window that opens the tank form,
// and the window harness standing in for the user.
#include "session/Session.h"
#include "shell/MDIForm1.h"
#include "platform/db/Database.h"
#include "tankform/frmTank.h"
#include "tests/support/UiDriver.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace tanktest {

// A failed check inside a modal window's action must not leave the window waiting for a person.
void closeIfOpen(QWidget *w);

// Clears a combo box with the keys, then types `text` into it a key at a time, `delay` ms from
// one key to the next (a slow typist's pace lies beyond Qt's keyboard-search interval).
void typeAtPace(QComboBox *box, const QString &text, int delay);

class Fixture {
public:
    Fixture();
    // Opens the databases already in `folder` (a child process of a test works on its parent's files).
    explicit Fixture(const QString &folder);
    ~Fixture();

    db::Engine engine;
    QTemporaryDir dir;
    db::Database *client = nullptr;
    db::Database *tankData = nullptr;
    std::unique_ptr<session::Session> session; // made as the program makes it
    std::unique_ptr<shell::MDIForm1> main;
    oxtest::UiDriver ui;

    // The open tank form (nullptr when closed).
    tankform::frmTank *form() const;
    // Runs a menu item of the main window.
    void menu(const QString &actionName);

    // -- database helpers
    QVariant value(const QString &table, long id, const QString &field, const QString &extraWhere = QString(),
                   const QVariantList &extra = {});
    int count(const QString &table, long id = -1);
    // All rows of a table for a tank, each a list of values, in key order (for before/after checks).
    std::vector<QVariantList> rows(const QString &table, long id);
    // The tank's rows in all four tables.
    std::vector<std::vector<QVariantList>> tankState(long id);
    long lastTankId();
    long addTank(int type, const QString &userId = QString()); // a complete generated tank
    // Opens a stored tank as the record chooser does (key, type, snapshot); the tank shown is
    // closed first without a question and opened again.
    void open(long id);
    // Runs the Close button's question with this answer.
    void closeWith(ui::MsgResult answer);
    // Data > Tanks > Edit Record, the entry of tank `id`, Edit (queue the answers first).
    void editFromMenu(long id);
    // A new horizontal tank given the identification `taken` of another tank, saved once: the
    // duplicate identification warning, and the form shows it again, still new, with the
    // identification extended. Returns its key.
    long newTankStoppedAtTheWarning(const QString &taken);
    // Report > Annual > Brief over every tank, chosen with Select All; returns what the output
    // dialog was opened on ("Report" when every tank computed), empty when it did not open.
    QString reportAllFromMenu();

private:
    void setUp();
};

} // namespace tanktest
