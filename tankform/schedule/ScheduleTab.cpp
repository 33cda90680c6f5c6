#include "ScheduleTab.h"
#include "WrappingButton.h"

#include "tankform/BusyStatus.h"
#include "tankform/frmTank.h"

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Twips.h"
#include "tankform/rules/Messages.h"

namespace tankform {

namespace {
const char *const kSuffix[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// A figure the user reads but never types: button-face background, button text, also while
// its frame is disabled.
void showAsButtonFace(QWidget *box)
{
    QPalette palette = box->palette();
    const QColor face = palette.color(QPalette::Active, QPalette::Button);
    const QColor text = palette.color(QPalette::Active, QPalette::ButtonText);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, face);
        palette.setColor(group, QPalette::Text, text);
    }
    box->setPalette(palette);
}
} // namespace

ScheduleTab::ScheduleTab(frmTank &f, QWidget *page) : form(f)
{
    fraMonthlyCalc = new ui::Frame(page, QStringLiteral("fraMonthlyCalc"));
    ui::place(fraMonthlyCalc, 120, 120, 7400, 5200);
    auto *colThru = new ui::Label(fraMonthlyCalc, QStringLiteral("lblThroughput"), QStringLiteral("Throughput"));
    auto *colMix = new ui::Label(fraMonthlyCalc, QStringLiteral("lblMixtureName"), QStringLiteral("Mixture Name"));
    ui::place(colThru, 1300, 120, 2000, 300);
    ui::place(colMix, 3600, 120, 3000, 300);
    for (int m = 0; m < 12; ++m) {
        const QString sfx = QString::fromLatin1(kSuffix[m]);
        const int top = 480 + m * 375;
        chk[m] = new ui::CheckBox(fraMonthlyCalc, QStringLiteral("chk") + sfx);
        txtThru[m] = new ui::TextBox(fraMonthlyCalc, QStringLiteral("txtThru") + sfx);
        cboMix[m] = new ui::ComboBox(fraMonthlyCalc, QStringLiteral("cboMix") + sfx);
        auto *caption = new ui::Label(fraMonthlyCalc, QStringLiteral("lbl") + sfx, sfx + QLatin1Char(':'));
        caption->setBuddy(chk[m]);
        chk[m]->setAccessibleName(sfx + QLatin1Char(':'));
        ui::setCaptions(txtThru[m], {colThru, caption});
        ui::setCaptions(cboMix[m], {colMix, caption});
        ui::place(caption, 120, top, 600, 300);
        ui::place(chk[m], 780, top, 300, 300);
        ui::place(txtThru[m], 1300, top, 2000, 300);
        ui::place(cboMix[m], 3600, top, 3600, 300);
        txtThru[m]->setText(QStringLiteral("0"));
        txtThru[m]->setAlignment(Qt::AlignRight);
        txtThru[m]->setEnabled(false); // the list stays open: a mixture may be chosen before the tick
        chk[m]->Click = [this, m] { chk_Click(m); };
        cboMix[m]->DropDown = [this, m] { cboMix_DropDown(m); };
        txtThru[m]->setMaxLength(13);
        txtThru[m]->GotFocus = [this, m] { txtThru_GotFocus(m); };
        txtThru[m]->KeyDown = [this, m](int &, int) { txtThru_Key(m, "KeyDown"); };
        txtThru[m]->KeyPress = [this, m](int &keyAscii) { txtThru_KeyPress(m, keyAscii); };
        txtThru[m]->KeyUp = [this, m](int &, int) { txtThru_Key(m, "KeyUp"); };
        txtThru[m]->LostFocus = [this, m] { txtThru_LostFocus(m); };
    }
    // The two figures are shown, never entered: their frames are disabled and the boxes take
    // no focus, so they stay out of the keyboard order and nothing can be typed into them.
    fraAnnThru = new ui::Frame(page, QStringLiteral("fraAnnThru"));
    ui::place(fraAnnThru, 7700, 120, 3400, 900);
    txtThruSpec = new ui::TextBox(fraAnnThru, QStringLiteral("txtThruSpec"));
    ui::Label *l1 = captionControl(fraAnnThru, QStringLiteral("lblThruSpec"), QStringLiteral("Annual Throughput Specified"),
                                   txtThruSpec);
    ui::place(l1, 120, 120, 3100, 300);
    ui::place(txtThruSpec, 120, 480, 3100, 300);
    fraTotalForMonths = new ui::Frame(page, QStringLiteral("fraTotalForMonths"));
    ui::place(fraTotalForMonths, 7700, 1140, 3400, 900);
    txtTotalMonths = new ui::TextBox(fraTotalForMonths, QStringLiteral("txtTotalMonths"));
    ui::Label *l2 = captionControl(fraTotalForMonths, QStringLiteral("lblTotalMonths"), QStringLiteral("Total for Months"),
                                   txtTotalMonths);
    ui::place(l2, 120, 120, 3100, 300);
    ui::place(txtTotalMonths, 120, 480, 3100, 300);
    for (ui::TextBox *shown : {txtThruSpec, txtTotalMonths}) {
        shown->setText(QStringLiteral("0"));
        shown->setAlignment(Qt::AlignRight);
        shown->setReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        showAsButtonFace(shown);
    }
    fraAnnThru->setEnabled(false);
    fraTotalForMonths->setEnabled(false);
    cmdFillMixName = new WrappingButton(page, QStringLiteral("cmdFillMixName"),
                                        QStringLiteral("&Fill Mixture Names With First Mixture Name"));
    cmdDistribute = new ui::CommandButton(page, QStringLiteral("cmdDistribute"), QStringLiteral("&Distribute Throughtput"));
    ui::place(cmdFillMixName, 7700, 2200, 3400, 855);
    ui::place(cmdDistribute, 7700, 3180, 3400, 495);
    // Month by month (check box, throughput, mixture), then Fill, then Distribute.
    QWidget *previous = nullptr;
    for (int m = 0; m < 12; ++m)
        for (QWidget *w : std::initializer_list<QWidget *>{chk[m], txtThru[m], cboMix[m]}) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    QWidget::setTabOrder(previous, cmdFillMixName);
    QWidget::setTabOrder(cmdFillMixName, cmdDistribute);
    cmdDistribute->Click = [this] { cmdDistribute_Click(); };
    cmdFillMixName->Click = [this] { cmdFillMixName_Click(); };
}

