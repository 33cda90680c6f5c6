#pragma once
// The chemical editor: one row of `chemical` at a time, picked by name or by CAS number.
#include "EditorFrame.h"

#include <map>

namespace reference {

class frmchemical : public EditorFrame {
public:
    frmchemical(QWidget *parent, const RefDb &refDb);
    void Form_Load() override;
    bool SaveChemical();

    ui::DataControl *datChemName, *datCAS;
    ui::DataCombo *dbcboChemName, *dbcboCAS;
    ui::TextBox *txtChemName, *txtCAS, *txtCategory;
    ui::ComboBox *cboCategory;
    std::map<QString, ui::TextBox *> numbers; // the 17 numeric boxes by name
    bool mbFormLoading = false;

protected:
    bool save() override { return SaveChemical(); }
    void showRecord() override;
    void requeryLists() override;
    void addNewOwnStep() override;

private:
    QString box(const char *name) const { return numbers.at(QString::fromLatin1(name))->text(); }
    void showCategory();
    void setPickersFromRow();
    void cboCategory_Click();
    void dbcboChemName_Click();
    void dbcboCAS_Click();
};

} // namespace reference
