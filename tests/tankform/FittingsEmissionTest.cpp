// Floating-roof tanks whose fittings are typed in the fittings editor compute the same emission
// rows in a report run as the same tanks written straight into the database by the calculation
// tests' generator.
#include "FittingsFixture.h"

#include "app/WindowUi.h"
#include "report/ReportRequest.h"
#include "report/RunReport.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;
using ui::MsgResult;

namespace {

// Every emission row of a tank, mixture by mixture, month by month, as "field=value" lists; the
// tank's own identification left out.
std::vector<QStringList> emissionRows(db::Database &client, long id)
{
    auto rs = client.openDynaset(
        QStringLiteral("SELECT * FROM emission WHERE ID = ? ORDER BY [MIX ID], MONTH, [PRIMARY], NAME"), {qlonglong(id)});
    std::vector<QStringList> out;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QString field = rs->fieldName(i);
            if (field == QLatin1String("ID") || field == QLatin1String("USER ID"))
                continue;
            row << field + QLatin1Char('=') + rs->value(i).toString();
        }
        out.push_back(row);
    }
    return out;
}

// The tank's fitting rows without the tank key.
std::vector<QVariantList> fittingRows(Fixture &fx, long id)
{
    std::vector<QVariantList> rows = fx.rows(QStringLiteral("fittings"), id);
    for (QVariantList &r : rows)
        r.removeFirst();
    return rows;
}

void pick(QComboBox *box, const char *text)
{
    const int i = box->findText(QString::fromLatin1(text));
    ASSERT_GE(i, 0) << text;
    UiDriver::select(box, i);
}

} // namespace

TEST(FittingsEmission, FittingsTypedInTheEditorGiveTheGeneratedTanksRows)
{
    EditorFixture fx;
    oxtest::ReportRecorder rec;
    report::ReportRequest request(QStringLiteral("Detail"), QStringLiteral("Annual"));
    QStringList ids;
    std::vector<long> keys, typedTanks, references;
    for (int type : {2, 3, 4}) { // internal, external, domed external
        const long reference = fx.addTank(type);
        // Saved through the form as the typed tank is (the save writes the month throughputs as
        // the form shows them), so that the fittings are all that was entered differently.
        fx.open(reference);
        fx.closeWith(MsgResult::Yes);
        const long typed = fx.addTank(type);
        fx.client->execute(QStringLiteral("DELETE FROM fittings WHERE ID = ?"), {qlonglong(typed)});
        fx.editFittings(typed, [&](tankform::frmrecfit &e) {
            // the generator's three fittings, one quantity typed, the others the type's default
            pick(e.dbcboFitType, "Access Hatch");
            pick(e.cboStatus, "Bolted Cover, Gasketed");
            UiDriver::click(e.cmdAdd);
            pick(e.dbcboFitType, "Gauge-Float Well");
            pick(e.cboStatus, "Unbolted Cover, Ungasketed");
            UiDriver::type(e.txtQuantity, QStringLiteral("1"));
            UiDriver::click(e.cmdAdd);
            pick(e.dbcboFitType, "Vacuum Breaker");
            pick(e.cboStatus, "Weighted Mech. Actuation, Gask.");
            EXPECT_EQ(e.lblRecord->text(), QStringLiteral("Record 3 of 3"));
            UiDriver::click(e.cmdClose);
        });
        EXPECT_EQ(fittingRows(fx, typed), fittingRows(fx, reference)) << type;
        fx.closeWith(MsgResult::Yes);
        ASSERT_EQ(fx.form(), nullptr) << fx.ui.messageTexts().join('|').toStdString();
        for (long id : {reference, typed}) {
            ids << fx.value(QStringLiteral("tank"), id, QStringLiteral("USER ID")).toString();
            keys.push_back(id);
        }
        references.push_back(reference);
        typedTanks.push_back(typed);
    }
    EXPECT_EQ(fx.ui.messages().size(), 6u) << fx.ui.messageTexts().join('|').toStdString(); // "Save Changes?"

    request.setTanks(ids, keys);
    const report::RunResult result =
        report::RunReport(request, report::ReportEnv{fx.client, fx.tankData, &app::windowUi()});
    if (result.printWhat != QLatin1String("Report")) {
        for (auto rs = fx.client->openDynaset(QStringLiteral("SELECT * FROM error")); !rs->eof(); rs->moveNext())
            ADD_FAILURE() << rs->value(1).toString().toStdString() << ": " << rs->value(2).toString().toStdString();
    }
    ASSERT_EQ(result.printWhat, QStringLiteral("Report")) << (rec.errors.empty() ? "" : rec.errors[0].description.toStdString());
    for (size_t i = 0; i < references.size(); ++i) {
        const auto expected = emissionRows(*fx.client, references[i]);
        ASSERT_FALSE(expected.empty());
        const auto got = emissionRows(*fx.client, typedTanks[i]);
        ASSERT_EQ(got.size(), expected.size()) << i;
        for (size_t r = 0; r < got.size(); ++r)
            for (qsizetype f = 0; f < got[r].size(); ++f)
                EXPECT_EQ(got[r][f].toStdString(), expected[r].value(f).toStdString()) << "tank " << i << " row " << r;
    }
    EXPECT_TRUE(rec.errors.empty());
}