QString ScheduleTab::handlerName(const char *control, int month, const char *event)
{
    return QStringLiteral("frmTank.%1%2_%3")
        .arg(QLatin1String(control), QLatin1String(kSuffix[month]), QLatin1String(event));
}

void ScheduleTab::chk_Click(int m)
{
    try {
        const bool on = chk[m]->value() == 1;
        txtThru[m]->setEnabled(on);
        cboMix[m]->setEnabled(on);
        if (!on) {
            txtThru[m]->setText(QStringLiteral("0"));
            cboMix[m]->setListIndex(-1);
        }
        refreshTotal();
    } catch (const std::exception &e) {
        ox::ReportError(handlerName("chk", m, "Click"), e);
    }
}

double ScheduleTab::monthsTotal() const
{
    std::array<QString, 12> texts;
    for (int m = 0; m < 12; ++m)
        texts[m] = txtThru[m]->text();
    return rules::monthsTotal(texts);
}

void ScheduleTab::refreshTotal()
{
    txtTotalMonths->setText(ox::format::formatNumber(monthsTotal(), ox::format::kQuantity));
}

namespace {
// Refills a month's list with the mixtures, keeping its mixture (by number) where it is still there.
void refill(ui::ComboBox *list, const std::vector<rules::MixtureName> &mixtures)
{
    const qlonglong kept = list->listIndex() >= 0 ? list->itemData(list->listIndex()) : 0;
    list->clear();
    int select = -1;
    for (const rules::MixtureName &x : mixtures) {
        list->addItem(x.name, x.mixId);
        if (x.mixId == kept)
            select = list->newIndex();
    }
    if (select >= 0)
        list->setListIndex(select);
}
} // namespace

int ScheduleTab::fillMixtureLists(long tankId)
{
    db::Database *client = form.session().dbClient;
    const std::vector<rules::MixtureName> mixtures = client ? rules::tankMixtures(*client, tankId)
                                                            : std::vector<rules::MixtureName>{};
    for (ui::ComboBox *c : cboMix)
        refill(c, mixtures);
    return int(mixtures.size());
}

void ScheduleTab::tickForAnnualUpdate(int m)
{
    chk[m]->setValue(1);
    db::Database *client = form.session().dbClient;
    if (!client || cboMix[m]->listIndex() >= 0)
        return;
    std::vector<rules::MixtureName> mixtures = rules::tankMixtures(*client, form.tankId());
    if (mixtures.size() != 1)
        return;
    // The one mixture is the one on the contents tab: its name as typed there, saved or not.
    mixtures.front().name = form.txtMixName->text();
    refill(cboMix[m], mixtures);
    cboMix[m]->setListIndex(0);
}

int ScheduleTab::loadSchedule(long tankId)
{
    db::Database *client = form.session().dbClient;
    // The lists and the rows the save checks come from one read.
    m_known = client ? rules::tankMixtures(*client, tankId) : std::vector<rules::MixtureName>{};
    for (ui::ComboBox *c : cboMix) {
        c->clear();
        refill(c, m_known);
    }
    const int count = int(m_known.size());
    m_storedThroughput = {};
    m_loaded = {};
    if (!client)
        return count;
    auto rs = client->openDynaset(QStringLiteral("SELECT * FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"),
                                  {qlonglong(tankId)});
    for (int index = 0; !rs->eof(); rs->moveNext(), ++index) {
        for (int m = 0; m < 12; ++m) {
            if (db::nzDouble(rs->value(rules::monthNames()[m])) == 0)
                continue;
            chk[m]->setValue(1);
            cboMix[m]->setListIndex(index);
            m_storedThroughput[m] = db::nzDouble(rs->value(rules::throughputFields()[m]));
            txtThru[m]->setText(ox::format::generalText(*m_storedThroughput[m]));
        }
    }
    m_loaded = monthChoices();
    return count;
}

