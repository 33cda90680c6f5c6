/*
 * Picks a vapour-pressure equation by the chemical's category and then by the data it holds. Crude
 * oils and petroleum distillates use correlations on the logarithm of reid when their inputs are
 * positive, and otherwise fall back on dataChain, which organic liquids use directly. Another
 * category gives 0.
 */
#include "VaporPressure.h"

#include "Temperatures.h"
#include "emission/common/Arith.h"
#include "platform/core/Reporting.h"

namespace emission {

namespace {

const double kMmHgToPsia = 14.696 / 760.0;

// A stored zero counts as missing, just like an empty value.
bool present(const std::optional<double> &v) { return v && *v != 0.0; }
bool positive(const std::optional<double> &v) { return v && *v > 0.0; }

// Options 2, 3 and 1, in that order of preference.
double dataChain(const ChemicalVp &c, double t)
{
    // coefB alone selects this equation; an empty coefA or coefC does not send the calculation on
    // to the next form.
    if (present(c.coefB)) {
        const double tc = RtoC(t);
        const double p = fpow(10.0, number(c.coefA) - fdiv(*c.coefB, tc + number(c.coefC)));
        return checked(p * kMmHgToPsia);
    }
    if (present(c.vp2A) && present(c.vp2B)) {
        const double tk = RtoK(t);
        const double p = fpow(10.0, fdiv(-0.05223 * *c.vp2A, tk) + *c.vp2B);
        return checked(p * kMmHgToPsia);
    }
    bool tableComplete = true;
    for (const auto &v : c.table)
        tableComplete = tableComplete && present(v);
    if (tableComplete) {
        const double tf = t - 459.67;
        // Outside 40 to 100 F the end values of the table are held, not extrapolated.
        if (tf < 40.0)
            return *c.table[0];
        if (tf > 100.0)
            return *c.table[6];
        for (int i = 0; i < 6; ++i) {
            const double t1 = 40.0 + 10.0 * i;
            const double t2 = t1 + 10.0;
            if (t1 <= tf && t2 >= tf) {
                const double p1 = *c.table[size_t(i)];
                const double p2 = *c.table[size_t(i) + 1];
                // At 75 F, i is 3 and the result lies halfway between table[3] and table[4]. A
                // temperature on a shared bound, such as 50 F, matches the lower interval first
                // and gives the same table value.
                return p1 + (tf - t1) / (t2 - t1) * (p2 - p1);
            }
        }
        return 0.0; // NaN temperature
    }
    return 0.0;
}

} // namespace

double chemicalVaporPressure(const ChemicalVp &c, double t)
{
    if (c.category == QLatin1String("Organic Liquids"))
        return dataChain(c, t);
    if (c.category == QLatin1String("Crude Oils")) {
        if (positive(c.reid)) {
            const double lnRvp = flog(*c.reid);
            const double a = 12.82 - 0.9672 * lnRvp;
            const double b = 7261.0 - 1216.0 * lnRvp;
            // Here t stays in Rankine, and no mmHg factor is applied.
            return fexp(a - fdiv(b, t));
        }
        return dataChain(c, t);
    }
    if (c.category == QLatin1String("Petroleum Distillates")) {
        if (positive(c.reid) && positive(c.astmSlope)) {
            const double lnRvp = flog(*c.reid);
            const double rs = fsqrt(*c.astmSlope);
            const double a = 15.64 - 1.854 * rs - (0.8742 - 0.328 * rs) * lnRvp;
            const double b = 8742.0 - 1042.0 * rs - (1049.0 - 179.4 * rs) * lnRvp;
            return fexp(a - fdiv(b, t));
        }
        return dataChain(c, t);
    }
    return 0.0;
}

} // namespace emission
