#pragma once
// Base of every dialog and editor of the program: a QDialog whose objectName is the form's name,
// with the program's form behaviour:
// - Esc presses the cancel button (a form without one ignores Esc); Enter presses the default
//   button unless the focused control swallowed it (a numeric box turns it into 7) or is a
//   command button (which Enter presses). Both presses are the user's (CommandButton::press): the
//   focus first, so the box being left runs its leave, and a value refused there stops the press.
//   accept() / reject() / done() unload the form.
// - A form opens wholly on its screen (at its top-left when larger than the screen).
// - Key preview: with keyPreview on, the form's KeyDown / KeyPress / KeyUp run before the focused
//   control's (see Controls.h); setting the code to 0 stops the key there.
// - unload() (and the close box) run QueryUnload and Unload, which may cancel; then every data
//   control of the form writes its changed bound controls into its row, and the form closes.
// - F1 opens the topic of the focused control, else the form's help context (Help.h).
//
// A form is a class of its own:
//
//     class FrmMonth : public ui::Form {
//     public:
//         explicit FrmMonth(QWidget *parent) : ui::Form(parent, QStringLiteral("Frmmonth")) {
//             setCaption(QStringLiteral("Choose Months"));
//             chkJAN = new ui::CheckBox(this, QStringLiteral("chkJAN"), QStringLiteral("JAN"));
//             cmdRunReport = new ui::CommandButton(this, QStringLiteral("cmdRunReport"), QStringLiteral("&Run Report"));
//             cmdHelp = new ui::CommandButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
//             ui::place(cmdRunReport, 120, 3000, 1215, 375);            // twips
//             setDefaultButton(cmdRunReport);
//             cmdHelp->setHelpContextID(19);
//             chkJAN->Click = [this] { chkJAN_Click(); };
//             cmdRunReport->Click = [this] { cmdRunReport_Click(); };
//             cmdHelp->Click = [this] { ui::pressF1(this); };
//         }
//         ...
//     };
//     FrmMonth f(mainWindow); f.showModal();
#include <QDialog>
#include <functional>

class QPushButton;

namespace ui {

// A part of a form that acts when the form unloads (data controls write their pending edits).
class UnloadParticipant {
public:
    virtual ~UnloadParticipant();
    virtual void formUnloading() = 0;
};

class Form : public QDialog {
public:
    // Unload modes passed to QueryUnload.
    enum UnloadMode { FormControlMenu = 0, FormCode = 1 };

    Form(QWidget *parent, const QString &name);
    ~Form() override;

    std::function<void(int &cancel, int unloadMode)> QueryUnload;
    std::function<void(int &cancel)> Unload;
    std::function<void(int &keyCode, int shift)> KeyDown;
    std::function<void(int &keyAscii)> KeyPress;
    std::function<void(int &keyCode, int shift)> KeyUp;

    void setKeyPreview(bool on) { m_keyPreview = on; }
    bool keyPreview() const { return m_keyPreview; }

    QString caption() const { return windowTitle(); }
    void setCaption(const QString &c) { setWindowTitle(c); }
    // Client size in twips.
    void setClientSizeTwips(int width, int height);
    // Centres the form on its screen once it is shown (its size known then).
    void centerOnScreen();

    void setDefaultButton(QPushButton *b);
    void setCancelButton(QPushButton *b);
    QPushButton *cancelButton() const { return m_cancel; }

    // Shows the form modally, above `owner` when given (the owner does not become its parent);
    // returns when it is unloaded or hidden.
    void showModal(QWidget *owner = nullptr);
    // Shows the form without blocking, owned by `owner`.
    void showModeless(QWidget *owner = nullptr);
    // The program's Unload: QueryUnload and Unload may cancel; returns true when the form closed.
    bool unload();
    // True while the form is on the screen (the program's Visible).
    bool visible() const { return isVisible(); }

    // -- used by the key filter
    bool previewKeyDown(int &keyCode, int shift);
    bool previewKeyPress(int &keyAscii);
    bool previewKeyUp(int &keyCode, int shift);

    // The form containing a widget (nullptr when it is not on a Form).
    static Form *of(const QWidget *w);

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void reject() override;
    void done(int r) override;

private:
    // Enter presses the default button as the user's press does (CommandButton::press).
    static void pressAsUser(QPushButton *b);
    // Centres the form when asked to, and keeps it wholly on its screen.
    void placeOnScreen();
    bool m_keyPreview = false;
    bool m_centerWhenShown = false;
    bool m_closingFromCode = false;
    QPushButton *m_cancel = nullptr;
};

} // namespace ui
