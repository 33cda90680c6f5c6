// Typing into an editable combo box, and leaving it, is typing: no Click, and the text stays as
// typed, whatever entry it resembles. Only a choice made in the list clicks.
#include "platform/db/Schema.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/Form.h"
#include "tests/support/UiDriver.h"
#include "tests/support/UiPrint.h"

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ui;
using oxtest::UiDriver;

namespace {

const QStringList kEntries = {QStringLiteral("Benzene"), QStringLiteral("Toluene"), QStringLiteral("Xylene")};

// A form with a box before and after an editable combo of each kind, the data-bound one listing
// the names of a chemical table; every Click and LostFocus of the combos is logged.
struct ComboForm {
    explicit ComboForm(const QStringList &entries = kEntries)
    {
        database = engine.create(dir.filePath(QStringLiteral("tankdata.mdb")), db::tankDataSchema());
        auto rs = database->openTable(QStringLiteral("chemical"));
        for (const QString &name : entries) {
            rs->addNew();
            rs->setValue(QStringLiteral("NAME"), name);
            rs->update();
        }
        form = new Form(nullptr, QStringLiteral("frmTest"));
        auto *lay = new QVBoxLayout(form);
        txtBefore = new TextBox(form, QStringLiteral("txtBefore"));
        cboPlain = new ComboBox(form, QStringLiteral("cboPlain"), ComboBox::DropDownCombo);
        datNames = new DataControl(form, QStringLiteral("datNames"));
        datNames->setEngine(&engine);
        datNames->setDatabase(database);
        datNames->setRecordsetType(DataControl::RecordsetType::Dynaset);
        datNames->setRecordSource(QStringLiteral("SELECT chemical.NAME FROM chemical ORDER BY chemical.NAME;"));
        dbcboNames = new DataCombo(form, QStringLiteral("dbcboNames"));
        dbcboNames->setRowSource(datNames);
        dbcboNames->setListField(QStringLiteral("NAME"));
        dbcboNames->setBoundColumn(QStringLiteral("NAME"));
        txtAfter = new TextBox(form, QStringLiteral("txtAfter"));
        for (QWidget *w : std::initializer_list<QWidget *>{txtBefore, cboPlain, dbcboNames, txtAfter})
            lay->addWidget(w);
        for (const QString &e : entries)
            cboPlain->addItem(e);
        datNames->refresh();
        cboPlain->Click = [this] { log << QStringLiteral("cboPlain.Click:") + cboPlain->text(); };
        cboPlain->LostFocus = [this] { log << QStringLiteral("cboPlain.LostFocus:") + cboPlain->text(); };
        dbcboNames->Click = [this](int area) {
            log << QStringLiteral("dbcboNames.Click%1:").arg(area) + dbcboNames->text();
        };
        dbcboNames->LostFocus = [this] { log << QStringLiteral("dbcboNames.LostFocus:") + dbcboNames->text(); };
    }
    ~ComboForm() { delete form; }

    QTemporaryDir dir;
    db::Engine engine;
    db::Database *database = nullptr;
    Form *form = nullptr;
    TextBox *txtBefore = nullptr, *txtAfter = nullptr;
    ComboBox *cboPlain = nullptr;
    DataControl *datNames = nullptr;
    DataCombo *dbcboNames = nullptr;
    QStringList log;
};

} // namespace

