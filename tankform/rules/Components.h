#pragma once
// The components of one speciated mixture: the editor's entry check, duplicate test, entry mode
// and total, its adds, deletes and renumbering, the mode switch, and copying a speciation profile
// in. One unit per mixture: the amount field of the entry mode holds every share; switching the
// mode clears the field left behind. Every multi-row write runs in one transaction.
#include "PlainNumber.h"

#include "platform/db/Database.h"
#include "reference/rules/ChemicalRules.h"

#include <QString>
#include <functional>
#include <vector>

namespace tankform::rules {

enum class EntryMode { LiquidPercent, RelativeWeight, VaporPercent };

// What a refused delete of a component says was not done, naming it ("component toluene was not
// deleted"; "the component ..." where it has no name): the refusal itself may name its mixture.
QString componentNotDeleted(const QString &name);

// The components column a mode's amount box edits: WT_FRACT, WEIGHT or VP_FRACT.
QString amountField(EntryMode mode);

// The editor's captions in a mode. `relativeCaption` is empty where the switch is disabled.
struct ModeCaptions {
    QString weight, percent, liquid, relativeCaption;
};
ModeCaptions captionsOf(EntryMode mode, const QString &specOption);

struct ComponentRow {
    long compId = 0;
    QString name;
    double wtFract = 0, vpFract = 0, weight = 0; // Null reads as 0
    double amount(EntryMode mode) const;
};

// The mixture's rows in component order.
std::vector<ComponentRow> mixtureComponents(db::Database &client, long tankId, long mixId);

// A component must have a name and an amount above 0 (a text that is no number fails too).
bool entryAccepted(const QString &amountText, const QString &name);
// A chemical's look-up boxes say what the profile editor's say (reference/rules/ChemicalRules.h).
using reference::untakenCasMessage;
using reference::untakenNameMessage;
// The same for the profile box of Specify Profile.
QString untakenProfileMessage(const QString &typed);
// Another component of the mixture carries this name (letters compared exactly).
bool duplicateName(const std::vector<ComponentRow> &rows, const QString &name, long currentCompId);

// The mode a mixture opens in, from its option and, for full speciation, all its stored rows:
// percent when any row has a percent, relative weight when any has a weight, else percent.
EntryMode chooseMode(const QString &specOption, const std::vector<ComponentRow> &rows);
// The total of the mode's field over the rows.
double totalOf(const std::vector<ComponentRow> &rows, EntryMode mode);

// A new component row with only its keys.
void addComponent(db::Database &client, long tankId, long mixId, long compId);
// Deletes one component and renumbers the rest 1..n in their order.
void deleteComponent(db::Database &client, long tankId, long mixId, long compId);
// Deletes all the mixture's components and leaves one empty component 1.
void deleteAllComponents(db::Database &client, long tankId, long mixId);
// Clears the field of the mode left on every component of the mixture.
void clearModeField(db::Database &client, long tankId, long mixId, EntryMode leaving);

// The profile types a speciation option lists ("" when none).
QString profileTypeFor(const QString &specOption);
// The profile names of one type, in stored order.
QStringList profileNames(db::Database &tankData, const QString &type);
// Replaces the mixture's components by the profile's, numbered 1..n in the profile's stored
// order. The profile is looked up first: returns false, changing nothing, when it is not there.
// `afterRow` (tests) runs after each copied row; a throw there leaves the old components whole.
bool copyProfile(db::Database &client, db::Database &tankData, long tankId, long mixId, const QString &profileName,
                 const std::function<void(int copied)> &afterRow = {});

} // namespace tankform::rules
