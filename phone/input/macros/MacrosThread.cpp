/*
 * Interprets one macro script on a thread of its own. runScript checks the size header and passes
 * the lines to dispatchLine, which picks a handler by the first word; the handlers scale points
 * with toWindow, wait through sleep and report touches as signals queued to MacrosTouchMgr. Lines
 * of a loop run once while they are recorded in m_loopLines, and finishLoop replays them. A stop
 * request is polled between lines or passes, so a step already begun runs to its end. When the
 * thread finishes, the manager is told and the object deletes itself.
 */
#include "input/macros/MacrosThread.h"

#include "input/BaseTouch.h"
#include "input/DevInput.h"
#include "input/InputHost.h"
#include "input/KeyStateProvider.h"
#include "input/MacrosTouchMgr.h"
#include "input/MoveTouchMgr.h"
#include "input/ShotTouchMgr.h"
#include "input/SingleTouchMgr.h"
#include "input/SkillTouchMgr.h"
#include "input/SwipeTouchMgr.h"
#include "input/macros/MacroHost.h"
#include "input/macros/MacroKeyNames.h"
#include "platform/CursorController.h"
#include "util/BoundedCall.h"

#include <limits>
#include <memory>

namespace {

// A strict number: false when the field does not parse.
bool macroStrictInt(const QStringList &fields, int index, int *value)
{
    // A missing field counts as unreadable. On failure *value keeps what the caller put there, so
    // a caller can preset a default.
    if (index >= fields.size())
        return false;
    bool ok = false;
    const int parsed = fields.at(index).toInt(&ok, 10);
    if (ok)
        *value = parsed;
    return ok;
}

int macroLenientInt(const QString &field)
{
    // Unreadable text becomes 0 and is not left out, so the values after it keep their positions.
    return field.toInt(nullptr, 10);
}

QList<int> macroValuesAfterWord(const QStringList &fields)
{
    QList<int> values;
    for (int i = 1; i < fields.size(); ++i)
        values.append(macroLenientInt(fields.at(i)));
    return values;
}

// What the other managers map to a key, read on the GUI thread that owns them.
struct MacroMappedKey
{
    enum Kind { None, Single, Swipe, Skill, Macro } kind = None;
    QList<QPointF> points;
    int steps = 0;
    QPointF centre;
    QPointF step;
};

MacroMappedKey lookUpMappedKey(int keyId)
{
    MacroMappedKey found;
    // The order is a precedence: a key mapped by several managers is played as the first match of
    // single, swipe, skill and macro.
    if (SingleTouchMgr::getInstance()->findKeyPoints(keyId, &found.points)) {
        found.kind = MacroMappedKey::Single;
        return found;
    }
    if (SwipeTouchMgr::getInstance()->findTrack(keyId, &found.points)) {
        found.kind = MacroMappedKey::Swipe;
        return found;
    }
    SkillTouchMgr *skill = SkillTouchMgr::getInstance();
    if (skill->isMapped(keyId)) {
        found.kind = MacroMappedKey::Skill;
        const int slot = skill->findSlot(keyId);
        if (slot >= 0) {
            found.steps = skill->tickCount();
            found.centre = skill->skillCentre(slot);
            found.step = skill->computeStep(slot);
        } else {
            // A skill key without a slot: the negative count tells runMapKey to play nothing.
            found.steps = -1;
        }
        return found;
    }
    if (MacrosTouchMgr::getInstance()->isMapped(keyId))
        found.kind = MacroMappedKey::Macro;
    return found;
}

MacroMappedKey lookUpMappedKeyOnGui(int keyId)
{
    // The managers' maps belong to the GUI thread; a window that stopped
    // answering maps nothing.
    auto found = std::make_shared<MacroMappedKey>();
    // The lambda copies the shared pointer, so a call that ran after the wait had given up would
    // still write to live memory. On failure a fresh, empty result is returned, not *found, which
    // such a late call might be writing.
    if (!runOnThreadBounded(
            SingleTouchMgr::getInstance(), [found, keyId] { *found = lookUpMappedKey(keyId); }, 2000))
        return MacroMappedKey();
    return *found;
}

} // namespace

