/*
 * Registers a control with the data control whose row it shows, takes it off again on rebinding or
 * destruction, and turns field values into display text.
 */
#include "Binding.h"

#include "DataControl.h"
#include "platform/format/NumberFormat.h"

#include <QDateTime>
#include <cmath>

namespace ui {

BoundControl::~BoundControl()
{
    if (m_source)
        m_source->removeBound(this);
}

void BoundControl::setDataSource(DataControl *source, const QString &field)
{
    // The old source is left even when it is passed again, so a change of field alone also
    // registers the control afresh.
    if (m_source)
        m_source->removeBound(this);
    m_source = source;
    m_field = field;
    if (m_source)
        m_source->addBound(this);
}

void BoundControl::loadFieldValue(const QVariant &value)
{
    // While this is up noteValueChanged returns at once, so showing a loaded value does not count
    // as an edit.
    m_loading = true;
    showBoundValue(value);
    m_loading = false;
    m_changed = false;
    m_programValue = false;
}

QString fieldText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        return ox::format::generalText(d);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

} // namespace ui
