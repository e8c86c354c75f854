/*
 * Hands out doubling, capped pauses.
 */
#include "util/GrowingPause.h"

#include <QtGlobal>

GrowingPause::GrowingPause(int firstMs, int longestMs)
    : m_firstMs(qBound(1, firstMs, qMax(1, longestMs)))
    , m_longestMs(qMax(1, longestMs))
    , m_nextMs(m_firstMs)
{
}

int GrowingPause::next()
{
    const int pause = m_nextMs;
    // Comparing with half the cap keeps the doubling from overflowing: 100 capped at 500 gives
    // 100, 200, 400, 500.
    m_nextMs = pause > m_longestMs / 2 ? m_longestMs : pause * 2;
    return pause;
}
