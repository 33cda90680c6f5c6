#pragma once
// A command button whose caption wraps onto as many lines as its height holds, so that a long
// caption on a narrow, tall button shows whole instead of being cut at the edges.
#include "platform/ui/Controls.h"

namespace tankform {

class WrappingButton : public ui::CommandButton {
public:
    using ui::CommandButton::CommandButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tankform
