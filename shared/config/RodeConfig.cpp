/*
 * Looks settings up in ini files; the overloads taking a RodeConfigKey unpack it and call the text
 * ones. Reads try the user's file first and, when AppFolder::isShared() is true, then the
 * installed config.ini. Writes and removals touch the user's file only.
 */
#include "config/RodeConfig.h"

#include "config/RodeConfigKey.h"
#include "util/AppFolder.h"

#include <QSettings>

namespace {
// Gives the path form QSettings expects, for example preference/host.
QString keyText(const QString &group, const QString &key)
{
    return group + QLatin1Char('/') + key;
}
} // namespace

RodeConfig *RodeConfig::getInstance()
{
    static RodeConfig instance;
    return &instance;
}

QString RodeConfig::getConfigFilePath() const
{
    return AppFolder::configFilePath(QStringLiteral("config.ini"));
}

QVariant RodeConfig::getRodeConfig(const QString &group, const QString &key,
                                   const QVariant &defaultValue) const
{
    const QString k = keyText(group, key);
    QSettings settings(getConfigFilePath(), QSettings::IniFormat);
    // When not shared, the user's file settles it, with the default for a missing key. When
    // shared, a key found only in the installed file yields that value.
    if (settings.contains(k) || !AppFolder::isShared())
        return settings.value(k, defaultValue);
    // What the installation was set up with (channel choices, versions)
    // stands until the user's own settings say otherwise.
    const QSettings installed(AppFolder::filePath(QStringLiteral("config.ini")), QSettings::IniFormat);
    return installed.value(k, defaultValue);
}

void RodeConfig::setRodeConfig(const QString &group, const QString &key, const QVariant &value)
{
    QSettings settings(getConfigFilePath(), QSettings::IniFormat);
    settings.setValue(keyText(group, key), value);
}

// In shared mode a removed key reads as the installed value again, if there is one.
void RodeConfig::removeRodeConfig(const QString &group, const QString &key)
{
    QSettings settings(getConfigFilePath(), QSettings::IniFormat);
    const QString k = keyText(group, key);
    // QSettings::remove also deletes the keys beneath k, so these count as something to remove.
    settings.beginGroup(k);
    const bool hasKeysBelow = !settings.allKeys().isEmpty();
    // The group must be closed first, or contains(k) would look for k inside k.
    settings.endGroup();
    // QSettings rewrites the file on any remove; a missing key must leave it as it was.
    if (settings.contains(k) || hasKeysBelow)
        settings.remove(k);
}

QVariant RodeConfig::getRodeConfig(const RodeConfigKey &key) const
{
    return getRodeConfig(QString::fromLatin1(key.group), QString::fromLatin1(key.key), key.defaultValue());
}

void RodeConfig::setRodeConfig(const RodeConfigKey &key, const QVariant &value)
{
    setRodeConfig(QString::fromLatin1(key.group), QString::fromLatin1(key.key), value);
}

void RodeConfig::removeRodeConfig(const RodeConfigKey &key)
{
    removeRodeConfig(QString::fromLatin1(key.group), QString::fromLatin1(key.key));
}
