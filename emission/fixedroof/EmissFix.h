#pragma once
// Standing and working losses of one mixture of a vertical fixed roof or horizontal tank for
// one period ("Annual" or a month name), stored as the mixture-level row of `emission`.
#include "emission/common/ErrorTexts.h"
#include "emission/common/CalcContext.h"

#include <QString>
#include <optional>

namespace emission {

// The tank values a fixed-roof calculation reads (Null fields read as "", 0, False).
struct FixedRoofTank {
    QString userId, tankType, city, state, company, desc;
    double diameter = 0, volume = 0, heightS = 0, roofHeight = 0, heightAL = 0, heightML = 0;
    QString metCtyst;
    double atmosPrs = 0, ventP = 0, ventV = 0, turnover = 0;
    QString shlColshd, ptCond, rfType, rfColshd, rfCond;
    double cSlope = 0, dRadius = 0;
    bool under = false, heated = false;
    double qNet = 0;
};
FixedRoofTank readFixedRoofTank(const db::Recordset &tank);

// The period's weather and throughput.
struct PeriodValues {
    double avgAmbient = 0;  // T_AA, deg F
    double maxAmbient = 0;  // deg F
    double minAmbient = 0;  // deg F
    double insolation = 0;  // Btu/ft2 day
    int days = 0;
    double throughput = 0;  // gal
};
// Period values of a fixed-roof calculation. `met` and `mixture` stand on the station and the
// mixture row, or are null when that row was not found. "Annual" with all twelve months stored
// (or without a mixture row) uses the station's annual values, 365 days and the tank's Q_NET;
// "Annual" with some months stored uses the plain means of those months and the sums of their
// days and throughputs. Raises db::DbError 94 for a Null station field or month throughput and
// CalcError 11 for an annual period with no month stored.
PeriodValues fixedRoofPeriod(const QString &period, const db::Recordset *met,
                             const db::Recordset *mixture, double tankQNet);

// Every value the fixed-roof row stores that the calculation forms.
struct FixedRoofResult {
    QString mixName, casText; // casText: the mixture's CAS with one blank appended
    double annualAmbient = 0; // station's A_TEMP_DAA, deg F
    double pa = 0;
    QString category;
    PeriodValues period;
    double alpha = 0;
    double tax = 0, tan = 0;           // deg R, feed the vapour temperature range
    double tla = 0, tlx = 0, tln = 0;  // deg R
    double bulk = 0;                   // deg R
    double pva = 0, pvx = 0, pvn = 0;
    double mv = 0, ml = 0;
    double effDiam = 0, hro = 0, hvo = 0, vv = 0, wv = 0;
    double ke = 0, ks = 0, kn = 0, kp = 0;
    double standingLoss = 0, workingLoss = 0;
    double domeRadius = 0; // as the outage functions leave it
    double mixBulkTemp = 0; // heated tank: the mixture's stored BULK_TEMP, deg F
};

enum class FixOutcome {
    RowWritten,    // the mixture-level emission row was added or edited
    ErrorRow,      // an error row was added and bTankErrors set
    NotStored,     // a month in which the mixture is not stored: nothing written
    Failed         // an unexpected failure, reported as "modEmission.EmissFix"
};

// The error row text when a vapour pressure exceeds the atmospheric pressure.
QString vaporPressureErrorText(const QString &mixName);

FixOutcome EmissFix(CalcContext &ctx, long tankId, long mixId, const QString &period);
FixOutcome EmissFix(db::Database &client, db::Database &tankData, long tankId, long mixId,
                    const QString &period);

// Adds or edits the mixture-level row (index "COMPID": ID, MIX ID, NAME, MONTH, PRIMARY True) of
// the context's `emission` table and stores every value of the calculation in it.
void writeFixedRoofRow(CalcContext &ctx, long tankId, long mixId, const QString &period, const FixedRoofTank &tank,
                       const FixedRoofResult &r);

} // namespace emission
