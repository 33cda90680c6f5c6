/*
 * Builds the tank form, five tab pages over one tank record with a button bar below, and handles
 * its loading, paging keys, site lookup and unloading. The constructor makes the data controls,
 * then the controls bound to them, and hands the form to the physical, contents and schedule tabs.
 * Form_Load later attaches the databases and reads the rows, which reach the screen through the
 * bindings. The site page copies a weather station's figures out of the reference table met. The
 * flag mbLoading joins these paths: while the tank row is being read, the city box's handler does
 * no lookup.
 */
#include "frmTank.h"

#include "contents/ContentsTab.h"
#include "physical/PhysicalTab.h"
#include "schedule/ScheduleTab.h"

#include "session/Session.h"
#include "platform/ui/HiddenFields.h"
#include "platform/core/Reporting.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/Help.h"
#include "platform/ui/LineSelection.h"
#include "platform/ui/Twips.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tankform {

// Ties a label to its control twice: as buddy, so an ampersand shortcut in the caption leads to
// the control, and as accessible name, so a screen reader announces the caption. The accessible
// name drops ampersands and outer spaces, such as the trailing one in the solar insulation
// caption. The caller places both widgets.
ui::Label *captionControl(QWidget *parent, const QString &labelName, const QString &caption, QWidget *control)
{
    auto *label = new ui::Label(parent, labelName, caption);
    label->setBuddy(control);
    QString name = caption;
    control->setAccessibleName(name.remove(QLatin1Char('&')).trimmed());
    return label;
}

namespace {
// Label, then control, placed side by side at `top` (twips) in a frame.
void row(QWidget *label, QWidget *control, int top, int labelWidth = 3000, int width = 3000)
{
    // The control starts 60 twips after the label ends: a label width of 2400 puts it at 120 +
    // 2400 + 60 = 2580, and the site page's 5000 puts it at 5180.
    ui::place(label, 120, top, labelWidth, 300);
    ui::place(control, 120 + labelWidth + 60, top, width, 300);
}

// Makes one read-only site figure. The box is disabled because its value comes from the station's
// row through showSite, and it shows 0 until then. The label's name swaps the three-letter prefix:
// txtTAA gets lblTAA.
ui::TextBox *siteBox(QWidget *parent, const QString &name, const QString &caption, int top)
{
    auto *box = new ui::TextBox(parent, name);
    row(captionControl(parent, QStringLiteral("lbl") + name.mid(3), caption, box), box, top, 5000, 1800);
    box->setText(QStringLiteral("0"));
    box->setEnabled(false);
    return box;
}
} // namespace

frmTank::frmTank(QWidget *parent, session::Session &session, QWidget *mainWindow)
    : ui::Form(parent, QStringLiteral("frmTank")), m_session(session), m_mainWindow(mainWindow)
{
    setClientSizeTwips(11400, 8400);
    auto *top = new QVBoxLayout(this);
    tabDataEntry = new ui::TabControl(this, QStringLiteral("tabDataEntry"));
    top->addWidget(tabDataEntry, 1);
    QWidget *pages[5];
    const char *captions[5] = {"Identification", "Physical Characteristics", "Site Selection", "Tank Contents",
                               "Monthly Calculations"};
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget(tabDataEntry);
        pages[i]->setObjectName(QStringLiteral("tabPage%1").arg(i));
        tabDataEntry->addTab(pages[i], QString::fromLatin1(captions[i]));
    }
    // The order of these calls matters. The hidden boxes and the pages take datTank, datMixture
    // and the list controls by pointer, so the data controls must exist first.
    buildDataControls();
    buildHiddenBoxes();
    buildIdentificationTab(pages[0]);
    physical = new PhysicalTab(*this, pages[1]);
    buildSiteTab(pages[2]);
    contents = new ContentsTab(*this, pages[3]);
    schedule = new ScheduleTab(*this, pages[4]);
    buildButtonBar();
    // picNav is created by buildButtonBar, so it can join the layout only now. The tabs have the
    // stretch, so the bar keeps its own height at the bottom.
    top->addWidget(picNav);
    // The form starts on Physical Characteristics. This comes before Click is assigned, so
    // choosing the first page does not run CheckLostFocus on a form still being built.
    tabDataEntry->setTab(1);

    tabDataEntry->Click = [this](int previous) { tabDataEntry_Click(previous); };
    KeyDown = [this](int &keyCode, int shift) { Form_KeyDown(keyCode, shift); };
    QueryUnload = [this](int &cancel, int mode) { Form_QueryUnload(cancel, mode); };
    // Deleted once its handlers have returned (not on close: a reload hides the form, which
    // would end a modal showing and delete it).
    Unload = [this](int &) {
        // Set before the write, so code reached from writeOnUnload already finds the form marked
        // as unloaded. The write itself needs the data controls, which live until the deferred
        // deletion.
        unloaded = true;
        writeOnUnload();
        deleteLater();
    };
}

