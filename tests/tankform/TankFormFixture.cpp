/*
 * Sets up the databases, session and main window for the tank form tests, and drives the form and
 * its dialogs the way a user would. Both constructors open the two databases and end in setUp,
 * which wires them into the session before the main window is built on it; the destructor takes
 * these down in the reverse order. Helpers that go through a dialog register their whenModal
 * action or queue their answer first and only then trigger the menu item or click. The database
 * helpers read through the same client connection that the session uses.
 */
#include "TankFormFixture.h"

#include "tankform/Links.h"
#include "exchange/frmprintrep.h"
#include "report/forms/ReportForms.h"
#include "platform/db/Schema.h"
#include "report/ReportRequest.h"
#include "tankform/TankRecords.h"
#include "tankform/records/frmeditrec.h"
#include "tests/report/TankGenerator.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace tanktest {

// Each character goes through toLatin1, so `text` has to stay within Latin-1. The delay is put on
// the press alone, which makes it the gap between one key and the next.
void typeAtPace(QComboBox *box, const QString &text, int delay)
{
    oxtest::UiDriver::focus(box);
    oxtest::UiDriver::key(Qt::Key_A, Qt::ControlModifier, box);
    oxtest::UiDriver::key(Qt::Key_Delete, Qt::NoModifier, box);
    for (const QChar ch : text) {
        QTest::keyPress(box, ch.toLatin1(), Qt::NoModifier, delay);
        QTest::keyRelease(box, ch.toLatin1());
    }
}

