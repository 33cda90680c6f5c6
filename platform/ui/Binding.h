#pragma once
// The part of a control that a data control binds to a field of its current row (DataControl.h).
#include <QString>
#include <QVariant>

namespace ui {

class DataControl;

class BoundControl {
public:
    virtual ~BoundControl();

    // Binds the control to `field` of `source`'s current row (pass nullptr to unbind).
    void setDataSource(DataControl *source, const QString &field);
    DataControl *dataSource() const { return m_source; }
    QString dataField() const { return m_field; }

    // The data-changed flag: raised whenever the value changes, by typing or by code, except
    // while the data control loads the row; lowered when the row is loaded and after the data
    // control has written the control into the row. Forms may lower it themselves; a form that
    // raises it counts the value as the user's.
    bool dataChanged() const { return m_changed; }
    void setDataChanged(bool changed)
    {
        m_changed = changed;
        m_programValue = false;
    }
    // Whether the change waiting to be written is the user's: not a value the program itself put
    // in (DataControl::putProgramValues) with nothing typed or chosen in the control since.
    bool userChanged() const { return m_changed && !m_programValue; }

    // -- used by the data control
    // The value to write: the control's text (the data control converts it to the field's type).
    virtual QVariant boundValue() const = 0;
    // Shows a field value (Null shows as empty) without raising the flag (Change events do run,
    // as they do for any change of the text).
    void loadFieldValue(const QVariant &value);

protected:
    virtual void showBoundValue(const QVariant &value) = 0;
    // Call when the value changed; raises the flag unless the row is being loaded.
    void noteValueChanged()
    {
        if (m_loading)
            return;
        m_changed = true;
        m_programValue = false;
    }
    bool loadingFromData() const { return m_loading; }

private:
    friend class DataControl;
    DataControl *m_source = nullptr;
    QString m_field;
    bool m_changed = false;
    bool m_programValue = false; // the change is a value the program put in
    bool m_loading = false;
};

// How a field value shows as text in a bound control: Null as "", whole numbers without a
// decimal point, other numbers in general form (15 significant digits, no thousands
// separators, the locale's decimal point), Yes/No as "-1" / "0".
QString fieldText(const QVariant &value);

} // namespace ui