frmTank::~frmTank()
{
    // This body runs before the base class deletes the child widgets, so the tab objects go while
    // the pages and controls they were built on still exist.
    delete physical;
    delete contents;
    delete schedule;
}

void frmTank::buildDataControls()
{
    // Gives a control its table or query and the shared error handler. No database is attached
    // yet; Form_Load does that, so nothing can be read before then.
    auto make = [this](const char *name, const QString &source) {
        auto *d = new ui::DataControl(this, QString::fromLatin1(name));
        d->setRecordSource(source);
        d->Error = [this](int err, int &response) { data_Error(err, response); };
        return d;
    };
    datTank = make("datTank", QStringLiteral("tank"));
    datTank->setRecordName(QStringLiteral("Tank"), QStringLiteral("USER ID"));
    datMixture = make("datMixture", QStringLiteral("mixtures"));
    datMixture->setRecordName(QStringLiteral("Mixture"), QStringLiteral("MIX NAME"));
    // The company list is drawn from the tanks already entered: grouping lists each name once, and
    // tanks without a company add no blank line.
    datCompany = make("datCompany", QStringLiteral("SELECT DISTINCTROW tank.COMPANY FROM tank GROUP BY tank.COMPANY "
                                                   "HAVING ((tank.COMPANY Is Not Null)) ORDER BY tank.COMPANY;"));
    datCity = make("datCity", QStringLiteral("SELECT DISTINCTROW met.CITY FROM met WHERE ((met.CITY Is Not Null)) "
                                             "ORDER BY met.CITY;"));
    datState = make("datState", QStringLiteral("SELECT DISTINCTROW met.STATE FROM met GROUP BY met.STATE ORDER BY "
                                               "met.STATE;"));
    datMetCity = make("datMetCity", QStringLiteral("SELECT met.CTYST AS CTYST FROM met  ORDER BY met.CTYST"));
    // The two chemical lists start without a query, and Form_Load passes over a control whose
    // source is empty.
    datChemName = make("datChemName", QString());
    datChemName->setReadOnly(true);
    datCAS = make("datCAS", QString());
    datCAS->setReadOnly(true);
    datCAS->Error = nullptr; // its errors keep the data control's own message
    // The handler changes neither argument, so the data control's own course of action stands.
    datMixture->Validate = [](int &, int &) {};
}

