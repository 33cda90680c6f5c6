// A screen reader reads every box of every form by the caption a user reads beside it, never by
// the program's name for the box nor by nothing: the forms are opened as the user opens them
// (the main window's menus, the tank form of each tank type and the editors its buttons open),
// and each box is read through the accessibility interface as Orca reads it: the first label
// relation's target, else the name, then the value (a combo box's name is the value it shows).
// The caption expected is the one the form's labels show beside the box. A grid of boxes reads
// each cell by its column heading and its row's caption; no two boxes of a kind on a form are
// heard alike, and an empty combo box is heard with no value.
#include "TankFormFixture.h"

#include "tankform/components/Frmcomponent.h"
#include "tankform/contents/ContentsTab.h"
#include "tankform/physical/PhysicalTab.h"
#include "tankform/schedule/ScheduleTab.h"
#include "exchange/ExportDialogs.h"
#include "exchange/frmprintrep.h"
#include "exchange/frmrepselect.h"
#include "reference/FrmMet.h"
#include "platform/core/Months.h"
#include "platform/ui/Form.h"
#include "tests/report/TankGenerator.h"
#include "tests/support/ScreenReader.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>

using Ui = oxtest::UiDriver;
using oxtest::orcaCaption;
using oxtest::orcaValue;
using oxtest::selectedEntry;
using oxtest::spoken;

