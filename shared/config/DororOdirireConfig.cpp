#include "config/DororOdirireConfig.h"

#include "config/RodeConfig.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSettings>

DororOdirireConfig *DororOdirireConfig::m_instance = nullptr;

namespace {
const QString group = QStringLiteral("window-arrangement/");

struct Field
{
    const char *key;
    qint32 DororOdirireConfigInfo::*member;
};

const Field fields[] = {
    {"type", &DororOdirireConfigInfo::type},
    {"autoSeparate", &DororOdirireConfigInfo::autoSeparate},
    {"autoSize", &DororOdirireConfigInfo::autoSize},
    {"vmPeerLine", &DororOdirireConfigInfo::vmPeerLine},
    {"separateX", &DororOdirireConfigInfo::separateX},
    {"separateY", &DororOdirireConfigInfo::separateY},
    {"width", &DororOdirireConfigInfo::width},
    {"height", &DororOdirireConfigInfo::height},
    {"autoStart", &DororOdirireConfigInfo::autoStart},
    {"autoOffset", &DororOdirireConfigInfo::autoOffset},
    {"startX", &DororOdirireConfigInfo::startX},
    {"startY", &DororOdirireConfigInfo::startY},
    {"offsetX", &DororOdirireConfigInfo::offsetX},
    {"offsetY", &DororOdirireConfigInfo::offsetY},
};

// Without these the group counts as never written.
const char *const requiredKeys[] = {"type", "vmPeerLine", "startX", "startY", "offsetX", "offsetY"};

QString configFilePath()
{
    return QDir::toNativeSeparators(RodeConfig::getInstance()->getConfigFilePath());
}

QString keyOf(const char *key)
{
    return group + QLatin1String(key);
}
} // namespace

DororOdirireConfig *DororOdirireConfig::get()
{
    if (!m_instance)
        m_instance = new DororOdirireConfig;
    return m_instance;
}

DororOdirireConfigInfo &DororOdirireConfig::getConfig()
{
    loadConfig();
    return m_info;
}

void DororOdirireConfig::loadConfig()
{
    const QString path = configFilePath();
    if (!QFile::exists(path)) {
        qCritical().noquote() << "OptimizationManager::loadConfig configFilePath: " + path + " not exist !";
        return;
    }

    {
        QSettings settings(path, QSettings::IniFormat);
        bool complete = true;
        for (const char *key : requiredKeys) {
            if (!settings.value(keyOf(key)).isValid()) {
                complete = false;
                break;
            }
        }
        if (complete) {
            for (const Field &field : fields)
                m_info.*field.member = settings.value(keyOf(field.key)).toInt();
            return;
        }
    }
    m_info = DororOdirireConfigInfo();
    saveConfig(m_info);
}

bool DororOdirireConfig::saveConfig(DororOdirireConfigInfo &info)
{
    const QString path = configFilePath();
    if (!QFile::exists(path)) {
        qCritical().noquote() << "OptimizationManager::saveConfig configFilePath: " + path + " not exist !";
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    for (const Field &field : fields)
        settings.setValue(keyOf(field.key), info.*field.member);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
