/*
 * Builds small databases with known rows, keeps one test session current, and makes file-size
 * limits and modal forms predictable for the tests. Constructing a Session publishes its program
 * through a file-level pointer that state() reads, so a Session must be alive before state() is
 * called. The functions that make a database use an engine of their own and close it before
 * returning, which leaves a finished file for the program under test to open. FileSizeLimit and
 * ModalResponder take effect on construction and stop on destruction.
 */
#include "AppTestSupport.h"

#include "platform/db/Schema.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <stdexcept>

namespace apptest {

namespace {
// Not an owner: it points at the program held by the Session constructed last and turns null when
// that Session ends.
session::Session *g_current = nullptr;
}

Session::Session(std::unique_ptr<session::Session> made)
    : program(made ? std::move(made) : std::make_unique<session::Session>())
{
    // The program keeps a raw pointer to the engine member. It stays valid because members are
    // destroyed in reverse order: program, engine, then the folder.
    program->engine = &engine;
    program->programDir = dir.path();
    g_current = program.get();
}

Session::~Session()
{
    try {
        // An exception leaving a destructor would terminate the test process, so a failed close is
        // swallowed.
        engine.closeAll();
    } catch (...) {
    }
    // A Session constructed later may have taken over the pointer, so it is cleared only by the
    // Session it still belongs to.
    if (g_current == program.get())
        g_current = nullptr;
}

session::Session &state()
{
    if (!g_current)
        throw std::logic_error("no test session");
    return *g_current;
}

namespace {
db::Database *createFrom(db::Engine &engine, const QString &path, std::vector<db::TableSchema> tables)
{
    return engine.create(path, tables);
}

// Columns absent from `values` are not set, which is how callers make a tank without USER ID or a
// component without Name.
void addRow(db::Database *d, const QString &table, const QVariantMap &values)
{
    auto rs = d->openTable(table);
    rs->addNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
}
} // namespace

void makeTankDb(const QString &path, bool withProfile6)
{
    db::Engine engine;
    db::Database *d = createFrom(engine, path, db::tankDataSchema());
    addRow(d, QStringLiteral("chemical"), {{QStringLiteral("NAME"), QStringLiteral("Benzene")}, {QStringLiteral("CAS"), QStringLiteral("71432")}});
    // Profile numbers are counters: five others come before the Jet Kerosene profile, number 6.
    for (int n = 1; n <= 5; ++n)
        addRow(d, QStringLiteral("profile names"), {{QStringLiteral("Profile Name"), QStringLiteral("Profile %1").arg(n)}});
    addRow(d, QStringLiteral("profile names"), {{QStringLiteral("Profile Name"), QStringLiteral("Jet Kerosene")}});
    struct Row { int spec; const char *name; double wt; };
    // Near misses present in both variants: Benzene under profile 5, and two other spellings of
    // "Hexane (-n)" under profile 6. An update that matches too loosely would change them.
    std::vector<Row> rows = {{5, "Benzene", 1.5}, {6, "Toluene", 2.5}, {6, "Hexane (n)", 3.0}, {6, "hexane (-n)", 3.5}};
    // Without the flag only these two component rows are left out; the profile name "Jet Kerosene"
    // is still number 6.
    if (withProfile6) {
        rows.push_back({6, "Hexane (-n)", 1.0});
        rows.push_back({6, "Benzene", 2.0});
    }
    for (const Row &r : rows)
        addRow(d, QStringLiteral("profile components"),
               {{QStringLiteral("spec id"), r.spec}, {QStringLiteral("Name"), QString::fromLatin1(r.name)},
                {QStringLiteral("WT_FRACT"), r.wt}});
    addRow(d, QStringLiteral("profile components"), {{QStringLiteral("spec id"), 6}, {QStringLiteral("WT_FRACT"), 9.0}});
    engine.closeAll();
}

std::vector<db::TableSchema> clientSchemaWithoutCas()
{
    std::vector<db::TableSchema> tables = db::clientSchema();
    for (auto &t : tables)
        if (t.name.compare(QLatin1String("emission"), Qt::CaseInsensitive) == 0) {
            std::erase_if(t.columns, [](const db::ColumnSchema &c) { return c.name == QLatin1String("CAS"); });
            // An index over the removed column has to go too, since it could not be created
            // without it.
            std::erase_if(t.indexes, [](const db::IndexSchema &i) { return i.columns.contains(QStringLiteral("CAS")); });
        }
    return tables;
}

void makeClientDb(const QString &path, int tanks, int errorRows, bool withCas)
{
    const std::vector<db::TableSchema> tables = withCas ? db::clientSchema() : clientSchemaWithoutCas();
    db::Engine engine;
    db::Database *d = createFrom(engine, path, tables);
    const QStringList types = {QStringLiteral("Horizontal Tank"), QStringLiteral("Vertical Fixed Roof Tank"),
                               QStringLiteral("Internal Floating Roof Tank")};
    // Types repeat every three tanks and the names count down, so key order and name order differ:
    // four tanks get T4, Null, T2, T1.
    for (int i = 0; i < tanks; ++i) {
        QVariantMap row{{QStringLiteral("TANK_TYPE"), types[i % types.size()]}};
        if (i != 1) // the second tank has no USER ID
            row[QStringLiteral("USER ID")] = QStringLiteral("T%1").arg(tanks - i);
        addRow(d, QStringLiteral("tank"), row);
    }
    if (errorRows > 0) {
        // One transaction covers the whole batch, so thousands of rows do not each pay for a
        // commit of their own.
        db::Transaction t(engine);
        auto rs = d->openTable(QStringLiteral("error"));
        for (int i = 0; i < errorRows; ++i) {
            rs->addNew();
            rs->setValue(QStringLiteral("ID"), i + 1);
            rs->setValue(QStringLiteral("USER ID"), QStringLiteral("T%1").arg(i));
            rs->setValue(QStringLiteral("error"), QStringLiteral("Row %1: a long message that takes room in the file.").arg(i).repeated(4));
            rs->update();
        }
        t.commit();
    }
    engine.closeAll();
}

void makeDbWithout(const QString &path, bool tank, const QString &missingTable)
{
    std::vector<db::TableSchema> tables = tank ? db::tankDataSchema() : db::clientSchema();
    // The name is matched without regard to case; one that matches no table leaves the schema
    // complete.
    std::erase_if(tables, [&](const db::TableSchema &t) { return t.name.compare(missingTable, Qt::CaseInsensitive) == 0; });
    db::Engine engine;
    createFrom(engine, path, tables);
    engine.closeAll();
}

void addFreePages(const QString &clientPath)
{
    sqlite3 *h = nullptr;
    // ASSERT_EQ returns from this function only, so the calling test goes on after a failed open
    // unless it checks for the failure itself.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(clientPath).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Adds IDs 900001 to 902000, each with a 200-character text (about 400 KB in all), then
    // deletes them by range. Error rows already in the file must have IDs of at most 900000 to
    // survive.
    EXPECT_EQ(sqlite3_exec(h, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                              "INSERT INTO error (ID, [USER ID], error) SELECT 900000 + i, 'FREE', printf('%0200d', i) FROM n; "
                              "DELETE FROM error WHERE ID > 900000",
                           nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    sqlite3_close(h);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

int rowCount(db::Engine &engine, const QString &path, const QString &table)
{
    // A database already open in `engine` is counted through that connection. Paths are compared
    // as exact text, so another spelling goes to the separate engine below.
    for (db::Database *d : engine.openDatabases())
        if (d->path() == path)
            return d->openTable(table)->recordCount();
    db::Engine probe;
    db::Database *d = probe.open(path);
    const int n = d->openTable(table)->recordCount();
    probe.closeAll();
    return n;
}

void fillEveryTable(db::Database &d, db::DatabaseKind kind, int rows)
{
    const auto schema = kind == db::DatabaseKind::Client ? db::clientSchema() : db::tankDataSchema();
    int t = 0;
    for (const db::TableSchema &table : schema) {
        ++t;
        auto rs = d.openTable(table.name);
        for (int r = 1; r <= rows; ++r) {
            rs->addNew();
            int c = 0;
            for (const db::ColumnSchema &col : table.columns) {
                // Counted before the switch, so a skipped Counter column still uses up a number.
                ++c;
                // Table 2, row 1, column 3 gives 2013: a Double becomes 2013.25 and a text
                // "v2013". The same column rises by 10 from row to row.
                const int n = 1000 * t + 10 * r + c; // unique across the file
                QVariant v;
                switch (col.type) {
                // Continues the column loop, past setValue, and leaves the key for the database to
                // assign.
                case db::FieldType::Counter: continue;
                case db::FieldType::Long: v = n; break;
                case db::FieldType::Double: v = n + 0.25; break;
                case db::FieldType::YesNo: v = db::yesNo((r + c) % 2 == 0); break;
                case db::FieldType::DateTime: v = QDateTime(QDate(2020, 1, 1).addDays(n % 3000), QTime(12, 0)); break;
                case db::FieldType::Text:
                case db::FieldType::Memo: {
                    const QString text = QStringLiteral("v%1").arg(n);
                    // The right end is kept because the digits there vary most: with size 3,
                    // "v2013" becomes "013". A size of 0 means no limit.
                    v = col.size > 0 ? text.right(col.size) : text;
                    break;
                }
                }
                rs->setValue(col.name, v);
            }
            rs->update();
        }
    }
}

// Reads through a connection of its own, so changes another connection has not committed do not
// appear. Each row becomes "table|value|value", with "<null>" keeping Null apart from empty text.
QStringList everyRow(const QString &path)
{
    db::Engine engine;
    db::Database *d = engine.open(path);
    QStringList out;
    for (const QString &table : d->tableNames()) {
        QStringList rows;
        for (auto rs = d->openDynaset(QStringLiteral("SELECT * FROM [%1]").arg(table)); !rs->eof(); rs->moveNext()) {
            QStringList values;
            for (int i = 0; i < rs->fieldCount(); ++i)
                values << (db::isNull(rs->value(i)) ? QStringLiteral("<null>") : rs->value(i).toString());
            rows << table + QLatin1Char('|') + values.join(QLatin1Char('|'));
        }
        // The query has no ORDER BY; sorting within the table makes two files comparable whatever
        // order their rows are stored in.
        rows.sort();
        out << rows;
    }
    engine.closeAll();
    return out;
}

FileSizeLimit::FileSizeLimit(long long bytes)
{
    // Passing the limit raises SIGXFSZ, which by default kills the process; ignored, the write
    // fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    m_old[0] = (long long)old.rlim_cur;
    m_old[1] = (long long)old.rlim_max;
    // Only the soft limit is lowered. With the hard limit kept, an unprivileged process can still
    // raise the soft one again.
    rlimit lim{rlim_t(bytes), old.rlim_max};
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit()
{
    // Puts back the limits found at construction, so nested limits must end in reverse order.
    rlimit old{rlim_t(m_old[0]), rlim_t(m_old[1])};
    setrlimit(RLIMIT_FSIZE, &old);
}

ModalResponder::ModalResponder() : m_timer(new QTimer)
{
    // A modal form runs its own event loop, which still delivers this timer, so the form can be
    // answered while the code that showed it is blocked.
    m_timer->setInterval(5);
    QObject::connect(m_timer, &QTimer::timeout, [this] {
        QWidget *modal = QApplication::activeModalWidget();
        // The form seen last is skipped, or each 5 ms tick would answer it again. The QPointer
        // clears when a form is destroyed, so a new one at the same address is not mistaken for
        // it.
        if (!modal || !modal->isVisible() || modal == m_last)
            return;
        m_last = modal;
        const QString name = modal->objectName();
        ++m_shown[name];
        // An unexpected form fails the test by name but is not closed here. The splash, frmstart,
        // needs no answer because it closes on its own timer.
        auto it = m_actions.find(name);
        if (it != m_actions.end())
            it.value()(modal);
        else if (name != QLatin1String("frmstart"))
            ADD_FAILURE() << "No answer for the modal form " << name.toStdString();
    });
    m_timer->start();
}

// Deleting the timer also drops its connection, so the lambda cannot run on a destroyed responder.
ModalResponder::~ModalResponder() { delete m_timer; }

void ModalResponder::on(const QString &formName, std::function<void(QWidget *)> action)
{
    // Replaces any earlier action for that form, which lets a test answer a second showing
    // differently.
    m_actions[formName] = std::move(action);
}

} // namespace apptest
