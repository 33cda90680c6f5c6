#include "ExportDialogs.h"

#include "platform/core/Reporting.h"
#include "platform/ui/Handled.h"
#include "platform/db/DbError.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace exchange {

namespace {

// The button bar along the bottom: OK (default) and a cancel button.
QWidget *addNav(ui::Form &form, QBoxLayout *top, ui::CommandButton *&ok, ui::CommandButton *&cancel,
                const QString &cancelName)
{
    auto *nav = new QWidget(&form);
    nav->setObjectName(QStringLiteral("picNav"));
    auto *row = new QHBoxLayout(nav);
    ok = new ui::CommandButton(nav, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cancel = new ui::CommandButton(nav, cancelName, QStringLiteral("Cancel"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    top->addWidget(nav);
    form.setDefaultButton(ok);
    form.setCancelButton(cancel);
    return nav;
}
} // namespace

// ---------------------------------------------------------------- format

Frmexformat::Frmexformat(QWidget *parent, const QString &printWhat)
    : ui::Form(parent, QStringLiteral("Frmexformat")), m_printWhat(printWhat)
{
    setCaption(QStringLiteral("Export Format"));
    auto *top = new QVBoxLayout(this);
    lblFormat = new ui::Label(this, QStringLiteral("lblFormat"), QStringLiteral("Export Format:"));
    lstFormats = new ui::ListBox(this, QStringLiteral("lstFormats"));
    lblFormat->setBuddy(lstFormats);
    lstFormats->setAccessibleName(QStringLiteral("Export Format:"));
    top->addWidget(lblFormat);
    top->addWidget(lstFormats);
    picNav = addNav(*this, top, cmdOK, cmdCancel, QStringLiteral("cmdCancel"));
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    lstFormats->DblClick = [this] { lstFormats_DblClick(); };
    resize(300, 240);
    Form_Load();
}

void Frmexformat::Form_Load()
{
    centerOnScreen();
    lstFormats->clear();
    m_offered = rules::formatsFor(m_printWhat);
    for (rules::ExportFormat f : m_offered)
        lstFormats->addItem(rules::formatInfo(f)->listText);
    lstFormats->setListIndex(0);
}

void Frmexformat::cmdOK_Click()
{
    ui::handled(QStringLiteral("frmExFormat."), [&] {
        const int i = lstFormats->listIndex();
        strExportFormat = (i >= 0 && i < int(m_offered.size())) ? m_offered[size_t(i)] : rules::ExportFormat::None;
        unload();
    });
}

void Frmexformat::lstFormats_DblClick() { cmdOK_Click(); }

void Frmexformat::cmdCancel_Click()
{
    strExportFormat = rules::ExportFormat::None;
    unload();
}

// ---------------------------------------------------------------- file name

frmexname::frmexname(QWidget *parent, rules::ExportFormat format, const QString &programFolder)
    : ui::Form(parent, QStringLiteral("frmexname")), m_format(format), m_folder(programFolder)
{
    setCaption(QStringLiteral("Export Filename"));
    auto *top = new QVBoxLayout(this);
    lblExport = new ui::Label(this, QStringLiteral("lblExport"), QStringLiteral("Export to:"));
    auto *row = new QHBoxLayout;
    txtExportFileName = new ui::TextBox(this, QStringLiteral("txtExportFileName"));
    lblExport->setBuddy(txtExportFileName);
    txtExportFileName->setAccessibleName(QStringLiteral("Export to:"));
    cmdBrowse = new ui::CommandButton(this, QStringLiteral("cmdBrowse"), QStringLiteral("&Browse.."));
    row->addWidget(txtExportFileName, 1);
    row->addWidget(cmdBrowse);
    top->addWidget(lblExport);
    top->addLayout(row);
    picNav = addNav(*this, top, cmdOK, cmdClose, QStringLiteral("cmdClose"));
    cmdBrowse->Click = [this] { cmdBrowse_Click(); };
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    txtExportFileName->GotFocus = [this] { txtExportFileName_GotFocus(); };
    resize(460, 120);
    Form_Load();
}

void frmexname::Form_Load() { centerOnScreen(); }

void frmexname::cmdBrowse_Click()
{
    ui::handled(QStringLiteral("frmExName."), [&] {
        const rules::ExportFormatInfo *info = rules::formatInfo(m_format);
        if (!info)
            return;
        ui::FileDialogRequest r;
        r.title = QStringLiteral("Export To:");
        r.initialDir = m_folder;
        r.fileName = info->initialName;
        r.filter = info->filter;
        r.flags = ui::FdHideReadOnly | (info->fileMustExist ? ui::FdFileMustExist : 0);
        const ui::FileDialogResult res = ui::showSaveDialog(r);
        // After Cancel the box shows the dialog's initial file name, as the dialog leaves it.
        txtExportFileName->setText(res.cancelled ? info->initialName : res.fileName);
    });
}

void frmexname::cmdOK_Click()
{
    ui::handled(QStringLiteral("frmExName."), [&] {
        if (txtExportFileName->text().isEmpty()) {
            ui::msgOk(QStringLiteral("Please specify a path!"));
            return;
        }
        strExportFile = txtExportFileName->text();
        unload();
    });
}

void frmexname::cmdClose_Click()
{
    strExportFile.clear();
    unload();
}

void frmexname::txtExportFileName_GotFocus() { txtExportFileName->selectAll(); }

// ---------------------------------------------------------------- table or sheet name

frmexptbl::frmexptbl(QWidget *parent) : ui::Form(parent, QStringLiteral("frmexptbl"))
{
    setCaption(QStringLiteral("Table/Sheet Name"));
    auto *top = new QVBoxLayout(this);
    lblExportTo = new ui::Label(this, QStringLiteral("lblExportTo"));
    lblExportIn = new ui::Label(this, QStringLiteral("lblExportIn"));
    txtTable = new ui::TextBox(this, QStringLiteral("txtTable"));
    lblExportTo->setBuddy(txtTable);
    top->addWidget(lblExportTo);
    top->addWidget(lblExportIn);
    top->addWidget(txtTable);
    picNav = addNav(*this, top, cmdOK, cmdCancel, QStringLiteral("cmdCancel"));
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    txtTable->GotFocus = [this] { txtTable_GotFocus(); };
    resize(420, 150);
    Form_Load();
}

void frmexptbl::Form_Load() { centerOnScreen(); }

void frmexptbl::cmdOK_Click()
{
    strExportTable = txtTable->text();
    unload();
}

void frmexptbl::cmdCancel_Click()
{
    strExportTable.clear();
    unload();
}

void frmexptbl::txtTable_GotFocus() { txtTable->selectAll(); }
} // namespace exchange
