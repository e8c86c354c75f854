/*
 * Routes window input through ordered chains of touch managers and turns the fingers they hold
 * into multi-touch updates. Key, button and wheel events stop at the first manager that consumes
 * them; mouse moves go to three managers. Managers keep their points by source id in
 * m_keyPointMap, and sendTouches() compares that map with the one last sent, adds the macro
 * manager's fingers and passes presses, moves and releases to MultiTouchManager. A source must
 * keep its id while it is held, or the comparison sees a release and a new press.
 */
#include "input/DevInput.h"

#include "common/KeyCodes.h"
#include "config/DevodGlobals.h"
#include "input/AttackTouchMgr.h"
#include "input/CooperateTouchMgr.h"
#include "input/GAccelTouchMgr.h"
#include "input/GpsTouchMgr.h"
#include "input/InputHost.h"
#include "input/MacrosTouchMgr.h"
#include "input/MobaAidTouchMgr.h"
#include "input/MouseTouchMgr.h"
#include "input/MoveTouchMgr.h"
#include "input/MultiTouchManager.h"
#include "input/ObserveTouchMgr.h"
#include "input/RecordTouchMgr.h"
#include "input/RepeatTouchMgr.h"
#include "input/ShotTouchMgr.h"
#include "input/SingleTouchMgr.h"
#include "input/SkillTouchMgr.h"
#include "input/SwipeTouchMgr.h"
#include "input/View3dTouchMgr.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtGlobal>

#include <cmath>

namespace {
// The DevInput constructed last, which the static helpers of BaseTouch reach through instance();
// null before that and after its destruction.
DevInput *g_instance = nullptr;

struct Item
{
    int id;
    QPointF point;
};

// The first point keeps the source id; later ones get their own, so the second point (n = 1) has
// sourceId + kExtraPointOffset + 1. The same index gives the same id on every send.
void appendItems(QList<Item> &list, int sourceId, const QList<QPointF> &points)
{
    for (int n = 0; n < points.size(); ++n)
        list.append({n == 0 ? sourceId : sourceId + kExtraPointOffset + n, points.at(n)});
}

// The order is the priority: when two managers map the same key, the earlier one that consumes it
// hides it from the rest.
QList<BaseTouch *> keyPressChain()
{
    return {ShotTouchMgr::getInstance(),   MoveTouchMgr::getInstance(),
            SkillTouchMgr::getInstance(),  ObserveTouchMgr::getInstance(),
            GpsTouchMgr::getInstance(),    GAccelTouchMgr::getInstance(),
            MacrosTouchMgr::getInstance(), SingleTouchMgr::getInstance(),
            View3dTouchMgr::getInstance(), MobaAidTouchMgr::getInstance(),
            SwipeTouchMgr::getInstance(),  RepeatTouchMgr::getInstance(),
            RecordTouchMgr::getInstance(), CooperateTouchMgr::getInstance()};
}

// Not the press order: SingleTouchMgr is asked after View3dTouchMgr and MobaAidTouchMgr here, but
// before them on a press.
QList<BaseTouch *> keyReleaseChain()
{
    return {ShotTouchMgr::getInstance(),    MoveTouchMgr::getInstance(),
            SkillTouchMgr::getInstance(),   ObserveTouchMgr::getInstance(),
            GpsTouchMgr::getInstance(),     GAccelTouchMgr::getInstance(),
            MacrosTouchMgr::getInstance(),  View3dTouchMgr::getInstance(),
            MobaAidTouchMgr::getInstance(), SingleTouchMgr::getInstance(),
            SwipeTouchMgr::getInstance(),   RepeatTouchMgr::getInstance(),
            RecordTouchMgr::getInstance(),  CooperateTouchMgr::getInstance()};
}

// Guards shared by key presses and releases; 0 means the chain is not asked.
int mappableKey(QKeyEvent *event)
{
    DevInput *input = DevInput::instance();
    InputHost *host = input ? input->host() : nullptr;
    // With mapping off or an input method shown, the key reaches no manager and the dispatcher
    // answers false.
    if (!host || !host->isKeyMappingEnabled() || host->isInputMethodShown())
        return 0;
    return unshiftedKey(event);
}
} // namespace

DevInput::DevInput(QObject *parent)
    : QObject(parent)
{
    m_zoomTimer.setSingleShot(true);
    m_zoomTimer.setInterval(10);
    connect(&m_zoomTimer, &QTimer::timeout, this, &DevInput::timerZoom);
    g_instance = this;
}