MacrosThread::MacrosThread(int triggerKey, const QStringList &lines, StartMode start)
    : m_triggerKey(triggerKey)
    , m_lines(lines)
{
    // Queued connections copy their arguments through the meta-type system, so the type is
    // registered before the first connect.
    qRegisterMetaType<QPointF>("QPointF");
    MacrosTouchMgr *mgr = MacrosTouchMgr::getInstance();
    connect(this, &MacrosThread::sigKeyPress, mgr, &MacrosTouchMgr::setPoint, Qt::QueuedConnection);
    connect(this, &MacrosThread::sigKeyRelease, mgr, &MacrosTouchMgr::removePoint, Qt::QueuedConnection);
    connect(this, &MacrosThread::sigLoopStop, mgr, &MacrosTouchMgr::stopLoop, Qt::QueuedConnection);
    connect(this, &MacrosThread::sigKeyDown, mgr, &MacrosTouchMgr::setKeyPoint, Qt::QueuedConnection);
    connect(this, &MacrosThread::sigKeyMove, mgr, &MacrosTouchMgr::moveKeyPoint, Qt::QueuedConnection);
    connect(this, &MacrosThread::sigKeyUp, mgr, &MacrosTouchMgr::removeKeyPoint, Qt::QueuedConnection);
    // This object lives in the thread that created it, not in the one that executes run(), so
    // signals emitted by the script reach these slots queued on the creating thread.
    connect(this, &MacrosThread::sigMoveMouse, this, &MacrosThread::slotMoveMouse);
    connect(this, &MacrosThread::sigShowMouse, this, &MacrosThread::slotShowMouse);
    connect(this, &MacrosThread::sigHideMouse, this, &MacrosThread::slotHideMouse);
    connect(this, &MacrosThread::sigEnterShootMode, this, &MacrosThread::slotEnterShootMode);
    connect(this, &MacrosThread::sigExitShootMode, this, &MacrosThread::slotExitShootMode);
    connect(this, &MacrosThread::sigSwitchShootMode, this, &MacrosThread::slotSwitchShootMode);
    connect(this, &MacrosThread::sigSetLoopStopFlag, this, &MacrosThread::slotSetLoopStopFlag);
    connect(this, &MacrosThread::sigEnableMoveByMouse, this, &MacrosThread::slotEnableMoveByMouse);
    connect(this, &MacrosThread::sigDisableMoveByMouse, this, &MacrosThread::slotDisableMoveByMouse);
    // Connected before deleteLater: slots run in the order of connection, so the manager hears of
    // the end while the object still exists.
    connect(this, &QThread::finished, this, &MacrosThread::slotFinishThread);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    if (start == StartNow)
        QThread::start(QThread::InheritPriority);
}

MacrosThread::~MacrosThread()
{
    // The script must have left run() before the members go, hence wait(). quit() ends an event
    // loop, and run() has none, so it does not cut a script short.
    quit();
    wait();
}

void MacrosThread::run()
{
    runScript();
}

bool MacrosThread::isTriggerHeld(int triggerKey)
{
    // Wheel turns and gamepad ids are reported as not held, so for such triggers onkeyup does not
    // wait and the repeat at the end of runScript does not happen.
    if (triggerKey == kKeyWheelUp || triggerKey == kKeyWheelDown)
        return false;
    if (triggerKey > kGamepadKeyBase && triggerKey <= kGamepadKeyBase + 38)
        return false;
    return KeyStateProvider::current()->isKeyHeld(triggerKey);
}

