#pragma once
// The bound boxes of a form that the user never sees: a hidden panel holding one text box per
// field, named as the form's code refers to it.
#include "platform/ui/Controls.h"
#include "platform/ui/DataControl.h"

namespace ui {

class HiddenFields {
public:
    explicit HiddenFields(QWidget *form) : m_panel(new Panel(form, QStringLiteral("picHidden")))
    {
        m_panel->setVisible(false);
    }
    TextBox *box(const char *name, DataControl *data, const char *field)
    {
        auto *b = new TextBox(m_panel, QString::fromLatin1(name));
        b->setDataSource(data, QString::fromLatin1(field));
        return b;
    }
    Panel *panel() const { return m_panel; }

private:
    Panel *m_panel;
};

} // namespace ui
