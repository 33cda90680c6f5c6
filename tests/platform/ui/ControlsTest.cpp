// The control wrappers' event rules: Click from code, focus events, key order, maximum length,
// numeric entry boxes, F1 help.
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Help.h"
#include "platform/ui/MessageBox.h"
#include "platform/db/DbError.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"
#include "tests/support/UiPrint.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ui;
using oxtest::UiDriver;

namespace {

// A small form with three text boxes, a combo, a list, a check box, two option buttons and
// OK / Cancel buttons, each event logged as "control.Event".
struct TestForm {
    TestForm()
    {
        form = new Form(nullptr, QStringLiteral("frmTest"));
        auto *lay = new QVBoxLayout(form);
        txtA = new TextBox(form, QStringLiteral("txtA"));
        txtB = new TextBox(form, QStringLiteral("txtB"));
        txtC = new TextBox(form, QStringLiteral("txtC"));
        cbo = new ComboBox(form, QStringLiteral("cboKind"));
        lst = new ListBox(form, QStringLiteral("lstItems"));
        chk = new CheckBox(form, QStringLiteral("chkJAN"), QStringLiteral("January"));
        optNew = new OptionButton(form, QStringLiteral("optNew"), QStringLiteral("New"));
        optOpen = new OptionButton(form, QStringLiteral("optOpen"), QStringLiteral("Open"));
        cmdOK = new CommandButton(form, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
        cmdCancel = new CommandButton(form, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
        for (QWidget *w : std::initializer_list<QWidget *>{txtA, txtB, txtC, cbo, lst, chk, optNew, optOpen, cmdOK, cmdCancel})
            lay->addWidget(w);
        for (const char *s : {"One", "Two", "Three"}) {
            cbo->addItem(QString::fromLatin1(s));
            lst->addItem(QString::fromLatin1(s));
        }
        for (TextBox *t : {txtA, txtB, txtC}) {
            const QString n = t->objectName();
            t->GotFocus = [this, n] { log << n + ".GotFocus"; };
            t->LostFocus = [this, n] { log << n + ".LostFocus"; };
        }
        cbo->Click = [this] { log << QStringLiteral("cboKind.Click:%1").arg(cbo->listIndex()); };
        lst->Click = [this] { log << QStringLiteral("lstItems.Click:%1").arg(lst->listIndex()); };
        chk->Click = [this] { log << QStringLiteral("chkJAN.Click:%1").arg(chk->value()); };
        optNew->Click = [this] { log << QStringLiteral("optNew.Click"); };
        optOpen->Click = [this] { log << QStringLiteral("optOpen.Click"); };
        cmdOK->Click = [this] { log << QStringLiteral("cmdOK.Click"); };
        cmdCancel->Click = [this] { log << QStringLiteral("cmdCancel.Click"); };
        form->setDefaultButton(cmdOK);
        form->setCancelButton(cmdCancel);
    }
    ~TestForm() { delete form; }

    Form *form;
    TextBox *txtA, *txtB, *txtC;
    ComboBox *cbo;
    ListBox *lst;
    CheckBox *chk;
    OptionButton *optNew, *optOpen;
    CommandButton *cmdOK, *cmdCancel;
    QStringList log;
};

} // namespace

TEST(ControlClick, CodeSelectionRunsClickOnceAndNested)
{
    TestForm f;
    // A new combo has nothing selected, also after items were added.
    EXPECT_EQ(f.cbo->listIndex(), -1);
    EXPECT_EQ(f.lst->listIndex(), -1);

    QStringList order;
    f.cbo->Click = [&] { order << QStringLiteral("click %1").arg(f.cbo->listIndex()); };
    f.cbo->setListIndex(1);
    order << QStringLiteral("after");
    EXPECT_EQ(order, (QStringList{"click 1", "after"})); // nested, before the setter returns
    f.cbo->setListIndex(1);                              // already selected: nothing
    EXPECT_EQ(order.size(), 2);
    f.cbo->setListIndex(-1);                             // to no entry is a change too
    EXPECT_EQ(order.last(), QStringLiteral("click -1"));
    f.cbo->Click = [&] { f.log << QStringLiteral("cboKind.Click:%1").arg(f.cbo->listIndex()); };

    struct Case { const char *what; std::function<void()> act; QStringList expected; };
    const std::vector<Case> cases = {
        {"list select", [&] { f.lst->setListIndex(2); }, {"lstItems.Click:2"}},
        {"list reselect", [&] { f.lst->setListIndex(2); }, {}},
        {"check on", [&] { f.chk->setValue(1); }, {"chkJAN.Click:1"}},
        {"check same value", [&] { f.chk->setValue(1); }, {}},
        {"check off", [&] { f.chk->setValue(0); }, {"chkJAN.Click:0"}},
        {"option on", [&] { f.optNew->setValue(true); }, {"optNew.Click"}},
        {"option again", [&] { f.optNew->setValue(true); }, {}},
        {"other option", [&] { f.optOpen->setValue(true); }, {"optOpen.Click"}},
        {"combo by text", [&] { f.cbo->setText(QStringLiteral("Three")); }, {"cboKind.Click:2"}},
        {"combo by same text", [&] { f.cbo->setText(QStringLiteral("Three")); }, {}},
        {"combo by unknown text", [&] { f.cbo->setText(QStringLiteral("Four")); }, {}},
        {"combo clear", [&] { f.cbo->clear(); }, {}},
    };
    for (const Case &c : cases) {
        f.log.clear();
        c.act();
        EXPECT_EQ(f.log, c.expected) << c.what;
    }
    EXPECT_FALSE(f.optNew->value());
    EXPECT_TRUE(f.optOpen->value());
}

TEST(ControlClick, UserChoicesRunClick)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    ui.select(f.cbo, 2);
    ui.select(f.lst, 1);
    ui.click(f.chk);
    ui.click(f.optOpen);
    EXPECT_EQ(f.log.filter(QStringLiteral(".Click")),
              (QStringList{"cboKind.Click:2", "lstItems.Click:1", "chkJAN.Click:1", "optOpen.Click"}));
}

TEST(ControlFocus, MovesInsideTheWindowRaiseLostThenGot)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    ui.focus(f.txtA);
    f.log.clear();
    ui.pressTab(f.form);
    EXPECT_EQ(f.log, (QStringList{"txtA.LostFocus", "txtB.GotFocus"}));
    EXPECT_EQ(ui.focused(), f.txtB);
}

