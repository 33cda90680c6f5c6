#pragma once
// A form's combo boxes as a screen reader finds them: each heard with the value it shows, and no
// box's popup list built before it is opened or asked for.
#include <QString>

class QWidget;

namespace oxtest {

// Each combo box of `form` whose value as Orca hears it (orcaValue) is not the text it shows,
// one a line as "box: heard X, shown Y"; empty when every box is heard as shown.
QString heardOtherThanShown(QWidget *form);
// The list-only combo boxes of `form` whose popup list has been built, by name, one a line. (Qt
// builds an editable box's popup as the box is made editable, under a style whose popup is a
// list, as Fusion's; what a form does cannot change that.)
QString builtLists(QWidget *form);

} // namespace oxtest
