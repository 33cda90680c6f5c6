// What the form's Save takes for another program's change of the rows it shows: the file as it
// stands, not this program's own writes. A write of the tank row that its save rolled back (a
// later step refused) is no change of anyone's; a write this program makes over another
// program's change does not make that change its own.
#include "OtherCopy.h"
#include "ShownTankTyped.h"

#include "tankform/Links.h"
#include "tankform/contents/ContentsTab.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiPrint.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tanktest;
using oxtest::UiDriver;

namespace {

// The shown tank typed in, the other tank's rows as stored.
struct ShownAndTyped : ShownTankTyped {
    std::vector<std::vector<QVariantList>> otherStored = fx.tankState(other);

    // Another program's statement on the client file, on a connection of its own, while this
    // program waits for its user.
    void otherProgram(const QString &sql)
    {
        waitForUser();
        db::Engine engine;
        engine.open(fx.client->path())->execute(sql, {qlonglong(shown)});
    }
    QString stored(const QString &table, const QString &field, const QString &where = QString())
    {
        return db::nzText(fx.value(table, shown, field, where));
    }
};

const QString kFirstMixture = QStringLiteral("AND [MIX ID] = 1");

} // namespace

// Another program renames the shown mixture: the Save writes the tank row, then meets the rename
// and rolls both back. The other program puts the name back as it was; the next Save writes the
// record, with no box about the tank row the rolled-back write had touched.
TEST(ShownRowsWatch, ATankRowWriteRolledBackIsNoChangeForTheNextSave)
{
    ShownAndTyped t;
    ASSERT_NE(t.form, nullptr);
    const QString opened = t.stored(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), kFirstMixture);
    t.otherProgram(QStringLiteral("UPDATE mixtures SET [MIX NAME] = 'Renamed elsewhere' WHERE ID = ? AND [MIX ID] = 1"));
    const auto renamed = t.fx.tankState(t.shown);
    {
        oxtest::ReportRecorder reported;
        UiDriver::click(t.form->cmdSave);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{QStringLiteral("Mixture %1 was changed by another program after it was opened here: your "
                                             "changes were not saved. Open it again to see what is stored.")
                                  .arg(opened)});
        EXPECT_EQ(t.fx.tankState(t.shown), renamed);
    }
    t.otherProgram(QStringLiteral("UPDATE mixtures SET [MIX NAME] = '%1' WHERE ID = ? AND [MIX ID] = 1").arg(opened));
    oxtest::ReportRecorder reported;
    UiDriver::click(t.form->cmdSave);
    EXPECT_EQ(toldOfOtherPrograms(reported), QStringList());
    EXPECT_TRUE(t.fx.ui.messages().empty()) << t.fx.ui.messageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(t.stored(QStringLiteral("tank"), QStringLiteral("DESC")), QStringLiteral("Generated tank typed here"));
    EXPECT_EQ(t.stored(QStringLiteral("mixtures"), QStringLiteral("MIX NAME"), kFirstMixture), QStringLiteral("Typed here"));
    EXPECT_EQ(t.fx.tankState(t.other), t.otherStored);
}

// Another program changes a shown row, then this program writes that row by a path of its own
// (a plain statement on its connection; the property calculation a report runs): the row still
// counts as changed by the other program, so the Save refuses it, naming it, and stores none of
// the form's edits.
TEST(ShownRowsWatch, ARowThisProgramWroteAfterAnotherProgramChangedItIsRefused)
{
    struct Case {
        const char *name;
        const char *otherProgram;        // its statement, on the shown tank's key
        std::function<void(ShownAndTyped &)> ownWrite;
        const char *refusal;
    };
    const Case cases[] = {
        {"the tank row, then a plain statement", "UPDATE tank SET COMPANY = 'Other Co' WHERE ID = ?",
         [](ShownAndTyped &t) {
             t.fx.client->execute(QStringLiteral("UPDATE tank SET VOLUME = 7000 WHERE ID = ?"), {qlonglong(t.shown)});
         },
         "Tank SHOWN"},
        {"the mixture row, then the property calculation",
         "UPDATE mixtures SET [MIX NAME] = 'Renamed elsewhere', MOLWT = 1 WHERE ID = ? AND [MIX ID] = 1",
         [](ShownAndTyped &t) { tankform::recalculateProperties(*t.fx.session, t.shown); },
         "Mixture Solvent blend A"}, // named as the form showed it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShownAndTyped t;
        ASSERT_NE(t.form, nullptr);
        t.otherProgram(QString::fromLatin1(c.otherProgram));
        c.ownWrite(t);
        const auto written = t.fx.tankState(t.shown);
        oxtest::ReportRecorder reported;
        UiDriver::click(t.form->cmdSave);
        EXPECT_EQ(toldOfOtherPrograms(reported),
                  QStringList{QLatin1String(c.refusal) +
                              QStringLiteral(" was changed by another program after it was opened here: your changes "
                                             "were not saved. Open it again to see what is stored.")});
        EXPECT_EQ(t.fx.tankState(t.shown), written);
        EXPECT_EQ(t.stored(QStringLiteral("tank"), QStringLiteral("DESC")), QStringLiteral("Generated tank"));
        EXPECT_EQ(t.fx.tankState(t.other), t.otherStored);
    }
}