TEST(ControlFocus, MessageBoxInLostFocusDoesNotRepeatTheEvents)
{
    // A real modal box (not the seam) so that the window really loses and regains activation.
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    ui.focus(f.txtA);
    int boxes = 0;
    f.txtA->LostFocus = [&] {
        f.log << QStringLiteral("txtA.LostFocus");
        ++boxes;
        QMessageBox box(QMessageBox::NoIcon, kAppTitle, QStringLiteral("Check"), QMessageBox::Ok, f.form);
        QTimer::singleShot(50, &box, [&box] { box.accept(); });
        box.exec();
        QApplication::setActiveWindow(f.form); // what the window manager does when the box closes
    };
    f.log.clear();
    ui.pressTab(f.form);
    QTest::qWait(50);
    ui.processEvents();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(f.log, (QStringList{"txtA.LostFocus", "txtB.GotFocus"}));

    // Another window coming and going is no focus move either.
    f.log.clear();
    QWidget other;
    ui.show(&other);
    ui.show(f.form);
    EXPECT_TRUE(f.log.isEmpty()) << f.log.join(QLatin1Char(',')).toStdString();

    // A box shown while the focus stays put (from a key handler) raises no focus events.
    f.txtB->KeyDown = [&](int &, int) {
        QMessageBox box(QMessageBox::NoIcon, kAppTitle, QStringLiteral("Key"), QMessageBox::Ok, f.form);
        QTimer::singleShot(50, &box, [&box] { box.accept(); });
        box.exec();
        QApplication::setActiveWindow(f.form);
    };
    ui.key(Qt::Key_Home, Qt::NoModifier, f.txtB);
    ui.processEvents();
    EXPECT_TRUE(f.log.isEmpty()) << f.log.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(ui.focused(), f.txtB);
}

