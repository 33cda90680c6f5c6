#pragma once
// The fields of the four type frames of the "Physical Characteristics" tab, as a table: one row
// per field in tab order, with its label, kind, the tank column or hidden box it edits, its list,
// length limit and help topic. PhysicalTab builds the frames from it.
#include <QString>
#include <QStringList>
#include <vector>

namespace tankform::physical {

enum class FieldKind {
    Entry,        // numeric text box bound to a tank column
    Choice,       // list-only combo writing into a hidden bound box
    EditableChoice, // editable combo (the column type)
    Button,
    Heading       // a heading label over a group of fields
};

struct FieldDef {
    QString frame;        // fraVFRT, fraHT, fraIFRT, fraEFRT
    FieldKind kind;
    QString name;         // control name (empty for a heading)
    QString caption;      // label text (button caption for a button)
    int labelIndex;       // index in the form's Label array; -1 for a named label
    QString labelName;    // name of a label outside the array (lblConeSlope, ...)
    QString target;       // Entry: tank column; Choice: hidden bound box
    QStringList items;    // design-time list entries
    int maxLength;        // typed characters (Entry)
    int helpContext;      // 0: none
    bool hiddenAtStart;
    int column;           // 0 left, 1 right
    int top;              // twips within the frame
};

const std::vector<FieldDef> &typeFrameFields();
// The frame caption ("" when the frame has none).
QString frameCaption(const QString &frame);

} // namespace tankform::physical
