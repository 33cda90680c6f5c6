// The mixture layout of the Tank Contents tab for every tank type, composition and speciation
// option, chosen through the window: which frame shows, which rows show and at which Top (twips,
// inside the frame), where the buttons stand, and which item of the option list is selected.
#include "TankFormFixture.h"

#include "platform/ui/Twips.h"
#include "tankform/contents/ContentsTab.h"

#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

using Rows = std::map<QString, int>; // field -> Top; rows not listed are hidden

struct Layout {
    const char *frame;
    Rows rows;
    bool partialButtons = false; // the Partial frame's two buttons
};

// The rows of each case by tank class.
const Layout kSingleFixed{"fraSingleComp",
                          {{"name", 240}, {"CAS", 600}, {"ALS_TEMP", 960}, {"MLS_TEMP", 1320}, {"XLS_TEMP", 1680},
                           {"BULK_TEMP", 2040}, {"VP", 2400}, {"MOLWT", 2760}, {"VP_MOLWT", 3120}}};
const Layout kSingleFloat{"fraSingleComp",
                          {{"name", 240}, {"CAS", 600}, {"ALS_TEMP", 960}, {"VP", 1320}, {"MOLWT", 1680},
                           {"VP_MOLWT", 2040}, {"L_DENS", 2400}}};
const Layout kFullFixed{"fraFull",
                        {{"name", 240}, {"ALS_TEMP", 600}, {"MLS_TEMP", 960}, {"XLS_TEMP", 1320}, {"BULK_TEMP", 1680},
                         {"VP", 2040}, {"MOLWT", 2400}, {"VP_MOLWT", 2760}}};
const Layout kFullFloat{"fraFull",
                        {{"name", 240}, {"ALS_TEMP", 600}, {"VP", 960}, {"MOLWT", 1320}, {"VP_MOLWT", 1680},
                         {"L_DENS", 2040}}};
const Layout kPartialFixed{"fraPartial",
                           {{"name", 240}, {"ALS_TEMP", 600}, {"MLS_TEMP", 960}, {"XLS_TEMP", 1320},
                            {"BULK_TEMP", 1680}, {"VP", 2040}, {"VP_MIN", 2400}, {"VP_MAX", 2760}, {"MOLWT", 3120},
                            {"VP_MOLWT", 3480}},
                           true};
const Layout kPartialFloat{"fraPartial",
                           {{"name", 240}, {"ALS_TEMP", 600}, {"VP", 960}, {"MOLWT", 1320}, {"VP_MOLWT", 1680},
                            {"L_DENS", 2040}},
                           true};
const Layout kNoneFixed{"fraPartial",
                        {{"name", 240}, {"ALS_TEMP", 600}, {"MLS_TEMP", 960}, {"XLS_TEMP", 1320}, {"BULK_TEMP", 1680},
                         {"VP", 2040}, {"VP_MIN", 2400}, {"VP_MAX", 2760}, {"VP_MOLWT", 3120}}};
const Layout kNoneFloat{"fraPartial", {{"name", 240}, {"ALS_TEMP", 600}, {"VP", 960}, {"VP_MOLWT", 1320}, {"L_DENS", 1680}}};
const Layout kNoFrame{"", {}};

struct Step {
    const char *composition; // chosen in cboSingleMultiple, or nullptr to keep it
    const char *option;      // chosen in cboSpecOpt, or nullptr
    int optionItem;          // the item selected afterwards (-1: none)
    const Layout *fixed;     // expected on a fixed-roof tank
    const Layout *floating;  // expected on a floating-roof tank (nullptr: the step is for fixed roofs only)
    bool optionShown = true; // the option list and its caption
};

// One walk through the choices; the order matters, since a layout only changes the rows it names
// (None hides the liquid molecular weight, Partial shows it again).
const Step kSteps[] = {
    {nullptr, "Full Speciation", 0, &kFullFixed, &kFullFloat},
    {nullptr, "Partial Speciation", 1, &kPartialFixed, &kPartialFloat},
    {nullptr, "None", -2, &kNoneFixed, &kNoneFloat},
    {nullptr, "Partial Speciation", 1, &kPartialFixed, &kPartialFloat},
    {nullptr, "Vapor Weight Speciation", 2, &kPartialFixed, nullptr},
    {nullptr, "None", -2, &kNoneFixed, &kNoneFloat},
    {nullptr, "Full Speciation", 0, &kFullFixed, &kFullFloat},
    {"Single", nullptr, -1, &kSingleFixed, &kSingleFloat, false},
    // "Single" emptied the stored option: "Multiple" waits for one.
    {"Multiple", nullptr, -1, &kNoFrame, &kNoFrame},
    {nullptr, "Partial Speciation", 1, &kPartialFixed, &kPartialFloat},
};

class MixtureLayout : public ::testing::TestWithParam<int> {};

