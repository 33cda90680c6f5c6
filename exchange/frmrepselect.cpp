#include "frmrepselect.h"

#include "exchange/frmprintrep.h"
#include "platform/core/Reporting.h"
#include "platform/ui/Handled.h"
#include "platform/ui/Shell.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace exchange {

namespace {

const QString kWhere = QStringLiteral("frmRepSelect.");
} // namespace

frmrepselect::frmrepselect(QWidget *parent, const QString &printWhat, const ChooserEnv &env)
    : ui::Form(parent, QStringLiteral("frmrepselect")), m_printWhat(printWhat), m_env(env)
{
    setCaption(QStringLiteral("Report Selection"));
    auto *top = new QVBoxLayout(this);
    lblTable = new ui::Label(this, QStringLiteral("lblTable"));
    QFont big = lblTable->font();
    big.setBold(true);
    lblTable->setFont(big);
    lblTable->setAlignment(Qt::AlignCenter);
    top->addWidget(lblTable);
    lblField = new ui::Label(this, QStringLiteral("lblField"));
    lstItems = new ui::ListBox(this, QStringLiteral("lstItems"));
    top->addWidget(lblField);
    top->addWidget(lstItems, 1);
    auto *buttons = new QHBoxLayout;
    cmdSelect = new ui::CommandButton(this, QStringLiteral("cmdSelect"), QStringLiteral("&Select"));
    cmdSelectAll = new ui::CommandButton(this, QStringLiteral("cmdSelectAll"), QStringLiteral("Select &All"));
    cmdRemove = new ui::CommandButton(this, QStringLiteral("cmdRemove"), QStringLiteral("&Remove"));
    cmdRemoveAll = new ui::CommandButton(this, QStringLiteral("cmdRemoveAll"), QStringLiteral("Remove A&ll"));
    for (QWidget *b : {static_cast<QWidget *>(cmdSelect), static_cast<QWidget *>(cmdSelectAll),
                       static_cast<QWidget *>(cmdRemove), static_cast<QWidget *>(cmdRemoveAll)})
        buttons->addWidget(b);
    top->addLayout(buttons);
    lblFieldChosen = new ui::Label(this, QStringLiteral("lblFieldChosen"));
    lstSelectItems = new ui::ListBox(this, QStringLiteral("lstSelectItems"));
    top->addWidget(lblFieldChosen);
    top->addWidget(lstSelectItems, 1);
    for (ui::ListBox *l : {lstItems, lstSelectItems}) {
        l->setMultiSelect(ui::ListBox::MultiExtended);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    lblField->setBuddy(lstItems);
    lblFieldChosen->setBuddy(lstSelectItems);
    picNav = new QWidget(this);
    picNav->setObjectName(QStringLiteral("picNav"));
    auto *nav = new QHBoxLayout(picNav);
    cmdPrint = new ui::CommandButton(picNav, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    cmdClose = new ui::CommandButton(picNav, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    nav->addStretch();
    nav->addWidget(cmdPrint);
    nav->addWidget(cmdClose);
    top->addWidget(picNav);
    setDefaultButton(cmdPrint);
    setCancelButton(cmdClose);
    cmdPrint->setEnabled(false);

    cmdSelect->Click = [this] { cmdSelect_Click(); };
    cmdSelectAll->Click = [this] { cmdSelectAll_Click(); };
    cmdRemove->Click = [this] { cmdRemove_Click(); };
    cmdRemoveAll->Click = [this] { cmdRemoveAll_Click(); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    lstItems->DblClick = [this] { cmdSelect_Click(); };
    resize(480, 520);
    Form_Load();
}

void frmrepselect::Form_Load()
{
    centerOnScreen();
    lstItems->clear();
    m_subject = rules::chooserSubject(m_printWhat);
    if (!m_subject)
        return;
    ui::handled(kWhere, [&] {
        if (!m_env.places.tankData)
            return;
        m_lines = rules::chooserLines(*m_env.places.tankData, *m_subject);
        for (size_t i = 0; i < m_lines.size(); ++i)
            lstItems->insertSorted(m_lines[i].text, qlonglong(i));
    });
    lblTable->setText(m_subject->title);
    lblField->setText(m_subject->fieldLabel);
    lblFieldChosen->setText(m_subject->chosenLabel);
    lstItems->setAccessibleName(m_subject->fieldLabel);
    // The lower list's heading is most often the upper one's: it reads as the chosen ones.
    lstSelectItems->setAccessibleName(QStringLiteral("Chosen ") + m_subject->chosenLabel);
}

bool frmrepselect::chosen(const QString &text) const
{
    for (int i = 0; i < lstSelectItems->listCount(); ++i)
        if (lstSelectItems->list(i) == text)
            return true;
    return false;
}

void frmrepselect::updatePrint() { cmdPrint->setEnabled(lstSelectItems->listCount() > 0); }

void frmrepselect::cmdSelect_Click()
{
    ui::handled(kWhere, [&] {
        for (int i = 0; i < lstItems->listCount(); ++i)
            if (lstItems->selected(i) && !chosen(lstItems->list(i)))
                lstSelectItems->insertSorted(lstItems->list(i), lstItems->itemData(i));
        updatePrint();
    });
}

void frmrepselect::cmdSelectAll_Click()
{
    ui::HourglassGuard busy;
    ox::StatusMessage(QStringLiteral("Processing"), true);
    ui::handled(kWhere, [&] {
        lstSelectItems->clear();
        for (int i = 0; i < lstItems->listCount(); ++i)
            lstSelectItems->addItem(lstItems->list(i), lstItems->itemData(i));
        updatePrint();
    });
    ox::StatusMessage(QString(), false);
}

void frmrepselect::cmdRemove_Click()
{
    ui::handled(kWhere, [&] {
        int i = 0;
        while (i < lstSelectItems->listCount()) {
            if (lstSelectItems->selected(i))
                lstSelectItems->removeItem(i);
            else
                ++i;
        }
        updatePrint();
    });
}

void frmrepselect::cmdRemoveAll_Click()
{
    lstSelectItems->clear();
    updatePrint();
}

void frmrepselect::cmdPrint_Click()
{
    if (!m_subject)
        return;
    bool built = false;
    rules::RecordSelection sel;
    {
        ui::HourglassGuard busy;
        ox::StatusMessage(QStringLiteral("Processing"), true);
        ui::handled(kWhere, [&] {
            std::vector<const rules::ChooserLine *> lines;
            for (int i = 0; i < lstSelectItems->listCount(); ++i)
                lines.push_back(&m_lines.at(size_t(lstSelectItems->itemData(i))));
            const bool all = lstSelectItems->listCount() == lstItems->listCount();
            sel = rules::buildSelection(*m_subject, lines, all);
            built = true;
        });
        ox::StatusMessage(QString(), false);
    }
    if (!built)
        return;
    m_printed = true;
    hide();
    {
        frmprintrep out(parentWidget(), OutputContext(m_printWhat, sel, m_env.reportType, m_env.places));
        out.showModal(parentWidget());
    }
    unload();
}

void frmrepselect::cmdClose_Click() { unload(); }

void showRecordChooser(const QString &printWhat, const ChooserEnv &env, QWidget *owner)
{
    frmrepselect chooser(owner, printWhat, env);
    chooser.showModal(owner);
}
} // namespace exchange
