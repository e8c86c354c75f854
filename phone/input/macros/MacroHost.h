#pragma once

#include "input/OverlaySnapshot.h"

#include <QByteArray>

// What a running macro does outside its own thread's signals: sleeping, the
// overlay's geometry, and the lines and texts it sends to the phone. Called
// from macro threads, so every implementation is thread-safe. Tests install
// one that records instead of sleeping.
class MacroHost
{
public:
    virtual ~MacroHost() = default;

    // ms is never negative.
    virtual void sleepMs(int ms) = 0;
    virtual OverlayGeometry overlay() = 0;
    // An input line ("KBDPR:...") to the phone, mirrored to synchronised phones.
    virtual void sendInputLine(const QByteArray &line) = 0;
    // UTF-8 text to the phone's clipboard channel, mirrored.
    virtual void sendClipboardText(const QByteArray &utf8) = 0;
    virtual void clickBack() = 0;
    virtual void clickHome() = 0;
    virtual void clickRecentApps() = 0;
    // 0 to 10, for the jitter of "delay ... random".
    virtual int randomTenth() = 0;

    // The host in use; the phone window's own when none was set.
    static MacroHost *current();
    // Not owned; null returns to the window's own.
    static void setCurrent(MacroHost *host);
};
