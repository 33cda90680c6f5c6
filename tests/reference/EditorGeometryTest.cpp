// Every reference editor opens wholly on a screen smaller than some of them are laid out for
// (1280 x 800): each of its buttons can be reached by the mouse, and each heading read whole. On a
// screen smaller than an editor can narrow to (640 x 400), that editor opens at its top-left.
#include "EditorTestSupport.h"

#include "platform/ui/Form.h"
#include "tests/support/ChildTest.h"
#include "tests/support/ScreenOfSize.h"

#include <QLabel>
#include <QScreen>
#include <gtest/gtest.h>

using reftest::Session;

namespace {
const QSize kScreen(1280, 800);
const QSize kSmallScreen(640, 400);
const char *const kEditorMenus[] = {"mnuEditChem", "mnuEditMet", "mnuEditFit", "mnuEditRim", "mnuEditDeck", "mnuEditSpec"};
}

TEST(EditorGeometry, EveryEditorOpensWhollyOnTheScreen)
{
    QString output;
    EXPECT_TRUE(oxtest::passesOnScreenOf(QStringLiteral("EditorGeometryChild.DISABLED_OpensEveryEditor"), kScreen, &output))
        << output.toStdString();
}

// The child, on the small screen.
TEST(EditorGeometryChild, DISABLED_OpensEveryEditor)
{
    oxtest::readyLine();
    oxtest::expectScreenOf(kScreen);
    Session s;
    for (const char *menu : kEditorMenus) {
        SCOPED_TRACE(menu);
        s.open(menu, [](QWidget *d) {
            oxtest::expectWhollyOnScreen(d);
            // A heading that wraps to fit shows every line of it.
            for (const QLabel *label : d->findChildren<QLabel *>()) {
                if (label->isVisible() && label->wordWrap()) {
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                        << label->objectName().toStdString() << ": " << label->text().toStdString();
                }
            }
            if (auto *f = dynamic_cast<ui::Form *>(d))
                f->unload();
        });
    }
}

TEST(EditorGeometry, AnEditorLargerThanTheScreenOpensAtItsTopLeft)
{
    QString output;
    EXPECT_TRUE(oxtest::passesOnScreenOf(QStringLiteral("EditorGeometryChild.DISABLED_OpensEveryEditorOnASmallScreen"),
                                         kSmallScreen, &output))
        << output.toStdString();
}

// The child, on the smaller screen: the meteorological editor's twelve months do not fit it.
TEST(EditorGeometryChild, DISABLED_OpensEveryEditorOnASmallScreen)
{
    oxtest::readyLine();
    oxtest::expectScreenOf(kSmallScreen);
    Session s;
    QStringList larger;
    for (const char *menu : kEditorMenus) {
        SCOPED_TRACE(menu);
        s.open(menu, [&](QWidget *d) {
            oxtest::expectPlacedOnScreen(d); // its buttons cannot all be on so small a screen
            const QSize area = d->screen()->availableGeometry().size();
            const QSize frame = d->frameGeometry().size();
            if (frame.width() > area.width() || frame.height() > area.height())
                larger << d->objectName();
            if (auto *f = dynamic_cast<ui::Form *>(d))
                f->unload();
        });
    }
    EXPECT_TRUE(larger.contains(QStringLiteral("frmMet"))) << larger.join(QLatin1Char(',')).toStdString();
}
