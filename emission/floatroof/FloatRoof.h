#pragma once
// Losses of internal, external and domed external floating roof tanks: rim-seal, withdrawal,
// deck-fitting and deck-seam losses of one mixture for the year or a month, stored as the
// mixture-level emission row.
#include "emission/common/CalcContext.h"

#include <QString>

namespace emission {

enum class FloatOutcome {
    RowWritten, // the mixture-level emission row was added or edited
    ErrorRow,   // a data problem (vapour pressure above atmospheric, no chemical or rim seal data, an
                // empty typical fitting set): error row, bTankErrors set
    NotStored,  // a month in which the mixture is not stored: nothing written
    Failed      // an unexpected failure, reported as "modEmission.EmissFloat"; nothing written
};

// Computes one tank's mixture for one period ("Annual" or "January".."December") and adds or
// updates its mixture-level emission row (index "COMPID", PRIMARY True).
FloatOutcome EmissFloat(CalcContext &ctx, long TankID, long MixID, const QString &Period);
FloatOutcome EmissFloat(db::Database &client, db::Database &tankData, long TankID, long MixID,
                        const QString &Period);

// The error row text when the mixture's vapour pressure exceeds the atmospheric pressure.
QString floatVaporPressureErrorText(const QString &mixName);
// The error row text when the rim seals hold no record for the tank's seal pair and construction.
QString floatRimSealErrorText(const QString &primarySeal, const QString &secondarySeal, bool welded);

// -- loss factors (each reports its own failure as "modEmission.<name>" and then gives 0)

// Product factor K_C: 0.4 for "Crude Oils", 1.0 otherwise.
double KC(const QString &category);
// Vapour pressure function P* = (P/PA) / (1 + (1 - P/PA)^0.5)^2.
double P(double vaporPressure, double atmosphericPressure);
// Shell clingage factor C_S (bbl/1000 sqft) by category and shell condition.
double Clingage(const QString &category, const QString &shellCondition);
// Withdrawal loss (lb): 0.943 Qb C_S W_L / D x (1 + N_C F_C / D), Qb in barrels.
double WithDrawalLoss(double throughputBbl, double liquidDensity, double diameter, double clingage,
                      double columns, double columnDiameter);
// Total deck fitting loss factor F_F (lb-mole/yr) of the tank's rows of `fittings` at wind v.
// Closes the fittings editor (ui) after every completed walk of the table.
double FittingFactor(db::Database &client, long tankId, double windSpeed, CalcUi &ui);
// The same over the context's own recordset on `fittings`, its window layer closing the editor.
double FittingFactor(CalcContext &ctx, long tankId, double windSpeed);
// Deck seam loss (lb) K_D S_D D^2 P* MW_V K_C; a positive seam length first replaces sd by
// 4 x length / (D^2 x 3.14159). On failure sd keeps its value.
double DeckSeamLoss(double diameter, double pStar, double vaporMW, double productFactor, double kd,
                    double &sd, double seamLength);

} // namespace emission
