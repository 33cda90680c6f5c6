#pragma once
// The meteorological editor: one station of `met` at a time, picked by its key "City, ST".
#include "EditorFrame.h"

#include <map>

namespace reference {

class frmMet : public EditorFrame {
public:
    frmMet(QWidget *parent, const RefDb &refDb);
    void Form_Load() override;
    bool SaveMet();

    ui::DataControl *datMETCTYST, *datState;
    ui::DataCombo *dbcboMetCTYST, *dbcboState;
    ui::TextBox *txtMetCTYST, *txtCity, *txtTAA, *txtPA;
    std::map<QString, ui::TextBox *> monthly; // txtTAAJAN ... txtWindANN

protected:
    bool save() override { return SaveMet(); }
    void showRecord() override;
    void requeryLists() override;
    void addNewOwnStep() override;

private:
    void buildKey();
    void splitKey();
    void dbcboMetCTYST_Click();
};

} // namespace reference
