#include "platform/PhysicalKeys.h"

#include <QGuiApplication>
#include <QMutex>

#include <X11/Xlib.h>

namespace {
// Opened on first use, on the display the program shows its windows on.
struct PhysicalKeysDisplay
{
    ~PhysicalKeysDisplay()
    {
        if (display)
            XCloseDisplay(display);
    }

    QMutex mutex;
    Display *display = nullptr;
    bool tried = false;
};

PhysicalKeysDisplay &physicalKeysDisplay()
{
    static PhysicalKeysDisplay shared;
    return shared;
}
} // namespace

PhysicalKeys::Held PhysicalKeys::held(quint32 nativeScanCode)
{
    // Other platforms' scan codes are no X key codes.
    if (nativeScanCode == 0 || nativeScanCode > 255 || QGuiApplication::platformName() != QLatin1String("xcb"))
        return Held::Unknown;
    PhysicalKeysDisplay &shared = physicalKeysDisplay();
    QMutexLocker lock(&shared.mutex);
    if (!shared.tried) {
        shared.tried = true;
        shared.display = XOpenDisplay(nullptr);
    }
    if (!shared.display)
        return Held::Unknown;
    char keys[32] = {};
    XQueryKeymap(shared.display, keys);
    return (keys[nativeScanCode / 8] >> (nativeScanCode % 8)) & 1 ? Held::Yes : Held::No;
}
