#pragma once

#include "devod_global.h"

// The pauses between the tries of something that keeps failing: the first
// pause, then twice the one before at every further try, never more than the
// longest.
class DEVOD_EXPORT GrowingPause
{
public:
    GrowingPause(int firstMs, int longestMs);

    // The pause before the next try.
    int next();
    // The next pause is the first again.
    void reset() { m_nextMs = m_firstMs; }

private:
    int m_firstMs;
    int m_longestMs;
    int m_nextMs;
};
