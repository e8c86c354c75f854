/*
 * Maps key ids to macro scripts and runs each on a MacrosThread of its own, at most one registered
 * per key. Keyboard, mouse, wheel and gamepad presses meet in pressMapped, which looks up the
 * script, enters the thread in the registry and starts it. The fingers that scripts hold are kept
 * in a separate map, and each change to it triggers a send through DevInput. The mutex covers
 * scripts and registry but not the finger maps, which belong to the GUI thread.
 */
#include "input/MacrosTouchMgr.h"

#include "input/DevInput.h"
#include "input/InputHost.h"
#include "input/JoystickMgr.h"
#include "input/OverlaySnapshot.h"
#include "input/macros/MacroText.h"
#include "input/macros/MacrosThread.h"

#include <QMouseEvent>
#include <QWheelEvent>

MacrosTouchMgr *MacrosTouchMgr::getInstance()
{
    static MacrosTouchMgr *instance = new MacrosTouchMgr;
    return instance;
}

void MacrosTouchMgr::clear()
{
    m_currentPoints.clear();
    m_previousPoints.clear();
    QMutexLocker lock(&m_mutex);
    m_macros.clear();
    m_running.clear();
}

void MacrosTouchMgr::clearKeyMacros()
{
    m_currentPoints.clear();
    m_previousPoints.clear();
    removeLayer(false);
}

void MacrosTouchMgr::clearJoyMacros()
{
    removeLayer(true);
}

// Dropping a running entry does not stop its thread; it only frees the key, so a new script can
// start while the old one finishes. Key ids from the base plus 1 to the base plus 38 count as
// gamepad controls.
void MacrosTouchMgr::removeLayer(bool gamepad)
{
    // Gamepad controls, sticks included, sit just above the base.
    const auto isPad = [](int key) { return key > kGamepadKeyBase && key <= kGamepadKeyBase + kGamepadRightStick; };
    QMutexLocker lock(&m_mutex);
    for (auto it = m_macros.begin(); it != m_macros.end();)
        it = isPad(it.key()) == gamepad ? m_macros.erase(it) : std::next(it);
    for (auto it = m_running.begin(); it != m_running.end();)
        it = isPad(it.key()) == gamepad ? m_running.erase(it) : std::next(it);
}

void MacrosTouchMgr::setMacro(int keyId, const QString &text)
{
    QSize overlay;
    if (InputHost *h = host())
        overlay = QSize(h->overlayWidth(), h->overlayHeight());
    else
        overlay = QSize(OverlaySnapshot::geometry().width, OverlaySnapshot::geometry().height);
    // Normalised before the lock is taken, so macro threads that need the table are not held up by
    // the parsing.
    const QStringList lines = normalizeMacroText(text, overlay);
    QMutexLocker lock(&m_mutex);
    m_macros.insert(keyId, lines);
}

void MacrosTouchMgr::setJoyMacro(int controlId, const QString &text)
{
    if (text.isEmpty())
        removeMacro(controlId + kGamepadKeyBase);
    else
        setMacro(controlId + kGamepadKeyBase, text);
}

void MacrosTouchMgr::removeMacro(int keyId)
{
    QMutexLocker lock(&m_mutex);
    m_macros.remove(keyId);
}

QStringList MacrosTouchMgr::macroLines(int keyId) const
{
    QMutexLocker lock(&m_mutex);
    return m_macros.value(keyId);
}

bool MacrosTouchMgr::isRunning(int keyId) const
{
    QMutexLocker lock(&m_mutex);
    return m_running.contains(keyId);
}

void MacrosTouchMgr::setRunning(int keyId, MacrosThread *thread)
{
    QMutexLocker lock(&m_mutex);
    m_running.insert(keyId, thread);
}

bool MacrosTouchMgr::claimInline(int keyId)
{
    QMutexLocker lock(&m_mutex);
    if (m_running.contains(keyId))
        return false;
    // The null entry makes the key count as running, though there is no thread for stopLoop to
    // signal.
    m_running.insert(keyId, nullptr);
    return true;
}

