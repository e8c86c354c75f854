/*
 * Runs a loop on its own thread that blocks on a relative mouse source, drops empty moves and
 * emits the others as signals on whichever managers want them at that moment. The loop begins only
 * after the source has opened and the input channel was reported ready. Other threads steer it
 * through atomics; the mutex and condition just cut the ready wait short. Once stopped it stays
 * stopped, since nothing raises the running flag again.
 */
#include "input/DiMouseThread.h"

#include "input/MobaAidTouchMgr.h"
#include "input/ObserveTouchMgr.h"
#include "input/ShotTouchMgr.h"
#include "platform/RelativeMouseSource.h"
#include "platform/ThreadLatency.h"

DiMouseThread *DiMouseThread::getInstance()
{
    static DiMouseThread *instance = new DiMouseThread;
    return instance;
}

DiMouseThread::DiMouseThread(RelativeMouseSource *source)
    : m_source(source)
{
}

DiMouseThread::~DiMouseThread()
{
    stop();
}

void DiMouseThread::stop()
{
    // The flag must fall before the wake-ups, so that a woken loop sees it and leaves.
    m_running = false;
    {
        QMutexLocker lock(&m_mutex);
        m_readyCond.wakeAll();
    }
    if (RelativeMouseSource *source = m_source)
        source->wake();
    // QThread cannot wait for itself, so a call from the loop's own thread returns without
    // joining.
    if (isRunning() && currentThread() != this)
        wait();
}

void DiMouseThread::setInputReady(bool ready)
{
    // Tested only before the loop begins; passing false later does not pause a running loop.
    m_inputReady = ready;
    QMutexLocker lock(&m_mutex);
    m_readyCond.wakeAll();
}

void DiMouseThread::setOverlayCorner(const QPoint &corner)
{
    m_cornerX = corner.x();
    m_cornerY = corner.y();
}

void DiMouseThread::setWaitIntervals(int readyPollMs, int moveWaitMs)
{
    m_readyPollMs = readyPollMs;
    m_moveWaitMs = moveWaitMs;
}

bool DiMouseThread::waitUntilReady()
{
    QMutexLocker lock(&m_mutex);
    while (m_running && !m_inputReady)
        m_readyCond.wait(&m_mutex, ulong(m_readyPollMs));
    return m_running;
}

void DiMouseThread::run()
{
    if (!m_source) {
        m_ownSource = RelativeMouseSource::createSystemSource();
        m_source = m_ownSource.get();
    }
    RelativeMouseSource *source = m_source;
    // Shooting moves must not wait behind busy work on a loaded machine.
    ThreadLatency::preferShortSlices();
    if (!m_running || !source->open() || !waitUntilReady())
        return;
    while (m_running) {
        RelativeMouseMove move;
        if (!source->waitMove(m_moveWaitMs, &move))
            continue;
        if (move.dx == 0 && move.dy == 0)
            continue;
        dispatch(move.pos, move.dx, move.dy);
    }
}

void DiMouseThread::dispatch(const QPoint &global, int dx, int dy)
{
    // With the corner at (100, 50), a global (340, 250) becomes (240, 200).
    const QPoint pos = global - QPoint(m_cornerX.load(), m_cornerY.load());
    ShotTouchMgr *shot = ShotTouchMgr::getInstance();
    if (shot->isShotMode())
        emit shot->sigMoveShotView(pos, dx, dy);
    ObserveTouchMgr *observe = ObserveTouchMgr::getInstance();
    if (observe->isLooking())
        emit observe->sigMove(pos, dx, dy);
    MobaAidTouchMgr *aid = MobaAidTouchMgr::getInstance();
    if (aid->isSightActive())
        emit aid->sigMove(dx, dy);
}
