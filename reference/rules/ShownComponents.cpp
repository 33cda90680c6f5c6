#include "ShownComponents.h"

namespace reference {

namespace {
const QString kTable = QStringLiteral("profile components");
const QString kProfileColumn = QStringLiteral("spec id");
}

ShownComponents::ShownComponents(db::Database &tankData, db::Recordset *shown, long specId)
    // The rows as the editor's component view read them, in one statement: no other program's
    // commit between them, and no second read of a large profile.
    : m_rows(shown ? std::make_unique<db::RowSetWatch>(tankData, *shown, kTable, kProfileColumn, qlonglong(specId))
                   : std::make_unique<db::RowSetWatch>(tankData, kTable, kProfileColumn, qlonglong(specId)))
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
