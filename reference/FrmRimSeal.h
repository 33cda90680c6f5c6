#pragma once
// The rim-seal editor: one row of `rimseal` at a time, picked by its three-level key (primary
// seal, secondary seal, construction) in three choosers that fall back level by level.
#include "EditorFrame.h"

#include "rules/RimSealRules.h"

namespace reference {

class frmRimSeal : public EditorFrame {
public:
    frmRimSeal(QWidget *parent, const RefDb &refDb);
    void Form_Load() override;
    bool SaveRimSeal();

    ui::DataControl *datPrimSeal;
    ui::DataCombo *dbcboPrimSeal;
    ui::ComboBox *cboSecSeal, *cboConstruct, *cboEFRT, *cboDEFRT, *cboIFRT;
    ui::TextBox *txtPrimSeal, *txtSecSeal, *txtWelded, *txtRiveted, *txtEFRT, *txtDEFRT, *txtIFRT;
    ui::TextBox *txtKRA, *txtKRB, *txtN, *txtAPICert;

protected:
    bool save() override { return SaveRimSeal(); }
    void showRecord() override;
    void requeryLists() override;
    void addNewOwnStep() override;

private:
    enum class Level { Primary, Secondary, Construction };
    struct Row {
        long counter;
        RimKey key;
    };
    std::vector<Row> rowsInPrimaryOrder() const;
    static std::vector<RimKey> keysOf(const std::vector<Row> &rows);
    // The display steps: rebuild the dependent lists for the key and show the row `counter`.
    void display(const RimKey &key, long counter);
    RimKey shownKey() const;
    // The choosers show the key the hidden boxes hold (the shown row's, with what was typed).
    void showHeldKey();
    void navigate(Level level);
    void copyConstruction();
    ui::ComboBox *yesNoChooser(const QString &name, const QString &caption, ui::TextBox *mirror, int row);
};

} // namespace reference
