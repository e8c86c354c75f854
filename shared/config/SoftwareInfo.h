#pragma once

#include "devod_global.h"

#include <QMutex>
#include <QString>

// Facts about the running operating system, found on first request and kept.
class DEVOD_EXPORT SoftwareInfo
{
public:
    static SoftwareInfo *getInstance();

    // Major x 10 + minor; 0 when the system does not say (asked again next time).
    int getWindowsVersion();
    // 64 on a 64-bit system, else 32.
    int getWindowsBit();
    // The system's product name; empty when unknown (asked again next time).
    QString getWindowsCaption();

    static SoftwareInfo *m_instance;

private:
    SoftwareInfo() = default;
    friend struct SoftwareInfoHolder;

    QMutex m_mutex;
    QString m_caption;
    int m_version = 0;
};
