#pragma once

#include "devod_global.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QtGlobal>

// Identifies one monitor for the lifetime of the process (the QScreen pointer
// on Linux).
using MonitorHandle = quintptr;

// What the operating system tells about one monitor. The two flags carry the
// enumeration's own failures so that the caller decides what a failure means.
struct MonitorRecord
{
    MonitorHandle handle = 0;
    bool infoAvailable = true;
    bool settingsAvailable = true;
    int physicalWidth = 0;
    int logicalWidth = 0;
    // The desktop area windows may take (without panels), in desktop coordinates.
    QRect workArea;
};

// The facts about the running system and its display that the library needs
// and Qt does not give in the form the library uses: monitors, DPI awareness,
// UI language, OS version and bitness. Code calls instance(); tests install a
// fake with setInstance().
class DEVOD_EXPORT SystemPlatform
{
public:
    virtual ~SystemPlatform();

    // The monitors in the system's enumeration order. Any thread.
    virtual QList<MonitorRecord> monitors() const = 0;
    // Level 0 DPI-unaware, 1 system aware, 2 per-monitor aware; true when accepted.
    virtual bool setProcessDpiAwareness(int level) = 0;
    virtual double logicalDpiX() const = 0;
    // False when there is no primary screen.
    virtual bool primaryAvailableHeight(int *height) const = 0;
    // The user's UI language as a 16-bit language id (primary language in the
    // low 10 bits, sub-language above).
    virtual quint16 userUiLanguageId() const = 0;
    // False when the version cannot be read.
    virtual bool osVersionNumbers(int *major, int *minor, int *build) const = 0;
    virtual bool runningOn64BitSystem() const = 0;
    // The product name of the running system; empty when unknown.
    virtual QString osCaption() const = 0;

    static SystemPlatform *instance();
    // Not owned; null restores the system's own implementation.
    static void setInstance(SystemPlatform *platform);
};