TEST(EditableCombo, TypingThenLeavingNeverClicksAndKeepsTheTypedText)
{
    UiDriver ui;
    ComboForm f;
    ui.show(f.form);
    ASSERT_EQ(f.dbcboNames->listCount(), 3);

    struct Leave { const char *how; std::function<void(QComboBox *)> act; bool leaves; };
    const std::vector<Leave> leaves = {
        {"Tab", [&](QComboBox *c) { UiDriver::key(Qt::Key_Tab, Qt::NoModifier, c); }, true},
        {"Shift+Tab", [&](QComboBox *c) { UiDriver::key(Qt::Key_Backtab, Qt::ShiftModifier, c); }, true},
        {"Enter", [&](QComboBox *c) { UiDriver::pressEnter(c); }, false},
        {"a click into another box", [&](QComboBox *) { UiDriver::focus(f.txtAfter); }, true},
    };
    // An entry's exact text, the same in other letter case, and the start of an entry.
    const QStringList typed = {QStringLiteral("Toluene"), QStringLiteral("toluene"), QStringLiteral("TOLUENE"),
                               QStringLiteral("Tol")};
    for (QComboBox *combo : {static_cast<QComboBox *>(f.cboPlain), static_cast<QComboBox *>(f.dbcboNames)}) {
        const QString name = combo->objectName();
        for (const Leave &leave : leaves) {
            for (const QString &text : typed) {
                SCOPED_TRACE((name + QStringLiteral(" / ") + text + QStringLiteral(" / ") + QString::fromLatin1(leave.how))
                                 .toStdString());
                if (combo == f.cboPlain) // no entry selected, no text
                    f.cboPlain->setText(QString());
                else
                    f.dbcboNames->setText(QString());
                UiDriver::focus(combo);
                f.log.clear();
                UiDriver::type(combo, text);
                EXPECT_EQ(combo->currentText(), text) << "as typed, nothing completed";
                leave.act(combo);
                const QStringList expected =
                    leave.leaves ? QStringList{name + QStringLiteral(".LostFocus:") + text} : QStringList{};
                EXPECT_EQ(f.log, expected);
                EXPECT_EQ(combo->currentText(), text);
                if (!leave.leaves) { // Enter leaves the focus where it is
                    EXPECT_EQ(UiDriver::focused(), combo);
                }
                UiDriver::focus(f.txtBefore);
            }
        }
    }
}