void MacrosThread::runScript()
{
    if (m_lines.isEmpty() || !readHeader())
        return;
    for (int i = 1; i < m_lines.size(); ++i) {
        if (m_stopRequested)
            return;
        dispatchLine(m_lines.at(i));
    }
    if (m_inLoop)
        finishLoop();
    // The last recorded block goes on repeating while the trigger is held. A count of 2 makes
    // finishLoop play exactly one more pass, so the key is checked again after each.
    while (!m_loopLines.isEmpty()) {
        if (m_stopRequested || !isTriggerHeld(m_triggerKey))
            break;
        m_loopCount = 2;
        finishLoop();
    }
}

bool MacrosThread::readHeader()
{
    const QString &header = m_lines.first();
    const QStringList fields = header.split(QLatin1Char(' '));
    if (!header.startsWith(QLatin1String("size")) || fields.size() < 3)
        return false;
    // Unreadable numbers come out as 0 and are refused below; toWindow divides by both values.
    m_refWidth = macroLenientInt(fields.at(1));
    m_refHeight = macroLenientInt(fields.at(2));
    // A zero, negative or unreadable frame cannot scale a point.
    return m_refWidth > 0 && m_refHeight > 0;
}

QPointF MacrosThread::toWindow(qint64 x, qint64 y) const
{
    // A script's point far off any screen stays one that every later step,
    // whole pixels included, can hold.
    constexpr double limit = 1 << 24;
    // Read afresh for each point, so a window resized during the script is followed. With a
    // reference width of 1280, an overlay 1920 wide and its origin at x = 100, x = 640 becomes 640
    // * 1920 / 1280 + 100 = 1060.
    const OverlayGeometry overlay = MacroHost::current()->overlay();
    return QPointF(qBound(-limit, double(x * overlay.width / m_refWidth + overlay.origin.x()), limit),
                   qBound(-limit, double(y * overlay.height / m_refHeight + overlay.origin.y()), limit));
}

void MacrosThread::sleep(int ms)
{
    // A wait that comes out negative is no wait.
    if (ms > 0)
        MacroHost::current()->sleepMs(ms);
}

void MacrosThread::dispatchLine(const QString &line)
{
    if (line.isEmpty())
        return;
    const QStringList fields = line.split(QLatin1Char(' '));
    // Words are matched as prefixes, so loopstop and loopend have to be tested before loop.
    auto is = [&line](const char *word) { return line.startsWith(QLatin1String(word)); };
    if (is("touch")) {
        runTouchLine(fields);
    } else if (is("swipe")) {
        runSwipeLine(fields);
    } else if (is("delay")) {
        runDelay(line, fields);
    } else if (is("onkeydown")) {
        m_waitRelease = true;
    } else if (is("onkeyup")) {
        waitForRelease();
    } else if (is("loopstop")) {
        const int key = keyIdForName(fields.value(1).toUpper());
        if (key != kMacroUnknownKey)
            emit sigLoopStop(key);
    } else if (is("loopend")) {
        finishLoop();
    } else if (is("loop")) {
        openLoop(fields);
    } else if (is("mapkey")) {
        runMapKey(fields);
    } else if (is("input")) {
        runInput(line);
    } else if (is("keypress")) {
        runKeyPress(fields);
    } else if (is("entershoot")) {
        emit sigEnterShootMode();
    } else if (is("exitshoot")) {
        emit sigExitShootMode();
    } else if (is("switchshoot")) {
        emit sigSwitchShootMode();
    } else if (is("mousemove")) {
        runMouseMove(fields);
    } else if (is("mouseshow")) {
        emit sigShowMouse();
    } else if (is("mousehide")) {
        emit sigHideMouse();
    } else if (is("keyup")) {
        runKeyUp(fields);
    } else if (is("keydown")) {
        runKeyDown(fields);
    } else if (is("keymove")) {
        runKeyMove(fields);
    } else if (is("enablemovebymouse")) {
        emit sigEnableMoveByMouse();
    } else if (is("disablemovebymouse")) {
        emit sigDisableMoveByMouse();
    }
    // A line is recorded after it has run, which makes the live run the first pass. The prefix
    // test also keeps loopstop and loopend out of the block.
    if (m_inLoop && !is("loop"))
        m_loopLines.append(line);
}

