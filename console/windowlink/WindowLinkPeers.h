#pragma once

#include <QString>

// What the window link asks of console services that are built elsewhere: the
// ADB relay, the arrangement of phone windows and the preview streams. Those
// services install their implementation at start-up; until then this base
// stands in: no ADB port is ever open and nothing is arranged. The preview
// streams are stopped for real.
class WindowLinkPeers
{
public:
    virtual ~WindowLinkPeers();

    static WindowLinkPeers *instance();
    // Takes ownership; null restores the stand-in.
    static void setInstance(WindowLinkPeers *peers);

    // The relay's local port for the phone; 0 or less when none could be opened.
    virtual int enableSingleAdb(const QString &uuid);
    virtual int getAdbPort(const QString &uuid);
    virtual void disableSingleAdb(const QString &uuid);
    // Arranges every running phone window on the monitors.
    virtual void arrangeWindows();
    // Cancels every preview stream.
    virtual void stopAllPreviews();
};
