#pragma once
// The frame of a tank's details shown by the chooser, the copy dialog and the delete dialog:
// identification, city, state, company and tank type. The boxes are for display only, so a
// keystroke there can never change a tank's identification or type.
#include "platform/ui/Controls.h"
#include "tankform/rules/TankRecordRules.h"

namespace tankform {

class TankDetails : public ui::Frame {
public:
    explicit TankDetails(QWidget *parent);

    ui::TextBox *txtID, *txtCity, *txtState, *txtCompany, *txtTankType;

    void show(const rules::TankEntry &tank);
    void clear();
};

} // namespace tankform