Fixture::Fixture()
{
    tankData = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
    client = engine.create(dir.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
    reporttest::gen::addReferenceData(*tankData);
    setUp();
}

// Only the databases come from `folder`: the program directory and report folder set in setUp are
// still this fixture's own temporary directory.
Fixture::Fixture(const QString &folder)
{
    tankData = engine.open(folder + QStringLiteral("/tankdata.mdb"));
    client = engine.open(folder + QStringLiteral("/client1.mdb"));
    setUp();
}

void Fixture::setUp()
{
    session = std::make_unique<session::Session>(std::make_unique<tankform::TankFormUi>());
    session::Session &s = *session;
    s.engine = &engine;
    s.dbClient = client;
    s.dbTankData = tankData;
    s.strClientPath = client->path();
    s.strTankDataPath = tankData->path();
    s.programDir = dir.path();
    // Otherwise Qt would quit the application when a test closes its last window, though later
    // tests still use it.
    QApplication::setQuitOnLastWindowClosed(false);
    main = std::make_unique<shell::MDIForm1>(s);
    report::setReportFolder(dir.path());
}

// Null, a widget that is not a ui::Form and a form already hidden are left alone, so a scope guard
// can call this after a normal close too.
void closeIfOpen(QWidget *w)
{
    if (auto *f = dynamic_cast<ui::Form *>(w); f && f->isVisible())
        f->unload();
}

Fixture::~Fixture()
{
    if (tankform::frmTank *f = form()) {
        f->closeDecided = true;
        f->unload();
    }
    // No event loop is running here to carry out deleteLater, so pending deletions are delivered
    // by hand while the main window and session still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.reset();
    session.reset();
    report::setReportFolder(QString());
}

void Fixture::open(long id)
{
    // The tank shown is opened again from its rows as a test has just written them: the form
    // closes first without asking (the chooser would ask "Save Changes?").
    if (tankform::frmTank *f = form(); f && f->tankId() == id) {
        f->closeDecided = true;
        f->unload();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Read from the row at each call, so a type the test has just written is the one passed on.
    const QString type = value(QStringLiteral("tank"), id, QStringLiteral("TANK_TYPE")).toString();
    tankform::editRecord(*session, main.get(), id, type, true);
    oxtest::UiDriver::processEvents();
}

// Needs an open form. The answer is queued first because the question comes up during the click.
void Fixture::closeWith(ui::MsgResult answer)
{
    ui.answer(answer);
    oxtest::UiDriver::click(form()->cmdClose);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Fixture::editFromMenu(long id)
{
    ui.whenModal([this, id](QWidget *w) {
        auto *d = dynamic_cast<tankform::frmeditrec *>(w);
        // A failed ASSERT only leaves this lambda; the guard then closes the dialog.
        const auto closeOnFailure = qScopeGuard([d] {
            if (d && d->isVisible())
                d->unload();
        });
        ASSERT_NE(d, nullptr);
        // Stays -1 when the list has no entry for the tank, which the check below reports.
        int entry = -1;
        for (int i = 0; i < d->dbcboID->listCount(); ++i)
            if (d->dbcboID->itemData(i) == id)
                entry = i;
        ASSERT_GE(entry, 0);
        oxtest::UiDriver::select(d->dbcboID, entry);
        oxtest::UiDriver::click(d->cmdEdit);
    });
    menu(QStringLiteral("mnuEditTank"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

long Fixture::newTankStoppedAtTheWarning(const QString &taken)
{
    long id = 0;
    // The lambda returns void, as the ASSERT macros require, and hands the key out through `id`,
    // which stays 0 if the form is not found.
    ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = form();
        ASSERT_NE(f, nullptr);
        id = f->tankId();
        oxtest::UiDriver::type(f->txtUserID, taken);
        f->txtMixName->setText(QStringLiteral("Gasoline"));
        ui.answer(ui::MsgResult::OK);
        oxtest::UiDriver::click(f->cmdSave);
    });
    menu(QStringLiteral("mnuNewHT"));
    return id;
}

QString Fixture::reportAllFromMenu()
{
    QString printWhat;
    ui.whenModal([&](QWidget *d) {
        auto *chooser = dynamic_cast<report::Frmtankrep *>(d);
        ASSERT_NE(chooser, nullptr);
        oxtest::UiDriver::click(chooser->cmdSelectAll);
        // Registered only now, with the chooser still open, so that it meets the output dialog
        // that Run Report brings up; the chooser is closed afterwards.
        ui.whenModal([&](QWidget *o) {
            auto *out = dynamic_cast<exchange::frmprintrep *>(o);
            ASSERT_NE(out, nullptr);
            printWhat = out->context().printWhat;
            oxtest::UiDriver::click(out->cmdClose);
        });
        oxtest::UiDriver::click(chooser->cmdRunReport);
        oxtest::UiDriver::click(chooser->cmdClose);
    });
    menu(QStringLiteral("mnuAnnBrief"));
    return printWhat;
}

tankform::frmTank *Fixture::form() const { return tankform::currentForm(); }

// An unknown action name fails the test but returns only from here, so the caller carries on.
void Fixture::menu(const QString &actionName)
{
    QAction *a = main->actionByName(actionName);
    ASSERT_NE(a, nullptr) << actionName.toStdString();
    a->trigger();
    oxtest::UiDriver::processEvents();
}

// Table, field and `extraWhere` become part of the SQL text; only `id` and `extra` are bound, in
// that order. With "AND [MIX ID] = ?" and {2}, the parameters are the tank's key, then 2. The
// first row counts, and no row gives an invalid QVariant.
QVariant Fixture::value(const QString &table, long id, const QString &field, const QString &extraWhere,
                        const QVariantList &extra)
{
    QVariantList params{qlonglong(id)};
    params += extra;
    auto rs = client->openDynaset(QStringLiteral("SELECT [%1] FROM %2 WHERE ID = ? %3").arg(field, table, extraWhere),
                                  params);
    return rs->eof() ? QVariant() : rs->value(0);
}

// A negative `id`, the default, counts the whole table.
int Fixture::count(const QString &table, long id)
{
    auto rs = id < 0 ? client->openDynaset(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table))
                     : client->openDynaset(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(table),
                                           {qlonglong(id)});
    return int(db::toLong(rs->value(0)));
}

std::vector<QVariantList> Fixture::rows(const QString &table, long id)
{
    // A fixed order lets two snapshots be compared with ==. Any table not named here is sorted by
    // [MIX ID] and [COMP ID], so it must have both columns.
    const QString order = table == QLatin1String("tank")       ? QString()
                          : table == QLatin1String("mixtures") ? QStringLiteral(" ORDER BY [MIX ID]")
                          : table == QLatin1String("fittings") ? QStringLiteral(" ORDER BY [FIT ID]")
                                                               : QStringLiteral(" ORDER BY [MIX ID], [COMP ID]");
    auto rs = client->openDynaset(QStringLiteral("SELECT * FROM %1 WHERE ID = ?%2").arg(table, order), {qlonglong(id)});
    std::vector<QVariantList> out;
    for (; !rs->eof(); rs->moveNext()) {
        QVariantList r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r << rs->value(i);
        out.push_back(r);
    }
    return out;
}

std::vector<std::vector<QVariantList>> Fixture::tankState(long id)
{
    return {rows(QStringLiteral("tank"), id), rows(QStringLiteral("mixtures"), id), rows(QStringLiteral("fittings"), id),
            rows(QStringLiteral("components"), id)};
}

long Fixture::lastTankId()
{
    auto rs = client->openDynaset(QStringLiteral("SELECT MAX(ID) FROM tank"));
    // MAX over an empty table still returns one row, holding null, which becomes 0.
    return db::isNull(rs->value(0)) ? 0 : db::toLong(rs->value(0));
}

long Fixture::addTank(int type, const QString &userId)
{
    // Shared by all fixtures in the process: the number runs on from test to test and does not
    // restart with a new database.
    static int n = 0;
    return reporttest::gen::addTank(*client, ++n, type, userId);
}

} // namespace tanktest