DevInput::~DevInput()
{
    // A newer DevInput may have taken over the pointer, so it is cleared only if it is still this
    // object's. The host below gets the same check.
    if (g_instance == this)
        g_instance = nullptr;
    if (MultiTouchManager::getInstance()->host() == m_host)
        MultiTouchManager::getInstance()->setHost(nullptr);
}

DevInput *DevInput::instance()
{
    return g_instance;
}

void DevInput::setHost(InputHost *host)
{
    m_host = host;
    MultiTouchManager::getInstance()->setHost(host);
}

bool DevInput::dispatchKeyPress(QKeyEvent *event)
{
    const int key = mappableKey(event);
    if (key == 0)
        return false;
    // Repeats go down the chain too, marked as such, so that a manager can consume them without
    // acting again.
    const bool autoRepeat = event->isAutoRepeat();
    for (BaseTouch *manager : keyPressChain()) {
        if (manager->keyPress(key, autoRepeat))
            return true;
    }
    return false;
}

bool DevInput::dispatchKeyRelease(QKeyEvent *event)
{
    const int key = mappableKey(event);
    if (key == 0)
        return false;
    // Holding a key gives repeated presses but a single release.
    if (event->isAutoRepeat()) {
        event->ignore();
        return true;
    }
    for (BaseTouch *manager : keyReleaseChain()) {
        if (manager->keyRelease(key))
            return true;
    }
    return false;
}

bool DevInput::dispatchMousePress(QMouseEvent *event)
{
    event->accept();
    if (event->buttons() == Qt::NoButton)
        return false;
    const QList<BaseTouch *> chain = {
        ShotTouchMgr::getInstance(),   MoveTouchMgr::getInstance(),   SkillTouchMgr::getInstance(),
        MacrosTouchMgr::getInstance(), SingleTouchMgr::getInstance(), AttackTouchMgr::getInstance(),
        SwipeTouchMgr::getInstance(),  RepeatTouchMgr::getInstance(), RecordTouchMgr::getInstance(),
        CooperateTouchMgr::getInstance()};
    for (BaseTouch *manager : chain) {
        if (manager->mousePress(event))
            return true;
    }
    // Reached only when no manager in the chain took the button. Its answer is dropped, so the
    // press still counts as not consumed, whereas a release returns this manager's answer.
    MouseTouchMgr::getInstance()->mousePress(event);
    return false;
}

bool DevInput::dispatchMouseRelease(QMouseEvent *event)
{
    event->accept();
    const QList<BaseTouch *> chain = {
        ShotTouchMgr::getInstance(),   MoveTouchMgr::getInstance(),   SkillTouchMgr::getInstance(),
        SingleTouchMgr::getInstance(), MacrosTouchMgr::getInstance(), AttackTouchMgr::getInstance(),
        SwipeTouchMgr::getInstance(),  RepeatTouchMgr::getInstance(), RecordTouchMgr::getInstance(),
        CooperateTouchMgr::getInstance()};
    for (BaseTouch *manager : chain) {
        if (manager->mouseRelease(event))
            return true;
    }
    return MouseTouchMgr::getInstance()->mouseRelease(event);
}

// There is no chain here: all three managers see each move, and the result is false whatever they
// answer.
bool DevInput::dispatchMouseMove(QMouseEvent *event)
{
    MoveTouchMgr::getInstance()->mouseMove(event);
    SkillTouchMgr::getInstance()->mouseMove(event);
    MouseTouchMgr::getInstance()->mouseMove(event);
    return false;
}

bool DevInput::dispatchWheel(QWheelEvent *event)
{
    const QList<BaseTouch *> chain = {
        ShotTouchMgr::getInstance(),  MacrosTouchMgr::getInstance(), SingleTouchMgr::getInstance(),
        SwipeTouchMgr::getInstance(), RepeatTouchMgr::getInstance(), RecordTouchMgr::getInstance()};
    for (BaseTouch *manager : chain) {
        if (manager->wheel(event))
            return true;
    }
    return MouseTouchMgr::getInstance()->wheel(event);
}

// Replaces the whole list of the source. Nothing is sent until sendTouches(), so several sources
// can change in one update.
void DevInput::setKeyPoints(int sourceId, const QList<QPointF> &points)
{
    m_keyPointMap.insert(sourceId, points);
}

