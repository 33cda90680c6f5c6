// The reference list after a report, from the main window's menus: before any report the list's
// records carry no text of their own; after a brief report each begins with "Brief". A chemical
// whose name holds control characters still gives a well-formed data_export.xml.
#include "tests/report/GeneratedTanks.h"

#include "app/AppState.h"
#include "app/MDIForm1.h"
#include "exchange/frmprintrep.h"
#include "exchange/frmrepselect.h"
#include "platform/db/Schema.h"
#include "report/ReportRequest.h"
#include "report/forms/ReportForms.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>


namespace {

class ListAfterReport : public reporttest::GeneratedTanks {
protected:
    void SetUp() override
    {
        GeneratedTanks::SetUp();
        tank = addTanks({{0, QStringLiteral("T-1")}}).front();
        app::state() = app::AppState{};
        app::state().engine = &engine;
        app::state().programDir = dir.path();
        app::state().dbTankData = tankData;
        app::state().dbClient = client;
    }
    void TearDown() override
    {
        app::state() = app::AppState{};
        GeneratedTanks::TearDown();
    }

    // Export/Print of chemicals: every chemical chosen, sent to the window.
    void listChemicals(app::MDIForm1 &w)
    {
        ui.whenModal([this](QWidget *d) {
            auto *chooser = dynamic_cast<exchange::frmrepselect *>(d);
            ASSERT_NE(chooser, nullptr);
            ui.click(chooser->cmdSelectAll);
            ui.whenModal([this](QWidget *o) {
                auto *out = dynamic_cast<exchange::frmprintrep *>(o);
                ASSERT_NE(out, nullptr);
                ui.click(out->cmdOK);
                ui.click(out->cmdClose);
            });
            ui.click(chooser->cmdPrint);
        });
        w.actionByName(QStringLiteral("mnuExportChem"))->trigger();
    }

    // The own text of each Chemical record of data_export.xml; `wellFormed` tells whether the
    // whole file parses.
    QStringList recordTexts(bool &wellFormed, QStringList *names = nullptr) const
    {
        QFile f(dir.filePath(QStringLiteral("data_export.xml")));
        QStringList texts;
        wellFormed = f.open(QIODevice::ReadOnly);
        if (!wellFormed)
            return texts;
        QXmlStreamReader xml(&f);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("Chemical")) {
                xml.readNext();
                texts << (xml.isCharacters() ? xml.text().toString().trimmed() : QString());
            } else if (names && xml.isStartElement() && xml.name() == QLatin1String("NAME")) {
                *names << xml.readElementText();
            }
        }
        wellFormed = !xml.hasError();
        return texts;
    }

    long tank = 0;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
};

} // namespace

TEST_F(ListAfterReport, RecordsBeginWithTheKindOfTheLastReport)
{
    app::MDIForm1 w;
    const int chemicals = db::toLong(tankData->openDynaset(QStringLiteral("SELECT COUNT(*) FROM chemical"))->value(0));
    ASSERT_GT(chemicals, 0);

    listChemicals(w);
    bool wellFormed = false;
    EXPECT_EQ(recordTexts(wellFormed), QStringList(chemicals, QString())) << "no report yet";
    EXPECT_TRUE(wellFormed);

    // Report > Annual > Brief over the one tank, sent to the window.
    ui.whenModal([this](QWidget *d) {
        auto *chooser = dynamic_cast<report::Frmtankrep *>(d);
        ASSERT_NE(chooser, nullptr);
        ui.click(chooser->cmdSelectAll);
        ui.whenModal([this](QWidget *o) {
            auto *out = dynamic_cast<exchange::frmprintrep *>(o);
            ASSERT_NE(out, nullptr);
            ui.answer(ui::MsgResult::OK); // the landscape reminder
            ui.click(out->cmdOK);
            ui.click(out->cmdClose);
        });
        ui.click(chooser->cmdRunReport);
        ui.click(chooser->cmdClose);
    });
    w.actionByName(QStringLiteral("mnuAnnBrief"))->trigger();

    listChemicals(w);
    EXPECT_EQ(recordTexts(wellFormed), QStringList(chemicals, QStringLiteral("Brief")));
    EXPECT_TRUE(wellFormed);
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
}

TEST_F(ListAfterReport, AChemicalNamedWithControlCharactersGivesAWellFormedList)
{
    // Files of the earlier version carry such names; the list replaces what XML cannot hold.
    tankData->execute(QStringLiteral("UPDATE chemical SET NAME = ? WHERE Counter = (SELECT MIN(Counter) FROM chemical)"),
                      {QStringLiteral("Bad\x01Name\x1F") + QChar(0xFFFF)});
    app::MDIForm1 w;
    listChemicals(w);
    bool wellFormed = false;
    QStringList names;
    recordTexts(wellFormed, &names);
    EXPECT_TRUE(wellFormed);
    EXPECT_TRUE(names.contains(QStringLiteral("Bad\uFFFDName\uFFFD\uFFFD"))) << names.join('|').toStdString();
    ASSERT_FALSE(ui.openedPages().isEmpty());
    EXPECT_TRUE(QFile::exists(ui.openedPages().last()));
    for (const auto &e : rec.errors)
        ADD_FAILURE() << e.where.toStdString() << ": " << e.description.toStdString();
}
