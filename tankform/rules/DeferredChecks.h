#pragma once
// The deferred validation of the physical tab as tables: what each field does when the focus
// enters it, the name it records when the focus leaves it, and which check a recorded name runs.
// Leaving a field only records its name; the next physical field entered (or a tab click) runs
// the recorded field's check, then writes the tank row.
#include <QString>

namespace tankform::rules {

// The figures a check works on, by the tank type's frame.
enum class Family { Vertical, Horizontal, Internal, External };

enum class CheckKind {
    None,
    ShellDiameterVT,   // roof follow-up, then volume reconciliation on the diameter
    MaxLiquidHeightVT, // volume reconciliation on the maximum liquid height
    Volume,
    Turnovers,
    Throughput,
    Vacuum,
    Pressure,
    ShellHeightVT,     // range 5 to 65 ft
    ShellLengthHT,     // range 5 to 75 ft
    ShellDiameterHT,   // range 3 to 20 ft
    AverageLiquidHeightVT,
    DiameterIT         // the internal floating roof's diameter (deck and column rules)
};

struct DeferredCheck {
    const char *name;   // the recorded field name, compared exactly
    CheckKind kind;
    Family family;
};

// The check a recorded name runs: the first of the dispatch table whose name is exactly equal,
// letter case included. Nothing for an empty name, a combo box or any other name.
const DeferredCheck *deferredCheckOf(const QString &recordedName);

enum class Entering {
    CheckThenSelectAll, // run the pending check, then select the box's text
    CheckThenOwn,       // run the pending check, then the field's own entering rule
    OwnOnly,            // the field's own rule only; the pending check is not run (cone slope)
    CheckOnly           // combo boxes
};

// A field's own work beyond the table's shared rules, named for the field: what entering it
// offers, what leaving it rebuilds, what picking one of its entries changes.
enum class Work {
    None,
    Operation,            // volume, turnovers, throughput: the value that follows from the other two
    ShellDiameterVT,
    MaxLiquidHeightVT,
    DomeRadiusVT,
    DiameterIT,           // entering records the name; leaving rebuilds the internal typical set
    DiameterET,           // leaving rebuilds the external typical set
    NumberOfColumnsIT,    // entering offers the estimate; leaving writes the column-well fitting
    DeckSeamLengthIT,
    ColumnDiameterIT,     // the pick becomes a diameter when the combo is left
    RoofTypeVT,
    Heated,               // vertical and horizontal
    UnderHT,
    TankConstructionET,
    FittingCategoryIT,
    FittingCategoryET,
    RoofTypeET,
    SelfSupportingRoofIT,
    DeckTypeIT,
    DeckConstructionIT,
    DeckSeamIT,
    PrimarySealIT,
    PrimarySealET
};

struct PhysicalField {
    const char *control;
    Entering entering;
    const char *recordedName; // what leaving the field records
    bool numeric;             // a text box: leaving resets a non-number to "0"
    Work work = Work::None;
};

// The field of the four type frames with that control name; nullptr for any other control.
const PhysicalField *physicalFieldOf(const QString &control);
// Every field of the table, in frame and tab order.
const PhysicalField *physicalFields(int &count);

} // namespace tankform::rules
