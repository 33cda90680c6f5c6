#include "FittingEstimate.h"

#include "emission/floatroof/FittingCounts.h"
#include "platform/db/Database.h"

#include <stdexcept>

namespace tankform::rules {

namespace {
bool has(const QString &text, const char *word) { return text.contains(QLatin1String(word), Qt::CaseSensitive); }

long defaultQuantity(const QVariant &q)
{
    if (db::isNull(q))
        throw std::runtime_error("The fitting type has no default quantity.");
    return db::toLong(q); // half to the even neighbour
}
} // namespace

long estimateFittingQuantity(const FittingEstimateInput &in)
{
    const double D = in.diameter;
    if (in.tankType == QLatin1String("External Floating Roof Tank") ||
        in.tankType == QLatin1String("Domed External Floating Roof Tank")) {
        if (has(in.fitType, "Vacuum"))
            return long(emission::Breakers(D, in.roofOrDeckType));
        if (has(in.fitType, "Drain"))
            return long(emission::RoofDrains(D, in.roofOrDeckType));
        if (has(in.fitType, "Roof Leg")) {
            if (has(in.coverType, "Pontoon"))
                return emission::PontoonRoofLegs(D);
            if (has(in.coverType, "Center"))
                return emission::CenterRoofLegs(D);
            if (has(in.coverType, "Double"))
                return emission::DoubleDeckRoofLegs(D);
            return 0;
        }
        return defaultQuantity(in.defaultQuantity);
    }
    if (in.tankType == QLatin1String("Internal Floating Roof Tank")) {
        if (has(in.fitType, "Column"))
            return emission::Columns(D);
        if (has(in.fitType, "Stub Drain"))
            return long(emission::StubDrains(D, in.roofOrDeckType));
        if (has(in.fitType, "Roof Leg"))
            return emission::LegsIFRT(D);
        return defaultQuantity(in.defaultQuantity);
    }
    return 0;
}

} // namespace tankform::rules
