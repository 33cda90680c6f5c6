// The imports add thousands of rows in one transaction, each to tables that keep their highest
// key, with a counter and indexes. Every statement's own journal stays in memory: one that went to
// a temporary file would take every later statement's pages there until the commit.
#include "ImportEnv.h"

#include "exchange/import/ReferenceImport.h"
#include "exchange/import/TankImport.h"
#include "tests/support/EarlierVersionFiles.h"
#include "tests/support/StatementJournalFiles.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace importtest;

TEST(ImportJournal, LargeImportsKeepEveryStatementsJournalInMemory)
{
    {
        SCOPED_TRACE("10,000 chemicals");
        oxtest::StatementJournalFiles journals;
        ImportEnv env;
        const QString file = env.file(QStringLiteral("generated.dbf"));
        oxtest::writeDbf(file, oxtest::generatedChemicals(10000));
        db::Transaction t(env.engine());
        import::ImportLog log(env.tankData());
        log.clear();
        EXPECT_EQ(import::importReferenceFile(import::ReferenceKind::Chemical, file, env.tankData(), log).appended, 10000);
        t.commit();
        EXPECT_EQ(journals.opened(), 0);
    }
    {
        SCOPED_TRACE("1,000 tanks of 2 mixtures, 8 components and 10 fittings");
        oxtest::StatementJournalFiles journals;
        ImportEnv env;
        const QDir files(env.folder());
        oxtest::writeGeneratedTankFiles(files.path(), 1000, 2, 4, 10);
        const import::TankImportPaths paths{files.filePath(QStringLiteral("tank.dbf")), files.filePath(QStringLiteral("mixture.dbf")),
                                            files.filePath(QStringLiteral("fittings.dbf")),
                                            files.filePath(QStringLiteral("storage.dbf")), {}, {}, {}, {}};
        EXPECT_EQ(import::runTankImport(paths, env.tankData(), env.client()).imported, 1000);
        EXPECT_EQ(journals.opened(), 0);
    }
}
