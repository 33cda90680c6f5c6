#pragma once
// The component rows of one mixture as the calculations read them from `components`.
#include <QString>
#include <QVariant>
#include <vector>

namespace emission {

// One row of `components`, as read (Null stays Null until the arithmetic needs the value).
struct ComponentRow {
    QString name;
    QVariant wtFract;  // percent of the liquid weight
    QVariant weight;   // relative weight, used when WT_FRACT is not above 0
    QVariant molwt;    // liquid molecular weight
    QVariant vpMolwt;  // vapour molecular weight
    QVariant vpFract;  // percent of the vapour weight
};
using Components = std::vector<ComponentRow>;

} // namespace emission
