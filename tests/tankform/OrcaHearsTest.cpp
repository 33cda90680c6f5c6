// What Orca speaks as the focus reaches a box, by its own rules (the first label relation's
// label, else the name; then a combo box's value): the caption a sighted user reads beside the
// box, whole, and the value it shows, or none. The forms are opened as the user opens them.
#include "TankFormFixture.h"

#include "tankform/records/FrmCopyData.h"
#include "report/forms/ReportForms.h"
#include "reference/FrmChemical.h"
#include "tests/support/ComboReading.h"
#include "tests/support/ScreenReader.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using Ui = oxtest::UiDriver;
using oxtest::orcaCaption;
using oxtest::orcaHears;
using oxtest::orcaValue;

// The Antoine constants of the two options share their letters: each is heard under its option's
// heading, which names the unit the constants take.
TEST(OrcaHears, AntoineConstantsUnderTheirOptionsHeading)
{
    tanktest::Fixture fx;
    bool opened = false;
    fx.ui.whenModal([&](QWidget *d) {
        auto *chem = dynamic_cast<reference::frmchemical *>(d);
        ASSERT_NE(chem, nullptr);
        opened = true;
        const QString c = QStringLiteral("Option 2: Constants for Antoine's Equation (using C) ");
        const QString k = QStringLiteral("Option 3: Constants for Antoine's Equation (using K) ");
        const std::pair<const char *, QString> boxes[] = {
            {"txtCAntoineA", c + QLatin1Char('A')}, {"txtCAntoineB", c + QLatin1Char('B')},
            {"txtCAntoineC", c + QLatin1Char('C')}, {"txtKAntoineA", k + QLatin1Char('A')},
            {"txtKAntoineB", k + QLatin1Char('B')},
        };
        for (const auto &[name, caption] : boxes) {
            ui::TextBox *box = chem->numbers.at(QString::fromLatin1(name));
            EXPECT_EQ(orcaCaption(box), caption) << name;
            EXPECT_EQ(orcaValue(box), box->text()) << name;
        }
        chem->hide();
    });
    fx.menu(QStringLiteral("mnuEditChem"));
    EXPECT_TRUE(opened);
}

// The report type dialog's lists have no caption but their frames' titles: each is heard by its
// frame's title, with no value before a pick and with the pick after it.
TEST(OrcaHears, ReportTypeListsByTheirFramesTitles)
{
    tanktest::Fixture fx;
    fx.open(fx.addTank(0));
    bool opened = false;
    fx.ui.whenModal([&](QWidget *d) {
        auto *f = dynamic_cast<report::Frmreptyp *>(d);
        ASSERT_NE(f, nullptr);
        opened = true;
        ASSERT_EQ(f->cboRepType->currentIndex(), -1);
        EXPECT_EQ(orcaHears(f->cboRepType), QStringLiteral("Report Type"));
        EXPECT_EQ(orcaHears(f->cboRepTime), QStringLiteral("Time Basis"));
        Ui::select(f->cboRepType, 1);
        EXPECT_EQ(orcaHears(f->cboRepType), QStringLiteral("Report Type, Summary"));
        Ui::select(f->cboRepTime, 0);
        EXPECT_EQ(orcaHears(f->cboRepTime), QStringLiteral("Time Basis, Annual"));
        f->hide();
    });
    Ui::click(fx.form()->cmdRunReport);
    EXPECT_TRUE(opened);
    fx.form()->closeDecided = true;
    fx.form()->unload();
}

// A new internal floating roof tank's physical lists start empty: each is heard by its caption
// alone, never by its caption a second time as its value.
TEST(OrcaHears, ANewTanksEmptyListsByTheirCaptionsAlone)
{
    tanktest::Fixture fx;
    QStringList heard;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        f->tabDataEntry->setTab(1);
        for (QComboBox *c : f->tabDataEntry->currentWidget()->findChildren<QComboBox *>()) {
            if (!c->isVisible() || !c->currentText().isEmpty() || (c->isEditable() && !c->lineEdit()->text().isEmpty()))
                continue;
            const std::string where = c->objectName().toStdString();
            EXPECT_TRUE(orcaValue(c).isEmpty()) << where << " is heard as " << orcaHears(c).toStdString();
            EXPECT_FALSE(orcaCaption(c).isEmpty()) << where;
            heard << orcaHears(c);
        }
        f->closeDecided = true;
        f->unload();
    });
    fx.menu(QStringLiteral("mnuNewIFRT"));
    EXPECT_TRUE(heard.contains(QStringLiteral("Deck Type"))) << heard.join(QStringLiteral(" / ")).toStdString();
    EXPECT_GE(heard.size(), 5) << heard.join(QStringLiteral(" / ")).toStdString();
}

// Copy Data's list of tanks has no caption but the dialog's: heard by it alone before a pick,
// with the tank picked after.
TEST(OrcaHears, CopyDatasTankListBeforeAndAfterAPick)
{
    tanktest::Fixture fx;
    fx.addTank(0);
    fx.open(fx.addTank(0));
    bool opened = false;
    fx.ui.whenModal([&](QWidget *d) {
        auto *copy = dynamic_cast<tankform::FrmCopyData *>(d);
        ASSERT_NE(copy, nullptr);
        opened = true;
        ASSERT_EQ(copy->cboTankName->currentIndex(), -1);
        EXPECT_EQ(orcaHears(copy->cboTankName), QStringLiteral("Copy Data"));
        ASSERT_GT(copy->cboTankName->count(), 0);
        Ui::select(copy->cboTankName, 0);
        EXPECT_EQ(orcaHears(copy->cboTankName), QStringLiteral("Copy Data, ") + copy->cboTankName->itemText(0));
        Ui::click(copy->cmdCancel);
    });
    Ui::click(fx.form()->cmdCopy);
    EXPECT_TRUE(opened);
    fx.form()->closeDecided = true;
    fx.form()->unload();
}

// Text typed into an editable box is heard as typed, while its list still marks the entry the box
// showed before: the box's edit gives the value, not the list.
TEST(OrcaHears, TextTypedIntoAnEditableBoxAsTyped)
{
    tanktest::Fixture fx;
    fx.open(fx.addTank(0));
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(0);
    QComboBox *company = f->dbcboCompany;
    ASSERT_TRUE(company->isEditable());
    const QString stored = company->currentText();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(orcaValue(company), stored);
    const QString typed = QStringLiteral("Typed Here");
    Ui::retype(company, typed);
    ASSERT_EQ(company->lineEdit()->text(), typed);
    ASSERT_EQ(oxtest::selectedEntry(company), stored) << "the list marks the entry shown before";
    EXPECT_EQ(orcaValue(company), typed);
    EXPECT_EQ(orcaHears(company), orcaCaption(company) + QStringLiteral(", ") + typed);
    EXPECT_EQ(oxtest::heardOtherThanShown(f).toStdString(), "");
    f->closeDecided = true;
    f->unload();
}
