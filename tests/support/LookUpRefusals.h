#pragma once
// The words a chemical look-up box says when left with a text that no chemical of its list has,
// written out here rather than taken from the code that says them.
#include <QString>

namespace oxtest {

inline QString notAChemicalName(const QString &typed)
{
    return QStringLiteral("\"%1\" is not a chemical of the list.  Type a chemical's whole name or pick it from the "
                          "list, or add it to the chemical database first.")
        .arg(typed);
}

inline QString notAChemicalCas(const QString &typed)
{
    return QStringLiteral("\"%1\" is not the CAS number of a chemical of the list.  Type the whole number or pick it "
                          "from the list.")
        .arg(typed);
}

} // namespace oxtest
