#include "input/DemoGamepad.h"

#include "input/DIJoystickThread.h"
#include "platform/SdlGamepadBackend.h"

namespace {
constexpr int kRetryMs = 100;
constexpr int kMaxAttempts = 100;
} // namespace

DemoGamepad::DemoGamepad(DIJoystickThread *thread, QObject *parent)
    : QObject(parent)
    , m_thread(thread)
{
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &DemoGamepad::tryAttach);
}

void DemoGamepad::start()
{
    m_attempts = 0;
    m_retry.start();
}

void DemoGamepad::tryAttach()
{
    ++m_attempts;
    auto *sdl = m_thread && m_thread->isRunning() ? dynamic_cast<SdlGamepadBackend *>(m_thread->backend()) : nullptr;
    // Waits at most one poll of the thread, which owns the backend.
    if (sdl)
        m_padId = sdl->attachVirtualPad(QStringLiteral("Demo Virtual XBOX Pad"), true, 0);
    if (m_padId >= 0) {
        // Axes start unset: the sticks are centred and the triggers, which
        // would read as half pulled, let go.
        for (int axis : {0, 1, 3, 4})
            sdl->setVirtualAxis(m_padId, axis, 0);
        sdl->setVirtualAxis(m_padId, 2, -32768);
        sdl->setVirtualAxis(m_padId, 5, -32768);
    }
    if (m_padId >= 0 || m_attempts >= kMaxAttempts) {
        m_retry.stop();
        emit finished(m_padId);
    }
}
