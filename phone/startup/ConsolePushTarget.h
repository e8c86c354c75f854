#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// What the console's pushes act on. Every call is made on the GUI thread; the
// push thread waits (bounded) only for the calls whose result it answers.
class ConsolePushTarget
{
public:
    virtual ~ConsolePushTarget() = default;

    // The phone ids of the synchronisation the console runs now.
    virtual void syncUuids(const QStringList &uuids) = 0;
    virtual void triggerBossKey(bool on) = 0;
    virtual void updateShortcut() = 0;
    virtual qint64 windowHandle() = 0;
    // The window's planned height, 0 or less when it did not move.
    virtual int setWindowGeometry(int width, int height, int x, int y) = 0;
    virtual void saveWindowPos() = 0;
    // The window's frame in desktop coordinates; false without a window.
    virtual bool windowFrame(QRect *frame, bool *minimised) = 0;
    // Un-minimises, raises and activates the window; false without one.
    virtual bool restoreWindow() = 0;
    // Restores the window and moves its top-left corner, keeping its size.
    virtual bool placeWindow(int x, int y) = 0;
    virtual void updateWebRtc(const QString &url) = 0;
};

// The phone window's own target: the main window, the synchronisation writer,
// the shortcuts and the video connection.
ConsolePushTarget *windowPushTarget();
