// The profile editor's chemical pickers are look-up boxes as the tank form's are: a chemical's
// whole name or CAS number typed (in any letter case) is taken as a pick, so the component stores
// the chemical shown with its CAS number and molecular weights; a text no chemical has is put
// back with a box, and whatever left the box (Tab, Save by the mouse, Alt+S or a screen reader,
// Esc, the close box) goes no further. The shipped chemicals; the file is read after.
#include "tests/support/LookUpRefusals.h"
#include "EditorTestSupport.h"

#include "reference/FrmProfile.h"
#include "reference/rules/ChemicalRules.h"

#include <gtest/gtest.h>

using reftest::Session;
using Ui = oxtest::UiDriver;

namespace {

const QString &kNames = reftest::kProfileNames;
const QString &kComponents = reftest::kProfileComponents;
using reftest::lines;

} // namespace

TEST(ProfileChemicalLookUp, ATypedChemicalIsTakenAsAPickAndATextNoChemicalHasIsPutBack)
{
    enum class Leave { Tab, SaveClicked, SaveByAccessKey, SaveByScreenReader, Esc, CloseBox };
    struct Case {
        const char *title;
        bool byCas;
        const char *typed;
        Leave leave;
        const char *name, *cas; // stored after Save
        double molwt;           // the shipped chemical's, liquid and vapour alike
        bool refused;
    };
    const Case cases[] = {
        {"a whole name in lower case, then Tab", false, "benzene", Leave::Tab, "Benzene", "71-43-2", 78.11184, false},
        {"a whole name, then Save clicked", false, "Styrene", Leave::SaveClicked, "Styrene", "100-42-5", 104.14912, false},
        {"a whole CAS number, then Alt+S", true, "71-43-2", Leave::SaveByAccessKey, "Benzene", "71-43-2", 78.11184, false},
        {"a name no chemical has, then Tab", false, "Benzen", Leave::Tab, "Toluene", "108-88-3", 92.13842, true},
        {"a name no chemical has, then Save clicked", false, "Benzen", Leave::SaveClicked, "Toluene", "108-88-3",
         92.13842, true},
        {"a CAS number no chemical has, then Alt+S", true, "71-43", Leave::SaveByAccessKey, "Toluene", "108-88-3",
         92.13842, true},
        {"a whole name, then Save pressed by a screen reader", false, "Styrene", Leave::SaveByScreenReader, "Styrene",
         "100-42-5", 104.14912, false},
        {"a name no chemical has, then Save pressed by a screen reader", false, "Benzen", Leave::SaveByScreenReader,
         "Toluene", "108-88-3", 92.13842, true},
        // The ways out stop at the refusal too: the editor stays open.
        {"a name no chemical has, then Esc", false, "Benzen", Leave::Esc, "Toluene", "108-88-3", 92.13842, true},
        {"a CAS number no chemical has, then the close box", true, "71-43", Leave::CloseBox, "Toluene", "108-88-3",
         92.13842, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        Session s;
        const QVariant alpha = s.add(kNames, {{QStringLiteral("Profile Name"), QStringLiteral("P-Alpha")},
                                              {QStringLiteral("Type"), QStringLiteral("Partial")},
                                              {QStringLiteral("User"), -1}});
        s.add(kComponents, {{QStringLiteral("spec id"), alpha},
                            {QStringLiteral("NAME"), QStringLiteral("Toluene")},
                            {QStringLiteral("CAS"), QStringLiteral("108-88-3")},
                            {QStringLiteral("WT_FRACT"), 20.0},
                            {QStringLiteral("MOLWT"), 92.13842},
                            {QStringLiteral("VP_MOLWT"), 92.13842}});
        s.engine.endReads();
        s.open("mnuEditSpec", [&](QWidget *d) {
            auto *f = dynamic_cast<reference::frmProfile *>(d);
            ASSERT_NE(f, nullptr);
            Ui::select(f->dbcboProfName, QStringLiteral("P-Alpha"));
            ASSERT_EQ(f->dbcboChemName->text(), QStringLiteral("Toluene"));
            ui::DataCombo *picker = c.byCas ? f->dbcboCAS : f->dbcboChemName;
            s.ui.clearMessages();
            if (c.refused)
                s.ui.answer(ui::MsgResult::OK);
            Ui::retype(picker, QString::fromLatin1(c.typed));
            switch (c.leave) {
            case Leave::Tab:
                Ui::pressTab(f);
                break;
            case Leave::SaveClicked:
                Ui::press(f->cmdSave, Ui::Press::Mouse);
                break;
            case Leave::SaveByAccessKey:
                Ui::press(f->cmdSave, Ui::Press::AccessKey);
                break;
            case Leave::SaveByScreenReader:
                Ui::press(f->cmdSave, Ui::Press::Accessibility);
                break;
            case Leave::Esc:
                Ui::close(f->cmdClose, picker, Ui::CloseWay::Esc);
                break;
            case Leave::CloseBox:
                Ui::close(f->cmdClose, picker, Ui::CloseWay::CloseBox);
                break;
            }
            const QString refusal = c.byCas ? oxtest::notAChemicalCas(QString::fromLatin1(c.typed))
                                            : oxtest::notAChemicalName(QString::fromLatin1(c.typed));
            EXPECT_EQ(lines(s.ui.messageTexts()), c.refused ? refusal.toStdString() : "");
            EXPECT_EQ(f->dbcboChemName->text(), QString::fromLatin1(c.name));
            EXPECT_EQ(f->dbcboCAS->text(), QString::fromLatin1(c.cas));
            if (c.refused) {
                EXPECT_EQ(Ui::focused(), picker) << "the user stays in the box";
                EXPECT_TRUE(f->isVisible());
            }
            s.ui.clearMessages();
            Ui::click(f->cmdSave);
            EXPECT_EQ(lines(s.ui.messageTexts()), "");
            s.ui.answer(ui::MsgResult::Yes); // "Save Changes?": keep what was saved
            Ui::click(f->cmdClose);
        });
        s.engine.endReads();
        const auto stored = [&](const char *column) {
            return s.value(kComponents, QString::fromLatin1(column), QStringLiteral("[spec id] = ?"), {alpha});
        };
        EXPECT_EQ(stored("NAME").toString(), QString::fromLatin1(c.name));
        EXPECT_EQ(stored("CAS").toString(), QString::fromLatin1(c.cas));
        EXPECT_EQ(stored("MOLWT").toDouble(), c.molwt);
        EXPECT_EQ(stored("VP_MOLWT").toDouble(), c.molwt);
        EXPECT_EQ(stored("WT_FRACT").toDouble(), 20.0);
    }
}
