#include "VentRules.h"

namespace tankform::rules {

VentCheck vacuumCheck(double vacuum, bool armed)
{
    VentCheck r;
    double v = vacuum;
    if (v > 0 && armed) {
        armed = false;
        v = -v;
        r.rewrite = plainText(v);
    } else {
        armed = true;
    }
    if (v < -1 && armed) {
        r.outOfRange = true;
        armed = false;
    } else {
        armed = true;
    }
    r.armed = armed;
    return r;
}

VentCheck pressureCheck(double pressure, bool armed)
{
    VentCheck r;
    r.rewrite = plainText(pressure);
    if (pressure > 1 || (pressure < 0 && armed)) {
        r.outOfRange = true;
        r.armed = false;
    } else {
        r.armed = true;
    }
    return r;
}

bool offerZeroVents(bool formReady, double heatedCode, double vacuum, double pressure)
{
    return formReady && heatedCode == -1 && (vacuum != 0 || pressure != 0);
}

} // namespace tankform::rules
