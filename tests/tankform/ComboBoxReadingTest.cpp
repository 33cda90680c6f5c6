// A screen reader reads each combo box of the tank form by its caption and its value, as Orca
// reads one through AT-SPI: the caption through the label relation, the value as its name and
// as the entry marked selected in its list. The value is right where the program sets it (a
// record shown, a new tank's defaults, the Monthly tab's mixture lists) and as the keys change
// it, when the change is announced; the press opens the list.
#include "TankFormFixture.h"

#include "tankform/contents/ContentsTab.h"
#include "tankform/schedule/ScheduleTab.h"
#include "tests/support/ComboReading.h"
#include "tests/support/ScreenReader.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QSet>
#include <gtest/gtest.h>

using Ui = oxtest::UiDriver;
using oxtest::accessibleName;
using oxtest::builtLists;
using oxtest::heardOtherThanShown;
using oxtest::labelledBy;
using oxtest::selectedEntry;

namespace {

const char *const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Every combo box of a form shows its value to a screen reader: as its name, and (a list-only
// box) as the entry marked selected. Returns how many showed a value.
int readValues(QWidget *form)
{
    int valued = 0;
    for (QComboBox *c : form->findChildren<QComboBox *>()) {
        if (c->parentWidget() && qobject_cast<QComboBox *>(c->parentWidget()))
            continue;
        const QString shown = c->isEditable() ? c->lineEdit()->text() : c->currentText();
        const std::string where = c->objectName().toStdString();
        EXPECT_FALSE(labelledBy(c).isEmpty()) << where;
        if (!shown.isEmpty()) {
            ++valued;
            EXPECT_EQ(accessibleName(c), shown) << where;
            EXPECT_EQ(QAccessible::queryAccessibleInterface(c)->text(QAccessible::Value), shown) << where;
        }
        if (!c->isEditable()) {
            EXPECT_EQ(selectedEntry(c), c->currentText()) << where;
        }
    }
    return valued;
}

} // namespace

TEST(ComboBoxReading, AStoredTankShownIsReadByCaptionAndValue)
{
    tanktest::Fixture fx;
    const long id = fx.addTank(0);
    const QString category = fx.value(QStringLiteral("mixtures"), id, QStringLiteral("C_CATEGORY")).toString();
    QSet<QString> mixtures;
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT [MIX NAME] FROM mixtures WHERE ID = ?"), {qlonglong(id)});
    for (; !rs->eof(); rs->moveNext())
        mixtures.insert(rs->value(0).toString());
    ASSERT_FALSE(category.isEmpty());
    ASSERT_FALSE(mixtures.isEmpty());

    fx.open(id);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    QComboBox *cat = f->contents->cboChemCat;
    EXPECT_EQ(labelledBy(cat), QStringLiteral("Chemical Category of Liquid"));
    EXPECT_EQ(accessibleName(cat), category);
    EXPECT_EQ(selectedEntry(cat), category);
    EXPECT_EQ(labelledBy(f->contents->cboSingleMultiple), QStringLiteral("Single or Multi-Component Liquid"));
    int months = 0;
    for (int m = 0; m < 12; ++m) {
        QComboBox *mix = f->schedule->cboMix[m];
        EXPECT_EQ(labelledBy(mix), QStringLiteral("Mixture Name ") + QString::fromLatin1(kMonths[m]));
        if (mix->currentIndex() < 0)
            continue;
        ++months;
        EXPECT_TRUE(mixtures.contains(accessibleName(mix))) << kMonths[m] << ": " << accessibleName(mix).toStdString();
        EXPECT_EQ(selectedEntry(mix), accessibleName(mix)) << kMonths[m];
    }
    EXPECT_GT(months, 0) << "a month shows its mixture";
    EXPECT_GT(readValues(f), 3);
    f->closeDecided = true;
    f->unload();
}

TEST(ComboBoxReading, ANewTanksDefaultsAreRead)
{
    tanktest::Fixture fx;
    int valued = 0;
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        valued = readValues(f);
        f->closeDecided = true;
        f->unload();
    });
    fx.menu(QStringLiteral("mnuNewHT"));
    EXPECT_GT(valued, 0) << "a new tank's combo boxes show their defaults";
}

// The arrow keys on a closed list pick the next entry: its name and its marked entry follow.
// Qt announces the change as a change of value, which the AT-SPI bridge passes on as a change of
// name of a combo box with no value interface of its own.
TEST(ComboBoxReading, AnEntryPickedByTheKeysIsRead)
{
    tanktest::Fixture fx;
    fx.open(fx.addTank(0));
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    QComboBox *cat = f->contents->cboChemCat;
    const int before = cat->currentIndex();
    ASSERT_GE(before, 0);
    const bool down = before + 1 < cat->count();
    Ui::focus(cat);
    Ui::key(down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier, cat);
    const QString picked = cat->itemText(down ? before + 1 : before - 1);
    ASSERT_EQ(cat->currentText(), picked);
    EXPECT_EQ(accessibleName(cat), picked);
    EXPECT_EQ(selectedEntry(cat), picked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cat)->valueInterface(), nullptr);
    f->closeDecided = true;
    f->unload();
}

