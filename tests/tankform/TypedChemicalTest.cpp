// A chemical typed by its whole name (or CAS number) and left with Tab is that chemical, in the
// component editor and on the Tank Contents tab, at a typist's pace and at a slow one, on the
// shipped reference data: the box shows it and the stored row carries its CAS number and weight.
// A text that names no chemical never stores another chemical's number or weights.
#include "tests/support/LookUpRefusals.h"
#include "TankFormFixture.h"

#include "tankform/components/Frmcomponent.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/rules/Components.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiPrint.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using oxtest::UiDriver;
using tanktest::Fixture;
using ui::MsgResult;

namespace {

const int kTypist = 40, kSlow = 450; // ms before each key; slow is past Qt's keyboard-search interval

// A program session on the shipped reference data and an empty client database, with one
// generated tank of `type` (its mixture 1 fully speciated from four components).
struct ShippedData {
    explicit ShippedData(int type = 0)
    {
        for (const char *file : {"tankdata.mdb", "client1.mdb"})
            EXPECT_TRUE(QFile::copy(oxtest::programDir() + QLatin1Char('/') + QLatin1String(file),
                                    folder.filePath(QLatin1String(file))));
        fx = std::make_unique<Fixture>(folder.path());
        id = fx->addTank(type);
        fx->open(id);
        fx->form()->tabDataEntry->setTab(3);
    }
    // The shipped chemical's CAS number ("" without one), molecular weight and category.
    QStringList chemical(const QString &name)
    {
        auto rs = fx->tankData->openDynaset(QStringLiteral("SELECT CAS, MOLWT, CATEGORY FROM chemical WHERE NAME = ?"),
                                            {name});
        EXPECT_FALSE(rs->eof()) << name.toStdString();
        return rs->eof() ? QStringList() : QStringList{db::nzText(rs->value(0)), rs->value(1).toString(), db::nzText(rs->value(2))};
    }
    // NAME, CAS and MOLWT of a stored row.
    QStringList stored(const QString &table, const QString &nameField, const QString &where)
    {
        auto rs = fx->client->openDynaset(
            QStringLiteral("SELECT [%1], CAS, MOLWT FROM %2 WHERE ID = ? AND %3").arg(nameField, table, where), {qlonglong(id)});
        EXPECT_FALSE(rs->eof());
        return rs->eof() ? QStringList() : QStringList{db::nzText(rs->value(0)), db::nzText(rs->value(1)), rs->value(2).toString()};
    }

    QTemporaryDir folder;
    std::unique_ptr<Fixture> fx;
    long id = 0;
};

// Types `text` whole into the box at the pace `delay`, then presses Tab in the box.
void typeThenTab(QComboBox *box, const QString &text, int delay)
{
    tanktest::typeAtPace(box, text, delay);
    UiDriver::key(Qt::Key_Tab, Qt::NoModifier, box);
}

struct Typed {
    const char *text;
    bool cas;              // typed into the CAS box
    int delay;
    const char *chemical;  // the chemical it names; nullptr: none
};
const Typed kTyped[] = {
    {"Xylene (-p)", false, kTypist, "Xylene (-p)"},
    {"Xylene (-p)", false, kSlow, "Xylene (-p)"},
    {"Xylene (-o)", false, kTypist, "Xylene (-o)"},
    {"Xylene (-o)", false, kSlow, "Xylene (-o)"},
    {"Ethyl alcohol", false, kTypist, "Ethyl alcohol"},
    {"Ethyl alcohol", false, kSlow, "Ethyl alcohol"},
    {"Motor gasoline RVP 7", false, kTypist, "Motor gasoline RVP 7"},
    {"Motor gasoline RVP 7", false, kSlow, "Motor gasoline RVP 7"},
    {"xylene (-p)", false, kTypist, "Xylene (-p)"},
    {"106-42-3", true, kTypist, "Xylene (-p)"},
    {"Xylene (-q)", false, kTypist, nullptr},
    {"Ethyl", false, kSlow, nullptr},
    {"Motor gasoline RVP 1", false, kTypist, nullptr},
    {"106-42-", true, kTypist, nullptr},
};

QString traceOf(const Typed &t)
{
    return QStringLiteral("\"%1\" in the %2 box at %3 ms a key")
        .arg(QLatin1String(t.text), t.cas ? QStringLiteral("CAS") : QStringLiteral("name"))
        .arg(t.delay);
}

QString refusal(const Typed &t)
{
    const QString typed = QLatin1String(t.text);
    return t.cas ? oxtest::notAChemicalCas(typed) : oxtest::notAChemicalName(typed);
}

} // namespace

