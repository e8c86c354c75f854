/*
 * Counts wakes under a mutex and lets the thread's loop turn each into one property set, so quick
 * wakes add up instead of merging. Stopping takes precedence over wakes still counted, which are
 * dropped.
 */
#include "input/GuestShakeThread.h"

#include "channels/GuestCommands.h"
#include "startup/PhoneGlobals.h"

GuestShakeThread::GuestShakeThread(PropertySetter setter, QObject *parent)
    : QThread(parent)
    , m_setter(setter ? std::move(setter) : [](const char *key, const char *value) { setGuestProp(key, value); })
{
}

GuestShakeThread::~GuestShakeThread()
{
    stop();
}

void GuestShakeThread::wake()
{
    QMutexLocker lock(&m_mutex);
    ++m_pending;
    m_condition.wakeAll();
}

void GuestShakeThread::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_condition.wakeAll();
    }
    // Waits with the mutex released, since run() must reacquire it to see m_stopping.
    wait();
}

void GuestShakeThread::run()
{
    QMutexLocker lock(&m_mutex);
    forever {
        while (m_pending == 0 && !m_stopping)
            m_condition.wait(&m_mutex);
        if (m_stopping)
            return;
        --m_pending;
        m_setter(g_deviceType.load() == 1 ? "sys.shake" : "ro.shake", "1");
    }
}
