#include "InputLimits.h"

#include <QHash>
#include <QLocale>
#include <cmath>
#include <iterator>

namespace emission {

namespace {

constexpr bool kOpen = true;
constexpr double kAbsoluteZeroF = -459.67;

// Every upper bound lies well beyond the largest real tank, station, fitting or chemical, and
// well beyond the largest value of the method's tables: it stops values that can only be typing
// or import mistakes (1e30 fittings, a 1e308 ft diameter), not unusual tanks.
const InputLimit kLimits[] = {
    // The tank record.
    // A zero diameter or shell height is the validation's own row ("... cannot be zero.").
    {"tank", "DIAMETER", 0, false, 500, "ft"},
    {"tank", "HEIGHT S", 0, false, 500, "ft"}, // the shell length of a horizontal tank
    {"tank", "HEIGHT ML", 0, false, 500, "ft"},
    {"tank", "HEIGHT AL", 0, false, 500, "ft"},
    {"tank", "RF_HEIGHT", 0, false, 500, "ft"},
    {"tank", "D_RADIUS", 0, false, 1000, "ft"},
    {"tank", "C_SLOPE", 0, false, 10, "ft/ft"},
    {"tank", "VENT_P", -15, false, 100, "psig"},
    {"tank", "VENT_V", -15, false, 100, "psig"},
    {"tank", "VOLUME", 0, false, 1e9, "gal"},
    {"tank", "Q_NET", 0, false, 1e11, "gal/yr"},
    {"tank", "TURNOVER", 0, false, 10000, "per year"},
    {"tank", "COL_NO", 0, false, 1000, ""},
    {"tank", "COL_DIAM", 0, false, 10, "ft"},
    {"tank", "SD", 0, false, 10, "ft/sq ft"},
    {"tank", "DECK_SEAM_LENGTH", 0, false, 1e6, "ft"},
    // Its mixtures and their components.
    {"mixtures", "*_THRU", 0, false, 1e11, "gal"},
    {"mixtures", "VP", 0, false, 100, "psia"},
    {"mixtures", "VP_MIN", 0, false, 100, "psia"},
    {"mixtures", "VP_MAX", 0, false, 100, "psia"},
    {"mixtures", "MOLWT", 0, false, 2000, "lb/lb-mole"},
    // Zero is the validation's own row ("... must be specified", "... must be greater than zero.").
    {"mixtures", "VP_MOLWT", 0, false, 2000, "lb/lb-mole"},
    {"mixtures", "L_DENS", 0, false, 100, "lb/gal"},
    {"mixtures", "ALS_TEMP", kAbsoluteZeroF, kOpen, 1000, "deg F"},
    {"mixtures", "MLS_TEMP", kAbsoluteZeroF, kOpen, 1000, "deg F"},
    {"mixtures", "XLS_TEMP", kAbsoluteZeroF, kOpen, 1000, "deg F"},
    {"mixtures", "BULK_TEMP", kAbsoluteZeroF, kOpen, 1000, "deg F"},
    {"components", "WT_FRACT", 0, false, 100, "%"},
    {"components", "VP_FRACT", 0, false, 100, "%"},
    {"components", "WEIGHT", 0, false, 1e12, ""},
    {"components", "MOLWT", 0, kOpen, 2000, "lb/lb-mole"},
    {"components", "VP_MOLWT", 0, false, 2000, "lb/lb-mole"},
    // Its roof fittings.
    {"fittings", "QUANTITY", 0, false, 1000, ""},
    {"fittings", "K_FA", 0, false, 1000, "lb-mole/yr"},
    {"fittings", "K_FB", 0, false, 1000, "lb-mole/(mph^m yr)"},
    {"fittings", "K_M", 0, false, 10, ""},
    // Its station.
    {"met", "A_TEMP_DAA", -100, false, 150, "deg F"},
    {"met", "ATMOS_PRS", 0, kOpen, 100, "psia"},
    {"met", "TAN_*", -100, false, 150, "deg F"},
    {"met", "TAX_*", -100, false, 150, "deg F"},
    {"met", "INSOL_*", 0, false, 5000, "Btu/sq ft day"},
    {"met", "WIND_*", 0, false, 100, "mph"},
    // The chemicals of its mixtures.
    {"chemical", "VP_COEF_A", -50, false, 50, ""},
    {"chemical", "VP_COEF_B", 0, false, 10000, ""},
    {"chemical", "VP_COEF_C", 0, false, 1000, ""},
    {"chemical", "VP_2_A", -1e6, false, 1e6, ""},
    {"chemical", "VP_2_B", -100, false, 100, ""},
    {"chemical", "VP_40", 0, false, 10000, "psia"},
    {"chemical", "VP_50", 0, false, 10000, "psia"},
    {"chemical", "VP_60", 0, false, 10000, "psia"},
    {"chemical", "VP_70", 0, false, 10000, "psia"},
    {"chemical", "VP_80", 0, false, 10000, "psia"},
    {"chemical", "VP_90", 0, false, 10000, "psia"},
    {"chemical", "VP_100", 0, false, 10000, "psia"},
    {"chemical", "REID", 0, false, 100, "psi"},
    {"chemical", "ASTM_SLOPE", 0, false, 10, ""},
    {"chemical", "MOLWT", 0, false, 2000, "lb/lb-mole"},
    {"chemical", "VP_MOLWT", 0, false, 2000, "lb/lb-mole"},
    {"chemical", "L_DENS", 0, kOpen, 100, "lb/gal"},
    // Its rim seals and deck seam.
    {"rimseal", "K_RA", 0, false, 100, "lb-mole/(ft yr)"},
    {"rimseal", "K_RB", 0, false, 100, "lb-mole/(mph^n ft yr)"},
    {"rimseal", "N_FACTOR", 0, false, 10, ""},
    {"deckseam", "KD", 0, false, 10, "lb-mole/(ft yr)"},
};

bool fieldMatches(const char *pattern, const QString &field)
{
    const QLatin1String p(pattern);
    if (p.startsWith(QLatin1Char('*')))
        return field.endsWith(p.mid(1), Qt::CaseInsensitive);
    if (p.endsWith(QLatin1Char('*')))
        return field.startsWith(p.chopped(1), Qt::CaseInsensitive);
    return field.compare(p, Qt::CaseInsensitive) == 0;
}

// "1,000", "0.5", "1e+11": as a user reads a bound.
QString boundText(double v)
{
    if (std::fabs(v) < 1e7 && v == std::trunc(v))
        return QLocale(QLocale::English).toString(v, 'f', 0);
    return QString::number(v, 'g', 15);
}

} // namespace

namespace {

const InputLimit *findLimit(const QString &table, const QString &field)
{
    for (const InputLimit &l : kLimits)
        if (table.compare(QLatin1String(l.table), Qt::CaseInsensitive) == 0 && fieldMatches(l.field, field))
            return &l;
    return nullptr;
}

} // namespace

const InputLimit *inputLimit(const QString &table, const QString &field)
{
    // Every tank's check asks for the same few dozen fields: each pair is looked up once.
    thread_local QHash<QString, const InputLimit *> found;
    const QString key = table + QChar(0x1f) + field;
    auto it = found.constFind(key);
    if (it == found.constEnd())
        it = found.insert(key, findLimit(table, field));
    return *it;
}

QString limitProblem(double v, const InputLimit &limit)
{
    if (!std::isfinite(v))
        return QStringLiteral("is not a usable number");
    if (!(v < limit.min || (limit.minOpen && v == limit.min) || v > limit.max))
        return {};
    const QString unit = *limit.unit ? QLatin1Char(' ') + QString::fromLatin1(limit.unit) : QString();
    if (v < limit.min || (limit.minOpen && v == limit.min)) {
        if (limit.min == 0.0)
            return limit.minOpen ? QStringLiteral("must be greater than zero") : QStringLiteral("must not be negative");
        return (limit.minOpen ? QStringLiteral("must be greater than ") : QStringLiteral("must not be less than ")) +
               boundText(limit.min) + unit;
    }
    if (v > limit.max)
        return QStringLiteral("must not be greater than ") + boundText(limit.max) + unit;
    return {};
}

} // namespace emission