void DevInput::removeKeyPoints(int sourceId)
{
    m_keyPointMap.remove(sourceId);
}

// An unknown id gives an empty list; hasKeyPoints() tells it from a source stored with no points.
QList<QPointF> DevInput::keyPoints(int sourceId) const
{
    return m_keyPointMap.value(sourceId);
}

bool DevInput::hasKeyPoints(int sourceId) const
{
    return m_keyPointMap.contains(sourceId);
}

// A first point of exactly (0, 0) means not touching. Such a source stays in the map, so
// hasKeyPoints() is true while isKeyActive() is false.
bool DevInput::isActive(const QList<QPointF> &points)
{
    return !points.isEmpty() && points.first() != QPointF(0, 0);
}

bool DevInput::isKeyActive(int sourceId) const
{
    return isActive(m_keyPointMap.value(sourceId));
}

bool DevInput::samePoints(const QList<QPointF> &a, const QList<QPointF> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (!(a.at(i) == b.at(i)))
            return false;
    }
    return true;
}

// Compares the active sources with those of the last call: new ones are pressed, changed ones
// moved, vanished ones released, and unchanged ones left out. With sources 1 and 2 sent before and
// 2 (shifted) and 3 active now, 3 is pressed, 2 moved and 1 released. A source set to (0, 0) is
// released just like a removed one.
void DevInput::sendTouches()
{
    QMap<int, QList<QPointF>> now;
    for (auto it = m_keyPointMap.cbegin(); it != m_keyPointMap.cend(); ++it) {
        if (isActive(it.value()))
            now.insert(it.key(), it.value());
    }
    QMap<int, QList<QPointF>> before = m_sentPointMap;
    m_sentPointMap = now;

    QList<Item> pressed, moved, released;
    const QList<int> beforeIds = before.keys();
    for (auto id = beforeIds.crbegin(); id != beforeIds.crend(); ++id) {
        auto found = now.find(*id);
        if (found == now.end()) {
            // The current map no longer has a position for it, so the release carries the last one
            // sent.
            appendItems(released, *id, before.value(*id));
            continue;
        }
        if (!samePoints(before.value(*id), found.value()))
            appendItems(moved, *id, found.value());
        // Taking out each source that was already down leaves only the new ones, which the next
        // loop reports as pressed.
        now.erase(found);
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        appendItems(pressed, it.key(), it.value());

    QList<QList<QPointF>> points;
    QList<int> ids;
    QList<QEvent::Type> types;
    // Appends to the three lists in step: entry i of points, ids and types describes the same
    // finger.
    auto add = [&](const QList<Item> &items, QEvent::Type type) {
        for (const Item &item : items) {
            points.append(QList<QPointF>{item.point});
            ids.append(item.id);
            types.append(type);
        }
    };
    add(pressed, MultiTouchEvent::pressType());
    add(moved, MultiTouchEvent::moveType());
    add(released, MultiTouchEvent::releaseType());

    // Macro fingers live in the macro manager's own maps and always count as
    // moved while held.
    QMap<int, QPointF> macroNow = MacrosTouchMgr::getInstance()->currentPoints();
    QMap<int, QPointF> macroBefore = MacrosTouchMgr::getInstance()->previousPoints();
    QList<Item> macroPressed, macroMoved, macroReleased;
    // The same split as above, but macro ids are used as they are, with one point each and no
    // check for a changed position.
    const QList<int> macroBeforeIds = macroBefore.keys();
    for (auto id = macroBeforeIds.crbegin(); id != macroBeforeIds.crend(); ++id) {
        auto found = macroNow.find(*id);
        if (found == macroNow.end()) {
            macroReleased.append({*id, macroBefore.value(*id)});
            continue;
        }
        macroMoved.append({*id, found.value()});
        macroNow.erase(found);
    }
    for (auto it = macroNow.cbegin(); it != macroNow.cend(); ++it)
        macroPressed.append({it.key(), it.value()});
    add(macroPressed, MultiTouchEvent::pressType());
    add(macroMoved, MultiTouchEvent::moveType());
    add(macroReleased, MultiTouchEvent::releaseType());

    MultiTouchManager::getInstance()->update(points, ids, types);
}

// Forgets the last sent state as well, so no releases go out, and a source set afterwards counts
// as a new press.
void DevInput::clearPoints()
{
    m_keyPointMap.clear();
    m_sentPointMap.clear();
}

// Returns the original touch ids, without the offset. m_sentPointMap is left alone, so the next
// sendTouches() reports the removed fingers as released.
QList<int> DevInput::removeDesktopTouchPoints()
{
    QList<int> touchIds;
    for (auto it = m_keyPointMap.begin(); it != m_keyPointMap.end();) {
        if (it.key() >= kDesktopTouchOffset) {
            touchIds << it.key() - kDesktopTouchOffset;
            it = m_keyPointMap.erase(it);
        } else {
            ++it;
        }
    }
    return touchIds;
}

void DevInput::releaseAll(bool includeMouse)
{
    MoveTouchMgr::getInstance()->stopNavigation();
    ObserveTouchMgr::getInstance()->releaseLook();
    SkillTouchMgr::getInstance()->liftSkill();
    SingleTouchMgr::getInstance()->releaseKeys();
    View3dTouchMgr::getInstance()->releaseView();
    SwipeTouchMgr::getInstance()->stopSwipe();
    ShotTouchMgr::getInstance()->releaseShot();
    AttackTouchMgr::getInstance()->releaseAttack();
    if (includeMouse)
        MouseTouchMgr::getInstance()->releaseTouches();
    RepeatTouchMgr::getInstance()->stopAll();
    RecordTouchMgr::getInstance()->stopPlaying();
    // Reports any lifts that the managers above made in the store without sending them.
    sendTouches();
    if (m_host) {
        m_host->refreshCursorClip(false, true);
        m_host->restoreArrowCursor();
    }
}

// Sets up two fingers on one line around x and lets timerZoom() move them. One notch up at gScale
// 1 and x = 500 gives cs = 100 and cs2 = 200: the fingers go from 400 to 300 and from 600 to 700,
// spreading. A notch down swaps start and end, so they close in.
void DevInput::startWheelZoom(double notches, int x, int y)
{
    const int c = static_cast<int>(std::fabs(notches * 100));
    const double s = gScale;
    const int cs = static_cast<int>(c * s);
    const int cs2 = static_cast<int>(2 * c * s);
    int ax0, ax1, bx0, bx1;
    if (notches > 0) {
        ax0 = x - cs; ax1 = x - cs2; bx0 = x + cs; bx1 = x + cs2;
    } else {
        ax0 = x - cs2; ax1 = x - cs; bx0 = x + cs2; bx1 = x + cs;
    }
    // Moves both fingers sideways by the same amount to keep the gesture on the overlay without
    // changing its width. At x = 150 with cs2 = 200 the shift is 50, so the left finger ends at 0
    // instead of -50. The right edge is checked only when a host supplies the width.
    int shift = 0;
    if (x - cs2 < 0)
        shift = cs2 - x;
    const int width = m_host ? m_host->overlayWidth() : 0;
    if (m_host && x + cs2 > width)
        shift -= x + cs2 - width;
    m_zoomStartA = QPoint(ax0 + shift, y);
    m_zoomEndA = QPoint(ax1 + shift, y);
    m_zoomStartB = QPoint(bx0 + shift, y);
    m_zoomEndB = QPoint(bx1 + shift, y);
    m_zoomSteps = 10;
    // A further wheel event restarts the ten steps; if the pinch is still down, its fingers move
    // to the new start without being lifted.
    m_zoomTimer.start();
}

// Each tick places one step and arms the single-shot timer again. After ten steps the next tick
// lifts the fingers and leaves the timer stopped.
void DevInput::timerZoom()
{
    if (m_zoomSteps <= 0) {
        removeKeyPoints(kSourcePinch);
        sendTouches();
        return;
    }
    // Runs from 0 to 9, so the first tick touches down at the start points. From 400 to 300, t = 3
    // gives 370.
    const int t = 10 - m_zoomSteps;
    auto at = [t](const QPoint &from, const QPoint &to) {
        return QPointF(from.x() + qRound((to.x() - from.x()) * t / 10.0),
                       from.y() + qRound((to.y() - from.y()) * t / 10.0));
    };
    setKeyPoints(kSourcePinch, {at(m_zoomStartA, m_zoomEndA), at(m_zoomStartB, m_zoomEndB)});
    sendTouches();
    --m_zoomSteps;
    m_zoomTimer.start();
}
