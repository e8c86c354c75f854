#pragma once

#include "devod_global.h"
#include "platform/SystemPlatform.h"

#include <QList>
#include <QLocale>
#include <QString>

// Windows draws a DPI-unaware process's windows stretched; the levels keep
// their system values.
enum PROCESS_DPI_AWARENESS {
    PROCESS_DPI_UNAWARE = 0,
    PROCESS_SYSTEM_DPI_AWARE = 1,
    PROCESS_PER_MONITOR_DPI_AWARE = 2,
};

// Called first thing in main, before the application object: chooses the DPI
// awareness from preference/scale_mode and the monitors' scales, and fills the
// per-monitor scale map.
DEVOD_EXPORT void checkScreenDpi();
DEVOD_EXPORT bool win32_SetProcessDpiAware(PROCESS_DPI_AWARENESS level);
// The level checkScreenDpi asks for, given the monitors' scales in map order.
DEVOD_EXPORT PROCESS_DPI_AWARENESS dpiAwarenessFor(int scaleMode, const QList<float> &monitorScales);
DEVOD_EXPORT float getScreenScaleByGetDeviceCaps(MonitorHandle monitor);

DEVOD_EXPORT double winDpiScale();
DEVOD_EXPORT float getScaleFactor();
DEVOD_EXPORT QString adjusteResourcePath(const QString &path);
DEVOD_EXPORT int getFontFactor();
// A design size in pixels at the current display scale, truncated.
DEVOD_EXPORT int scaledPixels(double designPixels);
DEVOD_EXPORT void getPreferredSize(int &mode, int &width, int &height);

DEVOD_EXPORT quint16 nativeLanguageDetect();
DEVOD_EXPORT int initLanguage();
DEVOD_EXPORT int languageCodeForLocale(const QLocale &locale);
DEVOD_EXPORT void adjustDependentConfig();