TEST(ControlKeys, OrderAndReplacement)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    f.txtA->KeyDown = [&](int &code, int shift) { f.log << QStringLiteral("down %1/%2").arg(code).arg(shift); };
    f.txtA->KeyPress = [&](int &ascii) {
        f.log << QStringLiteral("press %1").arg(ascii);
        if (ascii == 'x')
            ascii = 'y'; // replaced
        if (ascii == 'q')
            ascii = 0;   // swallowed
    };
    f.txtA->KeyUp = [&](int &code, int) { f.log << QStringLiteral("up %1").arg(code); };
    ui.focus(f.txtA);
    f.log.clear();
    ui.type(f.txtA, QStringLiteral("a"));
    EXPECT_EQ(f.log, (QStringList{"down 65/0", "press 97", "up 65"}));
    ui.type(f.txtA, QStringLiteral("xq"));
    EXPECT_EQ(f.txtA->text(), QStringLiteral("ay"));

    // A KeyDown that zeroes the code stops the key.
    f.txtA->KeyDown = [](int &code, int) { if (code == 'Z') code = 0; };
    ui.type(f.txtA, QStringLiteral("z"));
    EXPECT_EQ(f.txtA->text(), QStringLiteral("ay"));

    // Key preview: the form sees the key first and may stop it.
    f.form->setKeyPreview(true);
    f.log.clear();
    f.form->KeyDown = [&](int &code, int) { f.log << QStringLiteral("form down %1").arg(code); };
    f.txtA->KeyDown = [&](int &code, int) { f.log << QStringLiteral("down %1").arg(code); };
    ui.key(Qt::Key_PageDown, Qt::NoModifier, f.txtA);
    EXPECT_EQ(f.log, (QStringList{"form down 34", "down 34", "up 34"}));
}

// A key held with Alt, Ctrl or Meta is a command that may find nothing to act on (an access key
// of a button not shown): its character is never typed, in a box or an editable combo. KeyDown
// still sees it, and Ctrl's editing keys still edit.
TEST(ControlKeys, AKeyHeldWithAltCtrlOrMetaTypesNothing)
{
    UiDriver ui;
    TestForm f;
    auto *combo = new ComboBox(f.form, QStringLiteral("cboTyped"), ComboBox::DropDownCombo);
    f.form->layout()->addWidget(combo);
    ui.show(f.form);
    QStringList downs;
    f.txtA->KeyDown = [&](int &code, int shift) { downs << QStringLiteral("%1/%2").arg(code).arg(shift); };
    const Qt::KeyboardModifiers held[] = {Qt::AltModifier, Qt::ControlModifier, Qt::MetaModifier,
                                          Qt::AltModifier | Qt::ShiftModifier};
    for (QWidget *box : std::initializer_list<QWidget *>{f.txtA, combo}) {
        ui.type(box, QStringLiteral("65"));
        for (Qt::KeyboardModifiers mods : held)
            for (Qt::Key k : {Qt::Key_D, Qt::Key_T, Qt::Key_E, Qt::Key_5})
                ui.key(k, mods, box);
        const QString shown = box == f.txtA ? f.txtA->text() : combo->text();
        EXPECT_EQ(shown, QStringLiteral("65")) << box->objectName().toStdString();
    }
    EXPECT_TRUE(downs.contains(QStringLiteral("68/4"))) << downs.join(' ').toStdString(); // Alt+D
    ui.key(Qt::Key_A, Qt::ControlModifier, f.txtA);
    ui.type(f.txtA, QStringLiteral("7"));
    EXPECT_EQ(f.txtA->text(), QStringLiteral("7"));
    // AltGr, where it arrives as Ctrl+Alt with its character, still types that character.
    QKeyEvent altGr(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"));
    QApplication::sendEvent(f.txtA, &altGr);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("7@"));
}