TEST_P(MixtureLayout, FramesRowsAndPositionsFollowTypeCompositionAndOption)
{
    const int type = GetParam();
    const bool fixed = type <= 1;
    Fixture fx;
    const long id = fx.addTank(type);
    fx.open(id);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    tankform::ContentsTab *c = f->contents;
    f->tabDataEntry->setTab(3);

    const QStringList options = fixed ? QStringList{"Full Speciation", "Partial Speciation", "Vapor Weight Speciation", "None"}
                                      : QStringList{"Full Speciation", "Partial Speciation", "None"};
    QStringList listed;
    for (int i = 0; i < c->cboSpecOpt->count(); ++i)
        listed << c->cboSpecOpt->itemText(i);
    EXPECT_EQ(listed, options);

    auto frameNamed = [c](const QString &name) {
        for (ui::Frame *fr : {c->fraSingleComp, c->fraFull, c->fraPartial})
            if (fr->objectName() == name)
                return fr;
        return static_cast<ui::Frame *>(nullptr);
    };
    for (const Step &s : kSteps) {
        const Layout *want = fixed ? s.fixed : s.floating;
        if (!want)
            continue;
        const QString what = QStringLiteral("%1 / %2").arg(QLatin1String(s.composition ? s.composition : ""),
                                                          QLatin1String(s.option ? s.option : ""));
        SCOPED_TRACE(what.toStdString());
        if (s.composition)
            UiDriver::select(c->cboSingleMultiple, QString::fromLatin1(s.composition));
        if (s.option)
            UiDriver::select(c->cboSpecOpt, QString::fromLatin1(s.option));
        // "None" is item 3 of the fixed-roof list and item 2 of the floating-roof one.
        const int item = s.optionItem == -2 ? (fixed ? 3 : 2) : s.optionItem;
        EXPECT_EQ(c->cboSpecOpt->listIndex(), item);
        EXPECT_EQ(f->txtSpecOpt->text(), QString::fromLatin1(s.option ? s.option : ""));
        EXPECT_EQ(c->cboSpecOpt->isVisibleTo(f), s.optionShown);
        EXPECT_EQ(c->lblSpecOption->isVisibleTo(f), s.optionShown);

        ui::Frame *shown = frameNamed(QString::fromLatin1(want->frame));
        for (ui::Frame *fr : {c->fraSingleComp, c->fraFull, c->fraPartial})
            EXPECT_EQ(fr->isVisibleTo(f), fr == shown) << fr->objectName().toStdString();
        for (const tankform::ContentsTab::Row &r : c->rows()) {
            if (r.frame != shown)
                continue;
            const auto it = want->rows.find(r.field);
            SCOPED_TRACE(r.field.toStdString());
            if (it == want->rows.end()) {
                EXPECT_FALSE(r.label->isVisibleTo(shown));
                EXPECT_FALSE(r.box->isVisibleTo(shown));
                continue;
            }
            EXPECT_TRUE(r.label->isVisibleTo(shown));
            EXPECT_TRUE(r.box->isVisibleTo(shown));
            EXPECT_EQ(r.label->y(), ui::twips(it->second));
            EXPECT_EQ(r.box->y(), ui::twips(it->second));
        }
        // The name box of the frame shown names this mixture (leaving it stores what it shows).
        if (shown) {
            auto *name = static_cast<ui::DataCombo *>(c->row(shown, QStringLiteral("name"))->box);
            EXPECT_EQ(name->text(), QStringLiteral("Solvent blend A"));
        }
        if (shown == c->fraPartial) {
            EXPECT_EQ(c->cmdCopySpecPartial->isVisibleTo(shown), want->partialButtons);
            EXPECT_EQ(c->cmdSpecCompPartial->isVisibleTo(shown), want->partialButtons);
        }
        EXPECT_TRUE(c->cmdAdd->isEnabled());
    }
    // Passing through the name box keeps the name.
    UiDriver::focus(c->dbcboMixNamePartial);
    UiDriver::pressTab(c->dbcboMixNamePartial);
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("Solvent blend A"));
    // The buttons of both speciation frames stand below the rows, side by side.
    for (QWidget *b : {static_cast<QWidget *>(c->cmdCopySpecFull), static_cast<QWidget *>(c->cmdSpecCompFull),
                       static_cast<QWidget *>(c->cmdCopySpecPartial), static_cast<QWidget *>(c->cmdSpecCompPartial)})
        EXPECT_EQ(b->y(), ui::twips(3840)) << b->objectName().toStdString();
    EXPECT_EQ(c->cmdCopySpecFull->x(), ui::twips(960));
    EXPECT_EQ(c->cmdSpecCompFull->x(), ui::twips(3360));
    EXPECT_EQ(c->cmdCopySpecPartial->x(), ui::twips(1080));
    EXPECT_EQ(c->cmdSpecCompPartial->x(), ui::twips(3480));
}

std::string typeName(const ::testing::TestParamInfo<int> &info)
{
    static const char *const names[] = {"VerticalFixedRoof", "Horizontal", "InternalFloatingRoof",
                                        "ExternalFloatingRoof", "DomedExternalFloatingRoof"};
    return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(Contents, MixtureLayout, ::testing::Range(0, 5), typeName);

} // namespace