TEST(TypedChemical, InTheComponentEditorAWholeNameTypedIsThatChemical)
{
    for (const Typed &t : kTyped) {
        SCOPED_TRACE(traceOf(t).toStdString());
        ShippedData s;
        const QStringList toluene = s.stored(QStringLiteral("components"), QStringLiteral("NAME"), QStringLiteral("[COMP ID] = 1"));
        s.fx->ui.whenModal([&](QWidget *w) {
            auto &e = *static_cast<tankform::Frmcomponent *>(w);
            if (t.chemical) {
                UiDriver::click(e.cmdAdd);
                typeThenTab(t.cas ? e.dbcboCAS : e.dbcboChemName, QLatin1String(t.text), t.delay);
                const QStringList chem = s.chemical(QLatin1String(t.chemical));
                EXPECT_EQ(e.dbcboChemName->text(), QLatin1String(t.chemical));
                EXPECT_EQ(e.dbcboCAS->text(), chem.value(0));
                UiDriver::type(e.txtPercent, QStringLiteral("5"));
            } else {
                // On the component that is toluene: the text is refused and toluene stays.
                s.fx->ui.answer(MsgResult::OK);
                typeThenTab(t.cas ? e.dbcboCAS : e.dbcboChemName, QLatin1String(t.text), t.delay);
                EXPECT_EQ(s.fx->ui.lastMessage(), refusal(t));
                EXPECT_EQ(e.dbcboChemName->text(), toluene.value(0));
            }
            UiDriver::click(e.cmdClose);
        });
        UiDriver::click(s.fx->form()->contents->cmdSpecCompFull);
        if (t.chemical) {
            EXPECT_TRUE(s.fx->ui.messages().empty()) << s.fx->ui.messageTexts().join('|').toStdString();
            const QStringList chem = s.chemical(QLatin1String(t.chemical));
            EXPECT_EQ(s.stored(QStringLiteral("components"), QStringLiteral("NAME"), QStringLiteral("[COMP ID] = 5")),
                      (QStringList{QLatin1String(t.chemical), chem.value(0), chem.value(1)}));
        } else {
            EXPECT_EQ(s.fx->ui.messages().size(), 1u) << s.fx->ui.messageTexts().join('|').toStdString();
            EXPECT_EQ(s.stored(QStringLiteral("components"), QStringLiteral("NAME"), QStringLiteral("[COMP ID] = 1")), toluene);
            EXPECT_EQ(s.fx->count(QStringLiteral("components"), s.id), 8); // nothing added
        }
    }
}

TEST(TypedChemical, OnTheTankContentsTabAWholeNameTypedIsThatChemical)
{
    for (const Typed &t : kTyped) {
        SCOPED_TRACE(traceOf(t).toStdString());
        ShippedData s;
        tankform::frmTank *f = s.fx->form();
        tankform::ContentsTab *c = f->contents;
        UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
        const QString expected = QLatin1String(t.chemical ? t.chemical : "Toluene");
        const QStringList chem = s.chemical(expected);
        UiDriver::select(c->cboChemCat, chem.value(2));
        if (!t.chemical) {
            UiDriver::select(c->dbcboChemName, QStringLiteral("Toluene")); // the chemical it holds
            s.fx->ui.answer(MsgResult::OK);
        }
        s.fx->ui.clearMessages();
        typeThenTab(t.cas ? c->dbcboCAS : c->dbcboChemName, QLatin1String(t.text), t.delay);
        if (t.chemical)
            EXPECT_TRUE(s.fx->ui.messages().empty()) << s.fx->ui.messageTexts().join('|').toStdString();
        else
            EXPECT_EQ(s.fx->ui.lastMessage(), refusal(t));
        EXPECT_EQ(c->dbcboChemName->text(), expected);
        EXPECT_EQ(c->dbcboCAS->text(), chem.value(0));
        EXPECT_EQ(f->txtMixName->text(), expected);
        EXPECT_EQ(c->txtLMWSingle->text().toDouble(), chem.value(1).toDouble());
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(s.stored(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID] = 1")),
                  (QStringList{expected, chem.value(0), chem.value(1)}));
    }
}

