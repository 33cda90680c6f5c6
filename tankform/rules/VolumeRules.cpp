#include "VolumeRules.h"

#include "DimensionRules.h"


namespace tankform::rules {

namespace {
constexpr double kManyTurnoversFrom = 1000;

bool fixedRoof(Family f) { return f == Family::Vertical || f == Family::Horizontal; }

constexpr Family kFamilies[] = {Family::Vertical, Family::Horizontal, Family::Internal, Family::External};
} // namespace

const OperationBoxes &operationBoxes(Family family)
{
    static const OperationBoxes boxes[] = {{"txtVolumeVT", "txtTurnoversVT", "txtThruVT"},
                                           {"txtVolumeHT", "txtTurnoversHT", "txtThroughputHT"},
                                           {"txtVolumeIT", "txtTurnoversIT", "txtThruputIT"},
                                           {"txtVolumeET", "txtTurnoverET", "txtThruputET"}};
    return boxes[int(family)];
}

std::optional<OperationBox> operationBoxOf(const QString &control)
{
    for (Family f : kFamilies) {
        const OperationBoxes &b = operationBoxes(f);
        if (control == QLatin1String(b.volume))
            return OperationBox{f, OperationField::Volume};
        if (control == QLatin1String(b.turnovers))
            return OperationBox{f, OperationField::Turnovers};
        if (control == QLatin1String(b.throughput))
            return OperationBox{f, OperationField::Throughput};
    }
    return std::nullopt;
}

std::optional<double> suggestedValue(OperationField field, const Operation &op)
{
    const double v = op.volume, t = op.turnovers, q = op.throughput;
    switch (field) {
    case OperationField::Throughput:
        if (t != 0 && v != 0 && q == 0)
            return v * t;
        break;
    case OperationField::Turnovers:
        if (t == 0 && v != 0 && q != 0)
            return q / v;
        break;
    case OperationField::Volume:
        if (t != 0 && v == 0 && q != 0)
            return q / t;
        break;
    }
    return std::nullopt;
}

std::optional<double> volumeFromDimensions(double diameter, double maxLiquidHeight, double volume)
{
    if (diameter == 0 || maxLiquidHeight == 0 || volume != 0)
        return std::nullopt;
    return volumeOf(diameter, maxLiquidHeight);
}

OperationCheck volumeCheck(Family family, const Operation &op)
{
    OperationCheck r;
    const double v = op.volume, t = op.turnovers, q = op.throughput;
    if (t == 0 || v == 0 || q == 0)
        return r;
    const double expected = displayRounded(q / t);
    const double implied = displayRounded(v * t);
    if (outsideBand(v, expected)) {
        // The horizontal tank's volume correction leaves the guard as it was.
        r.guard = family == Family::Horizontal ? Guard::Keep : Guard::Disarm;
        r.newThroughput = implied;
        r.updateMonths = true;
    } else {
        r.guard = Guard::Arm;
    }
    return r;
}

OperationCheck turnoversCheck(Family family, const Operation &op, bool armed, double turnoversLeading)
{
    OperationCheck r;
    const double v = op.volume, t = op.turnovers, q = op.throughput;
    // Turnovers of 0 are "not entered": they imply no throughput, so they correct nothing
    // (writing 0 over an entered throughput would wipe the user's figures and months).
    if (v != 0 && q != 0 && t != 0) {
        const double expected = displayRounded(q / v);
        const double implied = displayRounded(v * t);
        const bool gated = family == Family::Horizontal && !armed;
        if (outsideBand(t, expected) && !gated) {
            r.guard = Guard::Disarm;
            r.newThroughput = implied;
            r.updateMonths = true;
        } else {
            r.guard = Guard::Arm;
        }
    }
    r.warnTurnovers = fixedRoof(family) && turnoversLeading >= kManyTurnoversFrom;
    return r;
}

OperationCheck throughputCheck(Family family, const Operation &op, bool armed, bool throughputEdited)
{
    OperationCheck r;
    const double v = op.volume, t = op.turnovers, q = op.throughput;
    const bool horizontal = family == Family::Horizontal;
    if (v != 0 && q != 0 && (!horizontal || t != 0)) {
        const double expected = displayRounded(v * t);
        const double implied = displayRounded(q / v);
        if (outsideBand(q, expected) && (!horizontal || armed)) {
            // The horizontal tank's correction needs the guard armed and leaves it armed.
            r.guard = horizontal ? Guard::Arm : Guard::Disarm;
            r.newTurnovers = implied;
        } else {
            r.guard = Guard::Arm;
        }
    }
    r.updateMonths = throughputEdited;
    return r;
}

} // namespace tankform::rules