TEST(ControlKeys, EnterBecomesSevenAndIsSwallowed)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    f.txtA->KeyPress = [](int &ascii) { if (ascii == 13) ascii = 7; };
    ui.type(f.txtA, QStringLiteral("12"));
    ui.pressEnter(f.txtA);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("12"));
    EXPECT_FALSE(f.log.contains(QStringLiteral("cmdOK.Click"))); // the default button was not pressed

    // Without the replacement Enter reaches the form's default button.
    f.txtA->KeyPress = nullptr;
    ui.pressEnter(f.txtA);
    EXPECT_TRUE(f.log.contains(QStringLiteral("cmdOK.Click")));
}

TEST(ControlKeys, MaxLengthLimitsTypingOnly)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    f.txtA->setMaxLength(4);
    ui.type(f.txtA, QStringLiteral("123456"));
    EXPECT_EQ(f.txtA->text(), QStringLiteral("1234"));
    f.txtA->setText(QStringLiteral("123456789")); // code is not limited
    EXPECT_EQ(f.txtA->text(), QStringLiteral("123456789"));
    // Typing over a selection replaces it within the limit; editing a too-long text still works.
    f.txtA->setText(QStringLiteral("1234"));
    f.txtA->selectAll();
    ui.type(f.txtA, QStringLiteral("98"));
    EXPECT_EQ(f.txtA->text(), QStringLiteral("98"));
    f.txtA->setText(QStringLiteral("123456789"));
    f.txtA->setCursorPosition(9);
    ui.key(Qt::Key_Backspace, Qt::NoModifier, f.txtA);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("12345678"));
    ui.type(f.txtA, QStringLiteral("9")); // still too long: typing more is refused
    EXPECT_EQ(f.txtA->text(), QStringLiteral("12345678"));

    // Pasting (by key or by the edit menu) inserts only what fits.
    QApplication::clipboard()->setText(QStringLiteral("abcdef"));
    f.txtA->setText(QStringLiteral("12"));
    f.txtA->setCursorPosition(2);
    ui.key(Qt::Key_V, Qt::ControlModifier, f.txtA);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("12ab"));
    f.txtA->setText(QStringLiteral("12"));
    f.txtA->setCursorPosition(2);
    f.txtA->paste(); // what the context menu does
    EXPECT_EQ(f.txtA->text(), QStringLiteral("12"));

    // Editable combo: same rule.
    auto *cbo = new ComboBox(f.form, QStringLiteral("cboColDiam"), ComboBox::DropDownCombo);
    f.form->layout()->addWidget(cbo);
    cbo->setMaxLength(3);
    ui.type(cbo, QStringLiteral("12345"));
    EXPECT_EQ(cbo->text(), QStringLiteral("123"));
    cbo->setText(QStringLiteral("12345"));
    EXPECT_EQ(cbo->text(), QStringLiteral("12345"));
}

