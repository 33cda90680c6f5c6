#pragma once
// The behaviour of the physical tab's fields: the deferred validation (leaving a field records
// its name, entering the next one checks it and writes the tank row), the values offered when a
// field is entered, the monthly throughput update, the vents, the heated and underground
// choices and the construction choice. The rules themselves are in tankform/rules/.
#include "tankform/rules/DeferredChecks.h"

#include <QString>

namespace ui {
class TextBox;
class ComboBox;
} // namespace ui

namespace tankform {

class frmTank;
class PhysicalTab;

class PhysicalChecks {
public:
    explicit PhysicalChecks(PhysicalTab &tab);

    // Connects the focus, key and change handlers of every field of the four type frames.
    void connectFields();

    // The deferred check of the field named by form.mstrLastFocus, then the common end (the
    // tank row written, the large numbers formatted).
    void CheckLostFocus();
    // A choice's effects beyond the copy into its hidden box; false for a choice not handled here.
    bool afterChoice(const rules::PhysicalField &field);

    // -- the fields' own handlers
    void field_GotFocus(const QString &name);
    void field_LostFocus(const QString &name);
    void field_KeyPress(int &keyAscii);
    void operation_GotFocus(const QString &name);
    void txtConeSlopeVT_GotFocus();
    void txtDomeRadiusVT_GotFocus();
    void txtMaxLiqHgtVT_GotFocus();
    void txtShellDiamVT_GotFocus();
    void coneSlopeInput_Change(); // txtRoofHeightVT_Change, txtShellDiamVT_Change
    void cboRoofTypeVT_Click();
    void cboHeated_Click(const QString &comboName); // cboHeatedVT_Click, cboHeatedHT_Click
    void cboUnderHT_Click();
    void cboTankConstructET_Click();

    // The monthly throughputs against a new annual throughput (asks before it changes them).
    void UpdateMonthlyThroughput(double annual);

private:
    PhysicalTab &tab;
    frmTank &form;

    ui::TextBox *box(const QString &name) const;
    ui::TextBox *box(const char *name) const { return box(QString::fromLatin1(name)); }
    double value(const char *name) const;
    // The temperature fields of the Tank Contents tab open for typing (heated) or closed.
    void showTemperatureFields(bool open);

    // The cases of the deferred check.
    void shellDiameterCase();
    void maxLiquidHeightCase();
    void offerVolume(bool leftDiameter);
    void operationCase(const rules::DeferredCheck &check);
    void vacuumCase(const char *boxName);
    void pressureCase(const char *boxName);
    void shellRangeCase(const char *boxName);
    void averageHeightCase();
};

} // namespace tankform
