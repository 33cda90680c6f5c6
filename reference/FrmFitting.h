#pragma once
// The fitting factor editor: one row of `fitting` at a time, picked by its type and status.
#include "EditorFrame.h"

namespace reference {

class frmFitting : public EditorFrame {
public:
    frmFitting(QWidget *parent, const RefDb &refDb);
    void Form_Load() override;
    bool SaveFitting();

    ui::DataControl *datType;
    ui::DataCombo *dbcboFitType;
    ui::ComboBox *cboStatus;
    ui::TextBox *txtFitType, *txtStatus, *txtKFA, *txtKFB, *txtM, *txtQuantity, *txtAPICert;

protected:
    bool save() override { return SaveFitting(); }
    void showRecord() override;
    void requeryLists() override;
    void addNewOwnStep() override;

private:
    void fillStatusList(const QString &type);
    void restorePickers();
    // Shows the row of a type and status, else the type's first listed status, else its first
    // row, else the table's first row.
    void seekTypeAndStatus(const QString &type, const QString &status);
    void dbcboFitType_Click();
    void cboStatus_Click();
};

} // namespace reference