namespace {

// The value a user sees in a combo box.
QString shown(QComboBox *c) { return c->isEditable() ? c->lineEdit()->text() : c->currentText(); }

bool partOfCombo(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// A box takes a value: text, a choice in a list, a tick without a caption of its own.
bool isBox(const QWidget *w)
{
    if (partOfCombo(w))
        return false;
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QAbstractItemView *>(w))
        return true;
    const auto *b = qobject_cast<const QAbstractButton *>(w);
    return b && b->isCheckable() && b->text().isEmpty();
}

// Hidden by the form itself (a box the user never sees); a page of a tab not shown is not.
bool hiddenByForm(const QWidget *w, const QWidget *form)
{
    for (const QWidget *p = w; p && p != form; p = p->parentWidget())
        if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
            return true;
    return false;
}

QRect placeOn(const QWidget *w, const QWidget *form) { return {w->mapTo(form, QPoint(0, 0)), w->size()}; }

// Side by side lists with no heading over either: the names the user asked for.
const std::map<QString, QString> kListsWithoutHeadings = {
    {QStringLiteral("frmrecdelete.lstTanks"), QStringLiteral("Tanks")},
    {QStringLiteral("frmrecdelete.lstDelTanks"), QStringLiteral("Chosen")},
    {QStringLiteral("Frmtankrep.lstTanks"), QStringLiteral("Tanks")},
    {QStringLiteral("Frmtankrep.lstChosenTanks"), QStringLiteral("Chosen")},
};

// The captions a sighted user may read a box by, from where the labels beside it lie: the label
// just left of it on its line, else each of the labels stacked just above it (a caption and a
// note under it, or a title and a caption), else the title of the frame around it, else the
// form's caption.
QStringList captionsBeside(QWidget *box, QWidget *form)
{
    const QRect b = placeOn(box, form);
    QList<const QLabel *> labels;
    for (const QLabel *l : box->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (!hiddenByForm(l, form) && !spoken(l->text()).isEmpty())
            labels << l;
    const QLabel *left = nullptr, *above = nullptr;
    for (const QLabel *l : labels) {
        const QRect r = placeOn(l, form);
        const int line = b.center().y();
        if (r.right() <= b.left() + 2 && r.top() <= line && r.bottom() >= line) {
            if (!left || r.right() > placeOn(left, form).right())
                left = l;
        } else if (r.bottom() <= b.top() + 2 && r.left() < b.right() && r.right() > b.left()) {
            if (!above || r.bottom() > placeOn(above, form).bottom())
                above = l;
        }
    }
    if (left)
        return {spoken(left->text())};
    QStringList stacked;
    while (above) {
        stacked << spoken(above->text());
        const QRect a = placeOn(above, form);
        above = nullptr;
        for (const QLabel *l : labels) {
            const QRect r = placeOn(l, form);
            if (r.bottom() <= a.top() + 2 && a.top() - r.bottom() < r.height() && r.left() < a.right() && r.right() > a.left())
                above = l;
        }
    }
    if (!stacked.isEmpty())
        return stacked;
    for (const QWidget *p = box->parentWidget(); p && p != form; p = p->parentWidget())
        if (const auto *frame = qobject_cast<const QGroupBox *>(p); frame && !spoken(frame->title()).isEmpty())
            return {spoken(frame->title())};
    const QString key = form->objectName() + QLatin1Char('.') + box->objectName();
    return {kListsWithoutHeadings.count(key) ? kListsWithoutHeadings.at(key) : spoken(form->windowTitle())};
}

bool endsWithAny(const QString &caption, const QStringList &ends)
{
    return std::any_of(ends.begin(), ends.end(), [&](const QString &e) { return caption.endsWith(e); });
}

struct Walk {
    std::map<QString, int> boxesOf; // form -> boxes read

    void read(QWidget *form)
    {
        int &n = boxesOf[form->objectName()];
        std::map<std::pair<int, QString>, QStringList> byCaption; // Orca speaks the role after the caption
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (!isBox(w) || hiddenByForm(w, form))
                continue;
            ++n;
            const QString where = form->objectName() + QLatin1Char('.') + w->objectName();
            const QString caption = orcaCaption(w);
            byCaption[{int(QAccessible::queryAccessibleInterface(w)->role()), caption}] << w->objectName();
            // The caption beside a box ends what it is read by: a cell reads its column first.
            const QStringList beside = captionsBeside(w, form);
            EXPECT_TRUE(!caption.isEmpty() && caption != w->objectName() && endsWithAny(caption, beside))
                << where.toStdString() << " is read as \"" << caption.toStdString() << "\", beside it: \""
                << beside.join(QStringLiteral("\" / \"")).toStdString() << "\"";
            if (auto *c = qobject_cast<QComboBox *>(w)) {
                // The value heard is the one shown; an empty box is heard with none, not its caption.
                EXPECT_EQ(orcaValue(c), shown(c)) << where.toStdString() << ": its value";
                if (!shown(c).isEmpty()) {
                    EXPECT_EQ(oxtest::accessibleName(c), shown(c)) << where.toStdString() << ": its name";
                }
                if (!c->isEditable()) {
                    EXPECT_EQ(selectedEntry(c), c->currentText()) << where.toStdString() << ": the entry marked";
                }
            }
        }
        // Buttons and captioned ticks are read by their own captions.
        for (QAbstractButton *b : form->findChildren<QAbstractButton *>()) {
            if (b->text().isEmpty() || partOfCombo(b) || hiddenByForm(b, form))
                continue;
            ++n;
            EXPECT_EQ(spoken(oxtest::accessibleName(b)), spoken(b->text())) << form->objectName().toStdString() << "." << b->objectName().toStdString();
            if (b->isCheckable())
                byCaption[{int(QAccessible::queryAccessibleInterface(b)->role()), spoken(b->text())}] << b->objectName();
        }
        for (const auto &[heard, boxes] : byCaption)
            EXPECT_EQ(boxes.size(), 1) << form->objectName().toStdString() << ": " << boxes.join(QStringLiteral(", ")).toStdString()
                                       << " are all read as \"" << heard.second.toStdString() << "\"";
    }
    // Reads the modal form that opens next, then closes it.
    void readNextModal(tanktest::Fixture &fx)
    {
        fx.ui.whenModal([this](QWidget *d) {
            read(d);
            if (auto *f = dynamic_cast<ui::Form *>(d))
                f->hide(); // ends its modal showing; how it closes is its own tests' matter
        });
    }
};

// Reads the forms of an export of a chemical to a database file: the record chooser, the output
// dialog, the format, file and table dialogs (the table cancelled).
void readExport(tanktest::Fixture &fx, Walk &walk)
{
    const QString file = fx.dir.filePath(QStringLiteral("export.mdb"));
    fx.ui.whenModal([&](QWidget *w) {
        auto *chooser = dynamic_cast<exchange::frmrepselect *>(w);
        ASSERT_NE(chooser, nullptr);
        walk.read(chooser);
        Ui::select(chooser->lstItems, 0);
        Ui::click(chooser->cmdSelect);
        fx.ui.whenModal([&](QWidget *d) {
            auto *out = dynamic_cast<exchange::frmprintrep *>(d);
            ASSERT_NE(out, nullptr);
            walk.read(out);
            fx.ui.whenModal([&](QWidget *f) {
                walk.read(f);
                auto *format = dynamic_cast<exchange::Frmexformat *>(f);
                ASSERT_NE(format, nullptr);
                Ui::select(format->lstFormats, 0);
                Ui::click(format->cmdOK);
            });
            fx.ui.whenModal([&](QWidget *n) {
                walk.read(n);
                auto *name = dynamic_cast<exchange::frmexname *>(n);
                ASSERT_NE(name, nullptr);
                Ui::type(name->txtExportFileName, file);
                Ui::click(name->cmdOK);
            });
            fx.ui.whenModal([&](QWidget *t) {
                walk.read(t);
                auto *table = dynamic_cast<exchange::frmexptbl *>(t);
                ASSERT_NE(table, nullptr);
                Ui::click(table->cmdCancel);
            });
            out->optFile->setValue(true);
            Ui::click(out->cmdOK);
            if (out->isVisible())
                Ui::click(out->cmdClose);
        });
        Ui::click(chooser->cmdPrint);
        if (chooser->isVisible())
            Ui::click(chooser->cmdClose);
    });
    fx.menu(QStringLiteral("mnuExportChem"));
}

} // namespace

