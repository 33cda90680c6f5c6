#pragma once
// The reference record chooser's rules, without widgets: what each subject lists, the line
// texts, and the record selection made from the chosen lines.
//
// Every line carries the keys of the records it stands for, and the selection names those keys:
// no text a user typed (a chemical's name with an apostrophe, a fitting type holding "/") is ever
// put into SQL, and every listed record can be chosen, also a rim seal marked both or neither
// welded and riveted.
#include "platform/db/Database.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace exchange::rules {

struct ChooserSubject {
    QString printWhat;   // "Chemical", "Met", "Fit", "Rim", "Deck", "Profile"
    QString table;       // the table listed
    QString keyColumn;   // its key
    QString title;       // lblTable
    QString fieldLabel;  // lblField
    QString chosenLabel; // lblFieldChosen
    QString wholeTable;  // the source when every line is chosen; empty: never the whole table
    QString sqlTable;    // how the selection names the table
};

// The subject of a print-what text; nullptr for any other text.
const ChooserSubject *chooserSubject(const QString &printWhat);

struct ChooserLine {
    QString text;
    std::vector<qint64> keys; // one or more records with this text
};

// The line text of one record of the subject's table (values by column name); an empty optional
// when the record is not listed (its name is Null). Null pieces of a fitting or rim-seal line
// are empty texts.
std::optional<QString> lineText(const QString &printWhat, const std::function<QVariant(const QString &)> &field);

// Every line of the subject's table, in stored order; records with equal line texts share one line.
std::vector<ChooserLine> chooserLines(db::Database &tankData, const ChooserSubject &subject);

// The record selection of the output dialog and the data list.
struct RecordSelection {
    QString criteria; // condition without WHERE; empty for the whole table
    QString source;   // a table name, or a SELECT text ending in the criteria
    QString openType; // "dbOpenTable" with a table name, "dbOpenDynaset" with a SELECT text
};

// The selection of the chosen lines; `allChosen` when every listed line is chosen.
RecordSelection buildSelection(const ChooserSubject &subject, const std::vector<const ChooserLine *> &chosen, bool allChosen);

} // namespace exchange::rules