// The name of a partially speciated mixture may be any text: typed whole, a chemical's name
// brings that chemical's values; a name that is no chemical keeps none of them, the boxes
// holding again what they held before (here nothing, so the save asks for the numbers).
TEST(TypedChemical, APartialMixtureNamedLikeAChemicalTakesItsValuesAndNoOtherName)
{
    ShippedData s;
    tankform::frmTank *f = s.fx->form();
    tankform::ContentsTab *c = f->contents;
    UiDriver::select(c->cboSpecOpt, QStringLiteral("Partial Speciation"));
    UiDriver::select(c->cboChemCat, QStringLiteral("Petroleum Distillates"));
    const std::initializer_list<ui::TextBox *> boxes = {c->txtLMWPartial, c->txtVMWPartial, c->txtLDensPartial, c->txtVPPartial};
    QStringList before;
    for (ui::TextBox *box : boxes)
        before << box->text();
    typeThenTab(c->dbcboMixNamePartial, QStringLiteral("Motor gasoline RVP 7"), kSlow);
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("Motor gasoline RVP 7"));
    EXPECT_EQ(c->txtLMWPartial->text(), QStringLiteral("92"));
    EXPECT_EQ(c->txtVMWPartial->text(), QStringLiteral("68"));
    EXPECT_FALSE(c->txtVPPartial->isEnabled());

    typeThenTab(c->dbcboMixNamePartial, QStringLiteral("Motor gasoline RVP 7 blend"), kTypist);
    EXPECT_EQ(f->txtMixName->text(), QStringLiteral("Motor gasoline RVP 7 blend"));
    EXPECT_TRUE(c->txtVPPartial->isEnabled());
    QStringList after;
    for (ui::TextBox *box : boxes)
        after << box->text();
    EXPECT_EQ(after, before);
    ASSERT_EQ(before, QStringList(4, QString()));
    s.fx->ui.answer(MsgResult::OK);
    UiDriver::click(f->cmdSave);
    EXPECT_EQ(s.fx->ui.messageTexts(), QStringList{QStringLiteral("Please enter a number.")});
    const QStringList row = s.stored(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID] = 1"));
    EXPECT_NE(row.value(2).toDouble(), 92.0); // none of the gasoline's weight
}