TEST(BoxNames, EveryBoxOfEveryFormIsReadByItsCaption)
{
    tanktest::Fixture fx;
    // A full profile, so that the full frame's copy opens its profile picker.
    fx.tankData->execute(QStringLiteral("INSERT INTO [profile names] ([Profile Name], Type, [User]) VALUES (?, ?, ?)"),
                         {QStringLiteral("Full blend"), QStringLiteral("Full"), -1});
    Walk walk;
    const QStringList &types = reporttest::gen::typeNames();
    for (int type = 0; type < types.size(); ++type) {
        SCOPED_TRACE(types[type].toStdString());
        fx.addTank(type); // another of its type, to copy from
        fx.open(fx.addTank(type));
        tankform::frmTank *f = fx.form();
        ASSERT_NE(f, nullptr);
        walk.read(f);
        f->tabDataEntry->setTab(3);
        for (QAbstractButton *b : {f->contents->cmdSpecCompFull, f->contents->cmdSpecCompPartial,
                                   f->contents->cmdCopySpecFull, f->contents->cmdCopySpecPartial})
            if (b->isVisible() && b->isEnabled()) {
                walk.readNextModal(fx);
                Ui::click(b);
            }
        if (f->cmdCopy->isEnabled()) {
            walk.readNextModal(fx);
            Ui::click(f->cmdCopy);
        }
        f->tabDataEntry->setTab(1);
        for (const char *fittings : {"cmdSpecFitIT", "cmdSpecFitET"})
            if (QAbstractButton *b = f->physical->button(QString::fromLatin1(fittings)); b && b->isVisible() && b->isEnabled()) {
                walk.readNextModal(fx);
                Ui::click(b);
            }
        f->closeDecided = true;
        f->unload();
        Ui::processEvents();
    }
    for (const char *menu : {"mnuEditTank", "mnuDeleteTank", "mnuEditChem", "mnuEditMet", "mnuEditFit", "mnuEditRim",
                             "mnuEditDeck", "mnuEditSpec", "mnuAnnBrief", "mnuMonBrief",
                             "mnuChangeDBLOc", "mnuAbout"}) {
        SCOPED_TRACE(menu);
        walk.readNextModal(fx);
        fx.menu(QString::fromLatin1(menu));
    }
    // The report type dialog the tank form's Run Report opens.
    fx.open(fx.addTank(0));
    walk.readNextModal(fx);
    Ui::click(fx.form()->cmdRunReport);
    fx.form()->closeDecided = true;
    fx.form()->unload();
    Ui::processEvents();
    readExport(fx, walk);
    QStringList read;
    for (const auto &[form, boxes] : walk.boxesOf)
        read << form + QLatin1Char(' ') + QString::number(boxes);
    std::printf("boxes read: %s\n", qPrintable(read.join(QStringLiteral(", "))));
    for (const char *form : {"frmTank", "Frmcomponent", "Frmspecpro", "frmrecfit", "frmeditrec", "frmrecdelete",
                             "frmchemical", "frmMet", "frmFitting", "frmRimSeal", "frmDeckSeam", "frmProfile",
                             "frmrepselect", "frmprintrep", "Frmexformat", "frmexname", "frmexptbl", "Frmtankrep",
                             "FrmChange", "FrmCopyData", "Frmmonth", "frmoverview", "Frmreptyp"})
        EXPECT_GT(walk.boxesOf[QString::fromLatin1(form)], 0) << form << " was read";
    EXPECT_GT(walk.boxesOf[QStringLiteral("frmTank")], 300) << "every tab of every tank type";
}

