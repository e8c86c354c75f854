/*
 * Reads settings from an ini file through one process-wide object. init() must run before the
 * getters, which otherwise return an invalid QVariant or an empty list.
 */
#include "config/RodeResourceConfig.h"

#include <QSettings>

RodeResourceConfig::RodeResourceConfig() = default;
RodeResourceConfig::~RodeResourceConfig() = default;

RodeResourceConfig *RodeResourceConfig::getInstance()
{
    static RodeResourceConfig instance;
    return &instance;
}

void RodeResourceConfig::init(const QString &path)
{
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QVariant RodeResourceConfig::getConfig(const QString &group, const QString &key) const
{
    if (!m_settings)
        return QVariant();
    return m_settings->value(group + QLatin1Char('/') + key);
}

QStringList RodeResourceConfig::getAllKeys(const QString &group) const
{
    if (!m_settings)
        return {};
    // The group prefix is state inside the shared QSettings; without the matching endGroup() later
    // getConfig() keys would resolve below this group.
    m_settings->beginGroup(group);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    return keys;
}
