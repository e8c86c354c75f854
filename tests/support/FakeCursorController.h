#pragma once

#include "platform/CursorController.h"

#include <QList>
#include <QMutex>
#include <QRect>

// Stands in for the desktop pointer while it lives: records the confinement
// areas and the warps, and holds a position the test sets.
class FakeCursorController : public CursorController
{
public:
    FakeCursorController() { CursorController::setInstance(this); }
    ~FakeCursorController() override { CursorController::setInstance(nullptr); }

    void confine(const QRect &area) override
    {
        confined = true;
        this->area = area;
        areas << area;
    }
    void release() override { confined = false; }
    QPoint position() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_pos;
    }
    void warp(const QPoint &global) override
    {
        noteWarp(global);
        QMutexLocker lock(&m_mutex);
        m_pos = global;
        warps << global;
    }
    void setPosition(const QPoint &global)
    {
        QMutexLocker lock(&m_mutex);
        m_pos = global;
    }

    bool confined = false;
    QRect area;
    QList<QRect> areas;
    QList<QPoint> warps;

private:
    mutable QMutex m_mutex;
    QPoint m_pos;
};
