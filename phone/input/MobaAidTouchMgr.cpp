/*
 * Handles three keys: map and score tap the screen once on press and again on release, while sight
 * holds a finger that follows the mouse. The setters store key and point and switch the handler
 * on; clear() undoes both. For the sight, keyPress puts the finger down and clips the cursor,
 * handleMove shifts the finger by each movement, and keyRelease decides whether it lifts or stays.
 * A finger left down is picked up by the next press or lifted by releaseSight.
 */
#include "input/MobaAidTouchMgr.h"

#include "common/CursorClip.h"
#include "input/DevInput.h"
#include "input/InputHost.h"
#include "keymap/MobaConfigCache.h"
#include "platform/CursorController.h"

#include <cmath>

namespace {
// A sight dragged further than this stays where it was left.
constexpr int kSightKeepDistance = 3;
} // namespace

MobaAidTouchMgr *MobaAidTouchMgr::getInstance()
{
    static MobaAidTouchMgr *instance = new MobaAidTouchMgr;
    return instance;
}

MobaAidTouchMgr::MobaAidTouchMgr()
{
    // Queued, so handleMove runs from this object's own event loop even when sigMove is emitted on
    // another thread.
    connect(this, &MobaAidTouchMgr::sigMove, this, &MobaAidTouchMgr::handleMove, Qt::QueuedConnection);
}

void MobaAidTouchMgr::configure(int *key, QPointF *point, int keyId, const QPointF &at)
{
    enabled = true;
    inputKinds = kInputKeyboard;
    *key = keyId;
    *point = at;
}

void MobaAidTouchMgr::setMapKey(int keyId, const QPointF &point)
{
    configure(&m_mapKey, &m_mapPoint, keyId, point);
}

void MobaAidTouchMgr::setScoreKey(int keyId, const QPointF &point)
{
    configure(&m_scoreKey, &m_scorePoint, keyId, point);
}

void MobaAidTouchMgr::setSightKey(int keyId, const QPointF &point)
{
    configure(&m_sightKey, &m_sightPoint, keyId, point);
}

void MobaAidTouchMgr::clear()
{
    m_mapKey = m_scoreKey = m_sightKey = 0;
    m_mapPoint = m_scorePoint = m_sightPoint = QPointF(0, 0);
    m_sightActive = false;
    enabled = false;
    inputKinds = 0;
}

void MobaAidTouchMgr::releaseSight()
{
    removePoints(kSourceMobaSight);
    send();
    m_sightActive = false;
    setCursorClipReason(ClipReasonObserve, false);
}

bool MobaAidTouchMgr::isMapped(int keyId)
{
    // Key 0 stands for an unset key and must not match the cleared fields.
    return keyId != 0 && (keyId == m_mapKey || keyId == m_scoreKey || keyId == m_sightKey);
}

void MobaAidTouchMgr::tap(int sourceId, const QPointF &point)
{
    setPoints(sourceId, {point});
    // Sent once with the finger and once without it; a single send after the removal would never
    // show the touch.
    send();
    removePoints(sourceId);
    send();
}

QPoint MobaAidTouchMgr::cursorInRender() const
{
    InputHost *h = host();
    const QPoint global = CursorController::instance()->position();
    return h ? h->mapToRender(global) : global;
}

bool MobaAidTouchMgr::keyPress(int keyId, bool autoRepeat)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    if (autoRepeat)
        return true;
    if (keyId == m_mapKey) {
        tap(kSourceMobaMap, m_mapPoint);
    } else if (keyId == m_scoreKey) {
        tap(kSourceMobaScore, m_scorePoint);
    } else {
        setCursorClipReason(ClipReasonObserve, true);
        m_sightPressPos = cursorInRender();
        m_sightActive = true;
        m_sightMoved = false;
        // A finger kept from an earlier drag goes on from where it is instead of jumping back to
        // the configured point.
        if (!hasPoints(kSourceMobaSight)) {
            setPoints(kSourceMobaSight, {m_sightPoint});
            send();
        }
    }
    return true;
}

bool MobaAidTouchMgr::keyRelease(int keyId)
{
    if (!acceptsKeys() || !isMapped(keyId))
        return false;
    InputHost *h = host();
    const QString app = currentApp();
    const MobaConfig cfg = MobaConfigCache::instance()->getConfig(app);
    const double w = h ? h->overlayWidth() : 0, ht = h ? h->overlayHeight() : 0;
    const QPoint o = h ? h->videoOrigin() : QPoint();
    if (keyId == m_mapKey) {
        // The closing tap uses the app's configured fractions of the overlay, shifted by the
        // picture's origin, not the point tapped on press.
        tap(kSourceMobaMap, QPointF(w * cfg.mapRelX + o.x(), ht * cfg.mapRelY + o.y()));
    } else if (keyId == m_scoreKey) {
        // The x offset is measured from the right edge in units of the height: with 1280 by 720
        // and scoreRelX 0.1 it is 1280 - 72 = 1208, plus the origin.
        tap(kSourceMobaScore, QPointF(w - ht * cfg.scoreRelX + o.x(), ht * cfg.scoreRelY + o.y()));
    } else {
        const QPoint now = cursorInRender();
        // Needs both a reported movement and a cursor more than 3 pixels away on either axis: at 3
        // the finger lifts, at 4 it stays down after the key is released.
        const bool dragged = m_sightMoved
                             && (std::abs(now.x() - m_sightPressPos.x()) > kSightKeepDistance
                                 || std::abs(now.y() - m_sightPressPos.y()) > kSightKeepDistance);
        if (!dragged) {
            removePoints(kSourceMobaSight);
            send();
        }
        setCursorClipReason(ClipReasonObserve, false);
        m_sightActive = false;
    }
    return true;
}

void MobaAidTouchMgr::handleMove(int diX, int diY)
{
    if (!m_sightActive)
        return;
    m_sightMoved = true;
    const QList<QPointF> now = points(kSourceMobaSight);
    if (now.isEmpty())
        return;
    // Rounding puts the finger on whole pixels, and the integer steps then keep it there.
    const QPointF p(std::round(now.first().x()), std::round(now.first().y()));
    setPoints(kSourceMobaSight, {QPointF(p.x() + diX, p.y() + diY)});
    send();
}
