#include "ErrorBatch.h"

namespace ox {

namespace {
int g_depth = 0;
std::vector<ErrorBatch::Entry> g_entries;
} // namespace

QString countedDescription(const QString &description, int count)
{
    if (count <= 1)
        return description;
    return description + QStringLiteral(" (This error occurred %1 times.)").arg(count);
}

ErrorBatch::ErrorBatch() : m_outer(g_depth++ == 0) {}

ErrorBatch::~ErrorBatch()
{
    --g_depth;
    if (m_outer)
        flush();
}

void ErrorBatch::flush()
{
    if (!m_outer)
        return;
    std::vector<Entry> entries;
    entries.swap(g_entries);
    // Shown with no batch collecting, so each reaches the user's handler.
    const int depth = g_depth;
    g_depth = 0;
    for (const Entry &e : entries)
        showError(ReportedError{e.error.number, countedDescription(e.error.description, e.count), e.error.where});
    g_depth = depth;
}

namespace detail {
bool collectInBatch(const ReportedError &e)
{
    if (g_depth == 0)
        return false;
    for (ErrorBatch::Entry &entry : g_entries) {
        // The same error met in another procedure is still the same problem to the user: it is
        // counted with the first, whose place is shown.
        if (entry.error.number == e.number && entry.error.description == e.description) {
            ++entry.count;
            return true;
        }
    }
    g_entries.push_back({e, 1});
    return true;
}
} // namespace detail

} // namespace ox
