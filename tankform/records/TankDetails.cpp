#include "TankDetails.h"

#include "tankform/frmTank.h"

#include <QGridLayout>

namespace tankform {

TankDetails::TankDetails(QWidget *parent) : ui::Frame(parent, QStringLiteral("fraTankInfo"))
{
    auto *grid = new QGridLayout(this);
    int row = 0;
    auto add = [&](const QString &name, const QString &caption) {
        auto *box = new ui::TextBox(this, name);
        box->setLocked(true);
        box->setFocusPolicy(Qt::NoFocus); // skipped by Tab
        box->setBackgroundRole(QPalette::Button);
        box->setForegroundRole(QPalette::ButtonText);
        ui::Label *label = captionControl(this, QStringLiteral("lbl") + name.mid(3), caption, box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
        return box;
    };
    txtID = add(QStringLiteral("txtID"), QStringLiteral("ID:"));
    txtCity = add(QStringLiteral("txtCity"), QStringLiteral("City:"));
    txtState = add(QStringLiteral("txtState"), QStringLiteral("State:"));
    txtCompany = add(QStringLiteral("txtCompany"), QStringLiteral("Company:"));
    txtTankType = add(QStringLiteral("txtTankType"), QStringLiteral("Tank Type:"));
}

void TankDetails::show(const rules::TankEntry &tank)
{
    txtID->setText(tank.userId);
    txtCity->setText(tank.city);
    txtState->setText(tank.state);
    txtCompany->setText(tank.company);
    txtTankType->setText(tank.tankType);
}

void TankDetails::clear() { show(rules::TankEntry{}); }

} // namespace tankform
