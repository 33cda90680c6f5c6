// A new profile the user abandons (Add New again, answering No) leaves no row behind.
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"

#include <gtest/gtest.h>

using reftest::Session;
using Ui = oxtest::UiDriver;

TEST(ProfileEditor, AnAbandonedNewProfileIsRemoved)
{
    Session s;
    const int before = s.count(QStringLiteral("profile names"));
    const QString orphans = QStringLiteral("[spec id] NOT IN (SELECT [Spec ID] FROM [profile names])");
    const int orphansBefore = s.count(QStringLiteral("profile components"), orphans);
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        Ui::click(f->cmdAddNew);
        ASSERT_EQ(s.count(QStringLiteral("profile names")), before + 1);
        s.ui.answer(ui::MsgResult::No);
        Ui::click(f->cmdAddNew);
        EXPECT_EQ(s.ui.lastMessage(), QStringLiteral("Save changes to ?"));
        EXPECT_TRUE(f->mbNewRecord);
        // Only the second new profile is stored, with its one empty component.
        EXPECT_EQ(s.count(QStringLiteral("profile names")), before + 1);
        EXPECT_EQ(s.count(QStringLiteral("profile components"), orphans), orphansBefore);
        s.ui.answer(ui::MsgResult::OK); // "Are you sure you want to delete this profile?"
        Ui::click(f->cmdDelete);
        Ui::click(f->cmdClose);
    });
    EXPECT_TRUE(s.rec.errors.empty());
    EXPECT_EQ(s.count(QStringLiteral("profile names")), before);
    EXPECT_EQ(s.count(QStringLiteral("profile names"), QStringLiteral("[Profile Name] IS NULL")), 0);
    EXPECT_EQ(s.count(QStringLiteral("profile components"), orphans), orphansBefore);
}
