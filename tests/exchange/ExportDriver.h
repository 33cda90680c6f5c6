#pragma once
// An export driven as a user would: the chemicals chosen in the record chooser, then the output
// dialog's file destination and the export dialogs, answered one after another.
#include "ExchangeFixture.h"

#include "exchange/ExportDialogs.h"
#include "exchange/frmprintrep.h"
#include "exchange/frmrepselect.h"
#include "tests/support/UiDriver.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace exchangetest {

// The rows of the format dialog's list.
enum Row { kJet = 0, kDBase = 1, kFox = 2, kExcel = 3, kText = 4 };

// One export from the output dialog: format, file and (for a database file or a workbook) the
// table name typed into the dialogs; the boxes shown on the way are answered from `answers`.
inline void exportOnce(oxtest::UiDriver &ui, exchange::frmprintrep *out, int formatRow, const QString &file,
                       const QStringList &tableNames, const std::vector<ui::MsgResult> &answers)
{
    using namespace exchange;
    ui.whenModal([&ui, formatRow](QWidget *w) {
        auto *format = dynamic_cast<Frmexformat *>(w);
        ASSERT_NE(format, nullptr);
        ui.select(format->lstFormats, formatRow);
        ui.click(format->cmdOK);
    });
    ui.whenModal([&ui, file](QWidget *w) {
        auto *name = dynamic_cast<frmexname *>(w);
        ASSERT_NE(name, nullptr);
        ui.type(name->txtExportFileName, file);
        ui.click(name->cmdOK);
    });
    for (const QString &t : tableNames) {
        ui.whenModal([&ui, t](QWidget *w) {
            auto *table = dynamic_cast<frmexptbl *>(w);
            ASSERT_NE(table, nullptr);
            EXPECT_EQ(table->txtTable->text(), QStringLiteral("chemical"));
            if (t.isEmpty()) {
                ui.click(table->cmdCancel);
                return;
            }
            ui.type(table->txtTable, t);
            ui.click(table->cmdOK);
        });
    }
    for (ui::MsgResult a : answers)
        ui.answer(a);
    out->optFile->setValue(true);
    ui.click(out->cmdOK);
}

// Chooses Benzene and the chemical with an apostrophe, then runs `inOutput` in the output dialog.
inline void withTwoChemicals(oxtest::UiDriver &ui, const exchange::ChooserEnv &env,
                             std::function<void(exchange::frmprintrep *)> inOutput)
{
    using namespace exchange;
    ui.whenModal([&ui, inOutput](QWidget *w) {
        auto *chooser = dynamic_cast<frmrepselect *>(w);
        ASSERT_NE(chooser, nullptr);
        for (const QString &l : {QStringLiteral("Benzene"), kApostrophe}) {
            const auto found = chooser->lstItems->findItems(l, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            ui.select(chooser->lstItems, chooser->lstItems->row(found[0]));
            ui.click(chooser->cmdSelect);
        }
        ui.whenModal([&ui, inOutput](QWidget *d) {
            auto *out = dynamic_cast<frmprintrep *>(d);
            ASSERT_NE(out, nullptr);
            inOutput(out);
            ui.click(out->cmdClose);
        });
        ui.click(chooser->cmdPrint);
    });
    showRecordChooser(QStringLiteral("Chemical"), env);
}

} // namespace exchangetest
