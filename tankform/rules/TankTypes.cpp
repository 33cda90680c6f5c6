#include "TankTypes.h"

namespace tankform::rules {

namespace {
QStringList withVapourWeight()
{
    return {QStringLiteral("Full Speciation"), QStringLiteral("Partial Speciation"),
            QStringLiteral("Vapor Weight Speciation"), QStringLiteral("None")};
}
QStringList withoutVapourWeight()
{
    return {QStringLiteral("Full Speciation"), QStringLiteral("Partial Speciation"), QStringLiteral("None")};
}
} // namespace

const std::vector<TankTypeInfo> &tankTypes()
{
    static const std::vector<TankTypeInfo> types = {
        {QStringLiteral("Vertical Fixed Roof Tank"), QStringLiteral("VFRT"), 1, QStringLiteral("fraVFRT"),
         QStringLiteral("VT"), withVapourWeight(), {QStringLiteral("cboHeatedVT")}, QStringLiteral("txtVolumeVT"),
         QStringLiteral("txtTurnoversVT"), QStringLiteral("txtThruVT"), true},
        {QStringLiteral("Horizontal Tank"), QStringLiteral("HFRT"), 0, QStringLiteral("fraHT"), QStringLiteral("HT"),
         withVapourWeight(), {QStringLiteral("cboHeatedHT"), QStringLiteral("cboUnderHT")},
         QStringLiteral("txtVolumeHT"), QStringLiteral("txtTurnoversHT"), QStringLiteral("txtThroughputHT"), true},
        {QStringLiteral("Internal Floating Roof Tank"), QStringLiteral("IFRT"), 2, QStringLiteral("fraIFRT"),
         QStringLiteral("IT"), withoutVapourWeight(), {}, QStringLiteral("txtVolumeIT"),
         QStringLiteral("txtTurnoversIT"), QStringLiteral("txtThruputIT"), false},
        {QStringLiteral("External Floating Roof Tank"), QStringLiteral("EFRT"), 3, QStringLiteral("fraEFRT"),
         QStringLiteral("ET"), withoutVapourWeight(), {}, QStringLiteral("txtVolumeET"),
         QStringLiteral("txtTurnoverET"), QStringLiteral("txtThruputET"), false},
        {QStringLiteral("Domed External Floating Roof Tank"), QStringLiteral("DEFRT"), 4, QStringLiteral("fraEFRT"),
         QStringLiteral("ET"), withoutVapourWeight(), {}, QStringLiteral("txtVolumeET"),
         QStringLiteral("txtTurnoverET"), QStringLiteral("txtThruputET"), false},
    };
    return types;
}

const TankTypeInfo *findTankType(const QString &text)
{
    for (const TankTypeInfo &t : tankTypes())
        if (t.text == text)
            return &t;
    return nullptr;
}

bool isFixedRoofGroup(const QString &text)
{
    const TankTypeInfo *t = findTankType(text);
    return t && t->fixedRoofGroup;
}

const QStringList &typeFrames()
{
    static const QStringList frames = {QStringLiteral("fraHT"), QStringLiteral("fraVFRT"), QStringLiteral("fraIFRT"),
                                       QStringLiteral("fraEFRT")};
    return frames;
}

} // namespace tankform::rules