// A screen reader's press opens the list (and presses again to close it); the value read is
// the entry shown, which the press leaves as it was.
TEST(ComboBoxReading, ThePressOpensTheListOnTheEntryShown)
{
    tanktest::Fixture fx;
    fx.open(fx.addTank(0));
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    QComboBox *cat = f->contents->cboChemCat;
    const QString shown = cat->currentText();
    ASSERT_FALSE(shown.isEmpty());
    QAccessibleInterface *box = QAccessible::queryAccessibleInterface(cat);
    ASSERT_TRUE(box->actionInterface());
    ASSERT_TRUE(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    box->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Ui::processEvents();
    EXPECT_TRUE(cat->view()->isVisible());
    EXPECT_TRUE(box->state().expanded);
    EXPECT_EQ(accessibleName(cat), shown);
    EXPECT_EQ(selectedEntry(cat), shown);
    box->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    Ui::processEvents();
    EXPECT_FALSE(cat->view()->isVisible());
    EXPECT_FALSE(box->state().expanded);
    EXPECT_EQ(cat->currentText(), shown);
    EXPECT_EQ(accessibleName(cat), shown);
    f->closeDecided = true;
    f->unload();
}

// Opening a tank, stored or new, and going through its tabs builds no combo box's popup list (a
// form of some fifty boxes would otherwise double its widgets); a box's list is built when it is
// asked for, and then every box is heard with the value it shows.
TEST(ComboBoxReading, OpeningATankBuildsNoListUntilOneIsAskedFor)
{
    tanktest::Fixture fx;
    fx.open(fx.addTank(0));
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(builtLists(f).toStdString(), "");
    // Each tab shown and painted, as a user going through them sees it.
    for (int tab = 0; tab < f->tabDataEntry->count(); ++tab) {
        f->tabDataEntry->setTab(tab);
        Ui::processEvents();
        f->repaint();
        EXPECT_EQ(builtLists(f).toStdString(), "") << "tab " << tab << " painted";
    }
    EXPECT_EQ(heardOtherThanShown(f).toStdString(), "");
    EXPECT_NE(builtLists(f).toStdString(), "") << "reading the boxes built their lists";
    f->closeDecided = true;
    f->unload();

    QString built = QStringLiteral("(not opened)");
    fx.ui.whenModal([&](QWidget *) {
        tankform::frmTank *n = fx.form();
        ASSERT_NE(n, nullptr);
        built = builtLists(n);
        n->closeDecided = true;
        n->unload();
    });
    fx.menu(QStringLiteral("mnuNewHT"));
    EXPECT_EQ(built.toStdString(), "") << "a new tank";
}

// The program sets the next mixture's option with the box's signals held back: the entry marked
// in its list follows, whether the list is asked for again or was read before (as a screen
// reader keeps the list it found).
TEST(ComboBoxReading, TheNextMixturesOptionIsHeardAsShown)
{
    tanktest::Fixture fx;
    const long id = fx.addTank(0);
    ASSERT_EQ(fx.value(QStringLiteral("mixtures"), id, QStringLiteral("SPEC_OPT"), QStringLiteral("AND [MIX ID] = 2")).toString(),
              QStringLiteral("Full Speciation"));
    fx.open(id);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    f->tabDataEntry->setTab(3);
    QComboBox *option = f->contents->cboSpecOpt;
    ASSERT_EQ(option->currentText(), QStringLiteral("Full Speciation"));
    Ui::focus(option);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(option)->child(0);
    ASSERT_TRUE(list && list->tableInterface());
    const QString partial = QStringLiteral("Partial Speciation");
    const int target = option->findText(partial);
    ASSERT_GE(target, 0);
    for (int i = 0; i < option->count() && option->currentIndex() != target; ++i)
        Ui::key(option->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier, option);
    ASSERT_EQ(option->currentText(), partial);
    EXPECT_EQ(oxtest::orcaValue(option), partial);
    Ui::click(f->contents->cmdNextMix);
    ASSERT_EQ(f->contents->lblMixtureXofX->text(), QStringLiteral("Mixture 2 of 2"));
    ASSERT_EQ(option->currentText(), QStringLiteral("Full Speciation"));
    const QList<QAccessibleInterface *> marked = list->tableInterface()->selectedCells();
    ASSERT_EQ(marked.size(), 1);
    EXPECT_EQ(marked.first()->text(QAccessible::Name), QStringLiteral("Full Speciation")) << "the list read before";
    EXPECT_EQ(oxtest::orcaValue(option), QStringLiteral("Full Speciation"));
    EXPECT_EQ(heardOtherThanShown(f).toStdString(), "");
    f->closeDecided = true;
    f->unload();
}
