#include "Form.h"

#include "AccessibleNames.h"
#include "Controls.h"
#include "EventGuard.h"
#include "Help.h"
#include "Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

namespace ui {

Form::Form(QWidget *parent, const QString &name) : QDialog(parent)
{
    setObjectName(name);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

Form::~Form() = default;

UnloadParticipant::~UnloadParticipant() = default;

Form *Form::of(const QWidget *w)
{
    return w ? dynamic_cast<Form *>(w->window()) : nullptr;
}

void Form::setClientSizeTwips(int width, int height) { resize(twips(width), twips(height)); }

void Form::centerOnScreen()
{
    // Placed when shown: only then are the form's size and its screen known.
    m_centerWhenShown = true;
    if (isVisible())
        placeOnScreen();
}

void Form::placeOnScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame as far as the window system has told it (the client area alone before that).
    QRect frame = frameGeometry();
    // A form laid out by a layout gives up room down to its layout's minimum to fit the screen;
    // one placed control by control keeps its size (shrunk, it would hide controls).
    if (layout()) {
        const QSize margins = frame.size() - size();
        QSize fitted = size().boundedTo(area.size() - margins).expandedTo(minimumSizeHint());
        // Text that wraps to fit needs the height it takes at the width given.
        if (layout()->hasHeightForWidth())
            fitted.setHeight(qMax(fitted.height(), layout()->totalHeightForWidth(fitted.width())));
        if (fitted != size()) {
            resize(fitted);
            frame = frameGeometry();
        }
    }
    const QSize outer = frame.size();
    QPoint at = frame.topLeft();
    if (m_centerWhenShown)
        at = QPoint(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    m_centerWhenShown = false;
    // Wholly on the screen; one larger than the screen starts at its top-left.
    if (outer.width() > area.width() || outer.height() > area.height()) {
        at = area.topLeft();
    } else {
        at.setX(qBound(area.left(), at.x(), area.x() + area.width() - outer.width()));
        at.setY(qBound(area.top(), at.y(), area.y() + area.height() - outer.height()));
    }
    if (at != frame.topLeft())
        move(at);
}

void Form::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        nameBoxes(this);
        placeOnScreen();
    }
}

void Form::setDefaultButton(QPushButton *b)
{
    for (QPushButton *other : findChildren<QPushButton *>())
        other->setDefault(false);
    if (b)
        b->setDefault(true);
}

void Form::setCancelButton(QPushButton *b) { m_cancel = b; }

// Keeps the form above its owner without making the owner its parent (which would also make
// the owner delete it).
static void setOwner(QWidget *form, QWidget *owner)
{
    if (!owner || owner == form->parentWidget())
        return;
    form->winId();
    owner->window()->winId();
    if (QWindow *w = form->windowHandle())
        w->setTransientParent(owner->window()->windowHandle());
}

void Form::showModal(QWidget *owner)
{
    setOwner(this, owner);
    setWindowModality(Qt::ApplicationModal);
    exec();
}

void Form::showModeless(QWidget *owner)
{
    setOwner(this, owner);
    setWindowModality(Qt::NonModal);
    show();
}

bool Form::unload()
{
    m_closingFromCode = true;
    const bool closed = close();
    m_closingFromCode = false;
    return closed;
}

void Form::closeEvent(QCloseEvent *e)
{
    // The close box (or Alt+F4) is a way out as Close is: the box being left runs its leave
    // first, and a value refused there (the box takes the focus back) stops the close.
    const QPointer<QWidget> left = m_closingFromCode ? nullptr : focusWidget();
    if (left && dynamic_cast<Control *>(left.data())) {
        left->clearFocus();
        if (left && focusWidget() == left) {
            e->ignore();
            return;
        }
    }
    int cancel = 0;
    if (QueryUnload)
        detail::userEvent(this, "QueryUnload", [&] { QueryUnload(cancel, m_closingFromCode ? FormCode : FormControlMenu); });
    if (!cancel && Unload)
        detail::userEvent(this, "Unload", [&] { Unload(cancel); });
    if (cancel) {
        e->ignore();
        // Still open: the user goes on where they were.
        if (left && left->isVisible() && left->isEnabled() && !focusWidget())
            detail::returnFocusAfterLeave(left);
        return;
    }
    for (QObject *child : findChildren<QObject *>())
        if (auto *p = dynamic_cast<UnloadParticipant *>(child))
            detail::userEvent(child, "Unload", [p] { p->formUnloading(); });
    e->accept();
    detail::forgetActiveControl(this);
    QDialog::done(result());
}

void Form::done(int r)
{
    setResult(r);
    unload();
}

void Form::reject() { unload(); }

void Form::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F1) {
        pressF1(this);
        return;
    }
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Esc presses the cancel button as the user's press (the box being left runs its leave
        // first); a form without one ignores it.
        if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled())
            pressAsUser(m_cancel);
        return;
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier)) {
        // Enter presses the default button (the first shown, as the dialog finds it).
        for (QPushButton *b : findChildren<QPushButton *>()) {
            if (b->isDefault() && b->isVisible()) {
                if (b->isEnabled())
                    pressAsUser(b);
                return;
            }
        }
    }
    QDialog::keyPressEvent(e);
}

void Form::pressAsUser(QPushButton *b)
{
    if (auto *command = dynamic_cast<CommandButton *>(b))
        command->press();
    else
        b->click();
}

bool Form::previewKeyDown(int &keyCode, int shift)
{
    if (KeyDown)
        KeyDown(keyCode, shift);
    return keyCode != 0;
}

bool Form::previewKeyPress(int &keyAscii)
{
    if (KeyPress)
        KeyPress(keyAscii);
    return keyAscii != 0;
}

bool Form::previewKeyUp(int &keyCode, int shift)
{
    if (KeyUp)
        KeyUp(keyCode, shift);
    return keyCode != 0;
}

} // namespace ui
