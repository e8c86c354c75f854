/*
 * Compares each frame of source points with the fingers already known and sends the differences to
 * the host. m_idMap decides what happens: a source missing from it is pressed, one present is
 * moved, and a release removes it and frees its ids. Presses go out first, then moves, then
 * releases. If the host refuses the presses, their ids are taken back and the sources are
 * remembered as refused.
 */
#include "input/MultiTouchManager.h"

#include "input/InputHost.h"

MultiTouchManager *MultiTouchManager::getInstance()
{
    static MultiTouchManager *instance = new MultiTouchManager;
    return instance;
}

MultiTouchManager::MultiTouchManager()
    : m_slotUsed(16)
    , m_trackingUsed(256)
{
}

// Only the bookkeeping is cleared; no release events are sent.
void MultiTouchManager::reset()
{
    m_slotUsed.fill(false);
    m_trackingUsed.fill(false);
    m_idMap.clear();
    m_refused.clear();
}

// Returns -1 when all bits are taken. A 17th finger thus gets slot -1 but still tracking id 16, if
// the lower ones are in use.
int MultiTouchManager::takeLowest(QBitArray &used)
{
    for (int i = 0; i < used.size(); ++i) {
        if (!used.testBit(i)) {
            used.setBit(i);
            return i;
        }
    }
    return -1;
}

void MultiTouchManager::update(const QList<QList<QPointF>> &points, const QList<int> &sourceIds,
                               const QList<QEvent::Type> &types)
{
    // The three lists are parallel; if their lengths differ, the whole frame is dropped.
    if (points.size() != sourceIds.size() || points.size() != types.size())
        return;
    QList<TouchItem> pressed, moved, released;
    QList<int> pressedSources;
    for (int i = 0; i < points.size(); ++i) {
        const int source = sourceIds.at(i);
        // A refused finger stays off the phone until it is lifted; a new
        // press of its source tries again.
        if (m_refused.contains(source)) {
            if (types.at(i) != MultiTouchEvent::pressType()) {
                if (types.at(i) == MultiTouchEvent::releaseType())
                    m_refused.remove(source);
                continue;
            }
            m_refused.remove(source);
        }
        // A release also needs a position in its list, or this loop never runs and the ids stay
        // taken. The value of that position is not used.
        for (const QPointF &pos : points.at(i)) {
            TouchItem item;
            item.point.setId(-1);
            if (types.at(i) == MultiTouchEvent::releaseType()) {
                auto it = m_idMap.find(source);
                // Covers a source that was never pressed and further positions of one just
                // released.
                if (it == m_idMap.end())
                    continue;
                item.point.setPos(QPointF(-1, -1));
                item.slotId = it->first;
                item.trackingId = -1;
                // Fingers beyond the 16 slots hold -1, which frees nothing.
                if (it->first >= 0)
                    m_slotUsed.clearBit(it->first);
                if (it->second >= 0)
                    m_trackingUsed.clearBit(it->second);
                m_idMap.erase(it);
                released.append(item);
                continue;
            }
            item.point.setPos(pos);
            // The given type is not consulted here, so a move from an unknown source becomes a
            // press.
            auto it = m_idMap.find(source);
            if (it == m_idMap.end()) {
                item.slotId = takeLowest(m_slotUsed);
                item.trackingId = takeLowest(m_trackingUsed);
                m_idMap.insert(source, qMakePair(item.slotId, item.trackingId));
                pressed.append(item);
                pressedSources.append(source);
            } else {
                item.slotId = it->first;
                item.trackingId = it->second;
                moved.append(item);
            }
        }
    }
    // Without a host the ids are still updated, but nothing is sent.
    if (!m_host)
        return;
    // New fingers share one event, so a refusal applies to all those pressed in this frame.
    if (!pressed.isEmpty()
        && !m_host->sendMultiTouchEvent(MultiTouchEvent(MultiTouchEvent::pressType(), pressed))) {
        // The phone never had these fingers: their moves would reach it as
        // touches it never saw begin.
        for (int source : qAsConst(pressedSources)) {
            auto it = m_idMap.find(source);
            if (it == m_idMap.end())
                continue;
            if (it->first >= 0)
                m_slotUsed.clearBit(it->first);
            if (it->second >= 0)
                m_trackingUsed.clearBit(it->second);
            m_idMap.erase(it);
            m_refused.insert(source);
        }
    }
    if (!moved.isEmpty())
        m_host->sendMultiTouchEvent(MultiTouchEvent(MultiTouchEvent::moveType(), moved));
    if (!released.isEmpty())
        m_host->sendMultiTouchEvent(MultiTouchEvent(MultiTouchEvent::releaseType(), released));
}
