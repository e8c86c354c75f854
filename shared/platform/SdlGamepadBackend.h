#pragma once

#include "platform/GamepadBackend.h"

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <functional>

struct _SDL_Joystick;
struct _SDL_GameController;

// Game controllers through SDL2's joystick and game-controller subsystems,
// without video. Xbox-style pads that SDL knows as game controllers are read
// in the Xbox layout, everything else as a raw joystick.
//
// Virtual pads (for tests and benchmarks) are attached and moved through the
// owner thread: calls from other threads wait until the owner's next pump.
class DEVOD_EXPORT SdlGamepadBackend : public GamepadBackend
{
public:
    SdlGamepadBackend();
    ~SdlGamepadBackend() override;

    bool start() override;
    void shutdown() override;
    void pump(QList<DeviceChange> *changes) override;
    QList<GamepadDevice> devices() const override;
    bool openDevice(int id, GamepadOpened *opened) override;
    void closeDevice() override;
    bool isAttached() const override;
    bool read(GamepadReading *reading) override;
    bool waitForChange(int timeoutMs) override;
    void wake() override;

    // A virtual pad; its id, or -1. controller: a game controller laid out
    // as SDL maps Xbox-named pads (axes 0-1 left stick, 2 left trigger, 3-4
    // right stick, 5 right trigger; buttons A, B, X, Y, LB, RB, Back, Start,
    // left and right thumb, guide; the d-pad as hat 0), else a raw joystick
    // with four axes, one hat and the buttons given.
    int attachVirtualPad(const QString &name, bool controller, int buttons);
    bool detachVirtualPad(int id);
    // Raw joystick indices: axis, hat 0 (SDL hat bits), button from 0.
    bool setVirtualAxis(int id, int axis, int value);
    bool setVirtualButton(int id, int button, bool pressed);
    bool setVirtualHat(int id, int hatBits);

private:
    bool runOnOwner(const std::function<bool()> &task);
    void runPendingTasks();
    void refreshDevices();
    _SDL_Joystick *virtualJoystick(int id);

    bool m_started = false;
    std::atomic<void *> m_owner{nullptr};
    _SDL_Joystick *m_joystick = nullptr;
    _SDL_GameController *m_controller = nullptr;
    int m_openId = -1;

    mutable QMutex m_mutex;
    QWaitCondition m_wakeCond;
    bool m_woken = false;
    QList<GamepadDevice> m_devices;
    struct PendingTask;
    QList<PendingTask *> m_tasks;
    QList<_SDL_Joystick *> m_virtualHandles;
};