// A Partial mixture whose user typed its vapour pressures and weights, renamed through a
// chemical's whole name (keys that shorten it to the name, a pick from the list, a longer name
// typed through it): the boxes show the chemical while the name is the chemical's, and the
// mixture stored under its new name keeps every value the user typed.
TEST(TypedChemical, APartialMixtureRenamedThroughAChemicalKeepsTheValuesTyped)
{
    enum Way { Shortened, Picked, TypedThrough };
    struct Case {
        const char *name;
        Way way;
        const char *chemical, *renamed;
        double chemicalMolwt; // the shipped row
    };
    const Case cases[] = {
        {"End, four Backspaces, \" blend\"", Shortened, "Toluene", "Toluene blend", 92.13842},
        {"the chemical picked, then \" blend\"", Picked, "Toluene", "Toluene blend", 92.13842},
        {"\"Benzene 2\" typed whole", TypedThrough, "Benzene", "Benzene 2", 78.11184},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        ShippedData s(2); // an internal floating-roof tank
        tankform::frmTank *f = s.fx->form();
        tankform::ContentsTab *c = f->contents;
        ui::DataCombo *name = c->dbcboMixNamePartial;
        UiDriver::select(c->cboSpecOpt, QStringLiteral("Partial Speciation"));
        UiDriver::select(c->cboChemCat, QStringLiteral("Organic Liquids"));
        typeThenTab(name, QStringLiteral("Toluene mix"), kTypist);
        const std::pair<ui::TextBox *, const char *> typed[] = {
            {c->txtVPPartial, "1.1"}, {c->txtVPMPartial, "0.9"}, {c->txtVPXPartial, "1.3"},
            {c->txtLMWPartial, "95.5"}, {c->txtVMWPartial, "70.25"}, {c->txtLDensPartial, "7.1"}};
        for (const auto &[box, text] : typed) {
            ASSERT_TRUE(box->isEnabled()) << box->objectName().toStdString();
            oxtest::UiDriver::retype(box, QString::fromLatin1(text));
        }

        switch (t.way) {
        case Shortened:
            UiDriver::focus(name);
            UiDriver::key(Qt::Key_End, Qt::NoModifier, name);
            for (int i = 0; i < 4; ++i)
                UiDriver::key(Qt::Key_Backspace, Qt::NoModifier, name);
            break;
        case Picked:
            s.fx->ui.answer(MsgResult::OK); // the reminder for a shipped organic liquid
            UiDriver::select(name, QLatin1String(t.chemical));
            EXPECT_NE(c->txtVPPartial->text(), QStringLiteral("1.1")); // recalculated for the chemical
            break;
        case TypedThrough:
            break;
        }
        if (t.way != TypedThrough) {
            EXPECT_EQ(name->text(), QLatin1String(t.chemical));
            EXPECT_FALSE(c->txtLMWPartial->isEnabled());
            EXPECT_EQ(c->txtLMWPartial->text().toDouble(), t.chemicalMolwt);
            UiDriver::focus(name);
            UiDriver::key(Qt::Key_End, Qt::NoModifier, name);
            UiDriver::type(name, QLatin1String(t.renamed).mid(QLatin1String(t.chemical).size()));
            UiDriver::key(Qt::Key_Tab, Qt::NoModifier, name);
        } else {
            typeThenTab(name, QLatin1String(t.renamed), kTypist);
        }
        EXPECT_EQ(f->txtMixName->text(), QLatin1String(t.renamed));
        for (const auto &[box, text] : typed) {
            EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
            EXPECT_EQ(box->text(), QLatin1String(text)) << box->objectName().toStdString();
        }

        s.fx->ui.clearMessages();
        UiDriver::click(f->cmdSave);
        EXPECT_TRUE(s.fx->ui.messages().empty()) << s.fx->ui.messageTexts().join('|').toStdString();
        auto rs = s.fx->client->openDynaset(QStringLiteral("SELECT [MIX NAME], VP, VP_MIN, VP_MAX, MOLWT, VP_MOLWT, L_DENS "
                                                           "FROM mixtures WHERE ID = ? AND [MIX ID] = 1"),
                                            {qlonglong(s.id)});
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(db::nzText(rs->value(0)), QLatin1String(t.renamed));
        const double expected[] = {1.1, 0.9, 1.3, 95.5, 70.25, 7.1};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(db::nzDouble(rs->value(i + 1)), expected[i]) << rs->fieldName(i + 1).toStdString();
    }
}

// A click into a look-up box's text acts as a pick of that text: a text that names no chemical
// (typed, then clicked into, then left with Tab) leaves the mixture its chemical, its name and
// its values, on the form and in the stored row.
TEST(TypedChemical, OnTheTankContentsTabAClickIntoATextThatNamesNoChemicalChangesNothing)
{
    for (const bool cas : {false, true}) {
        const QString typed = cas ? QStringLiteral("106-42-") : QStringLiteral("Ethyl");
        SCOPED_TRACE(typed.toStdString());
        ShippedData s;
        tankform::frmTank *f = s.fx->form();
        tankform::ContentsTab *c = f->contents;
        const QString toluene = QStringLiteral("Toluene");
        const QStringList chem = s.chemical(toluene);
        UiDriver::select(c->cboSingleMultiple, QStringLiteral("Single"));
        UiDriver::select(c->cboChemCat, chem.value(2));
        UiDriver::select(c->dbcboChemName, toluene);
        s.fx->ui.clearMessages();
        QComboBox *box = cas ? static_cast<QComboBox *>(c->dbcboCAS) : c->dbcboChemName;
        tanktest::typeAtPace(box, typed, kTypist);
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        s.fx->ui.answer(MsgResult::OK);
        UiDriver::key(Qt::Key_Tab, Qt::NoModifier, box);
        EXPECT_EQ(s.fx->ui.messageTexts(),
                  QStringList{cas ? oxtest::notAChemicalCas(typed) : oxtest::notAChemicalName(typed)});
        EXPECT_EQ(c->dbcboChemName->text(), toluene);
        EXPECT_EQ(c->dbcboCAS->text(), chem.value(0));
        EXPECT_EQ(f->txtMixName->text(), toluene);
        EXPECT_EQ(f->txtCAS->text(), chem.value(0));
        UiDriver::click(f->cmdSave);
        EXPECT_EQ(s.stored(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), QStringLiteral("[MIX ID] = 1")),
                  (QStringList{toluene, chem.value(0), chem.value(1)}));
    }
}