void frmTank::buildHiddenBoxes()
{
    ui::HiddenFields hidden(this);
    picHidden = hidden.panel();
    // Binds a box to one column, so other code can read or write that field as text, as tankId
    // does with txtTankID. The names must match the tables exactly: some columns have a space (SHL
    // COLSHD, MIX ID), others an underscore (SHL_COND).
    auto bound = [&hidden](const char *name, ui::DataControl *dat, const char *field) {
        return hidden.box(name, dat, field);
    };
    txtTankID = bound("txtTankID", datTank, "ID");
    txtTankType = bound("txtTankType", datTank, "TANK_TYPE");
    txtRoofType = bound("txtRoofType", datTank, "RF_TYPE");
    txtRoofCond = bound("txtRoofCond", datTank, "RF_COND");
    txtRoofColor = bound("txtRoofColor", datTank, "RF_COLSHD");
    txtShellColor = bound("txtShellColor", datTank, "SHL COLSHD");
    txtShellCond = bound("txtShellCond", datTank, "PT_COND");
    txtIntShellCond = bound("txtIntShellCond", datTank, "SHL_COND");
    txtHeated = bound("txtHeated", datTank, "HEATED");
    txtUnder = bound("txtUnder", datTank, "UNDER");
    txtSelfSupRoof = bound("txtSelfSupRoof", datTank, "SELF_SUP");
    txtColDiam = bound("txtColDiam", datTank, "COL_DIAM");
    txtDeckType = bound("txtDeckType", datTank, "DECK_TYPE");
    txtDeckConstruct = bound("txtDeckConstruct", datTank, "DECK_CONSTRUCT");
    txtDeckSeam = bound("txtDeckSeam", datTank, "DECK_SEAM");
    txtSDIT = bound("txtSDIT", datTank, "SD");
    txtFitCat = bound("txtFitCat", datTank, "FITTING");
    txtPrimSeal = bound("txtPrimSeal", datTank, "RIM_PRIM");
    txtSecSeal = bound("txtSecSeal", datTank, "RIM_SEC");
    txtTankConstruct = bound("txtTankConstruct", datTank, "TANK_CONSTRUCT");
    txtMixTankID = bound("txtMixTankID", datMixture, "ID");
    txtMixID = bound("txtMixID", datMixture, "MIX ID");
    txtMixName = bound("txtMixName", datMixture, "MIX NAME");
    txtCAS = bound("txtCAS", datMixture, "CAS");
    txtChemCat = bound("txtChemCat", datMixture, "C_CATEGORY");
    txtSingleMultiple = bound("txtSingleMultiple", datMixture, "COMPONENT");
    txtSpecOpt = bound("txtSpecOpt", datMixture, "SPEC_OPT");
}

void frmTank::buildIdentificationTab(QWidget *page)
{
    fraTankInfo = new ui::Frame(page, QStringLiteral("fraTankInfo"));
    ui::place(fraTankInfo, 240, 240, 10400, 3600);
    txtUserID = new ui::TextBox(fraTankInfo, QStringLiteral("txtUserID"));
    txtUserID->setMaxLength(50);
    txtUserID->setDataSource(datTank, QStringLiteral("USER ID"));
    row(captionControl(fraTankInfo, QStringLiteral("lblUserID"), QStringLiteral("Identification No:"), txtUserID),
        txtUserID, 360, 2400, 4000);
    txtDesc = new ui::TextBox(fraTankInfo, QStringLiteral("txtDesc"));
    txtDesc->setMaxLength(255);
    txtDesc->setDataSource(datTank, QStringLiteral("DESC"));
    row(captionControl(fraTankInfo, QStringLiteral("lblDesc"), QStringLiteral("* Description:"), txtDesc), txtDesc,
        840, 2400, 7000);
    // Entering either box selects its text and checks nothing.
    txtUserID->GotFocus = [this] { txtSelectAll_GotFocus(txtUserID); };
    txtDesc->GotFocus = [this] { txtSelectAll_GotFocus(txtDesc); };
    // One field name serves as list column, bound column and target in datTank, so the text picked
    // is the text stored. The list rows come from a separate control, so browsing them does not
    // move the tank row. The label's name drops the five-letter prefix: dbcboCity gets lblCity.
    auto combo = [this](const char *name, const char *caption, const char *field, ui::DataControl *source, int top) {
        auto *c = new ui::DataCombo(fraTankInfo, QString::fromLatin1(name));
        c->setRowSource(source);
        c->setListField(QString::fromLatin1(field));
        c->setBoundColumn(QString::fromLatin1(field));
        c->setDataSource(datTank, QString::fromLatin1(field));
        row(captionControl(fraTankInfo, QStringLiteral("lbl") + QString::fromLatin1(name).mid(5),
                           QString::fromLatin1(caption), c),
            c, top, 2400, 4000);
        c->GotFocus = [this, c] { dbcboSelectAll_GotFocus(c); };
        return c;
    };
    dbcboState = combo("dbcboState", "* State:", "STATE", datState, 1320);
    dbcboCity = combo("dbcboCity", "* City:", "CITY", datCity, 1800);
    dbcboCompany = combo("dbcboCompany", "* Company:", "COMPANY", datCompany, 2280);
    auto *note = new ui::Label(page, QStringLiteral("lblOptional"), QStringLiteral("* Optional"));
    ui::place(note, 240, 3960, 3000, 300);
}

