#pragma once

#include "devod_global.h"

#include <QPoint>
#include <QRect>

#include <atomic>

// The desktop pointer: where it is, putting it somewhere, and keeping it
// inside a screen rectangle while a game key needs the mouse captured. The
// window system's business, so it sits behind this seam; tests install a fake.
class DEVOD_EXPORT CursorController
{
public:
    virtual ~CursorController();

    // Global coordinates, right and bottom inclusive as QRect has them.
    virtual void confine(const QRect &area) = 0;
    virtual void release() = 0;
    // Global coordinates; callable from any thread.
    virtual QPoint position() const = 0;
    virtual void warp(const QPoint &global) = 0;

    // Where the last warp put the pointer and how many warps there were, so a
    // reader of pointer differences can tell our own jumps from the user's
    // moves. Any thread.
    QPoint lastWarp() const { return QPoint(m_warpX.load(), m_warpY.load()); }
    quint64 warpCount() const { return m_warps.load(); }

    static CursorController *instance();
    // Null restores the default; the caller keeps ownership of its own object.
    static void setInstance(CursorController *controller);

protected:
    // Implementations call it from warp() before the pointer moves.
    void noteWarp(const QPoint &global)
    {
        m_warpX.store(global.x());
        m_warpY.store(global.y());
        ++m_warps;
    }

private:
    std::atomic<int> m_warpX{0};
    std::atomic<int> m_warpY{0};
    std::atomic<quint64> m_warps{0};
};
