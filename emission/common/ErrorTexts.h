#pragma once
#include <QString>

namespace emission {

// The error row text when a single chemical is not in the chemical table, so its vapour
// pressure cannot be computed (fixed and floating roofs alike).
inline QString missingChemicalErrorText(const QString &mixName)
{
    return QStringLiteral("Chemical \"") + mixName
        + QStringLiteral("\" is not in the chemical database; its vapor pressure cannot be computed.");
}

} // namespace emission
