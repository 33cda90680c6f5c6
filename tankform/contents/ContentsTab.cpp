/*
 * Builds the page on which a tank's mixture is described, and shows the property rows that fit the
 * mixture's composition, its speciation option and the tank's roof group. Row tables become labels
 * and boxes in three frames, and arrangement tables later hide, show or move those rows. Loading a
 * mixture and choosing from a list both end in showMixtureLayout. The flag showingMixture
 * separates the two: while it is up, the list handlers refresh the page but write nothing to the
 * form's boxes and delete no components. A user's choice that drops components deletes them first
 * and is written only if that succeeds.
 */
#include "ContentsTab.h"
#include "ShownMixture.h"

#include "tankform/frmTank.h"
#include "emission/properties/OwnColumns.h"
#include "tankform/rules/Contents.h"
#include "tankform/rules/TankTypes.h"
#include "tankform/components/Frmcomponent.h"
#include "tankform/components/ProfilePicker.h"
#include "platform/format/NumberFormat.h"
#include <QScopedValueRollback>
#include <memory>

#include "session/Session.h"
#include "platform/core/Reporting.h"
#include "platform/ui/Twips.h"

namespace tankform {

namespace {
// The rows share these left edges and widths, so moving a row needs only a new top. A label ends
// at 120 + 4200 = 4320, which leaves 120 before its box at 4440.
constexpr int kLabelLeft = 120, kLabelWidth = 4200, kBoxLeft = 4440, kBoxWidth = 2000;

// Design of one row. The start of the box name decides the kind of control, and the field is both
// the key by which row() finds the row and, for text boxes, the bound column.
struct RowDef {
    const char *field;
    // The number serves twice: 65 names the label "Label65" and also files it under
    // form.Label[65].
    int labelIndex;      // -1: lblLMW / lblVMW
    const char *box;
    const char *caption;
    int top;
};

const char *const kALST = "Average Liquid Surface Temperature (F):";
const char *const kMLST = "Minimum Liquid Surface Temperature (F):";
const char *const kXLST = "Maximum Liquid Surface Temperature (F):";
const char *const kBulk = "Bulk Liquid Temperature (F):";
const char *const kLMW = "Liquid Molecular Weight:";
const char *const kVMW = "Vapor Molecular Weight:";
const char *const kLDens = "Liquid Density (lb/gal @ 60F):";

// Rows stand 360 apart, so ten rows from 240 reach 240 + 9 * 360 = 3480. The arrangements below
// rely on this step when they close gaps.
const std::vector<RowDef> kSingleRows = {
    {"name", 65, "dbcboChemName", "Chemical Name:", 240},  {"CAS", 66, "dbcboCAS", "CAS Number:", 600},
    {"ALS_TEMP", 67, "txtALSTSingle", kALST, 960},        {"MLS_TEMP", 68, "txtMLSTSingle", kMLST, 1320},
    {"XLS_TEMP", 69, "txtXLSTSingle", kXLST, 1680},       {"BULK_TEMP", 70, "txtBulkSingle", kBulk, 2040},
    {"VP", 71, "txtVPALSTSingle", "Vapor Pressure (psia) at Liquid Surface Temperature:", 2400},
    {"MOLWT", 72, "txtLMWSingle", kLMW, 2760},            {"VP_MOLWT", 73, "txtVMWSingle", kVMW, 3120},
    {"L_DENS", 124, "txtLDensSingle", kLDens, 3480}};
const std::vector<RowDef> kFullRows = {
    {"name", 57, "dbcboMixNameFull", "Mixture Name:", 240}, {"ALS_TEMP", 58, "txtALSTFull", kALST, 600},
    {"MLS_TEMP", 59, "txtMLSTFull", kMLST, 960},           {"XLS_TEMP", 60, "txtXLSTFull", kXLST, 1320},
    {"BULK_TEMP", 61, "txtBulkFull", kBulk, 1680},
    {"VP", 62, "txtVPALSTFull", "Vapor Pressure (psia) at Liquid Surface Temperature (F): ", 2040},
    {"MOLWT", 63, "txtLMWFull", kLMW, 2400},               {"VP_MOLWT", 64, "txtVMWFull", kVMW, 2760},
    {"L_DENS", 126, "txtLDensFull", kLDens, 3120}};
// Field names repeat from table to table, so a row is identified by its frame and field together.
// Only this table has VP_MIN and VP_MAX, and only its two molecular weight rows have labels
// without a number.
const std::vector<RowDef> kPartialRows = {
    {"name", 49, "dbcboMixNamePartial", "Mixture Name:", 240}, {"ALS_TEMP", 50, "txtALSTPartial", kALST, 600},
    {"MLS_TEMP", 51, "txtMLSTPartial", kMLST, 960},           {"XLS_TEMP", 52, "txtXLSTPartial", kXLST, 1320},
    {"BULK_TEMP", 53, "txtBulkPartial", kBulk, 1680},          {"VP", 54, "txtVPPartial", "Vapor Pressure (psia):", 2040},
    {"VP_MIN", 55, "txtVPMPartial", "Minimum Vapor Pressure (psia):", 2400},
    {"VP_MAX", 56, "txtVPXPartial", "Maximum Vapor Pressure (psia):", 2760},
    {"MOLWT", -1, "txtLMWPartial", kLMW, 3120},               {"VP_MOLWT", -1, "txtVMWPartial", kVMW, 3480},
    {"L_DENS", 125, "txtLDensPartial", kLDens, 3840}};

// Help topic of a property box by its field (the bulk temperature has none).
int propertyHelpTopic(const QString &field)
{
    static const std::pair<const char *, int> topics[] = {{"ALS_TEMP", 43}, {"MLS_TEMP", 45}, {"XLS_TEMP", 46},
                                                          {"VP", 44},       {"VP_MIN", 47},   {"VP_MAX", 47},
                                                          {"MOLWT", 42},    {"VP_MOLWT", 85}, {"L_DENS", 59}};
    for (const auto &[name, topic] : topics)
        if (field == QLatin1String(name))
            return topic;
    // Zero stands for no topic; among the text box fields only BULK_TEMP gets here.
    return 0;
}

// One arrangement step: hide, show or move the row of a field.
enum class Op { Hide, Show, Move };
// One step on a row. The top is read for Move alone. Steps build on what the frame shows already:
// a row that no step names keeps its place and visibility.
struct Arrange {
    Op op;
    const char *field;
    int top = 0;
};
using Arrangement = std::vector<Arrange>;

const Arrangement kSingleFixed = {{Op::Hide, "L_DENS"}};
// Hiding three temperature rows frees 3 * 360 = 1080, so each row below moves up by that much: VP
// from 2400 to 1320, L_DENS from 3480 to 2400.
const Arrangement kSingleFloat = {{Op::Hide, "MLS_TEMP"}, {Op::Hide, "XLS_TEMP"}, {Op::Hide, "BULK_TEMP"},
                                  {Op::Move, "VP", 1320},  {Op::Move, "MOLWT", 1680}, {Op::Move, "VP_MOLWT", 2040},
                                  {Op::Move, "L_DENS", 2400}};
const Arrangement kFullFixed = {{Op::Hide, "L_DENS"}};
// The same shift of 1080 as in the Single frame, from this frame's own tops: VP goes from 2040 to
// 960 and L_DENS from 3120 to 2040.
const Arrangement kFullFloat = {{Op::Hide, "MLS_TEMP"}, {Op::Hide, "XLS_TEMP"}, {Op::Hide, "BULK_TEMP"},
                                {Op::Move, "VP", 960},   {Op::Move, "MOLWT", 1320}, {Op::Move, "VP_MOLWT", 1680},
                                {Op::Move, "L_DENS", 2040}};
// Shares fraPartial with kNoneFixed, so each has to undo the other. None hides MOLWT and puts
// VP_MOLWT in its place at 3120; here MOLWT comes back at 3120 and VP_MOLWT returns to 3480.
const Arrangement kPartialFixed = {{Op::Hide, "L_DENS"}, {Op::Show, "MOLWT"}, {Op::Move, "MOLWT", 3120},
                                   {Op::Move, "VP_MOLWT", 3480}};
// VP rises by three rows, but the rows under the hidden VP_MIN and VP_MAX rise by five, 5 * 360 =
// 1800: MOLWT from 3120 to 1320. MOLWT is shown again because kNoneFloat hides it in this same
// frame.
const Arrangement kPartialFloat = {{Op::Hide, "MLS_TEMP"}, {Op::Hide, "XLS_TEMP"}, {Op::Hide, "BULK_TEMP"},
                                   {Op::Move, "VP", 960},   {Op::Hide, "VP_MIN"},   {Op::Hide, "VP_MAX"},
                                   {Op::Move, "MOLWT", 1320}, {Op::Move, "VP_MOLWT", 1680}, {Op::Move, "L_DENS", 2040},
                                   {Op::Show, "MOLWT"}};
const Arrangement kNoneFixed = {{Op::Hide, "L_DENS"}, {Op::Hide, "MOLWT"}, {Op::Move, "VP_MOLWT", 3120}};
// With MOLWT hidden as well, six rows are gone above VP_MOLWT, so it rises by 6 * 360 = 2160, from
// 3480 to 1320, and L_DENS from 3840 to 1680.
const Arrangement kNoneFloat = {{Op::Hide, "MLS_TEMP"}, {Op::Hide, "XLS_TEMP"}, {Op::Hide, "BULK_TEMP"},
                                {Op::Move, "VP", 960},   {Op::Hide, "VP_MIN"},   {Op::Hide, "VP_MAX"},
                                {Op::Hide, "MOLWT"},     {Op::Move, "VP_MOLWT", 1320}, {Op::Move, "L_DENS", 1680}};
} // namespace

// Creates the controls first and attaches the Click handlers afterwards, because the handlers
// reach into the frames, combos and buttons made here. The frames in turn must exist before
// buildFrames puts rows into them.
ContentsTab::ContentsTab(frmTank &f, QWidget *page) : form(f)
{
    // Returns the label along with the list, since the speciation option's label has to be hidden
    // and shown together with its list.
    auto addList = [page](const char *name, const char *labelName, const char *caption, int top,
                          std::initializer_list<const char *> items) {
        auto *c = new ui::ComboBox(page, QString::fromLatin1(name));
        for (const char *i : items)
            c->addItem(QString::fromLatin1(i));
        ui::Label *l = captionControl(page, QString::fromLatin1(labelName), QString::fromLatin1(caption), c);
        ui::place(l, 360, top, 3200, 300);
        ui::place(c, 3600, top, 3000, 300);
        return std::pair{c, l};
    };
    cboChemCat = addList("cboChemCat", "lblChemCat", "Chemical Category of Liquid: ", 120,
                         {"Organic Liquids", "Petroleum Distillates", "Crude Oils"}).first;
    cboSingleMultiple = addList("cboSingleMultiple", "lblSingleMultiple", "Single or Multi-Component Liquid:", 480,
                                {"Single", "Multiple"}).first;
    // Starts without items; setSpecOptions supplies them. List and label stay hidden until the
    // composition is "Multiple".
    std::tie(cboSpecOpt, lblSpecOption) = addList("cboSpecOpt", "lblSpecOption", "Speciation Option: ", 840, {});
    cboSpecOpt->setVisible(false);
    lblSpecOption->setVisible(false);

    fraSingleComp = new ui::Frame(page, QStringLiteral("fraSingleComp"));
    fraFull = new ui::Frame(page, QStringLiteral("fraFull"));
    fraPartial = new ui::Frame(page, QStringLiteral("fraPartial"));
    // The three frames lie on the same spot, so no more than one may be visible at a time;
    // showOnly in showMixtureLayout sees to that.
    for (ui::Frame *fr : {fraSingleComp, fraFull, fraPartial}) {
        ui::place(fr, 240, 1260, 7000, 4300);
        fr->setVisible(false);
    }
    buildFrames();

    auto button = [page](const char *name, const char *caption, int left, int top, int width) {
        auto *b = new ui::CommandButton(page, QString::fromLatin1(name), QString::fromLatin1(caption));
        ui::place(b, left, top, width, 375);
        return b;
    };
    cmdCalcProp = button("cmdCalcProp", "Calculate Mixture &Properties", 7500, 1320, 3200);
    cmdAdd = button("cmdAdd", "A&dd Mixture", 7500, 1800, 3200);
    cmdDelete = button("cmdDelete", "&Delete Mixture", 7500, 2280, 3200);
    cmdPrevMix = button("cmdPrevMix", "< Previous &Mixture", 7500, 2760, 3200);
    cmdNextMix = button("cmdNextMix", "&Next Mixture >", 7500, 3240, 3200);
    lblMixtureXofX = new ui::Label(page, QStringLiteral("lblMixtureXofX"), QStringLiteral("Mixture 1 of 1"));
    ui::place(lblMixtureXofX, 7500, 3720, 3200, 300);
    // Previous and Next wait for showMixturePosition, which knows the count. Add is enabled there
    // too, or as soon as a choice brings up a frame.
    for (ui::CommandButton *b : {cmdAdd, cmdPrevMix, cmdNextMix})
        b->setEnabled(false);

    cboChemCat->Click = [this] { cboChemCat_Click(); };
    cboSingleMultiple->Click = [this] { cboSingleMultiple_Click(); };
    cboSpecOpt->Click = [this] { cboSpecOpt_Click(); };
    cmdCalcProp->Click = [this] { cmdCalcProp_Click(); };
    cmdAdd->Click = [this] { cmdAdd_Click(); };
    cmdDelete->Click = [this] { cmdDelete_Click(); };
    cmdPrevMix->Click = [this] { cmdPrevMix_Click(); };
    cmdNextMix->Click = [this] { cmdNextMix_Click(); };
    connectLookups();
    connectSpeciatedLookups();
    // The Full and Partial buttons can share a handler because it works on the mixture shown and
    // needs nothing from the frame it was pressed in.
    for (ui::CommandButton *b : {cmdSpecCompFull, cmdSpecCompPartial})
        b->Click = [this] { cmdSpecComp_Click(); };
    for (ui::CommandButton *b : {cmdCopySpecFull, cmdCopySpecPartial})
        b->Click = [this] { cmdCopySpec_Click(); };
    // The temperatures and properties every copy's load and Save work out anew are no change of
    // the mixture shown, where the user cannot have typed them.
    form.datMixture->setOwnColumns([this] {
        db::Recordset *row = form.datMixture->recordset();
        // Read inside the callback, so the answer follows the tank and mixture current at each
        // call and not those present when the page was built.
        const QVariant heated = form.datTank->shownValue(QStringLiteral("HEATED"));
        // A null HEATED counts as not heated, and null COMPONENT or SPEC_OPT values are turned
        // into text before they are passed on.
        return emission::ownMixtureColumns(!db::isNull(heated) && db::toLong(heated) != 0,
                                           db::nzText(row->value(QStringLiteral("COMPONENT"))),
                                           db::nzText(row->value(QStringLiteral("SPEC_OPT"))));
    });
}

// Turns the row tables into controls, records each in m_rows for later arranging, then fetches the
// controls by name into the members the other methods use.
void ContentsTab::buildFrames()
{
    auto build = [this](ui::Frame *frame, const std::vector<RowDef> &defs) {
        for (const RowDef &d : defs) {
            const QString field = QString::fromLatin1(d.field);
            const QString boxName = QString::fromLatin1(d.box);
            QWidget *box = nullptr;
            // The name prefix decides: "dbcbo" makes a combo, any other name a numeric text box.
            // The static casts further down depend on the same naming.
            if (boxName.startsWith(QLatin1String("dbcbo"))) {
                // The chemical and its CAS number are an entry of the list, picked or typed whole;
                // a speciated mixture's name may be any text.
                auto *c = new ui::DataCombo(frame, boxName, ui::DataCombo::DropDownCombo);
                c->setLookUp(boxName == QLatin1String("dbcboChemName") || boxName == QLatin1String("dbcboCAS"));
                // Only the CAS combo lists from datCAS; the chemical name and both mixture name
                // combos share datChemName and its "chem" column.
                c->setRowSource(boxName == QLatin1String("dbcboCAS") ? form.datCAS : form.datChemName);
                const QString column = boxName == QLatin1String("dbcboCAS") ? QStringLiteral("CAS") : QStringLiteral("chem");
                c->setListField(column);
                c->setBoundColumn(column);
                box = c;
            } else {
                auto *t = new ui::TextBox(frame, boxName);
                t->setMaxLength(field == QLatin1String("L_DENS") ? 13 : 12);
                t->setAlignment(Qt::AlignRight);
                // Whole text selected on entry, Enter neutralised, a non-number becomes "0".
                t->setNumericEntry(ui::TextBox::Numeric::Checked);
                t->setHelpContextID(propertyHelpTopic(field));
                // Text boxes are bound to their mixture column here. The combos get no such
                // binding; showCurrentMixture and the list handlers set their texts.
                t->setDataSource(form.datMixture, field);
                box = t;
            }
            // Only two rows carry -1, both in the Partial table, so testing for txtLMWPartial is
            // enough to tell lblLMW from lblVMW.
            QString labelName = d.labelIndex >= 0 ? QStringLiteral("Label%1").arg(d.labelIndex)
                                : boxName == QLatin1String("txtLMWPartial") ? QStringLiteral("lblLMW")
                                                                            : QStringLiteral("lblVMW");
            ui::Label *label = captionControl(frame, labelName, QString::fromLatin1(d.caption), box);
            if (d.labelIndex >= 0)
                form.Label[d.labelIndex] = label;
            ui::place(label, kLabelLeft, d.top, kLabelWidth, 300);
            ui::place(box, kBoxLeft, d.top, kBoxWidth, 300);
            // The frame is stored with the field because, for example, "VP" occurs once in each of
            // the three frames.
            m_rows.push_back({frame, field, label, box, d.top});
        }
    };
    build(fraSingleComp, kSingleRows);
    build(fraFull, kFullRows);
    build(fraPartial, kPartialRows);
    // The names looked up here must match the row tables exactly. A box renamed in a table alone
    // would leave its pointer null, and the casts do not check the control's type.
    auto find = [this](const char *name) { return form.findChild<QWidget *>(QString::fromLatin1(name)); };
    dbcboChemName = static_cast<ui::DataCombo *>(find("dbcboChemName"));
    dbcboCAS = static_cast<ui::DataCombo *>(find("dbcboCAS"));
    dbcboMixNameFull = static_cast<ui::DataCombo *>(find("dbcboMixNameFull"));
    dbcboMixNamePartial = static_cast<ui::DataCombo *>(find("dbcboMixNamePartial"));
    auto text = [&](const char *name) { return static_cast<ui::TextBox *>(find(name)); };
    txtALSTSingle = text("txtALSTSingle"); txtMLSTSingle = text("txtMLSTSingle"); txtXLSTSingle = text("txtXLSTSingle");
    txtBulkSingle = text("txtBulkSingle"); txtVPALSTSingle = text("txtVPALSTSingle"); txtLMWSingle = text("txtLMWSingle");
    txtVMWSingle = text("txtVMWSingle"); txtLDensSingle = text("txtLDensSingle");
    txtALSTFull = text("txtALSTFull"); txtMLSTFull = text("txtMLSTFull"); txtXLSTFull = text("txtXLSTFull");
    txtBulkFull = text("txtBulkFull"); txtVPALSTFull = text("txtVPALSTFull"); txtLMWFull = text("txtLMWFull");
    txtVMWFull = text("txtVMWFull"); txtLDensFull = text("txtLDensFull");
    txtALSTPartial = text("txtALSTPartial"); txtMLSTPartial = text("txtMLSTPartial"); txtXLSTPartial = text("txtXLSTPartial");
    txtBulkPartial = text("txtBulkPartial"); txtVPPartial = text("txtVPPartial"); txtVPMPartial = text("txtVPMPartial");
    txtVPXPartial = text("txtVPXPartial"); txtLMWPartial = text("txtLMWPartial"); txtVMWPartial = text("txtVMWPartial");
    txtLDensPartial = text("txtLDensPartial");
    lblLMW = form.findChild<ui::Label *>(QStringLiteral("lblLMW"));
    lblVMW = form.findChild<ui::Label *>(QStringLiteral("lblVMW"));
    // Computed values: the user cannot type them (the Partial option's own ones stay open).
    for (ui::TextBox *t : {txtALSTSingle, txtMLSTSingle, txtXLSTSingle, txtBulkSingle, txtVPALSTSingle, txtLMWSingle,
                           txtVMWSingle, txtLDensSingle, txtALSTFull, txtMLSTFull, txtXLSTFull, txtBulkFull,
                           txtVPALSTFull, txtLMWFull, txtVMWFull, txtLDensFull, txtALSTPartial, txtMLSTPartial,
                           txtXLSTPartial, txtBulkPartial, txtLDensPartial})
        t->setEnabled(false);

    // Side by side below the rows; in fraPartial the density row's design place is theirs, and
    // every layout that shows them hides that row or moves it up.
    auto button = [](ui::Frame *frame, const char *name, const char *caption, int left) {
        // The second button starts where the first ends: 960 + 2400 = 3360 in the Full frame, 1080
        // + 2400 = 3480 in the Partial one. Their lower edge, 3840 + 375 = 4215, stays inside the
        // frame height of 4300.
        auto *b = new ui::CommandButton(frame, QString::fromLatin1(name), QString::fromLatin1(caption));
        ui::place(b, left, 3840, 2400, 375);
        return b;
    };
    cmdCopySpecFull = button(fraFull, "cmdCopySpecFull", "C&opy Speciation Profile", 960);
    cmdSpecCompFull = button(fraFull, "cmdSpecCompFull", "&View/Add Components", 3360);
    cmdCopySpecPartial = button(fraPartial, "cmdCopySpecPartial", "C&opy Speciation Profile", 1080);
    cmdSpecCompPartial = button(fraPartial, "cmdSpecCompPartial", "&View/Add Components", 3480);
}

// Gives null when the frame has no row for the field, and hideRow, showRow and moveRow then do
// nothing. The pointer leads into m_rows, so it must not be kept while rows are added.
ContentsTab::Row *ContentsTab::row(ui::Frame *frame, const QString &field)
{
    for (Row &r : m_rows)
        if (r.frame == frame && r.field == field)
            return &r;
    return nullptr;
}

void ContentsTab::hideRow(ui::Frame *frame, const QString &field)
{
    if (Row *r = row(frame, field)) {
        r->label->setVisible(false);
        r->box->setVisible(false);
    }
}

void ContentsTab::showRow(ui::Frame *frame, const QString &field)
{
    if (Row *r = row(frame, field)) {
        r->label->setVisible(true);
        r->box->setVisible(true);
    }
}

// Changes the position only. A hidden row stays hidden after a move, which is why kPartialFixed
// both shows and moves MOLWT.
void ContentsTab::moveRow(ui::Frame *frame, const QString &field, int top)
{
    if (Row *r = row(frame, field)) {
        ui::place(r->label, kLabelLeft, top, kLabelWidth, 300);
        ui::place(r->box, kBoxLeft, top, kBoxWidth, 300);
    }
}

// Replaces the options on offer and leaves none selected. The mixture's own option is selected by
// its text, in showCurrentMixture or cboSingleMultiple_Click.
void ContentsTab::setSpecOptions(const QStringList &options)
{
    cboSpecOpt->clear();
    for (const QString &o : options)
        cboSpecOpt->addItem(o);
    cboSpecOpt->setListIndex(-1);
}

// Picks the frame from the composition and the option, then the row arrangement from the roof
// group. It changes visibility and positions only, so loading and user choices can both call it.
void ContentsTab::showMixtureLayout(const QString &composition, const QString &option)
{
    const bool fixed = rules::isFixedRoofGroup(form.txtTankType->text());
    auto apply = [this](ui::Frame *frame, const Arrangement &steps) {
        // The order counts only where two steps touch the same row; otherwise each step stands
        // alone.
        for (const Arrange &a : steps) {
            const QString field = QString::fromLatin1(a.field);
            if (a.op == Op::Hide)
                hideRow(frame, field);
            else if (a.op == Op::Show)
                showRow(frame, field);
            else
                moveRow(frame, field, a.top);
        }
    };
    // Passing null matches none of the frames and so hides all three.
    auto showOnly = [this](ui::Frame *shown) {
        fraSingleComp->setVisible(shown == fraSingleComp);
        fraPartial->setVisible(shown == fraPartial);
        fraFull->setVisible(shown == fraFull);
    };
    if (composition == QLatin1String("Single")) {
        lblSpecOption->setVisible(false);
        cboSpecOpt->setVisible(false);
        showOnly(fraSingleComp);
        apply(fraSingleComp, fixed ? kSingleFixed : kSingleFloat);
        return;
    }
    // Any other composition, an empty one included, leaves the page as it is; showCurrentMixture
    // clears the page itself in that case.
    if (composition != QLatin1String("Multiple"))
        return;
    lblSpecOption->setVisible(true);
    cboSpecOpt->setVisible(true);
    // Both options use the same frame and the same arrangements; only "None" differs, by its
    // buttons and the MOLWT row.
    if (option == QLatin1String("Vapor Weight Speciation") || option == QLatin1String("Partial Speciation")) {
        showOnly(fraPartial);
        cmdCopySpecPartial->setVisible(true);
        cmdSpecCompPartial->setVisible(true);
        apply(fraPartial, fixed ? kPartialFixed : kPartialFloat);
    } else if (option == QLatin1String("None")) {
        showOnly(fraPartial);
        // A mixture without speciation has no components to view or copy, so the buttons go. The
        // branch above must show them again, as the frame is shared.
        cmdCopySpecPartial->setVisible(false);
        cmdSpecCompPartial->setVisible(false);
        apply(fraPartial, fixed ? kNoneFixed : kNoneFloat);
    } else if (option == QLatin1String("Full Speciation")) {
        showOnly(fraFull);
        apply(fraFull, fixed ? kFullFixed : kFullFloat);
    } else {
        // No option yet: no frame until one is chosen.
        showOnly(nullptr);
    }
}

// Fills the page from the form's boxes for the mixture now current. It reads those boxes and
// writes none of them.
void ContentsTab::showCurrentMixture()
{
    // Raised before any list is touched, so that the handlers take the selections below for
    // loading and not for choices. The local Reset lowers it on every way out, an exception
    // included.
    showingMixture = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{showingMixture};
    m_beforeChemical.clear(); // texts kept from before a chemical belong to the mixture shown until now
    // The category comes first because cboChemCat_Click refills the name and CAS combos, whose
    // texts are set only further down.
    const int cat = cboChemCat->findText(form.txtChemCat->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (cat >= 0)
        cboChemCat->setListIndex(cat);
    const QString composition = form.txtSingleMultiple->text();
    const QString option = form.txtSpecOpt->text();
    if (composition == QLatin1String("Single")) {
        cboSingleMultiple->setListIndex(0);
        showMixtureLayout(composition, option);
        // Held up while both texts are copied, so that the stored name and CAS number go in as a
        // pair set by the code.
        form.mbSettingChem = true;
        dbcboCAS->setText(form.txtCAS->text());
        dbcboChemName->setText(form.txtMixName->text());
        form.mbSettingChem = false;
    } else if (composition == QLatin1String("Multiple")) {
        cboSingleMultiple->setListIndex(1);
        // An option the type's list lacks (a floating-roof tank's "Vapor Weight Speciation")
        // selects nothing: no other item may stand for it, nor the previous mixture's.
        cboSpecOpt->setListIndex(cboSpecOpt->findText(option, Qt::MatchExactly | Qt::MatchCaseSensitive));
        showMixtureLayout(composition, option);
        // isVisible is false while a parent is hidden, even if the frame itself was just shown;
        // the option's text then decides which name box is filled.
        if (fraFull->isVisible() || option == QLatin1String("Full Speciation"))
            dbcboMixNameFull->setText(form.txtMixName->text());
        else
            dbcboMixNamePartial->setText(form.txtMixName->text());
        // The Partial controls follow the mixture shown, never the one shown before it.
        if (option != QLatin1String("Full Speciation")) {
            // The Partial properties are open when the name matches no known chemical, and also
            // when there is no tank database to look it up in; a match closes them.
            db::Database *tankData = form.session().dbTankData;
            setPartialPropertiesEnabled(!tankData || !rules::chemicalByName(*tankData, form.txtMixName->text()));
        }
    } else {
        // No composition yet (a mixture just added): nothing of the mixture shown before stays.
        cboSingleMultiple->setListIndex(-1);
        cboSpecOpt->setListIndex(-1);
        // Hidden one by one here, because showMixtureLayout returns without a change when the
        // composition is empty.
        for (QWidget *w : std::initializer_list<QWidget *>{fraSingleComp, fraFull, fraPartial, lblSpecOption, cboSpecOpt})
            w->setVisible(false);
    }
}

// The index counts from 1. "Mixture 1 of 1" disables both Previous and Next, "Mixture 2 of 3"
// enables both.
void ContentsTab::showMixturePosition(int index, int count)
{
    lblMixtureXofX->setText(QStringLiteral("Mixture %1 of %2").arg(index).arg(count));
    cmdPrevMix->setEnabled(index > 1);
    cmdNextMix->setEnabled(index < count);
    cmdAdd->setEnabled(true);
}

// ---------------------------------------------------------------- choices

void ContentsTab::cboChemCat_Click()
{
    const QString category = cboChemCat->text();
    // During a load the list was selected from this very box, so there is nothing to write back.
    if (!showingMixture)
        form.txtChemCat->setText(category);
    const rules::LookupSources sources = rules::chemicalLookupSources(category);
    form.datChemName->setRecordSource(sources.names);
    form.datCAS->setRecordSource(sources.cas);
    // An empty source is not refreshed, but the combos below are refilled all the same, so they
    // follow the sources just set.
    if (!sources.names.isEmpty()) {
        form.datChemName->refresh();
        form.datCAS->refresh();
    }
    for (ui::DataCombo *c : {dbcboChemName, dbcboCAS, dbcboMixNameFull, dbcboMixNamePartial})
        c->reFill();
}

void ContentsTab::cboSingleMultiple_Click()
{
    const QString composition = cboSingleMultiple->text();
    // The components go before the form takes the choice: a refused delete leaves nothing of it
    // pending, for a Save or the reload's clean-up to carry out.
    if (composition == QLatin1String("Single") && !showingMixture)
        deleteComponentsOrTakeBack(cboSingleMultiple, form.txtSingleMultiple->text());
    // A failed delete is thrown on and never gets this far, so the box still holds the old
    // composition in that case.
    if (!showingMixture)
        form.txtSingleMultiple->setText(composition);
    if (composition == QLatin1String("Single")) {
        // For a user's choice this also empties the stored option, through cboSpecOpt_Click, which
        // returns early on an empty text and leaves the layout to the next line.
        cboSpecOpt->setListIndex(-1);
        showMixtureLayout(composition, {});
        if (!showingMixture) {
            form.mbSettingChem = true;
            dbcboChemName->setText(form.txtMixName->text());
            dbcboCAS->setText(form.txtCAS->text());
            form.mbSettingChem = false;
        }
    } else {
        // After a switch to "Single" and back to "Multiple" this is empty: the list selects
        // nothing, and the layout shows no frame until an option is chosen.
        const QString option = form.txtSpecOpt->text();
        if (composition == QLatin1String("Multiple") && !showingMixture) {
            // The list shows the stored option (none when there is none), never the item left from
            // the mixture shown before; selecting it writes and deletes nothing, it is stored already.
            showingMixture = true;
            cboSpecOpt->setListIndex(cboSpecOpt->findText(option, Qt::MatchExactly | Qt::MatchCaseSensitive));
            showingMixture = false;
        }
        showMixtureLayout(composition, option);
        if (!showingMixture)
            showNameInFrame();
    }
    // isVisibleTo asks whether the frame would show along with the form, so the answer does not
    // depend on the form being on screen.
    if (fraSingleComp->isVisibleTo(&form) || fraFull->isVisibleTo(&form) || fraPartial->isVisibleTo(&form))
        cmdAdd->setEnabled(true); // never disabled here: a mixture without a frame can still be left
}

void ContentsTab::cboSpecOpt_Click()
{
    const QString option = cboSpecOpt->text();
    if (option == QLatin1String("None") && !showingMixture)
        deleteComponentsOrTakeBack(cboSpecOpt, form.txtSpecOpt->text());
    // Emptied too: choosing "Single" clears the option, and "Multiple" then waits for a new one.
    if (!showingMixture)
        form.txtSpecOpt->setText(option);
    // Without an option there is no frame to pick, and the caller that cleared the list arranges
    // the page itself.
    if (option.isEmpty())
        return;
    // The composition is given as a constant, since options exist for "Multiple" alone.
    showMixtureLayout(QStringLiteral("Multiple"), option);
    if (!showingMixture)
        showNameInFrame();
    if (fraSingleComp->isVisibleTo(&form) || fraFull->isVisibleTo(&form) || fraPartial->isVisibleTo(&form))
        cmdAdd->setEnabled(true); // never disabled here: a mixture without a frame can still be left
}

void ContentsTab::showNameInFrame()
{
    // Leaving a name box stores what it shows: it must show this mixture's name, never the
    // text it kept from a mixture shown in that frame before.
    ui::DataCombo *box = fraFull->isVisibleTo(&form)      ? dbcboMixNameFull
                         : fraPartial->isVisibleTo(&form) ? dbcboMixNamePartial
                                                          : nullptr;
    // Neither mixture frame is up, either because no option is chosen or because the Single frame
    // shows, whose two combos cboSingleMultiple_Click fills itself.
    if (!box)
        return;
    form.mbSettingChem = true;
    box->setText(form.txtMixName->text());
    form.mbSettingChem = false;
}

// Deletes the components for a choice just made in the list. The second argument is the text the
// form still holds, which works only because the callers have not yet written the new one.
void ContentsTab::deleteComponentsOrTakeBack(ui::ComboBox *list, const QString &taken)
{
    try {
        deleteCurrentComponents(true);
    } catch (...) {
        // Refused: the list shows again what its bound box holds, and nothing is written.
        const QScopedValueRollback<bool> showing(showingMixture, true);
        // If "Multiple" is stored and the delete for "Single" fails, the list goes back to
        // "Multiple". With the flag up, its Click handler neither writes nor tries the delete
        // again.
        list->setListIndex(list->findText(taken, Qt::MatchExactly | Qt::MatchCaseSensitive));
        // Thrown on so that the calling handler stops before it stores the choice or changes the
        // layout.
        throw;
    }
}

// Deletes the components of the mixture shown, after checking that mixture and its rows. With
// chosenHere false, rows changed in the meantime end the call quietly and nothing is deleted.
void ContentsTab::deleteCurrentComponents(bool chosenHere)
{
    db::Database *client = form.session().dbClient;
    // A form on no mixture (a tank without any) has no components to delete.
    if (!client || form.tankId() == 0 || db::isNull(form.datMixture->shownValue(QStringLiteral("MIX ID"))))
        return;
    // Opened before the checks so that they and the delete belong to one transaction; an exception
    // or the early return below leaves without reaching the commit.
    db::Transaction tx(client->engine());
    const QString tankNotDone = QStringLiteral("the components of ") + shownMixtureWords(form) + QStringLiteral(" were not deleted");
    const MixtureKey mixture = checkShownMixture(form, QStringLiteral("its components were not deleted"), tankNotDone);
    // A composition or option the user chose drops the components the form showed: never one
    // another program wrote since. Nor does the clean-up of a load again (after a Save): the
    // components another program wrote since the form knew them stay, stored as that program
    // wrote them, as the load shows its other rows.
    if (chosenHere)
        form.checkLoadedRows(frmTank::MixtureComponents, tankNotDone, mixture.mixId);
    else if (!form.loadedRowsUnchanged(frmTank::ComponentsBeforeReload, mixture.mixId))
        return;
    // Uses the key that the check returned, so the rows deleted belong to the very mixture that
    // was checked.
    rules::deleteMixtureComponents(*client, mixture.tankId, int(mixture.mixId));
    tx.commit();
}

// ---------------------------------------------------------------- seams of the contents issues

void ContentsTab::cmdSpecComp_Click()
{
    // Released once the event loop runs again: each opening is a fresh editor.
    std::unique_ptr<Frmcomponent, void (*)(QObject *)> editor(new Frmcomponent(form),
                                                              [](QObject *o) { o->deleteLater(); });
    // A std::exception raised while the editor opens is reported here and does not leave the Click
    // handler.
    try {
        editor->openOnShownMixture();
    } catch (const std::exception &e) {
        ox::ReportError(QStringLiteral("frmTank.cmdSpecComp_Click"), e);
    }
}

void ContentsTab::cmdCopySpec_Click()
{
    // The mixture's stored option: a floating-roof mixture kept as "Vapor Weight Speciation" has
    // no item of its own in the option list, yet takes vapour profiles.
    copySpeciationProfile(form, form.txtSpecOpt->text());
}

} // namespace tankform
