#include "FrmMet.h"

#include "rules/EditorRules.h"
#include "rules/MetRules.h"

#include "platform/ui/AccessibleNames.h"
#include "platform/ui/LineSelection.h"
#include "platform/ui/MessageBox.h"


namespace reference {

namespace {
// The grid's columns: box prefix, column prefix, heading.
struct MetColumn {
    const char *box, *column, *heading;
};
const MetColumn kColumns[] = {
    {"txtTAA", "TAX_", "Daily Maximum Ambient Temp. (F)"},
    {"txtMTAA", "TAN_", "Daily Minimum Ambient Temp. (F)"},
    {"txtSolar", "INSOL_", "Solar Insulation Factor (Btu / (ft*ft*day))"},
    {"txtWind", "WIND_", "Average Wind Speed (mph)"},
};
constexpr int kGridTop = 3;
} // namespace

frmMet::frmMet(QWidget *parent, const RefDb &refDb)
    : EditorFrame(parent, refDb,
                  {QStringLiteral("frmMet"), QStringLiteral("Meteorological"), QStringLiteral("frmMet."),
                   QStringLiteral("met"), QStringLiteral("Counter"), QStringLiteral("USER DEF"), 20, QStringLiteral("CTYST")})
{
    fraKey->setObjectName(QStringLiteral("fraCity"));
    picFields->setObjectName(QStringLiteral("picMet"));
    datMETCTYST = listControl(QStringLiteral("datMETCTYST"),
                              QStringLiteral("SELECT DISTINCTROW met.CTYST FROM met ORDER BY met.CTYST;"));
    datState = listControl(QStringLiteral("datState"),
                           QStringLiteral("SELECT DISTINCTROW met.STATE FROM met GROUP BY met.STATE ORDER BY met.STATE;"));
    dbcboMetCTYST = keyPicker(QStringLiteral("dbcboMetCTYST"), QStringLiteral("City:"), datMETCTYST,
                              QStringLiteral("CTYST"), 0);
    txtMetCTYST = hiddenBox(QStringLiteral("txtMetCTYST"), QStringLiteral("CTYST"));

    txtCity = fieldBox(QStringLiteral("txtCity"), QStringLiteral("CITY"), QStringLiteral("City:"), 0, 0, false);
    dbcboState = new ui::DataCombo(picFields, QStringLiteral("dbcboState"));
    dbcboState->setRowSource(datState);
    dbcboState->setListField(QStringLiteral("STATE"));
    dbcboState->setBoundColumn(QStringLiteral("STATE"));
    dbcboState->setDataSource(datTable, QStringLiteral("STATE"));
    dbcboState->setAccessibleName(QStringLiteral("State:"));
    auto *lblState = new ui::Label(picFields, QStringLiteral("lblState"), QStringLiteral("State:"));
    lblState->setBuddy(dbcboState);
    fieldGrid()->addWidget(lblState, 0, 2);
    fieldGrid()->addWidget(dbcboState, 0, 3);
    txtTAA = fieldBox(QStringLiteral("txtTAA"), QStringLiteral("A_TEMP_DAA"),
                      QStringLiteral("Daily Average Ambient Temperature (F): "), 1, 0);
    txtPA = fieldBox(QStringLiteral("txtPA"), QStringLiteral("ATMOS_PRS"), QStringLiteral("Atmospheric Pressure (psia): "), 1, 1);

    fieldLabel(QStringLiteral("lblMonth"), QStringLiteral("Month"), kGridTop - 1, 0, 1);
    const char *headingNames[] = {"lblMaxTAA", "lblMinTAA", "lblSolar", "lblAvgWind"};
    ui::Label *headings[4];
    for (int c = 0; c < 4; ++c) {
        headings[c] = new ui::Label(picFields, QString::fromLatin1(headingNames[c]), QString::fromLatin1(kColumns[c].heading));
        headings[c]->setWordWrap(true); // on a narrow screen the editor narrows by wrapping its headings
        fieldGrid()->addWidget(headings[c], kGridTop - 1, c * 2 + 1);
    }
    const QStringList &months = metMonthSuffixes();
    for (int m = 0; m < months.size(); ++m) {
        ui::Label *month = fieldLabel(QStringLiteral("lbl") + months[m], months[m], kGridTop + m, 0, 1);
        for (int c = 0; c < 4; ++c) {
            const QString name = QString::fromLatin1(kColumns[c].box) + months[m];
            monthly[name] = fieldBox(name, QString::fromLatin1(kColumns[c].column) + months[m], QString(), kGridTop + m, c);
            ui::setCaptions(monthly[name], {headings[c], month}); // a cell: its column, then its month
        }
    }

    dbcboMetCTYST->Click = [this](int) { dbcboMetCTYST_Click(); };
    auto split = [this] { splitKey(); };
    dbcboMetCTYST->KeyDown = [split](int &, int) { split(); };
    dbcboMetCTYST->KeyPress = [split](int &) { split(); };
    dbcboMetCTYST->KeyUp = [split](int &, int) { split(); };
    dbcboMetCTYST->LostFocus = split;
    // No comma may enter the city or the state: it separates them in the key.
    auto noComma = [](int &keyAscii) {
        if (keyAscii == ',')
            keyAscii = 7;
    };
    auto build = [this] { buildKey(); };
    txtCity->KeyDown = [build](int &, int) { build(); };
    txtCity->KeyPress = [build, noComma](int &k) { noComma(k); build(); };
    txtCity->KeyUp = [build](int &, int) { build(); };
    txtCity->LostFocus = build;
    dbcboState->KeyDown = [build](int &, int) { build(); };
    dbcboState->KeyPress = [build, noComma](int &k) { build(); noComma(k); };
    dbcboState->KeyUp = [build](int &, int) { build(); };
    dbcboState->LostFocus = build;
    dbcboState->Click = [build](int) { build(); };
    // Entering the state picker selects its whole text, as entering the city box does.
    dbcboState->GotFocus = [this] { ui::selectWholeText(dbcboState); };
}

void frmMet::Form_Load()
{
    try {
        mbNewRecord = false;
        centerOnScreen();
        datState->refresh();
        datTable->refresh();
        datMETCTYST->refresh();
        showRecord();
    } catch (const std::exception &e) {
        handle(e);
    }
}

void frmMet::showRecord()
{
    setPickerText(dbcboMetCTYST, txtMetCTYST->text());
    applyOwnership();
}

void frmMet::requeryLists() { datMETCTYST->refresh(); }

void frmMet::addNewOwnStep()
{
    setPickerText(dbcboMetCTYST, QString());
    fraKey->setEnabled(false);
}

void frmMet::buildKey()
{
    if (txtUserDef->text() != QStringLiteral("-1"))
        return;
    txtMetCTYST->setText(buildStationKey(txtCity->text(), dbcboState->text()));
    setPickerText(dbcboMetCTYST, txtMetCTYST->text());
}

void frmMet::splitKey()
{
    if (txtUserDef->text() != QStringLiteral("-1"))
        return;
    txtMetCTYST->setText(dbcboMetCTYST->text());
    const CityState cs = splitStationKey(dbcboMetCTYST->text());
    txtCity->setText(cs.city);
    dbcboState->setText(cs.state);
}

void frmMet::dbcboMetCTYST_Click()
{
    if (!visible() || mbSettingPickers)
        return;
    const QString picked = dbcboMetCTYST->text();
    pick(picked, QStringLiteral("CTYST"), txtMetCTYST->text() != picked || txtMetCTYST->dataChanged(),
         [this] { setPickerText(dbcboMetCTYST, txtMetCTYST->text()); });
    dbcboMetCTYST->setSelStart(int(dbcboMetCTYST->text().size()));
}

bool frmMet::SaveMet()
{
    return runSave([&] {
        const long counter = shownCounter();
        MetBoxes m{txtCity->text(), dbcboState->text(), txtTAA->text(), txtPA->text(), {}};
        for (const MetColumn &c : kColumns)
            for (int i = 0; i < 12; ++i)
                m.monthly << monthly.at(QString::fromLatin1(c.box) + metMonthSuffixes()[i])->text();
        if (!metComplete(m))
            return refuseSave(kMetIncomplete);
        // The key always follows the city and the state, whichever way they were typed.
        const QString key = buildStationKey(m.city, m.state);
        if (countOthers([&](db::Recordset &rs) { return fieldEquals(rs, QStringLiteral("CTYST"), key); }) > 0) {
            return refuseSave(kMetDuplicate);
        }
        if (txtMetCTYST->text() != key)
            txtMetCTYST->setText(key);
        return finishSave(counter);
    });
}

} // namespace reference
