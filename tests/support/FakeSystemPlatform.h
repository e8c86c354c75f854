/*
 * Answers questions about the system from public fields, which a test may change between calls.
 * Nothing is locked, so the fields and the calls belong on one thread. The defaults describe a
 * 64-bit system, version 10.0.19045, at 96 dpi, with a primary screen but an empty monitor list.
 */
#pragma once

#include "platform/SystemPlatform.h"

#include <QList>

// A system whose facts a test sets. Installs itself for its lifetime and
// records the DPI awareness levels asked for.
class FakeSystemPlatform : public SystemPlatform
{
public:
    FakeSystemPlatform();
    ~FakeSystemPlatform() override;
    FakeSystemPlatform(const FakeSystemPlatform &) = delete;
    FakeSystemPlatform &operator=(const FakeSystemPlatform &) = delete;

    QList<MonitorRecord> monitors() const override { return monitorList; }
    bool setProcessDpiAwareness(int level) override;
    double logicalDpiX() const override { return dpi; }
    bool primaryAvailableHeight(int *height) const override;
    quint16 userUiLanguageId() const override { return languageId; }
    bool osVersionNumbers(int *major, int *minor, int *build) const override;
    bool runningOn64BitSystem() const override { return is64Bit; }
    QString osCaption() const override;

    QList<MonitorRecord> monitorList;
    bool acceptAwareness = true;
    QList<int> awarenessRequests;
    double dpi = 96;
    // False makes primaryAvailableHeight() fail, whatever availableHeight holds.
    bool hasPrimaryScreen = true;
    int availableHeight = 1040;
    quint16 languageId = 0x0409;
    bool versionAvailable = true;
    int versionMajor = 10;
    int versionMinor = 0;
    int versionBuild = 19045;
    bool is64Bit = true;
    QString caption;

    // Mutable because the const queries count themselves; a test can see from them whether an
    // answer was asked for again.
    mutable int versionCalls = 0;
    mutable int captionCalls = 0;
};
