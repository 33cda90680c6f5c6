#pragma once
// The program's saved settings: application "ox40", section "Startup", keys "tankdata" and
// "client" (QSettings). Tests point the store at a file of their own.
#include <QString>

namespace ui {

inline const QString kSettingsApp = QStringLiteral("ox40");
inline const QString kStartupSection = QStringLiteral("Startup");
inline const QString kKeyTankData = QStringLiteral("tankdata");
inline const QString kKeyClient = QStringLiteral("client");

// Reads a value of the "Startup" section; `fallback` when it is not set.
QString getSetting(const QString &key, const QString &fallback = QString());
// Writes a value of the "Startup" section at once (synced).
void saveSetting(const QString &key, const QString &value);
// Any section, for completeness.
QString getSetting(const QString &section, const QString &key, const QString &fallback);
void saveSetting(const QString &section, const QString &key, const QString &value);

// Redirects the store to an INI file (tests); an empty path goes back to the user's store.
// Returns the previous path.
QString setSettingsFile(const QString &iniPath);
QString settingsFile(); // empty = the user's store

} // namespace ui
