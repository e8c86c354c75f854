#include "input/RepeatThread.h"

#include "input/BaseTouch.h"
#include "input/KeyStateProvider.h"
#include "input/RepeatTouchMgr.h"

RepeatThread::RepeatThread(int key, int intervalMs, bool paused)
    : m_key(key)
    , m_interval(intervalMs)
    , m_paused(paused)
{
    RepeatTouchMgr *manager = RepeatTouchMgr::getInstance();
    connect(this, &RepeatThread::sigKeyPress, manager, &RepeatTouchMgr::slotKeyPress, Qt::QueuedConnection);
    connect(this, &RepeatThread::sigKeyRelease, manager, &RepeatTouchMgr::slotKeyRelease, Qt::QueuedConnection);
    connect(this, &QThread::finished, this, &RepeatThread::slotFinishThread);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

bool RepeatThread::isKeyHeld() const
{
    if (m_key == kKeyWheelUp || m_key == kKeyWheelDown)
        return false;
    return KeyStateProvider::current()->isKeyHeld(m_key);
}

void RepeatThread::run()
{
    // The stop flag starts clear in the constructor: clearing it here would
    // lose a stop given before the thread got going, and stopAll would then
    // wait for as long as the key is held.
    while (isKeyHeld()) {
        if (!m_paused) {
            emit sigKeyPress(m_key);
            msleep(10);
            emit sigKeyRelease(m_key);
        }
        msleep(static_cast<unsigned long>(m_interval));
        if (m_stop)
            break;
    }
}

void RepeatThread::slotFinishThread()
{
    RepeatTouchMgr::getInstance()->finishThread(m_key, this);
}
