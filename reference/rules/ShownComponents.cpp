#include "ShownComponents.h"

namespace reference {

ShownComponents::ShownComponents(db::Database &tankData, long specId)
    // One statement reads the set: no other program's commit between its rows.
    : m_rows(std::make_unique<db::RowSetWatch>(tankData, QStringLiteral("profile components"),
                                               QStringLiteral("spec id"), qlonglong(specId)))
{
}

void ShownComponents::added(db::Bookmark row)
{
    if (m_rows)
        m_rows->added(row);
}

bool ShownComponents::unchanged()
{
    return !m_rows || m_rows->unchanged();
}

} // namespace reference
