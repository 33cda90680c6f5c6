#pragma once
// A small client and tank reference database with tanks of every type and their emission rows,
// written directly so the report files do not depend on the loss calculations.
#include "platform/db/Database.h"
#include "report/ReportRequest.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace reporttest {

// Texts with markup characters and non-ASCII letters that must come out escaped / as text.
inline const QString kOddId = QStringLiteral("V-1 <\u00C4&\"B\">");
inline const QString kOddCompany = QStringLiteral("M\u00FCller & S\u00F6hne <GmbH> \"Tanks\"");
inline const QString kOddChemical = QStringLiteral("Ester <\u00C9> & \"x\"");
inline const QString kOddMixture = QStringLiteral("Mix <A&B> \u00F8");

class Fixture {
public:
    Fixture();
    ~Fixture();
    QString folder() const { return m_dir.path(); }
    db::Engine &engine() { return *m_engine; }
    db::Database &client() { return *m_client; }
    db::Database &tankData() { return *m_tankData; }

    // Adds a row and returns the value of its first column (the counter of `tank`).
    QVariant add(db::Database &db, const QString &table, const QVariantMap &values);
    // An emission row with deterministic values for every number column.
    void addEmission(long id, long mixId, bool primary, const QString &name, const QString &month,
                     const QVariantMap &overrides = {});

    // Keys of the fixture tanks.
    long vfr = 0, hor = 0, ifr = 0, efr = 0, dom = 0, dup1 = 0, dup2 = 0;

    // Copies the page stylesheets into the report folder and makes it the report folder.
    void useAsReportFolder();
    // The fixture databases with the given window layer (null: none).
    report::ReportEnv env(report::ReportUi *ui = nullptr) { return {m_client, m_tankData, ui}; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::Engine> m_engine;
    db::Database *m_client = nullptr;
    db::Database *m_tankData = nullptr;
    int m_rowSeed = 0;
};

} // namespace reporttest
