#pragma once
// "Report Selection": the reference record chooser. The user copies lines of the subject's
// table into the chosen list; Print turns them into the record selection and shows the output
// dialog. Every line carries its records' keys (see rules/ChooserRules.h).
#include "exchange/OutputActions.h"
#include "exchange/rules/ChooserRules.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <vector>

namespace exchange {

// What the chooser and the output dialog it opens work on.
struct ChooserEnv {
    OutputPlaces places;
    QString reportType; // the report kind last chosen; empty before any report since start-up
};

class frmrepselect : public ui::Form {
public:
    frmrepselect(QWidget *parent, const QString &printWhat, const ChooserEnv &env);

    ui::Label *lblTable;
    ui::Label *lblField;
    ui::ListBox *lstItems;
    ui::CommandButton *cmdSelect;
    ui::CommandButton *cmdSelectAll;
    ui::CommandButton *cmdRemove;
    ui::CommandButton *cmdRemoveAll;
    ui::Label *lblFieldChosen;
    ui::ListBox *lstSelectItems;
    QWidget *picNav;
    ui::CommandButton *cmdPrint;
    ui::CommandButton *cmdClose;

    void Form_Load();
    void cmdSelect_Click();
    void cmdSelectAll_Click();
    void cmdRemove_Click();
    void cmdRemoveAll_Click();
    void cmdPrint_Click();
    void cmdClose_Click();

    // True when Print handed over to the output dialog (the chooser is then unloaded).
    bool printed() const { return m_printed; }

private:
    void updatePrint();
    bool chosen(const QString &text) const;

    QString m_printWhat;
    ChooserEnv m_env;
    const rules::ChooserSubject *m_subject = nullptr;
    std::vector<rules::ChooserLine> m_lines; // item data of both lists: the index here
    bool m_printed = false;
};

// The menus' "Export/Print": shows the chooser of the subject modally.
void showRecordChooser(const QString &printWhat, const ChooserEnv &env, QWidget *owner = nullptr);

} // namespace exchange
