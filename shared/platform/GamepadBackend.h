#pragma once

#include "devod_global.h"

#include <QList>
#include <QString>

#include <memory>

// One attached game controller: an id that stays the same while it is
// plugged in, and its name.
struct GamepadDevice
{
    int id = -1;
    QString name;
};

// A raw joystick's reading: axes 0-3 as lX, lY, lZ, lRz in -1000..1000 with
// the 10 % dead zone, the first hat in hundredths of a degree (-1 centred),
// and 32 buttons (bit 7 set while pressed).
struct GamepadDirectState
{
    int lX = 0;
    int lY = 0;
    int lZ = 0;
    int lRz = 0;
    int pov = -1;
    quint8 buttons[32] = {};
};

// An Xbox-layout pad's reading: button bits as kXPad* below, triggers
// 0..255, thumbs -32768..32767 with y up.
struct GamepadPadState
{
    quint16 buttons = 0;
    quint8 leftTrigger = 0;
    quint8 rightTrigger = 0;
    qint16 thumbLX = 0;
    qint16 thumbLY = 0;
    qint16 thumbRX = 0;
    qint16 thumbRY = 0;
};

enum GamepadPadButton : quint16 {
    kXPadDpadUp = 0x0001,
    kXPadDpadDown = 0x0002,
    kXPadDpadLeft = 0x0004,
    kXPadDpadRight = 0x0008,
    kXPadStart = 0x0010,
    kXPadBack = 0x0020,
    kXPadLeftThumb = 0x0040,
    kXPadRightThumb = 0x0080,
    kXPadLeftShoulder = 0x0100,
    kXPadRightShoulder = 0x0200,
    kXPadA = 0x1000,
    kXPadB = 0x2000,
    kXPadX = 0x4000,
    kXPadY = 0x8000,
};

struct GamepadReading
{
    // Which of the two forms holds the reading.
    bool xinput = false;
    GamepadDirectState direct;
    GamepadPadState pad;
};

struct GamepadOpened
{
    bool xinput = false;
    int buttonCount = 0;
};

// Whether a controller's name marks an Xbox-style pad ("XBOX", "XINPUT" or
// "X360" anywhere, any case).
DEVOD_EXPORT bool isXInputName(const QString &name);
// A raw axis value -32768..32767 as -1000..1000, with values within 10 % of
// the centre read as 0 and the rest spread over the whole range.
DEVOD_EXPORT int gamepadAxisWithDeadZone(int raw);
// Hat direction bits (1 up, 2 right, 4 down, 8 left) as hundredths of a
// degree clockwise from up; -1 centred or for a combination no pad makes.
DEVOD_EXPORT int gamepadHatAngle(int hatBits);

// Game controllers, read on the one thread that owns the backend: every call
// but devices() and wake() comes from that thread.
class DEVOD_EXPORT GamepadBackend
{
public:
    enum DeviceChange { Arrived = 0, Removed = 1 };

    virtual ~GamepadBackend();

    // Sets the backend up; false when controllers cannot be read here.
    virtual bool start() = 0;
    virtual void shutdown() = 0;
    // Takes in what happened since the last call: new readings and the
    // device changes (arrivals and removals, in order) it appends.
    virtual void pump(QList<DeviceChange> *changes) = 0;
    // The attached controllers in order. Any thread.
    virtual QList<GamepadDevice> devices() const = 0;
    virtual bool openDevice(int id, GamepadOpened *opened) = 0;
    virtual void closeDevice() = 0;
    // The open controller is still attached.
    virtual bool isAttached() const = 0;
    virtual bool read(GamepadReading *reading) = 0;
    // Waits up to timeoutMs, less when wake() is called or the backend knows
    // of a change; true when woken early.
    virtual bool waitForChange(int timeoutMs) = 0;
    // Any thread.
    virtual void wake() = 0;

    // SDL2 game controllers.
    static std::unique_ptr<GamepadBackend> createSystemBackend();
};