// The boxes a user reads in a grid, as Orca hears them: a month's throughput and mixture, each
// month's weather, and the component editor's percent boxes by the captions its mode gives them.
TEST(BoxNames, GridCellsAreReadByTheirColumnAndRow)
{
    tanktest::Fixture fx;
    const long id = fx.addTank(0);
    // The mixture each month shows: the last of the tank's mixtures stored for that month.
    QStringList mixtureOf(12);
    auto rs = fx.client->openDynaset(QStringLiteral("SELECT * FROM mixtures WHERE ID = ? ORDER BY [MIX ID]"), {qlonglong(id)});
    for (; !rs->eof(); rs->moveNext())
        for (int m = 0; m < 12; ++m)
            if (rs->value(ox::monthNames()[m]).toDouble() != 0)
                mixtureOf[m] = rs->value(QStringLiteral("MIX NAME")).toString();
    ASSERT_LT(mixtureOf.count(QString()), 12) << "a month with a mixture";
    fx.open(id);
    tankform::frmTank *f = fx.form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(orcaCaption(f->schedule->txtThru[0]), QStringLiteral("Throughput JAN"));
    EXPECT_EQ(orcaCaption(f->schedule->txtThru[11]), QStringLiteral("Throughput DEC"));
    for (int m = 0; m < 12; ++m) {
        const QString month = ox::monthNames()[m].left(3).toUpper();
        EXPECT_EQ(oxtest::orcaHears(f->schedule->cboMix[m]),
                  QStringLiteral("Mixture Name ") + month + (mixtureOf[m].isEmpty() ? QString() : QStringLiteral(", ") + mixtureOf[m]));
    }

    f->tabDataEntry->setTab(3);
    bool opened = false;
    fx.ui.whenModal([&](QWidget *d) {
        auto *e = dynamic_cast<tankform::Frmcomponent *>(d);
        ASSERT_NE(e, nullptr);
        opened = true;
        EXPECT_EQ(orcaCaption(e->txtPercent), spoken(e->lblWeight->text()));
        EXPECT_TRUE(orcaCaption(e->txtPercent).startsWith(QStringLiteral("Percent of Total"))) << orcaCaption(e->txtPercent).toStdString();
        // "Percent Specified:" and "Liquid:" stand before the total.
        EXPECT_EQ(orcaCaption(e->txtTotPercent), QStringLiteral("Percent Specified Liquid"));
        e->hide();
    });
    for (QAbstractButton *b : {f->contents->cmdSpecCompFull, f->contents->cmdSpecCompPartial})
        if (!opened && b->isVisible() && b->isEnabled())
            Ui::click(b);
    EXPECT_TRUE(opened);

    fx.ui.whenModal([](QWidget *d) {
        auto *met = dynamic_cast<reference::frmMet *>(d);
        ASSERT_NE(met, nullptr);
        const std::pair<const char *, const char *> cells[] = {
            {"txtTAAJAN", "Daily Maximum Ambient Temp. (F) JAN"},
            {"txtMTAAJUL", "Daily Minimum Ambient Temp. (F) JUL"},
            {"txtSolarDEC", "Solar Insulation Factor (Btu / (ft*ft*day)) DEC"},
            {"txtWindMAR", "Average Wind Speed (mph) MAR"},
        };
        for (const auto &[box, name] : cells)
            EXPECT_EQ(orcaCaption(met->monthly.at(QString::fromLatin1(box))), QString::fromLatin1(name)) << box;
        // The station picker reads the caption beside it, and the station it shows.
        EXPECT_EQ(orcaCaption(met->dbcboMetCTYST), QStringLiteral("City"));
        EXPECT_EQ(orcaValue(met->dbcboMetCTYST), met->dbcboMetCTYST->text());
        met->hide();
    });
    fx.menu(QStringLiteral("mnuEditMet"));
}
