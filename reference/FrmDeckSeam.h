#pragma once
// The deck seam editor: one row of `deckseam` at a time, picked by its name, which is built
// from the construction, the dimensions and the API certification number.
#include "EditorFrame.h"

namespace reference {

struct DeckSeamBoxes;

class frmDeckSeam : public EditorFrame {
public:
    frmDeckSeam(QWidget *parent, const RefDb &refDb);
    void Form_Load() override;
    bool SaveDeckSeam();

    ui::DataControl *datName;
    ui::DataCombo *dbcboName;
    ui::TextBox *txtName, *txtConstruct;
    ui::ComboBox *cboConstruct;
    ui::TextBox *txtSheetWidth, *txtPanelWidth, *txtPanelLength, *txtKD, *txtLossFactor, *txtAPICert;

protected:
    bool save() override { return SaveDeckSeam(); }
    void showRecord() override;
    void requeryLists() override;
    void addNewOwnStep() override;

private:
    DeckSeamBoxes boxes() const;
    void refreshName();
    void showConstruction();
    void dimensionLeft(bool panel);
    void cboConstruct_Click();
    void dbcboName_Click();
};

} // namespace reference