TEST(EditableCombo, AChoiceInTheOpenListClicks)
{
    UiDriver ui;
    ComboForm f;
    ui.show(f.form);
    struct Case { QComboBox *combo; QStringList expected; };
    const std::vector<Case> cases = {
        {f.cboPlain, {"cboPlain.Click:Xylene"}},
        // Opening the data-bound combo's list is a click on its button.
        {f.dbcboNames, {"dbcboNames.Click0:tol", "dbcboNames.Click2:Xylene"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.combo->objectName().toStdString());
        UiDriver::type(c.combo, QStringLiteral("tol"));
        f.log.clear();
        UiDriver::key(Qt::Key_Down, Qt::AltModifier, c.combo); // opens the list
        ASSERT_TRUE(c.combo->view()->isVisible());
        UiDriver::key(Qt::Key_End, Qt::NoModifier, c.combo->view());
        UiDriver::pressEnter(c.combo->view());
        EXPECT_FALSE(c.combo->view()->isVisible());
        EXPECT_EQ(c.combo->currentText(), QStringLiteral("Xylene"));
        EXPECT_EQ(f.log, c.expected);
    }
}

// A look-up box takes a whole entry typed, in any letter case and at any pace, at the key that
// completes it, and never an entry the text only starts or resembles: leaving with such a text
// puts back what the box held, and says which text it refused. Both kinds of combo box.
TEST(EditableCombo, ALookUpBoxTakesOnlyAWholeEntryTyped)
{
    UiDriver ui;
    const QStringList entries = {QStringLiteral("Ethyl acetate"),        QStringLiteral("Ethyl alcohol"),
                                 QStringLiteral("Motor gasoline RVP 10"), QStringLiteral("Motor gasoline RVP 7"),
                                 QStringLiteral("Toluene"),              QStringLiteral("Xylene (-m)"),
                                 QStringLiteral("Xylene (-o)"),          QStringLiteral("Xylene (-p)")};
    ComboForm f(entries);
    ui.show(f.form);
    f.cboPlain->setLookUp(true);
    f.dbcboNames->setLookUp(true);
    const auto refused = [&f](const QString &text) { f.log << QStringLiteral("NotInList:") + text; };
    f.cboPlain->NotInList = refused;
    f.dbcboNames->NotInList = refused;
    ASSERT_EQ(f.dbcboNames->listCount(), entries.size());

    struct Box {
        QComboBox *combo;
        std::function<void(const QString &)> setText;
        QString click, left;
    };
    const std::vector<Box> boxes = {
        {f.cboPlain, [&f](const QString &t) { f.cboPlain->setText(t); }, "cboPlain.Click:", "cboPlain.LostFocus:"},
        {f.dbcboNames, [&f](const QString &t) { f.dbcboNames->setText(t); }, "dbcboNames.Click2:", "dbcboNames.LostFocus:"},
    };
    const int typist = 40, slow = 450; // ms from one key to the next; slow is past Qt's keyboard-search interval
    struct Case { QString typed; int delay; QString shown; QStringList log; };
    for (const Box &b : boxes) {
        const QString click = b.click, left = b.left;
        const std::vector<Case> cases = {
            {"Xylene (-p)", typist, "Xylene (-p)", {click + "Xylene (-p)", left + "Xylene (-p)"}},
            {"Xylene (-o)", slow, "Xylene (-o)", {click + "Xylene (-o)", left + "Xylene (-o)"}},
            {"Ethyl alcohol", slow, "Ethyl alcohol", {click + "Ethyl alcohol", left + "Ethyl alcohol"}},
            {"Motor gasoline RVP 7", typist, "Motor gasoline RVP 7", {click + "Motor gasoline RVP 7", left + "Motor gasoline RVP 7"}},
            {"xylene (-M)", typist, "Xylene (-m)", {click + "Xylene (-m)", left + "Xylene (-m)"}},
            // Texts no entry has: put back, whatever entries they start or resemble.
            {"Motor gasoline RVP 1", typist, "Toluene", {"NotInList:Motor gasoline RVP 1", left + "Toluene"}},
            {"Xylene (-", slow, "Toluene", {"NotInList:Xylene (-", left + "Toluene"}},
            {"Ethyl", typist, "Toluene", {"NotInList:Ethyl", left + "Toluene"}},
            // Past a whole entry: the entry was taken at its last key, and is what comes back.
            {"Ethyl acetate 2", typist, "Ethyl acetate",
             {click + "Ethyl acetate", "NotInList:Ethyl acetate 2", left + "Ethyl acetate"}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE((b.combo->objectName() + QStringLiteral(": ") + c.typed +
                          QStringLiteral(" at %1 ms a key").arg(c.delay)).toStdString());
            b.setText(QStringLiteral("Toluene")); // what the box holds before
            UiDriver::focus(b.combo);
            UiDriver::key(Qt::Key_A, Qt::ControlModifier, b.combo);
            UiDriver::key(Qt::Key_Delete, Qt::NoModifier, b.combo);
            f.log.clear();
            for (const QChar ch : c.typed) { // `delay` from one key to the next
                QTest::keyPress(b.combo, ch.toLatin1(), Qt::NoModifier, c.delay);
                QTest::keyRelease(b.combo, ch.toLatin1());
            }
            UiDriver::key(Qt::Key_Tab, Qt::NoModifier, b.combo);
            EXPECT_NE(UiDriver::focused(), b.combo);
            EXPECT_EQ(b.combo->currentText(), c.shown);
            EXPECT_EQ(f.log, c.log);
            UiDriver::focus(f.txtBefore);
        }

        // An emptied box gets its text back without a word.
        b.setText(QStringLiteral("Toluene"));
        UiDriver::focus(b.combo);
        UiDriver::key(Qt::Key_A, Qt::ControlModifier, b.combo);
        UiDriver::key(Qt::Key_Delete, Qt::NoModifier, b.combo);
        f.log.clear();
        UiDriver::key(Qt::Key_Tab, Qt::NoModifier, b.combo);
        EXPECT_EQ(b.combo->currentText(), QStringLiteral("Toluene"));
        EXPECT_EQ(f.log, QStringList{left + "Toluene"});
        UiDriver::focus(f.txtBefore);
    }

    // The data-bound box's arrow keys move without a Click; leaving takes the entry moved to.
    UiDriver::focus(f.dbcboNames);
    f.log.clear();
    UiDriver::key(Qt::Key_Down, Qt::NoModifier, f.dbcboNames);
    EXPECT_TRUE(f.log.isEmpty());
    UiDriver::key(Qt::Key_Tab, Qt::NoModifier, f.dbcboNames);
    EXPECT_EQ(f.log, (QStringList{"dbcboNames.Click2:Xylene (-m)", "dbcboNames.LostFocus:Xylene (-m)"}));
}