void frmTank::buildSiteTab(QWidget *page)
{
    fraMetData = new ui::Frame(page, QStringLiteral("fraMetData"));
    ui::place(fraMetData, 240, 240, 10400, 4200);
    dbcboMetCTYST = new ui::DataCombo(fraMetData, QStringLiteral("dbcboMetCTYST"));
    dbcboMetCTYST->setRowSource(datMetCity);
    dbcboMetCTYST->setListField(QStringLiteral("CTYST"));
    dbcboMetCTYST->setBoundColumn(QStringLiteral("CTYST"));
    dbcboMetCTYST->setDataSource(datTank, QStringLiteral("MET CTYST"));
    row(captionControl(fraMetData, QStringLiteral("lblMetCTYST"), QStringLiteral("Nearest Major City:"), dbcboMetCTYST),
        dbcboMetCTYST, 360, 5000, 3000);
    cmdSortMet = new ui::CommandButton(fraMetData, QStringLiteral("cmdSortMet"), QStringLiteral("Sort by State Name"));
    // The city box ends at 5180 + 3000 = 8180 twips, so the button stands 120 clear of it.
    ui::place(cmdSortMet, 8300, 330, 1900, 360);
    txtTAA = siteBox(fraMetData, QStringLiteral("txtTAA"), QStringLiteral("Daily Average Ambient Temperature (F):"), 1080);
    txtMaxTAA = siteBox(fraMetData, QStringLiteral("txtMaxTAA"), QStringLiteral("Annual Average Maximum Temperature (F):"), 1560);
    txtMinTAA = siteBox(fraMetData, QStringLiteral("txtMinTAA"), QStringLiteral("Annual Average Minimum Temperature (F):"), 2040);
    txtAvgWind = siteBox(fraMetData, QStringLiteral("txtAvgWind"), QStringLiteral("Average Wind Speed (mph):"), 2520);
    txtSolar = siteBox(fraMetData, QStringLiteral("txtSolar"),
                       QStringLiteral("Annual Average Solar Insulation Factor (Btu/(ft*ft*day)): "), 3000);
    txtPA = siteBox(fraMetData, QStringLiteral("txtPA"), QStringLiteral("Atmospheric Pressure (psia):"), 3480);
    // Of the six site figures, only the pressure is bound here to the tank row. Whatever showSite
    // or resetSite puts into this box is therefore an edit of the tank's ATMOS_PRS, while the
    // other five are only shown.
    txtPA->setDataSource(datTank, QStringLiteral("ATMOS_PRS"));
    txtPA->setText(QStringLiteral("0"));

    dbcboMetCTYST->Click = [this](int area) { dbcboMetCTYST_Click(area); };
    // Arrowing through the list picks nothing until the box is left: leaving takes what it shows.
    dbcboMetCTYST->LostFocus = [this] { dbcboMetCTYST_Click(ui::DataCombo::AreaButton); };
    cmdSortMet->Click = [this] { cmdSortMet_Click(); };
}

