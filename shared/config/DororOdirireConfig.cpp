/*
 * Copies the window-arrangement settings between config.ini and one held record. getConfig reloads
 * on each call, so while config.ini exists, edits made through its reference are lost at the next
 * call unless saveConfig has written them. The fields table drives both loading and saving, while
 * requiredKeys decides whether the stored group is used at all.
 */
#include "config/DororOdirireConfig.h"

#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSettings>

DororOdirireConfig *DororOdirireConfig::m_instance = nullptr;

namespace {
namespace Keys = ConfigKeys::WindowArrangement;

// Ties a key to the member that holds its value, so that loading and saving can share one table.
struct Field
{
    // A reference is enough because the keys are inline constexpr variables that live as long as
    // the program.
    const RodeConfigKey &key;
    qint32 DororOdirireConfigInfo::*member;
};

// A setting left out here would be neither read nor written.
const Field fields[] = {
    {Keys::type, &DororOdirireConfigInfo::type},
    {Keys::autoSeparate, &DororOdirireConfigInfo::autoSeparate},
    {Keys::autoSize, &DororOdirireConfigInfo::autoSize},
    {Keys::vmPeerLine, &DororOdirireConfigInfo::vmPeerLine},
    {Keys::separateX, &DororOdirireConfigInfo::separateX},
    {Keys::separateY, &DororOdirireConfigInfo::separateY},
    {Keys::width, &DororOdirireConfigInfo::width},
    {Keys::height, &DororOdirireConfigInfo::height},
    {Keys::autoStart, &DororOdirireConfigInfo::autoStart},
    {Keys::autoOffset, &DororOdirireConfigInfo::autoOffset},
    {Keys::startX, &DororOdirireConfigInfo::startX},
    {Keys::startY, &DororOdirireConfigInfo::startY},
    {Keys::offsetX, &DororOdirireConfigInfo::offsetX},
    {Keys::offsetY, &DororOdirireConfigInfo::offsetY},
};

// Without these the group counts as never written.
const RodeConfigKey *const requiredKeys[] = {&Keys::type,   &Keys::vmPeerLine, &Keys::startX,
                                             &Keys::startY, &Keys::offsetX,    &Keys::offsetY};

QString configFilePath()
{
    return QDir::toNativeSeparators(RodeConfig::getInstance()->getConfigFilePath());
}

// Read without the key's default: a missing key must show as missing.
QString keyOf(const RodeConfigKey &key)
{
    return QLatin1String(key.group) + QLatin1Char('/') + QLatin1String(key.key);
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
        // The enclosing braces close this QSettings before saveConfig opens its own on the same
        // path.
        QSettings settings(path, QSettings::IniFormat);
        bool complete = true;
        // One missing key is enough: without startX even a stored width of 200 is replaced by its
        // default, 180.
        for (const RodeConfigKey *key : requiredKeys) {
            if (!settings.value(keyOf(*key)).isValid()) {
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
    // QSettings would create the file when writing, so its existence is checked first.
    if (!QFile::exists(path)) {
        qCritical().noquote() << "OptimizationManager::saveConfig configFilePath: " + path + " not exist !";
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    for (const Field &field : fields)
        settings.setValue(keyOf(field.key), info.*field.member);
    // Writes now rather than in the destructor, so that status() can report a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
