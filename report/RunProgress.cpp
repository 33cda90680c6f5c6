#include "RunProgress.h"

#include "platform/core/Reporting.h"

namespace report {

namespace {
const qint64 kIntervalMs = 200;
}

RunProgress::RunProgress(QString what, int total) : m_what(std::move(what)), m_total(total) {}

QString RunProgress::text(int n) const
{
    return QStringLiteral("%1 tank %2 of %3").arg(m_what).arg(n).arg(m_total);
}

void RunProgress::next()
{
    const int n = ++m_reached;
    if (n != 1 && n != m_total && m_sinceShown.isValid() && m_sinceShown.elapsed() < kIntervalMs)
        return;
    ox::StatusMessage(text(n), true);
    m_sinceShown.start();
}

} // namespace report
