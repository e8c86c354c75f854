#pragma once

#include "platform/SystemPlatform.h"

#include <QLocale>

#include <atomic>

// Monitors and DPI from Qt's screens, the rest from the kernel and the locale.
// Linux never stretches a window for a DPI-unaware process, so the awareness
// level is only kept; Qt's own scaling is what the caller switches off.
class DEVOD_EXPORT LinuxSystemPlatform : public SystemPlatform
{
public:
    QList<MonitorRecord> monitors() const override;
    bool setProcessDpiAwareness(int level) override;
    double logicalDpiX() const override;
    bool primaryAvailableHeight(int *height) const override;
    quint16 userUiLanguageId() const override;
    bool osVersionNumbers(int *major, int *minor, int *build) const override;
    bool runningOn64BitSystem() const override;
    QString osCaption() const override;

    int dpiAwareness() const { return m_dpiAwareness.load(); }

    static quint16 languageIdForLocale(const QLocale &locale);
    // "6.1.0-13-amd64" gives 6, 1, 0.
    static bool parseKernelRelease(const QString &release, int *major, int *minor, int *build);

private:
    std::atomic<int> m_dpiAwareness{-1};
};