void ScheduleTab::renumberKnownMixtures(int deletedMixId, const std::vector<rules::Renumbered> &numbers)
{
    m_known = rules::afterDelete(m_known, deletedMixId, numbers);
}

std::array<rules::MonthChoice, 12> ScheduleTab::monthChoices() const
{
    std::array<rules::MonthChoice, 12> out;
    for (int m = 0; m < 12; ++m) {
        out[m].ticked = chk[m]->value() == 1;
        out[m].mixId = cboMix[m]->listIndex() >= 0 ? int(cboMix[m]->itemData(cboMix[m]->listIndex())) : 0;
        out[m].throughput = txtThru[m]->text();
        // Shown as loaded, or as the box formats it when left: no one typed the figure.
        const QString &shown = m_loaded[m].throughput;
        if (m_storedThroughput[m]
            && (out[m].throughput == shown || out[m].throughput == ox::format::formatText(shown, ox::format::kQuantity)))
            out[m].stored = m_storedThroughput[m];
    }
    return out;
}

bool ScheduleTab::changedSinceLoad() const
{
    const std::array<rules::MonthChoice, 12> now = monthChoices();
    for (int m = 0; m < 12; ++m) {
        const rules::MonthChoice &a = now[m], &b = m_loaded[m];
        // An unticked month stores nothing of its list or box; a reformatted figure is the same.
        if (a.ticked != b.ticked)
            return true;
        if (a.ticked
            && (a.mixId != b.mixId || rules::throughputValue(a.throughput) != rules::throughputValue(b.throughput)))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- the commands

void ScheduleTab::cmdDistribute_Click()
{
    BusyStatus busy;
    try {
        int ticked = 0;
        for (const ui::CheckBox *c : chk)
            ticked += c->value() == 1;
        if (ticked > 0) {
            // Read once, before any box changes: an annual figure that is not a number changes nothing.
            const QString share = rules::monthShare(txtThruSpec->text(), ticked);
            for (int m = 0; m < 12; ++m)
                if (chk[m]->value() == 1)
                    txtThru[m]->setText(share);
        }
        refreshTotal();
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdDistribute_Click"), e);
    }
}

void ScheduleTab::cmdFillMixName_Click()
{
    BusyStatus busy;
    if (form.txtMixName->text().isEmpty()) {
        ui::msgOk(msg::kMixtureNameNull);
    } else {
        for (int m = 0; m < 12; ++m) {
            if (chk[m]->value() != 1)
                continue;
            if (cboMix_DropDown(m) && cboMix[m]->listCount() > 0)
                cboMix[m]->setListIndex(0);
        }
    }
}

bool ScheduleTab::cboMix_DropDown(int m)
{
    ui::HourglassGuard busy;
    if (form.txtMixName->text().isEmpty()) {
        ui::msgOk(msg::kMixtureNameNull);
        return false;
    }
    try {
        db::Database *client = form.session().dbClient;
        if (!client)
            return false;
        const int current = ox::format::toLong(form.txtMixID->text());
        // The list shows the names as the form has them: the current mixture's row first takes
        // what its boxes hold.
        form.datMixture->updateRecord();
        const rules::MonthListRebuild list =
            rules::rebuildMonthList(rules::tankMixtures(*client, form.tankId()), form.txtMixName->text(), current);
        if (list.duplicate) {
            ui::msgOk(msg::kDuplicateMixtureName);
            return false;
        }
        ui::ComboBox *c = cboMix[m];
        const qlonglong kept = c->listIndex() >= 0 ? c->itemData(c->listIndex()) : 0;
        c->clear();
        for (const rules::MixtureName &x : list.items) {
            c->addItem(x.name, x.mixId);
            if (x.mixId == kept)
                c->setListIndex(c->newIndex());
        }
        return true;
    } catch (const std::exception &e) {
        ox::ReportError(handlerName("cboMix", m, "DropDown"), e);
        return false;
    }
}

// ---------------------------------------------------------------- the throughput boxes

void ScheduleTab::txtThru_GotFocus(int m)
{
    txtThru[m]->setSelStart(0);
    txtThru[m]->setSelLength(int(txtThru[m]->text().size()));
}

void ScheduleTab::txtThru_Key(int m, const char *event)
{
    if (!ox::format::isNumeric(txtThru[m]->text()))
        return;
    try {
        refreshTotal();
    } catch (const std::exception &e) {
        ox::ReportError(handlerName("txtThru", m, event), e);
    }
}

void ScheduleTab::txtThru_KeyPress(int m, int &keyAscii)
{
    if (keyAscii == 13)
        keyAscii = 7;
    txtThru_Key(m, "KeyPress");
}

void ScheduleTab::txtThru_LostFocus(int m)
{
    ui::TextBox *box = txtThru[m];
    if (!ox::format::isNumeric(box->text())) {
        ui::msgOk(msg::kEnterNumber);
        box->setText(QStringLiteral("0"));
        box->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        refreshTotal();
        box->setText(ox::format::formatText(box->text(), ox::format::kQuantity));
    } catch (const std::exception &e) {
        ox::ReportError(handlerName("txtThru", m, "LostFocus"), e);
    }
}

} // namespace tankform
