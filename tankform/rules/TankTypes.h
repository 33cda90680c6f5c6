#pragma once
// The five tank types and what the tank form does differently for each: caption, visible type
// frame, speciation options, Yes/No lists preset to "No", and the boxes that hold the volume,
// turnovers and throughput. One table, read by the new-record set-up, the load and the save.
#include <QString>
#include <QStringList>
#include <vector>

namespace tankform::rules {

struct TankTypeInfo {
    QString text;          // caption and stored TANK_TYPE
    QString toolbarKey;    // "VFRT", ...
    int welcomeIndex = 0;  // position in the welcome menu's list of types
    QString frame;         // fraVFRT, fraHT, fraIFRT, fraEFRT
    QString suffix;        // control-name suffix: VT, HT, IT, ET
    QStringList specOptions;
    QStringList presetNo;  // Yes/No lists a new record sets to "No"
    QString volumeBox, turnoversBox, throughputBox;
    bool fixedRoofGroup = false;
};

const std::vector<TankTypeInfo> &tankTypes();
// The type whose text is exactly `text`; nullptr for any other text.
const TankTypeInfo *findTankType(const QString &text);
// "Horizontal Tank" and "Vertical Fixed Roof Tank"; every other text counts as floating roof.
bool isFixedRoofGroup(const QString &text);
// The four type frames, in the order the load sets their visibility.
const QStringList &typeFrames();

} // namespace tankform::rules