void frmTank::buildButtonBar()
{
    picNav = new ui::Panel(this, QStringLiteral("picNav"));
    auto *bar = new QHBoxLayout(picNav);
    cmdCopy = new ui::CommandButton(picNav, QStringLiteral("cmdCopy"), QStringLiteral("&Copy"));
    cmdRunReport = new ui::CommandButton(picNav, QStringLiteral("cmdRunReport"), QStringLiteral("&Run Report"));
    cmdSave = new ui::CommandButton(picNav, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdClose = new ui::CommandButton(picNav, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    cmdHelp = new ui::CommandButton(picNav, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    cmdAbandon = new ui::CommandButton(picNav, QStringLiteral("cmdAbandon"), QStringLiteral("&Abandon Record"));
    for (ui::CommandButton *b : {cmdCopy, cmdRunReport, cmdSave, cmdClose, cmdHelp})
        bar->addWidget(b);
    cmdAbandon->setVisible(false);
    // Escape then acts as a click on Close.
    setCancelButton(cmdClose);

    cmdCopy->Click = [this] { cmdCopy_Click(); };
    cmdRunReport->Click = [this] { cmdRunReport_Click(); };
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdClose->Click = [this] { cmdClose_Click(); };
    cmdHelp->Click = [this] { cmdHelp_Click(); };
}

// ---------------------------------------------------------------- shell handlers

void frmTank::Form_Load()
{
    try {
        mbConeSlopeAsked = false;
        centerOnScreen();
        mbColDiamPicked = false;
        mbSettingChem = false;
        const session::Session &s = m_session;
        // These lists read the reference database; the next group, including the company list,
        // reads the client database that holds the user's tanks.
        for (ui::DataControl *d : {datState, datCity, datMetCity, datChemName, datCAS})
            d->setDatabase(s.dbTankData);
        for (ui::DataControl *d : {datCompany, datTank, datMixture})
            d->setDatabase(s.dbClient);
        for (ui::DataControl *d : {datState, datCity, datMetCity, datChemName, datCAS, datCompany})
            if (!d->recordSource().isEmpty())
                d->refresh();
        // Reading the row fills the city box. If its handler ran a lookup now, the station's
        // pressure could replace the one stored with the tank.
        mbLoading = true;
        datTank->refresh();
        mbLoading = false;
        datMixture->refresh();
        setKeyPreview(true);
        // Comes last, so a load that throws part way does not arm the check.
        mbCheckArmed = true;
    } catch (const std::exception &e) {
        // The exception may have come from the tank refresh, before the flag was lowered. Left up,
        // it would keep the city box from ever looking up a station.
        mbLoading = false;
        ox::ReportError(QStringLiteral("frmTank.Form_Load"), e);
    }
}

void frmTank::Form_KeyDown(int &keyCode, int)
{
    // Page Up and Page Down walk the tabs and stop at the ends: from tab 3, Page Down goes to 4,
    // and a second press changes nothing.
    const int t = tabDataEntry->tab();
    if (keyCode == ui::Key::PageUp && t != 0)
        tabDataEntry->setTab(t - 1);
    else if (keyCode == ui::Key::PageDown && t != 4)
        tabDataEntry->setTab(t + 1);
    else
        return;
    update();
}

// Changing tabs counts as leaving the physical page's current field, whichever tab was shown
// before.
void frmTank::tabDataEntry_Click(int) { CheckLostFocus(); }

void frmTank::CheckLostFocus() { physical->CheckLostFocus(); }

void frmTank::cmdHelp_Click() { ui::pressF1(this); }

void frmTank::dbcboSelectAll_GotFocus(ui::DataCombo *box) { ui::selectWholeText(box); }

void frmTank::txtSelectAll_GotFocus(ui::TextBox *box) { ui::selectWholeText(box); }

void frmTank::data_Error(int dataErr, int &response)
{
    // Only a source that cannot be opened is passed over silently. For other errors the response
    // stays as it came, so the data control handles them in its own way.
    if (dataErr == ui::DataControl::ErrCannotOpen)
        response = ui::DataControl::DataErrContinue;
}

// Looks the station up by exact key in met and copies its six figures. On false the boxes keep
// what they showed; a caller that wants zeros calls resetSite.
bool frmTank::showSite(const QString &ctyst)
{
    db::Database *ref = m_session.dbTankData;
    if (!ref)
        return false;
    std::unique_ptr<db::Recordset> met;
    try {
        met = ref->openTable(QStringLiteral("met"));
        met->setIndex(QStringLiteral("CTYST"));
        met->seek(QStringLiteral("="), {ctyst});
    } catch (const db::DbError &) {
        return false; // a station that cannot be sought counts as not found
    }
    if (met->noMatch())
        return false;
    const std::pair<ui::TextBox *, const char *> boxes[] = {{txtTAA, "A_TEMP_DAA"}, {txtMaxTAA, "TAX_ANN"},
                                                            {txtMinTAA, "TAN_ANN"},  {txtAvgWind, "WIND_ANN"},
                                                            {txtSolar, "INSOL_ANN"}, {txtPA, "ATMOS_PRS"}};
    // An empty field counts as 0, and each figure is formatted as a quantity before it is shown.
    for (const auto &[box, field] : boxes)
        box->setText(ox::format::formatNumber(db::nzDouble(met->value(QString::fromLatin1(field))),
                                              ox::format::kQuantity));
    return true;
}

void frmTank::resetSite()
{
    // The pressure box is bound, so this also sets the tank's own pressure to 0.
    for (ui::TextBox *box : {txtPA, txtTAA, txtSolar, txtMinTAA, txtMaxTAA, txtAvgWind})
        box->setText(QStringLiteral("0"));
}

// The area is ignored, so a pick from the list and leaving the box do the same lookup.
void frmTank::dbcboMetCTYST_Click(int)
{
    if (mbLoading)
        return;
    try {
        showSite(dbcboMetCTYST->text());
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.dbcboMetCTYST_Click"), e);
    }
}

void frmTank::cmdSortMet_Click()
{
    try {
        // Refilling the list can disturb the box, so its text and its changed mark are saved first
        // and put back at the end.
        const QString kept = dbcboMetCTYST->text();
        const bool wasChanged = static_cast<ui::BoundControl *>(dbcboMetCTYST)->dataChanged();
        // The caption is the only record of the current order: it names the order the next click
        // brings. At first it offers the state order; a click sorts by state, then city, and the
        // caption now offers the city order.
        if (cmdSortMet->text() == QLatin1String("Sort by City Name")) {
            cmdSortMet->setText(QStringLiteral("Sort by State Name"));
            datMetCity->setRecordSource(QStringLiteral("SELECT DISTINCTROW met.* FROM met ORDER BY met.CITY;"));
        } else if (cmdSortMet->text() == QLatin1String("Sort by State Name")) {
            cmdSortMet->setText(QStringLiteral("Sort by City Name"));
            datMetCity->setRecordSource(
                QStringLiteral("SELECT DISTINCTROW met.* FROM met ORDER BY met.STATE, met.CITY;"));
        }
        datMetCity->refresh();
        dbcboMetCTYST->reFill();
        dbcboMetCTYST->setText(kept);
        // Must follow setText, which may itself mark the box as changed. Sorting the list then
        // does not count as an edit of the tank.
        static_cast<ui::BoundControl *>(dbcboMetCTYST)->setDataChanged(wasChanged);
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdSortMet_Click"), e);
    }
}

long frmTank::tankId() const
{
    // Gives 0 when the box holds no number, as when no tank row is shown.
    return long(ox::format::toNumber(txtTankID->text()).value_or(0));
}

// The window caption doubles as the tank type. The quantity estimate compares it with texts such
// as "Internal Floating Roof Tank", so adding anything to the caption for display would change
// which branch is taken.
QString frmTank::tankType() const { return caption(); }

} // namespace tankform
