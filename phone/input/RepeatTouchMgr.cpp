/*
 * Runs a RepeatThread for each held key and turns its signals into touches. Key, button and wheel
 * events go through startThread(); while the key reads as held, the thread emits signals that
 * arrive queued at slotKeyPress() and slotKeyRelease(), which put down and lift the key's point.
 * Release events are only consumed, because the thread polls the key itself and ends on its own.
 */
#include "input/RepeatTouchMgr.h"

#include "input/DevInput.h"
#include "input/RepeatThread.h"

#include <QMouseEvent>
#include <QWheelEvent>

RepeatTouchMgr *RepeatTouchMgr::getInstance()
{
    static RepeatTouchMgr *instance = new RepeatTouchMgr;
    return instance;
}

void RepeatTouchMgr::clear()
{
    inputKinds = 0;
    m_skillBusy = false;
    enabled = false;
    m_points.clear();
    m_rates.clear();
    m_threads.clear();
}

void RepeatTouchMgr::setKey(int keyId, const QPointF &point, int rate)
{
    enabled = true;
    inputKinds |= inputKindOf(keyId);
    m_points.insert(keyId, point);
    m_rates.insert(keyId, rate);
}

void RepeatTouchMgr::setSkillBusy(bool on)
{
    m_skillBusy = on;
    for (RepeatThread *thread : qAsConst(m_threads))
        thread->setPaused(on);
}

void RepeatTouchMgr::stopAll()
{
    // All threads are told to stop before the first wait, so their remaining sleeps overlap
    // instead of adding up.
    const QList<RepeatThread *> threads = m_threads.values();
    for (RepeatThread *thread : threads)
        thread->setStop(true);
    for (RepeatThread *thread : threads)
        thread->wait();
}

int RepeatTouchMgr::intervalForRate(int rate)
{
    if (rate <= 0)
        rate = 5;
    // Rounds up to whole milliseconds: 30 taps per second give (1000 + 29) / 30 = 34 ms, and a
    // missing rate counts as 5, giving 200 ms.
    return (1000 + rate - 1) / rate;
}

void RepeatTouchMgr::startThread(int keyId)
{
    if (m_threads.contains(keyId))
        return;
    auto *thread = new RepeatThread(keyId, intervalForRate(m_rates.value(keyId)), m_skillBusy);
    m_threads.insert(keyId, thread);
    thread->start(QThread::InheritPriority);
}

void RepeatTouchMgr::finishThread(int keyId, RepeatThread *thread)
{
    // After clear() the key may already have a newer thread; comparing pointers keeps the old
    // one's end from removing it.
    if (m_threads.value(keyId) == thread)
        m_threads.remove(keyId);
}

void RepeatTouchMgr::slotKeyPress(int keyId)
{
    const QPointF point = m_points.value(keyId);
    // An unknown key yields a default point, so a press still queued after clear() puts no finger
    // down.
    if (point == QPointF(0, 0))
        return;
    setPoints(keyId, {point});
    send();
}

void RepeatTouchMgr::slotKeyRelease(int keyId)
{
    removePoints(keyId);
    send();
}

bool RepeatTouchMgr::isMapped(int keyId)
{
    return m_points.contains(keyId);
}

bool RepeatTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    if (!autoRepeat)
        startThread(keyId);
    return true;
}

bool RepeatTouchMgr::keyRelease(int keyId)
{
    return acceptsKeys() && isMapped(keyId);
}

bool RepeatTouchMgr::mousePress(QMouseEvent *event)
{
    if (!acceptsMouseButtons())
        return false;
    const int key = mouseButtonKeyId(event);
    if (!isMapped(key))
        return false;
    startThread(key);
    return true;
}

bool RepeatTouchMgr::mouseRelease(QMouseEvent *event)
{
    return acceptsMouseButtons() && isMapped(mouseButtonKeyId(event));
}

bool RepeatTouchMgr::wheel(QWheelEvent *event)
{
    if (!acceptsWheel())
        return false;
    const int key = wheelKeyId(event);
    if (!isMapped(key))
        return false;
    startThread(key);
    return true;
}
