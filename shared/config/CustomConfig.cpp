/*
 * Reads and writes one ini file per name. filePath turns a name into a path, or into an empty
 * string if it refuses the name; then setValue does nothing and value returns the caller's
 * default. The overloads without a name pass getVmUuid() to the named ones, so the same check
 * covers both.
 */
#include "config/CustomConfig.h"

#include "config/VMInfo.h"

#include "util/AppFolder.h"

#include <QDir>
#include <QSettings>

CustomConfig::CustomConfig()
{
    QDir().mkpath(folderPath());
}

QString CustomConfig::folderPath()
{
    return AppFolder::configFilePath(QStringLiteral("config"));
}

CustomConfig *CustomConfig::getInstance()
{
    // Created on first use and never deleted, so it stays usable while the program exits.
    static CustomConfig *instance = new CustomConfig;
    return instance;
}

QString CustomConfig::filePath(const QString &name)
{
    // Names are phone ids; anything that could climb out of the folder is refused.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String("..") || name == QLatin1String("."))
        return QString();
    return AppFolder::configFilePath(QStringLiteral("config/%1.ini").arg(name));
}

void CustomConfig::setValue(const QString &name, const QString &key, const QVariant &value)
{
    const QString path = filePath(name);
    if (path.isEmpty())
        return;
    // The folder may have been removed since the constructor made it.
    QDir().mkpath(folderPath());
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("settings/") + key, value);
}

QVariant CustomConfig::value(const QString &name, const QString &key, const QVariant &defaultValue) const
{
    const QString path = filePath(name);
    if (path.isEmpty())
        return defaultValue;
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("settings/") + key, defaultValue);
}

void CustomConfig::setValue(const QString &key, const QVariant &value)
{
    setValue(getVmUuid(), key, value);
}

QVariant CustomConfig::value(const QString &key, const QVariant &defaultValue) const
{
    return value(getVmUuid(), key, defaultValue);
}