void MacrosThread::runLoopLine(const QString &line)
{
    // Just the words tested here replay in later passes; a line such as mousemove or entershoot is
    // recorded but takes effect in the first pass alone.
    const QStringList fields = line.split(QLatin1Char(' '));
    auto is = [&line](const char *word) { return line.startsWith(QLatin1String(word)); };
    if (is("touch"))
        runTouchLine(fields);
    else if (is("swipe"))
        runSwipeLine(fields);
    else if (is("delay"))
        runDelay(line, fields);
    else if (is("mapkey"))
        runMapKey(fields);
    else if (is("input"))
        runInput(line);
    else if (is("keypress"))
        runKeyPress(fields);
}

void MacrosThread::openLoop(const QStringList &fields)
{
    // Loops do not nest: an open block plays its remaining passes before the new one begins.
    if (m_inLoop)
        finishLoop();
    m_loopLines.clear();
    m_loopCount = 1;
    m_inLoop = true;
    int count = 0;
    // A missing, unreadable, zero or negative count leaves 1, which means no replay by finishLoop.
    if (macroStrictInt(fields, 1, &count) && count > 0)
        m_loopCount = count;
}

void MacrosThread::finishLoop()
{
    m_inLoop = false;
    if (m_loopLines.isEmpty())
        return;
    // A called script may open a block of its own while a pass runs.
    const QStringList block = m_loopLines;
    // Pass 1 was the recording itself, so "loop 3" replays the block twice, each time after 50 ms.
    // m_loopLines is not cleared, because runScript may repeat the block afterwards.
    for (int pass = 2; pass <= m_loopCount; ++pass) {
        sleep(50);
        if (m_stopRequested)
            return;
        for (const QString &line : block)
            runLoopLine(line);
    }
}

void MacrosThread::runDelay(const QString &line, const QStringList &fields)
{
    int given = 0;
    if (!macroStrictInt(fields, 1, &given))
        return;
    qint64 time = given;
    // A draw of 0 to 10 shifts the delay by -5 to +5, so "delay 100 random" waits 95 to 105 ms.
    // The 64-bit sum keeps a delay near the int limit from wrapping before it is bounded.
    if (line.contains(QLatin1String("random")))
        time += MacroHost::current()->randomTenth() % 11 - 5;
    sleep(int(qBound<qint64>(0, time, std::numeric_limits<int>::max())));
}

void MacrosThread::waitForRelease()
{
    if (!m_waitRelease)
        return;
    while (isTriggerHeld(m_triggerKey))
        sleep(50);
    m_waitRelease = false;
}

void MacrosThread::runTouchLine(const QStringList &fields)
{
    const QList<int> values = macroValuesAfterWord(fields);
    const int n = values.size();
    if (n < 2)
        return;
    // Two values are a point held for 50 ms; a third one replaces that time. A path therefore
    // needs at least four values.
    if (n <= 3) {
        tapPath({toWindow(values.at(0), values.at(1))}, n == 3 ? values.at(2) : 50);
        return;
    }
    QList<QPointF> points;
    for (int i = 0; i + 1 < n; i += 2)
        points.append(toWindow(values.at(i), values.at(i + 1)));
    // An odd count ends in a time: "touch 10 20 30 40 50 60 90" gives three points and 90, while
    // an even count uses 100.
    tapPath(points, n % 2 == 1 ? values.last() : 100);
}

