// The profile editor's combo boxes are heard with the values they show as the profiles picked
// are shown, the Profile Type box set by the program with its signals held back among them.
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"
#include "tests/support/ComboReading.h"
#include "tests/support/ScreenReader.h"

#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

using reftest::Session;
using Ui = oxtest::UiDriver;

TEST(ProfileComboReading, EachProfilePickedIsHeardWithTheTypeShown)
{
    Session s;
    reftest::addUserProfile(s, QStringLiteral("P-A"), {{"Benzene", 50.0}, {"Toluene", 50.0}});
    reftest::addUserProfile(s, QStringLiteral("P-C"), {{"Benzene", 40.0}, {"Xylene (-m)", 60.0}});
    const QVariant pd = s.add(reftest::kProfileNames, {{QStringLiteral("Profile Name"), QStringLiteral("P-D")},
                                                       {QStringLiteral("Type"), QStringLiteral("Vapor")},
                                                       {QStringLiteral("User"), -1}});
    s.add(reftest::kProfileComponents,
          {{QStringLiteral("spec id"), pd}, {QStringLiteral("NAME"), QStringLiteral("Toluene")}, {QStringLiteral("VP_FRACT"), 100.0}});
    s.engine.endReads();
    s.open("mnuEditSpec", [&](QWidget *d) {
        auto *f = dynamic_cast<reference::frmProfile *>(d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(oxtest::heardOtherThanShown(f).toStdString(), "") << "as opened";
        const std::pair<const char *, const char *> picks[] = {{"P-D", "Vapor"}, {"P-C", "Partial"},
                                                               {"P-D", "Vapor"}, {"P-A", "Partial"}};
        bool first = true;
        for (const auto &[name, type] : picks) {
            SCOPED_TRACE(name);
            if (!first)
                s.ui.answer(ui::MsgResult::No); // "Save changes to <the profile left>?"
            first = false;
            Ui::select(f->dbcboProfName, QString::fromLatin1(name));
            ASSERT_EQ(f->cboProfType->text(), QString::fromLatin1(type));
            EXPECT_EQ(oxtest::orcaValue(f->cboProfType), QString::fromLatin1(type));
            EXPECT_EQ(oxtest::heardOtherThanShown(f).toStdString(), "");
        }
        s.ui.answer(ui::MsgResult::No); // "Save Changes?"
        Ui::click(f->cmdClose);
    });
}