TEST(NumericBox, SelectsOnFocusSwallowsEnterAndResetsNonNumbers)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    ui.focus(f.txtC);
    f.txtA->setNumericEntry(TextBox::Numeric::Checked);
    f.txtA->setText(QStringLiteral("12.5"));
    ui.focus(f.txtA);
    EXPECT_EQ(f.txtA->selText(), QStringLiteral("12.5"));
    ui.type(f.txtA, QStringLiteral("7a"));
    ui.pressEnter(f.txtA);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("7a"));
    EXPECT_FALSE(f.log.contains(QStringLiteral("cmdOK.Click")));

    ui.answer(MsgResult::OK);
    f.log.clear();
    ui.pressTab(f.form);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Please enter a number."));
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Oxtal409d"));
    EXPECT_EQ(ui.messages()[0].buttons, MsgButtons::OK);
    EXPECT_EQ(f.txtA->text(), QStringLiteral("0"));
    EXPECT_EQ(ui.focused(), f.txtA);                 // the box took the focus back
    EXPECT_EQ(f.txtA->selText(), QStringLiteral("0"));
    EXPECT_EQ(f.log.first(), QStringLiteral("txtA.LostFocus")); // the form's handler still ran

    // Numbers as the program writes them pass; the empty text does not.
    struct Case { const char *text; bool numeric; };
    for (const Case &c : {Case{"1,200.50", true}, Case{" 3 ", true}, Case{"-1E+3", true}, Case{"", false}, Case{"1.2.3", false}, Case{"abc", false}})
        EXPECT_EQ(isNumericText(QString::fromLatin1(c.text)), c.numeric) << c.text;

    // Silent boxes reset without a message.
    f.txtB->setNumericEntry(TextBox::Numeric::Silent);
    ui.focus(f.txtB);
    f.txtB->setText(QString());
    ui.focus(f.txtC);
    EXPECT_EQ(f.txtB->text(), QStringLiteral("0"));
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST(ControlHelp, F1OpensTheTopicOfTheFocusedControlOrItsForm)
{
    UiDriver ui;
    TestForm f;
    setHelpFolder(QStringLiteral("/nonexistent-help"));
    setHelpContext(f.form, 96);
    f.txtB->setHelpContextID(30);
    ui.show(f.form);
    ui.focus(f.txtB);
    ui.pressF1(f.txtB);
    ui.focus(f.txtA);
    ui.pressF1(f.txtA);
    ASSERT_EQ(ui.openedPages().size(), 2);
    // Without pages on disk every topic falls back to the contents page.
    EXPECT_TRUE(ui.openedPages()[0].endsWith(QStringLiteral("index.html")));
    EXPECT_EQ(helpContextFor(f.txtB), 30);
    EXPECT_EQ(helpContextFor(f.txtA), 96);
    setHelpFolder(QString());
}

TEST(FormBehaviour, EscPressesCancelAndUnloadCanBeRefused)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    ui.focus(f.txtA);
    ui.pressEscape(f.txtA);
    EXPECT_TRUE(f.log.contains(QStringLiteral("cmdCancel.Click")));
    EXPECT_TRUE(f.form->isVisible());
    f.form->setCancelButton(nullptr); // without a cancel button Esc does nothing
    ui.pressEscape(f.txtA);
    EXPECT_TRUE(f.form->isVisible());

    int asked = 0;
    f.form->QueryUnload = [&](int &cancel, int mode) {
        ++asked;
        EXPECT_EQ(mode, Form::FormCode);
        cancel = asked == 1;
    };
    EXPECT_FALSE(f.form->unload());
    EXPECT_TRUE(f.form->isVisible());
    EXPECT_TRUE(f.form->unload());
    EXPECT_FALSE(f.form->isVisible());
}

TEST(ControlLists, SortedListsKeepAlphabeticalOrder)
{
    TestForm f;
    ListBox *lst = new ListBox(f.form, QStringLiteral("lstTanks"));
    lst->setSorted(true);
    lst->setMultiSelect(ListBox::MultiExtended);
    for (const char *s : {"tank 3", "Tank 1", "abc", "Tank 2"})
        lst->addItem(QString::fromLatin1(s));
    EXPECT_EQ((QStringList{lst->list(0), lst->list(1), lst->list(2), lst->list(3)}),
              (QStringList{"abc", "Tank 1", "Tank 2", "tank 3"}));
    lst->addItem(QStringLiteral("B"));
    EXPECT_EQ(lst->newIndex(), 1);
    int clicks = 0;
    lst->Click = [&] { ++clicks; };
    lst->setSelected(0, true);
    lst->setSelected(2, true);
    lst->setSelected(2, true);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(lst->selCount(), 2);
    lst->removeItem(0); // a selected entry goes: the selection changed
    EXPECT_EQ(clicks, 3);
}

