// Every reference editor opens wholly on a screen smaller than some of them are laid out for
// (1280 x 800): each of its buttons can be reached by the mouse, and each heading read whole.
#include "EditorTestSupport.h"

#include "platform/ui/Form.h"
#include "tests/support/ChildTest.h"
#include "tests/support/ScreenOfSize.h"

#include <QLabel>
#include <gtest/gtest.h>

using reftest::Session;

namespace {
const QSize kScreen(1280, 800);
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
    for (const char *menu : {"mnuEditChem", "mnuEditMet", "mnuEditFit", "mnuEditRim", "mnuEditDeck", "mnuEditSpec"}) {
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
