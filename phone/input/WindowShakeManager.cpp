/*
 * Runs one shake at a time on its own thread, with the request handed over by the GUI thread under
 * a mutex. shake() claims m_shaking, copies the window's state and wakes run(), which emits the
 * moves as signals and gives the claim back at the end. setWindow connects those signals to the
 * window, so it has to be called before a shake can move anything.
 */
#include "input/WindowShakeManager.h"

#include "config/VMInfo.h"

namespace {

const int kRounds = 10;

} // namespace

WindowShakeManager *WindowShakeManager::getInstance()
{
    static WindowShakeManager *instance = new WindowShakeManager;
    return instance;
}

WindowShakeManager::WindowShakeManager(GuestShakeThread::PropertySetter setter, int stepMs)
    : m_guest(std::move(setter))
    , m_stepMs(stepMs)
{
    m_guest.start();
    start();
}

WindowShakeManager::~WindowShakeManager()
{
    stop();
}

void WindowShakeManager::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_condition.wakeAll();
    }
    // The flag is read between shakes, so a running one finishes before wait() returns. The guest
    // thread is stopped last because run() may call wake() on it until then.
    wait();
    m_guest.stop();
}

void WindowShakeManager::setWindow(QWidget *window)
{
    // Without this the previous window would keep moving along with the new one.
    if (m_moveConnection)
        disconnect(m_moveConnection);
    m_window = window;
    if (window) {
        // The signal comes from the shake thread; the move runs on the window's.
        m_moveConnection = connect(this, &WindowShakeManager::sigMoveWindow, window,
                                   [window](int x, int y) { window->move(x, y); }, Qt::QueuedConnection);
    }
}

bool WindowShakeManager::shake()
{
    bool idle = false;
    if (!m_shaking.compare_exchange_strong(idle, true))
        return false;
    const VMInfo *info = VMInfo::get();
    QMutexLocker lock(&m_mutex);
    // With no window the request is still accepted; run() then clears m_shaking without a move or
    // a wake.
    m_hasWindow = !m_window.isNull();
    m_fullScreen = info && info->maximized;
    m_origin = m_window ? m_window->geometry().topLeft() : QPoint();
    m_pending = true;
    m_condition.wakeAll();
    return true;
}

void WindowShakeManager::run()
{
    forever {
        bool hasWindow = false;
        bool fullScreen = false;
        QPoint origin;
        {
            QMutexLocker lock(&m_mutex);
            while (!m_pending && !m_stopping)
                m_condition.wait(&m_mutex);
            if (m_stopping)
                return;
            m_pending = false;
            hasWindow = m_hasWindow;
            fullScreen = m_fullScreen;
            origin = m_origin;
        }
        if (hasWindow) {
            m_guest.wake();
            // A full-screen window stays put: the guest is woken, but neither a move nor
            // shakeFinished is emitted.
            if (!fullScreen) {
                const int x = origin.x();
                const int y = origin.y();
                // From (100, 200) the window goes to (105, 200), (105, 205), (100, 205) and back.
                // The origin must stay last, or the window would end up displaced.
                const QPoint corners[] = {{x + 5, y}, {x + 5, y + 5}, {x, y + 5}, {x, y}};
                for (int round = 0; round < kRounds; ++round) {
                    for (const QPoint &corner : corners) {
                        emit sigMoveWindow(corner.x(), corner.y());
                        QThread::msleep(static_cast<unsigned long>(m_stepMs));
                    }
                }
                emit shakeFinished();
            }
        }
        m_shaking.store(false);
    }
}
