/*
 * Reads one open game controller at a time through SDL and attaches virtual pads. The thread that
 * calls start() becomes the owner; its pump() runs tasks queued by other threads, lets SDL update,
 * and renews the device list when pads come or go. read() then turns the state of the open pad
 * into the Xbox or the raw layout. The mutex guards the device list, the task queue and the wake
 * flag but not the SDL handles, so those belong to the owner's calls.
 */
#include "platform/SdlGamepadBackend.h"

#include <QSemaphore>
#include <QThread>

#include <SDL.h>

// Work handed to the owner by another thread. It lives on the stack of the caller waiting in
// runOnOwner(); the queue holds only its address.
struct SdlGamepadBackend::PendingTask
{
    std::function<bool()> task;
    // Stays false when shutdown() releases the caller without running the task.
    bool result = false;
    QSemaphore done;
};

namespace {

// SDL's vertical axes grow downwards, the Xbox layout's upwards. Negating -32768 gives 32768, one
// more than 16 bits hold, hence the bound at 32767.
qint16 sdlNegatedAxis(int value)
{
    return qint16(qBound(-32768, -value, 32767));
}

// Scales 0..32767 to 0..255, rounding down: 16384 gives 127, and only 32767 gives 255.
quint8 sdlTriggerByte(int value)
{
    return quint8(qBound(0, value, 32767) * 255 / 32767);
}

} // namespace

SdlGamepadBackend::SdlGamepadBackend() = default;

// Does nothing more when shutdown() was already called.
SdlGamepadBackend::~SdlGamepadBackend()
{
    shutdown();
}

bool SdlGamepadBackend::start()
{
    // Set even when already started, so the latest caller of start() is the owner.
    m_owner = QThread::currentThread();
    if (m_started)
        return true;
    // No video device, no signal handlers of SDL's own; the pads are read
    // whichever window has the focus.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Keeps SDL from running a joystick thread of its own. Hints like this have to be set before
    // the subsystem is initialised, which is when they are read.
    SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "0");
    // Tells SDL that the program has its own main(); on platforms where SDL wants to wrap it,
    // initialising would fail otherwise.
    SDL_SetMainReady();
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    m_started = true;
    // Lets devices() show the pads already plugged in before the first pump().
    refreshDevices();
    return true;
}

void SdlGamepadBackend::shutdown()
{
    if (!m_started)
        return;
    // All handles have to be closed while the subsystem is still up.
    closeDevice();
    for (SDL_Joystick *handle : qAsConst(m_virtualHandles))
        SDL_JoystickClose(handle);
    m_virtualHandles.clear();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    m_started = false;
    QMutexLocker lock(&m_mutex);
    m_devices.clear();
    // Callers still waiting in runOnOwner() get false now instead of sitting out their timeout.
    for (PendingTask *task : qAsConst(m_tasks))
        task->done.release();
    m_tasks.clear();
}

void SdlGamepadBackend::pump(QList<DeviceChange> *changes)
{
    if (!m_started)
        return;
    // Tasks come first so that what they do to virtual pads is taken in by the update that
    // follows.
    runPendingTasks();
    SDL_GameControllerUpdate();
    SDL_Event event;
    bool listChanged = false;
    // Empties SDL's queue; events of other types are dropped here.
    while (SDL_PollEvent(&event) > 0) {
        if (event.type == SDL_JOYDEVICEADDED) {
            listChanged = true;
            if (changes)
                changes->append(Arrived);
        } else if (event.type == SDL_JOYDEVICEREMOVED) {
            listChanged = true;
            if (changes)
                changes->append(Removed);
        }
    }
    // Once for the whole batch, however many pads came or went. It happens even when the caller
    // passed no list for the changes.
    if (listChanged)
        refreshDevices();
}

// The list is built without the lock, which is held only to swap it in, so devices() on another
// thread does not wait for SDL.
void SdlGamepadBackend::refreshDevices()
{
    QList<GamepadDevice> devices;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        GamepadDevice device;
        // The instance id stays with a pad while it is attached; the index shifts when others come
        // and go, so it is not kept.
        device.id = int(SDL_JoystickGetDeviceInstanceID(index));
        device.name = QString::fromUtf8(SDL_JoystickNameForIndex(index));
        if (device.id >= 0)
            devices.append(device);
    }
    QMutexLocker lock(&m_mutex);
    m_devices = devices;
}

QList<GamepadDevice> SdlGamepadBackend::devices() const
{
    QMutexLocker lock(&m_mutex);
    return m_devices;
}

