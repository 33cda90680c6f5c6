#include "ImportEnv.h"

#include "tankform/Links.h"

#include "shell/MDIForm1.h"
#include "exchange/frmprintrep.h"
#include "exchange/import/forms/frmImport.h"
#include "platform/db/Schema.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QAction>

#include <QDir>
#include <QFile>
#include <ostream>
#include <sqlite3.h>

namespace importtest {

std::ostream &operator<<(std::ostream &os, const LogRow &r)
{
    return os << "{" << r.idx.toStdString() << " | " << r.id.toStdString() << " | " << r.error.toStdString() << "}";
}

ImportEnv::ImportEnv(const QString &folder) : m_folder(folder.isEmpty() ? m_dir.path() : folder)
{
    QFile::copy(QDir(oxtest::programDir()).filePath(QStringLiteral("tankdata.mdb")), m_folder.filePath(QStringLiteral("tankdata.mdb")));
    QFile(m_folder.filePath(QStringLiteral("tankdata.mdb"))).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    m_tankData = m_engine.open(m_folder.filePath(QStringLiteral("tankdata.mdb")));
    m_client = m_engine.create(m_folder.filePath(QStringLiteral("client1.mdb")), db::clientSchema());
    // The program folder holds the log list's stylesheet, as an installed program's does.
    QFile::copy(QDir(oxtest::sourceDir()).filePath(QStringLiteral("data/data_display.xsl")),
                m_folder.filePath(QStringLiteral("data_display.xsl")));
    m_folder.mkpath(QStringLiteral("v31"));
    for (const QString &name : QDir(oxtest::fixturePath(QStringLiteral("dbase"))).entryList({QStringLiteral("*.dbf")}))
        QFile::copy(oxtest::fixturePath(QStringLiteral("dbase/") + name), file(name));
    m_session = std::make_unique<session::Session>(std::make_unique<tankform::TankFormUi>());
    m_session->engine = &m_engine;
    m_session->programDir = m_folder.path();
    m_session->dbTankData = m_tankData;
    m_session->dbClient = m_client;
}

ImportEnv::~ImportEnv()
{
    try {
        m_engine.closeAll();
    } catch (...) {
    }
}

QString ImportEnv::file(const QString &name) const { return m_folder.filePath(QStringLiteral("v31/") + name); }

std::vector<LogRow> ImportEnv::log()
{
    std::vector<LogRow> out;
    auto rs = m_tankData->openTable(QStringLiteral("import errors"));
    if (rs->bof() && rs->eof())
        return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        out.push_back({db::nzText(rs->value(0)), db::isNull(rs->value(1)) ? QStringLiteral("<null>") : db::toText(rs->value(1)),
                       db::nzText(rs->value(2))});
    return out;
}

int ImportEnv::count(db::Database &d, const QString &table, const QString &where, const QVariantList &params)
{
    auto rs = d.openDynaset(QStringLiteral("SELECT COUNT(*) FROM [") + table + QStringLiteral("]") +
                                (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                            params);
    return int(db::toLong(rs->value(0)));
}

QVariant ImportEnv::value(db::Database &d, const QString &sql, const QVariantList &params)
{
    auto rs = d.openDynaset(sql, params);
    if (rs->bof() && rs->eof())
        return QVariant();
    return rs->value(0);
}


void importTanksThroughDialog(oxtest::UiDriver &ui, shell::MDIForm1 &w, ImportEnv &env,
                              const std::function<void(exchange::frmprintrep *)> &inOutput, int files)
{
    ui.whenModal([&ui, &env, inOutput, files](QWidget *d) {
        auto *f = dynamic_cast<import::frmImport *>(d);
        ASSERT_NE(f, nullptr);
        const std::pair<ui::CommandButton *, const char *> rows[] = {
            {f->cmdBrowseTank, "tank.dbf"},    {f->cmdBrowseMix, "mixture.dbf"},   {f->cmdBrowseFit, "fittings.dbf"},
            {f->cmdBrowseComp, "storage.dbf"}, {f->cmdBrowseChem, "chemical.dbf"}, {f->cmdBrowseMet, "cities.dbf"},
            {f->cmdBrowseFitTbl, "fit_tbl.dbf"}, {f->cmdBrowseRimSeal, "rim_seal.dbf"}};
        for (int i = 0; i < files; ++i) {
            ui.answerFile(env.file(QString::fromLatin1(rows[i].second)));
            ui.click(rows[i].first);
        }
        ui.whenModal([inOutput](QWidget *o) {
            auto *out = dynamic_cast<exchange::frmprintrep *>(o);
            ASSERT_NE(out, nullptr);
            inOutput(out);
        });
        ui.click(f->cmdOK);
    });
    w.actionByName(QStringLiteral("mniImportTank"))->trigger();
}

void importTanksStoppingWithABox(oxtest::UiDriver &ui, shell::MDIForm1 &w, ImportEnv &env)
{
    ui.clearMessages();
    ui.whenModal([&](QWidget *d) {
        auto *f = dynamic_cast<import::frmImport *>(d);
        ASSERT_NE(f, nullptr);
        const std::pair<ui::TextBox *, const char *> boxes[] = {
            {f->txtTankPath, "tank.dbf"},    {f->txtMixturePath, "mixture.dbf"}, {f->txtFittingsPath, "fittings.dbf"},
            {f->txtStoragePath, "storage.dbf"}, {f->txtChemical, "chemical.dbf"}, {f->txtMet, "cities.dbf"},
            {f->txtFit, "fit_tbl.dbf"},      {f->txtRimSeal, "rim_seal.dbf"}};
        for (const auto &[box, file] : boxes)
            ui.type(box, env.file(QString::fromLatin1(file)));
        ui.answer(ui::MsgResult::OK);
        ui.click(f->cmdOK);
        EXPECT_FALSE(f->isVisible());
    });
    w.actionByName(QStringLiteral("mniImportTank"))->trigger();
}

void useUpKeys(const QString &path, const char *table)
{
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    const QByteArray sql = QByteArray("DELETE FROM sqlite_sequence WHERE name = '") + table
                           + "'; INSERT INTO sqlite_sequence (name, seq) VALUES ('" + table + "', 9223372036854775807);";
    EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

} // namespace importtest
