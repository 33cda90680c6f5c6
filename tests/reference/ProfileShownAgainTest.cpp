// Showing the shown profile again (a click into its name's box, its list opened with the arrow or
// Alt+Down and closed with Escape) never drops what the user typed: a typed weight is written
// through its checks as a Next writes it, whether its box was left or not, and a type chosen
// stays shown while the weights it zeroed stand in the file. One program; the file is read after.
#include "tests/support/FileRows.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

using reftest::Session;
using ui::MsgResult;
using Ui = oxtest::UiDriver;

namespace {

const QString &kNames = reftest::kProfileNames;
const QString &kComponents = reftest::kProfileComponents;
using reftest::lines;

// Types a weight into the shown component's liquid weight, leaving the box by Tab or not.
void typeWeight(reference::frmProfile *f, const QString &weight, bool leave)
{
    oxtest::UiDriver::retype(f->txtLiqWeight, weight);
    if (leave)
        Ui::pressTab(f);
}

} // namespace

TEST(ProfileShownAgain, KeepsWhatWasTypedAndTheTypeChosen)
{
    for (const reftest::Reshow &way : reftest::kReshows)
        for (const bool leave : {true, false}) {
            SCOPED_TRACE(std::string(way.how) + (leave ? "; left by Tab" : "; not left"));
            Session s;
            const QVariant alpha = s.add(kNames, {{QStringLiteral("Profile Name"), QStringLiteral("P-Alpha")},
                                                  {QStringLiteral("Type"), QStringLiteral("Partial")},
                                                  {QStringLiteral("User"), -1}});
            for (const auto &[chemical, share] : {std::pair{"Benzene", 10.0}, {"Toluene", 20.0}, {"Xylene (-m)", 30.0}})
                s.add(kComponents, {{QStringLiteral("spec id"), alpha},
                                    {QStringLiteral("NAME"), QString::fromLatin1(chemical)},
                                    {QStringLiteral("WT_FRACT"), share}});
            s.engine.endReads();
            auto liquid = [&](const char *chemical) {
                s.engine.endReads();
                return s.value(kComponents, QStringLiteral("WT_FRACT"), QStringLiteral("[spec id] = ? AND NAME = ?"),
                               {alpha, QString::fromLatin1(chemical)})
                    .toDouble();
            };
            QStringList saved;
            s.open("mnuEditSpec", [&](QWidget *d) {
                auto *f = dynamic_cast<reference::frmProfile *>(d);
                ASSERT_NE(f, nullptr);
                Ui::select(f->dbcboProfName, QStringLiteral("P-Alpha"));
                ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Benzene"));
                typeWeight(f, QStringLiteral("12"), leave);
                way.act(f->dbcboProfName);
                EXPECT_EQ(f->txtLiqWeight->text(), QStringLiteral("12"));
                Ui::focus(f->dbcboProfName);
                Ui::key(Qt::Key_End, Qt::NoModifier, f->dbcboProfName);
                Ui::type(f->dbcboProfName, QStringLiteral(" v2"));
                s.ui.clearMessages();
                Ui::click(f->cmdSave);
                EXPECT_EQ(lines(s.ui.messageTexts()), "");
                EXPECT_EQ(s.value(kNames, QStringLiteral("Profile Name"), QStringLiteral("[Spec ID] = ?"), {alpha}).toString(),
                          QStringLiteral("P-Alpha v2"));
                EXPECT_EQ(liquid("Benzene"), 12.0);

                Ui::click(f->cmdNextComp);
                ASSERT_EQ(f->txtChemName->text(), QStringLiteral("Toluene"));
                typeWeight(f, QStringLiteral("33"), leave);
                way.act(f->dbcboProfName);
                Ui::click(f->cmdSave);
                EXPECT_EQ(lines(s.ui.messageTexts()), "");
                EXPECT_EQ(liquid("Toluene"), 33.0);
                saved = oxtest::storedRows(s.path, kComponents);

                Ui::select(f->cboProfType, QStringLiteral("Vapor"));
                ASSERT_EQ(liquid("Toluene"), 0.0) << "the change of type zeroed the liquid weights";
                way.act(f->dbcboProfName);
                EXPECT_EQ(f->cboProfType->text(), QStringLiteral("Vapor"));
                EXPECT_FALSE(f->txtLiqWeight->isEnabled());
                EXPECT_TRUE(f->txtVapWeight->isEnabled());
                s.ui.answer(MsgResult::No); // "Save Changes?"
                Ui::click(f->cmdClose);
                EXPECT_EQ(lines(s.ui.messageTexts()), "Save Changes?");
            });
            s.engine.endReads();
            EXPECT_EQ(lines(oxtest::storedRows(s.path, kComponents)), lines(saved)) << "No puts the saved profile back";
        }
}