// The pad open before is closed in any case, even when id is not found.
bool SdlGamepadBackend::openDevice(int id, GamepadOpened *opened)
{
    closeDevice();
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (int(SDL_JoystickGetDeviceInstanceID(index)) != id)
            continue;
        const QString name = QString::fromUtf8(SDL_JoystickNameForIndex(index));
        // Both must hold: a name known as an Xbox-style pad and an SDL mapping for it. If opening
        // it as a controller fails, the raw joystick is not tried instead.
        if (isXInputName(name) && SDL_IsGameController(index)) {
            m_controller = SDL_GameControllerOpen(index);
            if (m_controller)
                m_joystick = SDL_GameControllerGetJoystick(m_controller);
        } else {
            m_joystick = SDL_JoystickOpen(index);
        }
        if (!m_joystick) {
            closeDevice();
            return false;
        }
        m_openId = id;
        opened->xinput = m_controller != nullptr;
        // The limit of 32 is the one read() applies to raw buttons.
        opened->buttonCount = m_controller ? 12 : qMin(32, SDL_JoystickNumButtons(m_joystick));
        return true;
    }
    return false;
}

// The joystick of a controller belongs to the controller and goes with it, so only one of the two
// is closed.
void SdlGamepadBackend::closeDevice()
{
    if (m_controller)
        SDL_GameControllerClose(m_controller);
    else if (m_joystick)
        SDL_JoystickClose(m_joystick);
    m_controller = nullptr;
    m_joystick = nullptr;
    m_openId = -1;
}

bool SdlGamepadBackend::isAttached() const
{
    return m_joystick && SDL_JoystickGetAttached(m_joystick);
}

// Gives the state as of the last SDL update, so pump() has to run between reads for new values. On
// false, *reading is left as it was.
bool SdlGamepadBackend::read(GamepadReading *reading)
{
    if (!isAttached())
        return false;
    *reading = GamepadReading();
    if (m_controller) {
        reading->xinput = true;
        GamepadPadState &pad = reading->pad;
        // SDL numbers its buttons differently from the Xbox bits, so each is matched by name.
        const struct {
            SDL_GameControllerButton button;
            quint16 bit;
        } buttons[] = {
            {SDL_CONTROLLER_BUTTON_DPAD_UP, kXPadDpadUp},
            {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kXPadDpadDown},
            {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kXPadDpadLeft},
            {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kXPadDpadRight},
            {SDL_CONTROLLER_BUTTON_START, kXPadStart},
            {SDL_CONTROLLER_BUTTON_BACK, kXPadBack},
            {SDL_CONTROLLER_BUTTON_LEFTSTICK, kXPadLeftThumb},
            {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kXPadRightThumb},
            {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kXPadLeftShoulder},
            {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kXPadRightShoulder},
            {SDL_CONTROLLER_BUTTON_A, kXPadA},
            {SDL_CONTROLLER_BUTTON_B, kXPadB},
            {SDL_CONTROLLER_BUTTON_X, kXPadX},
            {SDL_CONTROLLER_BUTTON_Y, kXPadY},
        };
        for (const auto &entry : buttons) {
            if (SDL_GameControllerGetButton(m_controller, entry.button))
                pad.buttons |= entry.bit;
        }
        pad.leftTrigger = sdlTriggerByte(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        pad.rightTrigger = sdlTriggerByte(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        pad.thumbLX = SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_LEFTX);
        pad.thumbLY = sdlNegatedAxis(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_LEFTY));
        pad.thumbRX = SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_RIGHTX);
        pad.thumbRY = sdlNegatedAxis(SDL_GameControllerGetAxis(m_controller, SDL_CONTROLLER_AXIS_RIGHTY));
        return true;
    }
    GamepadDirectState &state = reading->direct;
    const int axes = SDL_JoystickNumAxes(m_joystick);
    // The first four raw axes fill these in order; a pad with fewer leaves the rest at their
    // defaults.
    int *targets[] = {&state.lX, &state.lY, &state.lZ, &state.lRz};
    for (int axis = 0; axis < 4 && axis < axes; ++axis)
        *targets[axis] = gamepadAxisWithDeadZone(SDL_JoystickGetAxis(m_joystick, axis));
    if (SDL_JoystickNumHats(m_joystick) > 0)
        state.pov = gamepadHatAngle(SDL_JoystickGetHat(m_joystick, 0));
    const int buttons = qMin(32, SDL_JoystickNumButtons(m_joystick));
    for (int i = 0; i < buttons; ++i)
        state.buttons[i] = SDL_JoystickGetButton(m_joystick, i) ? 0x80 : 0;
    return true;
}

