// A reference editor's box typed and not left, then a button pressed by the mouse, the access key
// or a screen reader's "press": the box's leave runs before the button acts, so what it derives
// is stored with the row.
#include "EditorTestSupport.h"

#include "reference/FrmDeckSeam.h"

#include <gtest/gtest.h>

using reftest::Session;
using Ui = oxtest::UiDriver;
using ui::MsgResult;

// A deck seam of the user's, its sheet width typed, then Save or Add New: leaving the width
// derives the default factor, 1 / width to two decimals (0.11 for 9 ft), and the name.
TEST(DeckSeamEditor, ASheetWidthTypedThenSavedStoresItsDerivedFactor)
{
    struct Case {
        const char *button;
        QAbstractButton *(*of)(reference::frmDeckSeam *);
        bool leftOnANewRow; // Add New shows a blank row of its own, which Close would check
    };
    const Case cases[] = {
        {"Save", [](reference::frmDeckSeam *f) -> QAbstractButton * { return f->cmdSave; }, false},
        {"Add New", [](reference::frmDeckSeam *f) -> QAbstractButton * { return f->cmdAddNew; }, true},
    };
    for (const Case &c : cases) {
        for (Ui::Press way : {Ui::Press::Mouse, Ui::Press::AccessKey, Ui::Press::Accessibility}) {
            SCOPED_TRACE(std::string(c.button) + " by " + Ui::nameOf(way));
            Session s;
            s.add(QStringLiteral("deckseam"), {{"Name", "Sheet: 6.45 ft Wide"}, {"CONSTRUC", "Sheet"}, {"USER_DEF", db::yesNo(true)},
                                               {"KD", 0.14}, {"SD", 0.155}, {"PLENGTH", 0.0}, {"PWIDTH", 0.0}, {"SWIDTH", 6.45}});
            s.open("mnuEditDeck", [&](QWidget *d) {
                auto *f = dynamic_cast<reference::frmDeckSeam *>(d);
                ASSERT_NE(f, nullptr);
                Ui::select(f->dbcboName, QStringLiteral("Sheet: 6.45 ft Wide"));
                oxtest::UiDriver::retype(f->txtSheetWidth, QStringLiteral("9"));
                Ui::press(c.of(f), way);
                EXPECT_EQ(s.ui.messageTexts(), QStringList());
                if (c.leftOnANewRow) {
                    f->unload();
                } else {
                    s.ui.answer(MsgResult::No); // "Save Changes?": nothing left to save
                    Ui::click(f->cmdClose);
                }
            });
            const QString where = QStringLiteral("Name = ?");
            const QVariantList named{QStringLiteral("Sheet: 9 ft Wide")};
            ASSERT_EQ(s.count(QStringLiteral("deckseam"), where, named), 1);
            EXPECT_EQ(s.value(QStringLiteral("deckseam"), QStringLiteral("SWIDTH"), where, named).toDouble(), 9.0);
            EXPECT_EQ(s.value(QStringLiteral("deckseam"), QStringLiteral("SD"), where, named).toDouble(), 0.11);
            EXPECT_EQ(s.count(QStringLiteral("deckseam"), where, {QStringLiteral("Sheet: 6.45 ft Wide")}), 0);
        }
    }
}