// Two Partial mixtures with values of their own. A chemical's name looked up in the first fills
// its boxes (what they held is kept, to come back if the name changes again); Next shows the
// second, where a look-up and a rename away from the chemical bring back the second mixture's
// own values, never the first's, and the second mixture is stored with them.
TEST(TypedChemical, APartialMixtureRenamedAwayFromAChemicalGetsBackItsOwnValuesNotTheMixtureBefore)
{
    ShippedData s(2); // an internal floating-roof tank
    const char *const fields[] = {"VP", "VP_MIN", "VP_MAX", "MOLWT", "VP_MOLWT", "L_DENS"};
    const double own[2][6] = {{1.1, 0.9, 1.3, 95.5, 70.25, 7.1}, {2.2, 2.0, 2.4, 88.5, 60.5, 6.6}};
    for (int m = 0; m < 2; ++m) {
        QVariantList values{m == 0 ? QStringLiteral("Blend one") : QStringLiteral("Blend two")};
        for (double v : own[m])
            values << v;
        values << qlonglong(s.id) << m + 1;
        s.fx->client->execute(QStringLiteral("UPDATE mixtures SET COMPONENT = 'Multiple', SPEC_OPT = 'Partial Speciation', "
                                             "C_CATEGORY = 'Petroleum Distillates', [MIX NAME] = ?, VP = ?, VP_MIN = ?, "
                                             "VP_MAX = ?, MOLWT = ?, VP_MOLWT = ?, L_DENS = ? WHERE ID = ? AND [MIX ID] = ?"),
                              values);
    }
    s.fx->open(s.id);
    tankform::frmTank *f = s.fx->form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    tankform::ContentsTab *c = f->contents;
    ASSERT_EQ(c->dbcboMixNamePartial->text(), QStringLiteral("Blend one"));
    const QString gasoline = QStringLiteral("Motor gasoline RVP 7");
    typeThenTab(c->dbcboMixNamePartial, gasoline, kTypist);
    ASSERT_EQ(c->txtLMWPartial->text(), QStringLiteral("92"));
    UiDriver::click(c->cmdNextMix);
    ASSERT_EQ(c->dbcboMixNamePartial->text(), QStringLiteral("Blend two"));
    ASSERT_EQ(c->txtLMWPartial->text().toDouble(), 88.5);
    typeThenTab(c->dbcboMixNamePartial, gasoline, kTypist);
    ASSERT_EQ(c->txtLMWPartial->text(), QStringLiteral("92"));
    typeThenTab(c->dbcboMixNamePartial, QStringLiteral("Blend two"), kTypist);
    EXPECT_EQ(c->txtLMWPartial->text().toDouble(), 88.5);
    s.fx->ui.clearMessages();
    UiDriver::click(f->cmdSave);
    EXPECT_TRUE(s.fx->ui.messages().empty()) << s.fx->ui.messageTexts().join('|').toStdString();
    auto rs = s.fx->client->openDynaset(QStringLiteral("SELECT [MIX NAME], VP, VP_MIN, VP_MAX, MOLWT, VP_MOLWT, L_DENS "
                                                       "FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"),
                                        {qlonglong(s.id)});
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(db::nzText(rs->value(0)), gasoline);
    EXPECT_EQ(db::nzDouble(rs->value(4)), 92.0);
    rs->moveNext();
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(db::nzText(rs->value(0)), QStringLiteral("Blend two"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(db::nzDouble(rs->value(i + 1)), own[1][i]) << fields[i];
}
