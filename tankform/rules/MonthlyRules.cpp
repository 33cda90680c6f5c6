#include "MonthlyRules.h"

namespace tankform::rules {

bool monthsOutOfStep(double annual, const MonthThroughputs &months)
{
    double sum = 0;
    for (const MonthThroughput &m : months)
        if (m.ticked)
            sum += m.throughput;
    return sum < annual - annual * 0.001 || sum > annual * 1.001;
}

MonthThroughputs spreadAnnual(double annual, const MonthThroughputs &months)
{
    MonthThroughputs out = months;
    int ticked = 0;
    for (const MonthThroughput &m : months)
        ticked += m.ticked ? 1 : 0;
    if (ticked == 0) {
        for (MonthThroughput &m : out)
            m = {true, annual / 12};
        return out;
    }
    for (MonthThroughput &m : out)
        if (m.ticked)
            m.throughput = annual / ticked;
    return out;
}

double monthsTotal(const MonthThroughputs &months)
{
    double sum = 0;
    for (const MonthThroughput &m : months)
        sum += m.throughput;
    return sum;
}

} // namespace tankform::rules