// However a command button is pressed, the control being left runs its leave first, while the
// form still shows what it was used for, then the button's Click; a leave that keeps the focus
// (a value refused) stops the press. The mouse is the model; in this harness the seam answers the
// message box at once, so the mouse's own button release still clicks after a refusal (with a
// real box, the box's modal loop takes that release).
TEST(ControlButtons, EveryWayOfPressingLeavesTheControlFirst)
{
    struct Way {
        const char *name;
        std::function<void(TestForm &)> press;
        const char *click;
        bool clicksAfterRefusal;
    };
    const Way ways[] = {
        {"mouse", [](TestForm &f) { UiDriver::click(f.cmdOK); }, "cmdOK.Click", true},
        {"access key", [](TestForm &f) { UiDriver::pressAccessKey(f.cmdOK); }, "cmdOK.Click", false},
        {"accessibility press", [](TestForm &f) { UiDriver::pressByAccessibility(f.cmdOK); }, "cmdOK.Click", false},
        {"Enter for the default button", [](TestForm &f) { UiDriver::pressEnter(f.form); }, "cmdOK.Click", false},
        {"Esc for the cancel button", [](TestForm &f) { UiDriver::pressEscape(f.form); }, "cmdCancel.Click", false},
    };
    for (const Way &way : ways) {
        UiDriver ui;
        TestForm f;
        // txtC refuses any text but "ok", as a form's own check does: a message, the focus back.
        f.txtC->LostFocus = [&] {
            f.log << QStringLiteral("txtC.LostFocus");
            if (f.txtC->text() != QLatin1String("ok")) {
                msgOk(QStringLiteral("Refused."));
                f.txtC->setFocus(Qt::OtherFocusReason);
            }
        };
        ui.show(f.form);
        ui.type(f.txtA, QStringLiteral("12"));
        f.log.clear();
        way.press(f);
        EXPECT_EQ(f.log.filter(QRegularExpression(QStringLiteral("LostFocus|Click"))),
                  (QStringList{QStringLiteral("txtA.LostFocus"), QString::fromLatin1(way.click)}))
            << way.name;

        ui.type(f.txtC, QStringLiteral("no"));
        f.log.clear();
        ui.answer(MsgResult::OK);
        way.press(f);
        EXPECT_EQ(ui.messageTexts(), QStringList{QStringLiteral("Refused.")}) << way.name;
        EXPECT_EQ(ui.focused(), f.txtC) << way.name;
        EXPECT_EQ(f.log.count(QString::fromLatin1(way.click)), way.clicksAfterRefusal ? 1 : 0) << way.name;
    }
}

// A screen reader's press is answered at once, as Qt's own buttons answer it: the press (the
// focus first, then Click) follows from the event loop, so an action that opens a box never keeps
// the screen reader's call waiting.
TEST(ControlButtons, TheAccessibilityPressIsAnsweredBeforeTheButtonActs)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    ui.type(f.txtA, QStringLiteral("12"));
    f.log.clear();
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(f.cmdOK);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->actionInterface(), nullptr);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.log, QStringList());
    ui.processEvents();
    EXPECT_EQ(f.log.filter(QRegularExpression(QStringLiteral("LostFocus|Click"))),
              (QStringList{QStringLiteral("txtA.LostFocus"), QStringLiteral("cmdOK.Click")}));
}

// Two buttons shown with one access key: Qt moves the focus between them on that key and presses
// neither, so a screen reader is told no key for either; with one of them hidden, the other's
// key presses it again.
TEST(ControlButtons, AnAccessKeySharedByTwoButtonsIsToldForNeither)
{
    UiDriver ui;
    TestForm f;
    auto *cmdAdd = new CommandButton(f.form, QStringLiteral("cmdAdd"), QStringLiteral("A&dd Mixture"));
    auto *cmdDelete = new CommandButton(f.form, QStringLiteral("cmdDelete"), QStringLiteral("&Delete Mixture"));
    f.form->layout()->addWidget(cmdAdd);
    f.form->layout()->addWidget(cmdDelete);
    QStringList clicks;
    cmdAdd->Click = [&] { clicks << QStringLiteral("add"); };
    cmdDelete->Click = [&] { clicks << QStringLiteral("delete"); };
    ui.show(f.form);
    const auto told = [](QWidget *b) {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(b);
        return i->text(QAccessible::Accelerator) + QLatin1Char('|')
               + i->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()).join(',');
    };
    ui.focus(f.txtA);
    UiDriver::pressAccessKey(cmdDelete);
    EXPECT_EQ(clicks, QStringList()); // the key presses neither
    EXPECT_EQ(told(cmdAdd), QStringLiteral("|"));
    EXPECT_EQ(told(cmdDelete), QStringLiteral("|"));
    EXPECT_EQ(told(f.cmdOK), QStringLiteral("Enter|Alt+O")); // the default button: Enter
    cmdAdd->hide();
    EXPECT_EQ(told(cmdDelete), QStringLiteral("Alt+D|Alt+D"));
    UiDriver::pressAccessKey(cmdDelete);
    EXPECT_EQ(clicks, QStringList{QStringLiteral("delete")});
}

