#pragma once
// The hourglass and a busy status text ("Processing, please wait...") while a handler works; the
// normal pointer and "Ready" again when it ends, on every way out, or earlier through end().
#include "platform/core/Reporting.h"
#include "platform/ui/Shell.h"

#include <QString>

namespace tankform {

class BusyStatus {
public:
    explicit BusyStatus(const QString &text = QStringLiteral("Processing"))
    {
        ui::setPointer(ui::Pointer::Hourglass);
        ox::StatusMessage(text, true);
    }
    ~BusyStatus() { end(); }
    BusyStatus(const BusyStatus &) = delete;
    BusyStatus &operator=(const BusyStatus &) = delete;

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        ui::setPointer(ui::Pointer::Normal);
        ox::StatusMessage(QString());
    }

private:
    bool m_ended = false;
};

} // namespace tankform
