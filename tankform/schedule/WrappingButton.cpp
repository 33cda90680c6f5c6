#include "WrappingButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace tankform {

namespace {
constexpr int kCaptionFlags = Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
}

void WrappingButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear(); // the frame, focus and pressed state as usual; the caption drawn below
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.drawItemText(area, kCaptionFlags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}

} // namespace tankform