TEST(ControlButtons, EnterOnAFocusedButtonPressesIt)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    ui.focus(f.cmdCancel);
    ui.pressEnter(f.cmdCancel);
    EXPECT_EQ(f.log.filter(QStringLiteral("cmd")), QStringList{"cmdCancel.Click"});
}

TEST(FormBehaviour, ModalFormDrivenWhileOpen)
{
    UiDriver ui;
    TestForm f;
    QString typed;
    f.cmdOK->Click = [&] {
        typed = f.txtB->text();
        f.form->unload();
    };
    ui.whenModal([&](QWidget *dialog) {
        EXPECT_EQ(dialog, f.form);
        ui.type(f.txtB, QStringLiteral("T-100"));
        ui.click(f.cmdOK);
    });
    f.form->showModal();
    EXPECT_EQ(typed, QStringLiteral("T-100"));
    EXPECT_FALSE(f.form->isVisible());
}

TEST(ControlErrors, UserEventErrorsAreReportedCodeEventErrorsPropagate)
{
    UiDriver ui;
    oxtest::ReportRecorder rec;
    TestForm f;
    f.cmdOK->Click = [] { throw db::DbError(3021, QStringLiteral("No current record.")); };
    f.cbo->Click = [] { throw db::DbError(13, QStringLiteral("Type mismatch")); };
    ui.show(f.form);
    ui.click(f.cmdOK);
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].where, QStringLiteral("frmTest.cmdOK_Click"));
    EXPECT_EQ(rec.errors[0].number, 3021);
    // A Click that code raises reaches the code's own handler.
    EXPECT_THROW(f.cbo->setListIndex(0), db::DbError);
    EXPECT_EQ(rec.errors.size(), 1u);
}

TEST(FormBehaviour, ReshownFormStartsFocusAfresh)
{
    UiDriver ui;
    TestForm f;
    ui.show(f.form);
    ui.focus(f.txtB);
    ASSERT_TRUE(f.form->unload());
    f.log.clear();
    ui.show(f.form);
    EXPECT_EQ(f.log.filter(QStringLiteral("Focus")), QStringList{"txtB.GotFocus"});
}

TEST(ControlClick, TabChangesRunClickWithThePreviousTab)
{
    UiDriver ui;
    TestForm f;
    auto *tabs = new TabControl(f.form, QStringLiteral("tabDataEntry"));
    f.form->layout()->addWidget(tabs);
    for (const char *c : {"Identification", "Physical Characteristics", "Site Selection"})
        tabs->addTab(new QWidget, QString::fromLatin1(c));
    QList<int> previous;
    tabs->Click = [&](int p) { previous << p << tabs->tab(); };
    tabs->setTab(2);
    tabs->setTab(2);
    EXPECT_EQ(previous, (QList<int>{0, 2}));
    ui.show(f.form);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    EXPECT_EQ(previous, (QList<int>{0, 2, 2, 1}));
}

TEST(FormBehaviour, NestedModalFormsServedInOrder)
{
    UiDriver ui;
    TestForm outer;
    TestForm inner;
    QStringList seen;
    outer.cmdOK->Click = [&] { inner.form->showModal(outer.form); outer.form->unload(); };
    inner.cmdOK->Click = [&] { inner.form->unload(); };
    ui.whenModal([&](QWidget *d) { seen << d->objectName(); ui.click(outer.cmdOK); });
    ui.whenModal([&](QWidget *d) { seen << d->objectName() + "2"; ui.click(inner.cmdOK); });
    outer.form->showModal();
    EXPECT_EQ(seen, (QStringList{"frmTest", "frmTest2"}));
    EXPECT_FALSE(outer.form->isVisible());
}
