#pragma once

#include <QString>
#include <QStringList>

// What the window link and the phone page ask of console services that live
// elsewhere: the ADB relay, the arrangement of phone windows and the preview
// streams. This base uses the console's own; tests put their own in place.
class WindowLinkPeers
{
public:
    virtual ~WindowLinkPeers();

    static WindowLinkPeers *instance();
    // Takes ownership; null restores the stand-in.
    static void setInstance(WindowLinkPeers *peers);

    // The relay's local port for the phone; 0 or less when none could be opened.
    // The three wait for the relay thread: never call them on it.
    virtual int enableSingleAdb(const QString &uuid);
    virtual int getAdbPort(const QString &uuid);
    virtual void disableSingleAdb(const QString &uuid);
    // Opens ports for the phones without waiting; a later getAdbPort sees them.
    virtual void enableAdb(const QStringList &uuids);
    // Arranges every running phone window on the monitors.
    virtual void arrangeWindows();
    // Cancels every preview stream.
    virtual void stopAllPreviews();
};
