/*
 * Runs a whole program session inside a test: a database file in a temporary folder or one the
 * caller names, an engine on it, and the main window whose menu actions open the editors. A test
 * acts through the editor's widgets while it is open, then reads the tables back through the same
 * database object to see what was stored. Message boxes and reported errors collect in two
 * recorders that a test empties by asking what was told. Errors still recorded when the session
 * ends fail the test, so an expected one must be taken first.
 */
#include "EditorTestSupport.h"

#include "platform/db/Schema.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace reftest {

Session::Session(bool emptyTables)
{
    program = std::make_unique<session::Session>();
    program->engine = &engine;
    program->programDir = dir.path();
    path = dir.filePath(QStringLiteral("tankdata.mdb"));
    if (emptyTables) {
        tankData = engine.create(path, db::tankDataSchema());
    } else {
        EXPECT_TRUE(QFile::copy(QDir(oxtest::programDir()).filePath(QStringLiteral("tankdata.mdb")), path));
        // The copy takes over the source file's permissions, so a read-only source would leave a
        // file the editors cannot write.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        tankData = engine.open(path);
    }
    program->dbTankData = tankData;
    program->strTankDataPath = path;
    // Otherwise Qt could quit the application when an editor closes as the last visible window.
    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<shell::MDIForm1>(*program);
}

// Works on the caller's file in place, without a copy, so what a test stores stays in it; only the
// program folder is temporary.
Session::Session(const QString &existingFile)
{
    program = std::make_unique<session::Session>();
    program->engine = &engine;
    program->programDir = dir.path();
    path = existingFile;
    tankData = engine.open(path);
    program->dbTankData = tankData;
    program->strTankDataPath = path;
    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<shell::MDIForm1>(*program);
}

Session::~Session()
{
    // The window was built on a reference to the program, so it goes first; the files close before
    // the temporary folder is removed.
    window.reset();
    engine.closeAll();
    program.reset();
    for (const auto &e : rec.errors)
        ADD_FAILURE() << "reported: " << e.where.toStdString() << ": " << e.description.toStdString();
}

void Session::open(const char *menuItem, const std::function<void(QWidget *)> &user)
{
    bool ran = false;
    // Set before the trigger, since the handler must be waiting when the editor opens; `ran`
    // catches a menu item that opened nothing.
    ui.whenModal([&](QWidget *d) {
        ran = true;
        user(d);
    });
    QAction *a = window->actionByName(QString::fromLatin1(menuItem));
    ASSERT_NE(a, nullptr) << menuItem;
    a->trigger();
    EXPECT_TRUE(ran) << menuItem;
}

int Session::count(const QString &table, const QString &where, const QVariantList &params)
{
    auto rs = tankData->openDynaset(QStringLiteral("SELECT Count(*) FROM [%1]%2")
                                        .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                    params);
    rs->moveFirst();
    return int(db::toLong(rs->value(0)));
}

// A null and an empty text both print as nothing, so a change from one to the other does not show.
QString Session::dump(const QString &table)
{
    QStringList out;
    auto rs = tankData->openTable(table);
    if (rs->bof() && rs->eof())
        return {};
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (int i = 0; i < rs->fieldCount(); ++i)
            row << rs->value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

// Gives an invalid QVariant when no row matches, and the first row's value when several do.
QVariant Session::value(const QString &table, const QString &column, const QString &where, const QVariantList &params)
{
    auto rs = tankData->openDynaset(QStringLiteral("SELECT [%1] FROM [%2] WHERE %3").arg(column, table, where), params);
    if (rs->bof() && rs->eof())
        return {};
    rs->moveFirst();
    return rs->value(0);
}

QVariant Session::add(const QString &table, const QVariantMap &values)
{
    auto rs = tankData->openTable(table);
    rs->addNew();
    for (auto it = values.begin(); it != values.end(); ++it)
        rs->setValue(it.key(), it.value());
    rs->update();
    // Moves to the row just stored, so that the value returned is its first column, which
    // addUserProfile uses as the Spec ID.
    rs->setBookmark(rs->lastModified());
    return rs->value(0);
}

// Message boxes come before error boxes, whatever order they appeared in. Clearing the errors also
// keeps the destructor from failing the test over them.
std::string Session::told()
{
    QStringList out = ui.messageTexts();
    for (const ox::ReportedError &e : rec.errors)
        out << ox::errorBoxText(e);
    ui.clearMessages();
    rec.errors.clear();
    return out.join(QLatin1Char('\n')).toStdString();
}

// An empty list stores the profile's name row alone, with no components.
QVariant addUserProfile(Session &s, const QString &name,
                        std::initializer_list<std::pair<const char *, double>> liquidWeights)
{
    const QVariant spec = s.add(kProfileNames, {{QStringLiteral("Profile Name"), name},
                                                {QStringLiteral("Type"), QStringLiteral("Partial")},
                                                {QStringLiteral("User"), -1}});
    for (const auto &[chemical, share] : liquidWeights)
        s.add(kProfileComponents, {{QStringLiteral("spec id"), spec},
                                   {QStringLiteral("NAME"), QString::fromLatin1(chemical)},
                                   {QStringLiteral("WT_FRACT"), share}});
    return spec;
}

void writeAsAnotherProgram(Session &s, const QStringList &files, const QString &sql, const QVariantList &params)
{
    s.engine.endReads();
    for (const QString &file : files) {
        // A new engine for each file keeps this write off the session's own connection.
        db::Engine other;
        other.open(file)->execute(sql, params);
    }
}

const Reshow kReshows[3] = {
    {"the list's arrow, then Escape",
     [](QComboBox *c) {
         oxtest::UiDriver::clickArrow(c);
         // Proves the list opened; otherwise the Escape would test nothing.
         ASSERT_TRUE(c->view()->isVisible()) << "the list opened";
         oxtest::UiDriver::pressEscape(c->view());
     }},
    {"Alt+Down, then Escape",
     [](QComboBox *c) {
         oxtest::UiDriver::key(Qt::Key_Down, Qt::AltModifier, c);
         ASSERT_TRUE(c->view()->isVisible()) << "the list opened";
         oxtest::UiDriver::pressEscape(c->view());
     }},
    {"a click into the name's box", [](QComboBox *c) { QTest::mouseClick(c->lineEdit(), Qt::LeftButton); }},
};

} // namespace reftest