void MacrosThread::tapPath(const QList<QPointF> &points, int time)
{
    if (points.isEmpty())
        return;
    if (points.size() == 1) {
        emit sigKeyPress(m_triggerKey, points.first());
        sleep(time);
        emit sigKeyRelease(m_triggerKey);
        return;
    }
    // Single points returned above, so the divisor is at least 1. Three points and a time of 100
    // give 50 ms after each point, the last one included, before the closing 50 ms.
    const int step = time / (points.size() - 1);
    for (const QPointF &point : points) {
        emit sigKeyPress(m_triggerKey, point);
        sleep(step);
    }
    sleep(50);
    emit sigKeyRelease(m_triggerKey);
}

void MacrosThread::runSwipeLine(const QStringList &fields)
{
    const QList<int> values = macroValuesAfterWord(fields);
    const int n = values.size();
    if (n < 4)
        return;
    const int count = n / 2;
    const int total = n % 2 == 1 ? values.last() : 100;
    // Four values or more make count at least 2, so the divisor is not zero. "swipe 0 0 100 0 300"
    // has two points and 300 ms: 300 / 1 / 10 = 30 ms at each position. A total too small for the
    // divisions becomes 0 and the finger moves without waits.
    const int sub = total / (count - 1) / 10;
    QPointF previous = toWindow(values.at(0), values.at(1));
    emit sigKeyPress(m_triggerKey, previous);
    sleep(sub);
    for (int p = 1; p < count; ++p) {
        const QPointF next = toWindow(values.at(2 * p), values.at(2 * p + 1));
        for (int i = 1; i <= 10; ++i) {
            emit sigKeyPress(m_triggerKey, previous + i * (next - previous) / 10.0);
            sleep(sub);
        }
        previous = next;
    }
    sleep(50);
    emit sigKeyRelease(m_triggerKey);
}

void MacrosThread::runMapKey(const QStringList &fields)
{
    const int key = keyIdForName(fields.value(1).toUpper());
    if (key == kMacroUnknownKey)
        return;
    const MacroMappedKey mapped = lookUpMappedKeyOnGui(key);
    switch (mapped.kind) {
    case MacroMappedKey::Single:
        // The stored point is already a window point: tapped as it is.
        if (!mapped.points.isEmpty())
            tapPath({mapped.points.first()}, 50);
        break;
    case MacroMappedKey::Swipe:
        if (!mapped.points.isEmpty())
            tapPath(mapped.points, mapped.points.size() == 1 ? 50 : 100);
        break;
    case MacroMappedKey::Skill:
        if (mapped.steps < 0)
            break;
        // Walks away from the centre: with three steps the finger visits centre, centre + step and
        // centre + 2 * step, 20 ms apart. The signals carry this macro's trigger key, not the
        // mapped key.
        for (int k = 0; k < mapped.steps; ++k) {
            emit sigKeyPress(m_triggerKey, mapped.centre + k * mapped.step);
            sleep(20);
        }
        sleep(20);
        emit sigKeyRelease(m_triggerKey);
        break;
    case MacroMappedKey::Macro: {
        MacrosTouchMgr *mgr = MacrosTouchMgr::getInstance();
        // A macro may not call itself, and one whose key cannot be claimed is skipped. After a
        // successful claim finishThread(key) has to be reached, so a stop request breaks out of
        // the loop below and does not return.
        if (key == m_triggerKey || !mgr->claimInline(key))
            break;
        const QStringList called = mgr->macroLines(key);
        for (int i = 1; i < called.size(); ++i) {
            if (m_stopRequested)
                break;
            dispatchLine(called.at(i));
        }
        mgr->finishThread(key);
        break;
    }
    case MacroMappedKey::None:
        break;
    }
}

void MacrosThread::runInput(const QString &line)
{
    MacroHost::current()->sendClipboardText(line.mid(5).trimmed().toUtf8());
}

