#pragma once
// What makes a speciation profile saveable: its header, the shown component, and the shares of
// all its components.
#include <QString>
#include <vector>

namespace reference {

inline const QString kProfileHeader = QStringLiteral(
    "Record cannot be saved. The profile must have a name and be of type 'Partial', 'Full' or 'Vapor'.");
inline const QString kProfileNoChemical = QStringLiteral("Chemical name must be specified for the component.");
inline const QString kProfileLiquidZero = QStringLiteral("Liquid weight must not be zero for this component.");
inline const QString kProfileVapourZero = QStringLiteral("Vapor weight must not be zero for this component.");
inline const QString kProfileRelativeZero = QStringLiteral("Relative weight must not be zero for this component.");
inline const QString kProfileDuplicate = QStringLiteral("Duplicate profile name.");
inline const QString kProfileOver100 = QStringLiteral("Sum of component percent is over 100%.");
inline const QString kProfileFullNot100 =
    QStringLiteral("The sum of the component percents for a full profile must equal 100%.");
inline const QString kProfileRelativeNotPositive =
    QStringLiteral("Every component of a full profile entered as relative weights must have a relative weight above 0.");

// The component checks of the component panel (before a move or an add).
inline const QString kComponentNoChemical = QStringLiteral("Chemical name must be specified.");
inline const QString kComponentLiquidZero = QStringLiteral("Liquid weight must not be zero.");
inline const QString kComponentVapourZero = QStringLiteral("Vapor weight must not be zero.");
inline const QString kComponentRelativeZero = QStringLiteral("Relative weight must not be zero.");

struct ComponentShares {
    double liquidPercent = 0, vapourPercent = 0, relativeWeight = 0; // WT_FRACT, VP_FRACT, Weight
};

// Which share the user enters: the profile's type, and for a Full profile the weight mode.
enum class ShareMode { Liquid, Vapour, Relative, None };
ShareMode shareMode(const QString &type, bool relativeMode);

// "" when the header is fine, else the message.
QString checkProfileHeader(const QString &name, const QString &type);
// The shown component: a chemical name and a non-zero active share. `full` selects the messages:
// those of the save (true) or of the component panel (false).
QString checkComponent(const QString &chemicalName, ShareMode mode, double activeShare, bool forSave);
// The sums over all components: a Partial or Vapor profile at most 100.1 percent, a Full one
// from 99.9 to 100.1 percent; a Full profile entered as relative weights needs every weight
// above 0 instead (its percents are all 0 until a mixture computes them).
QString checkProfileSums(const QString &type, bool relativeMode, const std::vector<ComponentShares> &components);

// "Save changes to <name>?", asked before the shown profile is left: `typed` is the name in its
// box; one emptied there still names the profile by its stored name, else by `caption` (the
// editor's, for a profile never named).
QString saveChangesQuestion(const QString &typed, const QString &stored, const QString &caption);

} // namespace reference
