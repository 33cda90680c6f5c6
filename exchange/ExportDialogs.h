#pragma once
// The three small dialogs of the table export: the format, the file and the table or sheet name.
// Each leaves its result in a member; closing a dialog by its window frame counts as Cancel.
#include "exchange/rules/ExportRules.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

namespace exchange {

// "Export Format"
class Frmexformat : public ui::Form {
public:
    Frmexformat(QWidget *parent, const QString &printWhat);

    ui::Label *lblFormat;
    ui::ListBox *lstFormats;
    QWidget *picNav;
    ui::CommandButton *cmdOK;
    ui::CommandButton *cmdCancel;

    void Form_Load();
    void cmdOK_Click();
    void lstFormats_DblClick();
    void cmdCancel_Click();

    rules::ExportFormat strExportFormat = rules::ExportFormat::None; // None after Cancel

private:
    QString m_printWhat;
    std::vector<rules::ExportFormat> m_offered;
};

// "Export Filename"
class frmexname : public ui::Form {
public:
    frmexname(QWidget *parent, rules::ExportFormat format, const QString &programFolder);

    ui::Label *lblExport;
    ui::TextBox *txtExportFileName;
    ui::CommandButton *cmdBrowse;
    QWidget *picNav;
    ui::CommandButton *cmdOK;
    ui::CommandButton *cmdClose;

    void Form_Load();
    void cmdBrowse_Click();
    void cmdOK_Click();
    void cmdClose_Click();
    void txtExportFileName_GotFocus();

    QString strExportFile; // empty after Cancel

private:
    rules::ExportFormat m_format;
    QString m_folder;
};

// "Table/Sheet Name"
class frmexptbl : public ui::Form {
public:
    explicit frmexptbl(QWidget *parent);

    ui::Label *lblExportTo;
    ui::Label *lblExportIn;
    ui::TextBox *txtTable;
    QWidget *picNav;
    ui::CommandButton *cmdOK;
    ui::CommandButton *cmdCancel;

    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    void txtTable_GotFocus();

    QString strExportTable; // empty after Cancel

};

} // namespace exchange
