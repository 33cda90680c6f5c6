#pragma once
// The month names, January first: the periods of a monthly report, the mixtures' month flag
// fields and the monthly tab's captions all use these texts.
#include <QStringList>

namespace ox {

inline const QStringList &monthNames()
{
    static const QStringList m = {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                  QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                                  QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                                  QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return m;
}

} // namespace ox
