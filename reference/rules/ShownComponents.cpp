#include "ShownComponents.h"

#include <set>

namespace reference {

namespace {
const QString kComponents = QStringLiteral("profile components");

std::unique_ptr<db::Recordset> rowsOf(db::Database &tankData, long specId)
{
    return tankData.openDynaset(QStringLiteral("SELECT [spec id] FROM [profile components] WHERE [spec id] = ?"),
                                {qlonglong(specId)});
}
} // namespace

ShownComponents::ShownComponents(db::Database &tankData, long specId)
    : m_tankData(&tankData), m_specId(specId),
      // One statement reads the set: no other program's commit between its rows.
      m_rows(db::RowWatch::watchRows(tankData, kComponents, QStringLiteral("spec id"), qlonglong(specId), {}))
{
}

void ShownComponents::added(db::Bookmark row)
{
    if (m_tankData)
        m_rows.push_back(std::make_unique<db::RowWatch>(*m_tankData, kComponents, row, QStringList{}));
}

bool ShownComponents::unchanged()
{
    if (!m_tankData)
        return true;
    std::set<db::Bookmark> seen;
    for (const auto &w : m_rows) {
        switch (w->locate()) {
        case db::RowWatch::Found::Here:
        case db::RowWatch::Found::Moved:
            seen.insert(w->key());
            break;
        case db::RowWatch::Found::DeletedHere:
            break;
        case db::RowWatch::Found::Changed:
        case db::RowWatch::Found::Gone:
            return false;
        }
    }
    // A row under a freed key, or one moved into the profile, is another program's.
    auto rows = rowsOf(*m_tankData, m_specId);
    for (; !rows->eof(); rows->moveNext())
        if (!seen.contains(rows->bookmark()))
            return false;
    return true;
}

} // namespace reference