void MacrosTouchMgr::finishThread(int keyId, MacrosThread *owner)
{
    QMutexLocker lock(&m_mutex);
    auto found = m_running.find(keyId);
    if (found == m_running.end())
        return;
    // An inline entry holds null and so never matches an owner; it is removed by a call without
    // one.
    if (owner && found.value().data() != owner)
        return;
    m_running.erase(found);
}

bool MacrosTouchMgr::isMapped(int keyId)
{
    QMutexLocker lock(&m_mutex);
    return m_macros.contains(keyId);
}

// True means the key has a macro, even when this press starts nothing because it is a repeat or
// the script still runs. Callers can then treat the press as taken.
bool MacrosTouchMgr::pressMapped(int keyId, bool autoRepeat)
{
    QMutexLocker lock(&m_mutex);
    auto script = m_macros.constFind(keyId);
    if (script == m_macros.cend())
        return false;
    if (autoRepeat || m_running.contains(keyId))
        return true;
    auto *thread = new MacrosThread(keyId, script.value(), MacrosThread::StartLater);
    // Entered under the same lock as the check above, so two presses cannot both start a script,
    // and before the start, so even a very short script finds its entry when it finishes.
    m_running.insert(keyId, thread);
    lock.unlock();
    thread->start(QThread::InheritPriority);
    return true;
}

bool MacrosTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    return pressMapped(keyId, autoRepeat);
}

bool MacrosTouchMgr::keyRelease(int keyId)
{
    // Letting go does not end the script; the release is only claimed, to match the press.
    return isMapped(keyId);
}

bool MacrosTouchMgr::mousePress(QMouseEvent *event)
{
    const int key = mouseButtonKeyId(event);
    return key != kKeyNone && pressMapped(key, false);
}

bool MacrosTouchMgr::mouseRelease(QMouseEvent *event)
{
    const int key = mouseButtonKeyId(event);
    return key != kKeyNone && isMapped(key);
}

bool MacrosTouchMgr::wheel(QWheelEvent *event)
{
    const int key = wheelKeyId(event);
    return key != kKeyNone && pressMapped(key, false);
}

bool MacrosTouchMgr::joyButton(int keyId, bool pressed)
{
    if (!pressed)
        return isMapped(keyId);
    return pressMapped(keyId, false);
}

void MacrosTouchMgr::setPoint(int id, QPointF pos)
{
    // Must be copied before the change, or both maps would show the same fingers.
    m_previousPoints = m_currentPoints;
    m_currentPoints.insert(id, pos);
    if (DevInput *input = DevInput::instance())
        input->sendTouches();
}

void MacrosTouchMgr::removePoint(int id)
{
    m_previousPoints = m_currentPoints;
    m_currentPoints.remove(id);
    if (DevInput *input = DevInput::instance())
        input->sendTouches();
}

void MacrosTouchMgr::setKeyPoint(int id, QPointF pos)
{
    // The offset moves virtual keys into an id range of their own: key 5 becomes point 0x2600004.
    setPoint(id + kMacroPointOffset, pos);
}

void MacrosTouchMgr::moveKeyPoint(int id, QPointF pos)
{
    setPoint(id + kMacroPointOffset, pos);
}

void MacrosTouchMgr::removeKeyPoint(int id)
{
    removePoint(id + kMacroPointOffset);
}

void MacrosTouchMgr::stopLoop(int keyId)
{
    QPointer<MacrosThread> thread;
    {
        QMutexLocker lock(&m_mutex);
        thread = m_running.value(keyId);
    }
    // Emitted after the lock is released, because a directly connected slot that used the registry
    // would deadlock on the non-recursive mutex. Keys that are idle or run inline give a null
    // pointer and are skipped.
    if (thread)
        emit thread->sigSetLoopStopFlag();
}