void MacrosThread::runKeyPress(const QStringList &fields)
{
    const QString name = fields.value(1).toUpper();
    MacroHost *host = MacroHost::current();
    if (name == QLatin1String("BACK")) {
        host->clickBack();
    } else if (name == QLatin1String("HOME")) {
        host->clickHome();
    } else if (name == QLatin1String("RECENTAPPS")) {
        host->clickRecentApps();
    } else if (name != QLatin1String("MENU")) {
        // "keypress a" looks up "A" and sends KBDPR:30:1, then KBDRL:30:1 after 100 ms. MENU does
        // not get here and sends nothing.
        const int code = phoneKeyCodeForName(name);
        if (code == 0)
            return;
        host->sendInputLine(QStringLiteral("KBDPR:%1:1\n").arg(code).toLatin1());
        sleep(100);
        host->sendInputLine(QStringLiteral("KBDRL:%1:1\n").arg(code).toLatin1());
    }
}

void MacrosThread::runMouseMove(const QStringList &fields)
{
    int x = 0, y = 0;
    if (!macroStrictInt(fields, 1, &x) || !macroStrictInt(fields, 2, &y))
        return;
    emit sigMoveMouse(toWindow(x, y).toPoint());
}

void MacrosThread::runKeyDown(const QStringList &fields)
{
    int x = 0, y = 0, key = 0;
    if (!macroStrictInt(fields, 1, &x) || !macroStrictInt(fields, 2, &y) || !macroStrictInt(fields, 3, &key))
        return;
    // The point goes under the number given in the script, not under the trigger key, so keymove
    // and keyup have to repeat that number.
    emit sigKeyDown(key, toWindow(x, y));
}

void MacrosThread::runKeyMove(const QStringList &fields)
{
    int x = 0, y = 0, key = 0;
    if (!macroStrictInt(fields, 1, &x) || !macroStrictInt(fields, 2, &y) || !macroStrictInt(fields, 3, &key))
        return;
    int time = 0;
    // An unreadable time counts as 50 ms and a missing one as none. The wait comes before the
    // move.
    if (fields.size() > 4 && !macroStrictInt(fields, 4, &time))
        time = 50;
    sleep(time);
    emit sigKeyMove(key, toWindow(x, y));
}

void MacrosThread::runKeyUp(const QStringList &fields)
{
    int key = 0;
    if (macroStrictInt(fields, 1, &key))
        emit sigKeyUp(key);
}

void MacrosThread::slotFinishThread()
{
    MacrosTouchMgr::getInstance()->finishThread(m_triggerKey, this);
}

void MacrosThread::slotMoveMouse(QPoint pos)
{
    DevInput *input = DevInput::instance();
    InputHost *host = input ? input->host() : nullptr;
    if (!host)
        return;
    // From window to screen coordinates: the video's origin is taken off and the overlay's global
    // corner added.
    CursorController::instance()->warp(pos - host->videoOrigin() + host->overlayGlobalTopLeft());
}

void MacrosThread::slotShowMouse()
{
}

void MacrosThread::slotHideMouse()
{
}

void MacrosThread::slotEnterShootMode()
{
    // The three shoot slots differ just in this argument: 1 for entershoot, 0 for exitshoot, 2 for
    // switchshoot.
    ShotTouchMgr::getInstance()->switchShotMode(1);
}

void MacrosThread::slotExitShootMode()
{
    ShotTouchMgr::getInstance()->switchShotMode(0);
}

void MacrosThread::slotSwitchShootMode()
{
    ShotTouchMgr::getInstance()->switchShotMode(2);
}

void MacrosThread::slotSetLoopStopFlag()
{
    // Set on the creating thread while the script runs on its own; nothing here clears it again,
    // so a stop is final for this object.
    m_stopRequested = true;
}

void MacrosThread::slotEnableMoveByMouse()
{
    MoveTouchMgr::getInstance()->setMoveByMouse(true, m_triggerKey);
}

void MacrosThread::slotDisableMoveByMouse()
{
    MoveTouchMgr::getInstance()->setMoveByMouse(false, m_triggerKey);
}
