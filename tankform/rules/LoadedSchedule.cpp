#include "LoadedSchedule.h"

#include "Schedule.h"

namespace tankform::rules {

namespace {
QStringList monthColumns()
{
    return monthNames() + throughputFields();
}
} // namespace

LoadedSchedule::LoadedSchedule(db::Database &client, long tankId)
    // The months alone: the save writes no other column of the mixtures it does not show.
    : m_rows(std::make_unique<db::RowSetWatch>(client, QStringLiteral("mixtures"), QStringLiteral("ID"),
                                               qlonglong(tankId), monthColumns()))
{
}

bool LoadedSchedule::unchanged() { return !m_rows || m_rows->unchanged(); }

} // namespace tankform::rules
