#include "PhysicalRules.h"

#include "platform/format/NumberFormat.h"

namespace tankform::rules {

namespace fmt = ox::format;

double fieldValue(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    return fmt::toDouble(text);
}

bool outsideBand(double x, double expected)
{
    return x < expected - expected * 0.1 || x > expected * 1.1;
}

double displayRounded(double x)
{
    return fmt::toDouble(fmt::formatNumber(x, fmt::kQuantity));
}

QString quantityText(double x) { return fmt::formatNumber(x, fmt::kQuantity); }

bool applyGuard(Guard g, bool armed)
{
    switch (g) {
    case Guard::Arm:
        return true;
    case Guard::Disarm:
        return false;
    case Guard::Keep:
        break;
    }
    return armed;
}

} // namespace tankform::rules
