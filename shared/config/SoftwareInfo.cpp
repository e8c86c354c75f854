/*
 * Asks SystemPlatform about the operating system and caches the version and the caption under one
 * mutex; the bit width is asked for on each call.
 */
#include "config/SoftwareInfo.h"

#include "platform/SystemPlatform.h"

#include <QMutexLocker>

struct SoftwareInfoHolder
{
    SoftwareInfo info;
};

namespace {
SoftwareInfoHolder holder;
} // namespace

SoftwareInfo *SoftwareInfo::m_instance = &holder.info;

SoftwareInfo *SoftwareInfo::getInstance()
{
    return m_instance;
}

int SoftwareInfo::getWindowsVersion()
{
    QMutexLocker lock(&m_mutex);
    if (m_version != 0)
        return m_version;
    int major = 0, minor = 0, build = 0;
    if (!SystemPlatform::instance()->osVersionNumbers(&major, &minor, &build))
        return 0;
    // Major 6 and minor 1 give 61; the build number is not used. Zero doubles as "not known yet",
    // so a failed query is not cached.
    m_version = major * 10 + minor;
    return m_version;
}

int SoftwareInfo::getWindowsBit()
{
    return SystemPlatform::instance()->runningOn64BitSystem() ? 64 : 32;
}

QString SoftwareInfo::getWindowsCaption()
{
    QMutexLocker lock(&m_mutex);
    if (m_caption.isEmpty())
        m_caption = SystemPlatform::instance()->osCaption().trimmed();
    return m_caption;
}