bool SdlGamepadBackend::waitForChange(int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    // The flag keeps a wake() that came before the wait from being lost. The bound at 0 matters
    // because a negative timeout would become a huge unsigned one.
    if (!m_woken && m_tasks.isEmpty())
        m_wakeCond.wait(&m_mutex, ulong(qMax(0, timeoutMs)));
    const bool woken = m_woken || !m_tasks.isEmpty();
    // Only the flag is cleared. Queued tasks stay, so the next call returns true at once until
    // pump() has run them.
    m_woken = false;
    return woken;
}

void SdlGamepadBackend::wake()
{
    QMutexLocker lock(&m_mutex);
    m_woken = true;
    m_wakeCond.wakeAll();
}

// Blocks the calling thread for up to five seconds, so the owner must keep pumping. On the owner
// itself the task runs at once, since waiting for its own pump would never end; before the first
// start() the result is false.
bool SdlGamepadBackend::runOnOwner(const std::function<bool()> &task)
{
    void *owner = m_owner.load();
    if (!owner || owner == QThread::currentThread())
        return m_started && task();
    PendingTask pending;
    pending.task = task;
    {
        QMutexLocker lock(&m_mutex);
        m_tasks.append(&pending);
        m_wakeCond.wakeAll();
    }
    if (pending.done.tryAcquire(1, 5000))
        return pending.result;
    QMutexLocker lock(&m_mutex);
    m_tasks.removeOne(&pending);
    return false;
}

// The lock is dropped while a task runs, so other threads can queue more meanwhile; those are run
// in the same call.
void SdlGamepadBackend::runPendingTasks()
{
    for (;;) {
        PendingTask *task = nullptr;
        {
            QMutexLocker lock(&m_mutex);
            if (m_tasks.isEmpty())
                return;
            task = m_tasks.takeFirst();
        }
        task->result = task->task();
        // Has to come last: once released, the caller may return, and the task on its stack is
        // gone.
        task->done.release();
    }
}

// Gives null for a real pad's id, so the setters below move only pads made by attachVirtualPad().
SDL_Joystick *SdlGamepadBackend::virtualJoystick(int id)
{
    SDL_Joystick *handle = SDL_JoystickFromInstanceID(SDL_JoystickID(id));
    return handle && m_virtualHandles.contains(handle) ? handle : nullptr;
}

int SdlGamepadBackend::attachVirtualPad(const QString &name, bool controller, int buttons)
{
    int id = -1;
    // Declared out here because the description holds only a pointer into it; it must last until
    // the task is done.
    const QByteArray utf8 = name.toUtf8();
    runOnOwner([&] {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.name = utf8.constData();
        if (controller) {
            // The layout of SDL's own mapping for Xbox-named pads.
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.naxes = 6;
            desc.nbuttons = 11;
            desc.nhats = 1;
        } else {
            desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
            desc.naxes = 4;
            desc.nbuttons = Uint16(qBound(0, buttons, 32));
            desc.nhats = 1;
        }
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0)
            return false;
        // The handle is kept open because SDL finds a joystick by instance id only while it is
        // open, which virtualJoystick() relies on.
        SDL_Joystick *handle = SDL_JoystickOpen(index);
        if (!handle)
            return false;
        m_virtualHandles.append(handle);
        id = int(SDL_JoystickInstanceID(handle));
        return true;
    });
    return id;
}

bool SdlGamepadBackend::detachVirtualPad(int id)
{
    return runOnOwner([&] {
        SDL_Joystick *handle = virtualJoystick(id);
        if (!handle)
            return false;
        int index = -1;
        // SDL detaches by index, not by id, so the current index is looked up first.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (int(SDL_JoystickGetDeviceInstanceID(i)) == id)
                index = i;
        }
        m_virtualHandles.removeOne(handle);
        SDL_JoystickClose(handle);
        return index >= 0 && SDL_JoystickDetachVirtual(index) == 0;
    });
}

// The new value shows in read() after the next SDL update. Values beyond 16 bits are held at the
// limit: 40000 becomes 32767.
bool SdlGamepadBackend::setVirtualAxis(int id, int axis, int value)
{
    return runOnOwner([&] {
        SDL_Joystick *handle = virtualJoystick(id);
        return handle && SDL_JoystickSetVirtualAxis(handle, axis, Sint16(qBound(-32768, value, 32767))) == 0;
    });
}

bool SdlGamepadBackend::setVirtualButton(int id, int button, bool pressed)
{
    return runOnOwner([&] {
        SDL_Joystick *handle = virtualJoystick(id);
        return handle && SDL_JoystickSetVirtualButton(handle, button, pressed ? 1 : 0) == 0;
    });
}

bool SdlGamepadBackend::setVirtualHat(int id, int hatBits)
{
    return runOnOwner([&] {
        SDL_Joystick *handle = virtualJoystick(id);
        return handle && SDL_JoystickSetVirtualHat(handle, 0, Uint8(hatBits)) == 0;
    });
}
