#include "Settings.h"

#include <QSettings>
#include <memory>

namespace ui {
namespace {

QString &iniPath()
{
    static QString p;
    return p;
}

std::unique_ptr<QSettings> store()
{
    if (!iniPath().isEmpty())
        return std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::UserScope, kSettingsApp);
}

} // namespace

QString getSetting(const QString &section, const QString &key, const QString &fallback)
{
    auto s = store();
    s->beginGroup(section);
    const QVariant v = s->value(key);
    return v.isValid() ? v.toString() : fallback;
}

void saveSetting(const QString &section, const QString &key, const QString &value)
{
    auto s = store();
    s->beginGroup(section);
    s->setValue(key, value);
    s->endGroup();
    s->sync();
}

QString getSetting(const QString &key, const QString &fallback) { return getSetting(kStartupSection, key, fallback); }
void saveSetting(const QString &key, const QString &value) { saveSetting(kStartupSection, key, value); }

QString setSettingsFile(const QString &path)
{
    QString old = iniPath();
    iniPath() = path;
    return old;
}

QString settingsFile() { return iniPath(); }

} // namespace ui
