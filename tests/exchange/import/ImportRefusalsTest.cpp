// What the imports refuse and how their log says it, driven from the Data menu: number fields
// holding "nan" or "inf", a tank whose identification differs from a stored one only in letter
// case, and components that name their mixture with text.
#include "ImportEnv.h"

#include "shell/MDIForm1.h"
#include "exchange/frmprintrep.h"
#include "tests/support/EarlierVersionFiles.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace importtest;

namespace {

const QString kOk = QStringLiteral("Record was successfully imported.");

void closeOutput(oxtest::UiDriver &ui)
{
    ui.whenModal([&ui](QWidget *d) {
        auto *out = dynamic_cast<exchange::frmprintrep *>(d);
        ASSERT_NE(out, nullptr);
        ui.click(out->cmdClose);
    });
}

// Data > Import from Version 3.1 with the eight files of the session's folder.
void importTanks(oxtest::UiDriver &ui, shell::MDIForm1 &w, ImportEnv &env)
{
    importTanksThroughDialog(ui, w, env, [&ui](exchange::frmprintrep *out) { ui.click(out->cmdClose); });
}

std::vector<LogRow> rowsOf(const std::vector<LogRow> &log, const QString &id)
{
    std::vector<LogRow> out;
    for (const LogRow &r : log)
        if (r.id == id)
            out.push_back(r);
    return out;
}

// Sets `column` to `value` in every row of `table` whose `keyColumn` holds `key`.
void setWhere(oxtest::DbfTable &table, const char *keyColumn, const QString &key, const char *column, const QVariant &value)
{
    int k = -1, c = -1;
    for (int i = 0; i < int(table.columns.size()); ++i) {
        if (table.columns[size_t(i)].name == QLatin1String(keyColumn))
            k = i;
        if (table.columns[size_t(i)].name == QLatin1String(column))
            c = i;
    }
    ASSERT_GE(k, 0);
    ASSERT_GE(c, 0);
    for (auto &row : table.rows)
        if (row[size_t(k)].toString().trimmed() == key)
            row[size_t(c)] = value;
}

class ImportRefusals : public ImportCommandsTest {};

} // namespace

TEST_F(ImportRefusals, NumberFieldsHoldingNanOrInfAreLoggedAndNothingIsStored)
{
    ImportEnv env;
    oxtest::DbfTable chemicals = oxtest::generatedChemicals(4);
    setWhere(chemicals, "NAME", QStringLiteral("Generated chemical 0"), "MOLWT", QStringLiteral("nan"));
    setWhere(chemicals, "NAME", QStringLiteral("Generated chemical 1"), "L_DENS", QStringLiteral("inf"));
    setWhere(chemicals, "NAME", QStringLiteral("Generated chemical 2"), "VP_COEF_A", QStringLiteral("-inf"));
    oxtest::writeDbf(env.file(QStringLiteral("chemical.dbf")), chemicals);
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    const int before = env.count(env.tankData(), QStringLiteral("chemical"));
    ui.answerFile(env.file(QStringLiteral("chemical.dbf")));
    ui.answer(ui::MsgResult::OK);
    closeOutput(ui);
    w.actionByName(QStringLiteral("mnuImportChem"))->trigger();

    EXPECT_TRUE(rec.errors.empty());
    EXPECT_EQ(ui.messages().at(0).text, QStringLiteral("1 records were appended to the current tank database."));
    const std::vector<LogRow> expected = {
        {"1", "Generated chemical 0", "Field MOLWT of record 1 in 'chemical.dbf' holds 'nan', which is not a number."},
        {"2", "Generated chemical 1", "Field L_DENS of record 2 in 'chemical.dbf' holds 'inf', which is not a number."},
        {"3", "Generated chemical 2", "Field VP_COEF_A of record 3 in 'chemical.dbf' holds '-inf', which is not a number."},
        {"4", "Generated chemical 3", kOk},
    };
    EXPECT_EQ(env.log(), expected);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical")), before + 1);
    EXPECT_EQ(env.count(env.tankData(), QStringLiteral("chemical"), QStringLiteral("NAME LIKE 'Generated chemical _' AND NAME <> ?"),
                        {QStringLiteral("Generated chemical 3")}),
              0);
}

TEST_F(ImportRefusals, ATankIdentifiedLikeAStoredOneButForLetterCaseIsRefused)
{
    ImportEnv env;
    env.client().execute(QStringLiteral("INSERT INTO tank ([USER ID], TANK_TYPE) VALUES (?, ?)"),
                         {QStringLiteral("vfr-1"), QStringLiteral("Vertical Fixed Roof Tank")});
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    importTanks(ui, w, env);

    const auto rows = rowsOf(env.log(), QStringLiteral("VFR-1"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (LogRow{"1", "VFR-1", "Duplicate tank (ID) in this client database."}));
    for (const LogRow &r : rows)
        EXPECT_NE(r.error, kOk);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank"), QStringLiteral("[USER ID] = 'VFR-1'")), 1); // the stored one
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank"), QStringLiteral("[USER ID] = 'IFR-2'")), 1); // the others go on
}

TEST_F(ImportRefusals, AComponentNamingItsMixtureWithTextIsToldSo)
{
    ImportEnv env;
    oxtest::DbfTable mixtures = oxtest::mixtureDbf();
    oxtest::DbfTable components = oxtest::storageDbf();
    setWhere(mixtures, "IDX_ID", QStringLiteral("2"), "MIX_ID", QStringLiteral("A"));
    setWhere(components, "IDX_ID", QStringLiteral("2"), "MIX_ID", QStringLiteral("A"));
    oxtest::writeDbf(env.file(QStringLiteral("mixture.dbf")), mixtures);
    oxtest::writeDbf(env.file(QStringLiteral("storage.dbf")), components);
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    shell::MDIForm1 w(env.session());
    importTanks(ui, w, env);

    const QString tail = QStringLiteral("', which is not a mixture number: a mixture number must be a whole number.");
    const std::vector<LogRow> expected = {
        {"2", "IFR-2", QStringLiteral("The component 'benzene' belongs to mixture 'A") + tail},
        {"2", "IFR-2", QStringLiteral("The component 'toluene' belongs to mixture 'A") + tail},
    };
    EXPECT_EQ(rowsOf(env.log(), QStringLiteral("IFR-2")), expected);
    EXPECT_EQ(env.count(env.client(), QStringLiteral("tank"), QStringLiteral("[USER ID] = 'IFR-2'")), 0);
}
