#pragma once
// A program session for the reference editors' tests: a tank reference database of the test's
// own (a copy of the built one, or one with empty tables), the main window whose Data menu opens
// the editors, and a user at the keyboard.
#include "session/Session.h"
#include "shell/MDIForm1.h"
#include "platform/db/Database.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiDriver.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <memory>

namespace reftest {

class Session {
public:
    explicit Session(bool emptyTables = false);
    // A session on an existing tank reference database file.
    explicit Session(const QString &existingFile);
    ~Session();

    // Opens an editor through its Data menu item and runs `user` while it is open; `user` ends
    // by closing it.
    void open(const char *menuItem, const std::function<void(QWidget *)> &user);

    int count(const QString &table, const QString &where = QString(), const QVariantList &params = {});
    // Every row of a table as text, for "nothing changed" checks.
    QString dump(const QString &table);
    QVariant value(const QString &table, const QString &column, const QString &where, const QVariantList &params);
    QVariant add(const QString &table, const QVariantMap &values);
    // Every message box and error box shown since the last call, one per line; forgets them.
    std::string told();

    QTemporaryDir dir;
    db::Engine engine;
    QString path;
    db::Database *tankData = nullptr;
    oxtest::UiDriver ui;
    oxtest::ReportRecorder rec;
    std::unique_ptr<session::Session> program;
    std::unique_ptr<shell::MDIForm1> window;
};

// A write of another program (a second copy on the same folder) to each of `files`, the live
// file and any the test compares it with at the end, while this program waits for its user.
void writeAsAnotherProgram(Session &s, const QStringList &files, const QString &sql, const QVariantList &params = {});

// The ways a user shows the record a picker shows again without choosing another: the list's
// arrow then Escape, Alt+Down then Escape, a click into the name's box (in this order).
struct Reshow {
    const char *how;
    std::function<void(QComboBox *)> act;
};
extern const Reshow kReshows[3];

// The speciation profile tables.
inline const QString kProfileNames = QStringLiteral("profile names");
inline const QString kProfileComponents = QStringLiteral("profile components");

// A user's partial profile with its components' liquid weights; returns its Spec ID.
QVariant addUserProfile(Session &s, const QString &name,
                        std::initializer_list<std::pair<const char *, double>> liquidWeights);

// Message texts one per line, for a comparison that prints them readably.
inline std::string lines(const QStringList &texts) { return texts.join(QLatin1Char('\n')).toStdString(); }

} // namespace reftest
