#pragma once
// The monthly schedule as the save writes it: which mixture (by number) holds each ticked month
// and with what throughput; the checks that refuse a schedule which cannot be stored whole.
#include "MixtureNames.h"

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace tankform::rules {

struct MonthChoice {
    bool ticked = false;
    int mixId = 0;          // the chosen mixture's MIX ID; 0 when none is chosen
    QString throughput;     // the box's text ("1,200.00")
    // The figure the file held, where the box still shows it as loaded: the box shows 15
    // significant digits, so a figure stored with more (by an import, another program) is written
    // back as it was, not as its rounded text, when no one typed it.
    std::optional<double> stored;
};

// The month names, January first, as the mixture rows' flag fields spell them.
const QStringList &monthNames();
// "JAN_THRU" .. "DEC_THRU".
const QStringList &throughputFields();

// Why the schedule cannot be saved, as the message to show; nothing when it can. A ticked month
// needs a mixture of the tank; two mixtures of the tank may not share a name (compared exactly:
// names that differ in letter case are two names).
std::optional<QString> scheduleProblem(const std::array<MonthChoice, 12> &months,
                                       const std::vector<MixtureName> &mixtures);
// Whether the tank's mixtures (`now`, as tankMixtures reads them) are still numbered as the form
// knows them (`known`): each known row, by its row key, under its number, and a row added since
// under a number none of the known rows has. Names are not compared: the schedule goes into the
// mixtures by number alone.
bool numberedAsKnown(const std::vector<MixtureName> &known, const std::vector<MixtureName> &now);
// Writes the month flags and throughputs into every mixture row of the tank, in one transaction:
// a ticked month goes to its mixture, every other row gets False and 0 for it.
void writeSchedule(db::Database &client, long tankId, const std::array<MonthChoice, 12> &months);
// The number a throughput box holds (0 for an empty or non-numeric text).
double throughputValue(const QString &text);

// The total for the months: the twelve boxes' texts read as numbers under the user's settings and
// added in calendar order. Raises ox::format::ConversionError 13 for a text that is not a number
// and 6 when the sum leaves the double range, so the caller keeps the total it showed.
double monthsTotal(const std::array<QString, 12> &texts);
// One ticked month's equal share of the annual throughput, formatted "#,##0.00####". Raises
// ConversionError 13 when the annual text is not a number.
QString monthShare(const QString &annualText, int tickedMonths);

// A month's list rebuilt from the tank's mixtures (in MIX ID order): every named mixture, unless
// another mixture bears the current mixture's name (then `duplicate`, and the list is left as it
// was). Names compare exactly, letter case included.
struct MonthListRebuild {
    bool duplicate = false;
    std::vector<MixtureName> items;
};
MonthListRebuild rebuildMonthList(const std::vector<MixtureName> &mixtures, const QString &currentName,
                                  int currentMixId);

} // namespace tankform::rules
