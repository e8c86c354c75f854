#pragma once

#include "platform/CursorController.h"

#include <QList>
#include <QRect>

// Stands in for the pointer confinement while it lives and records the areas.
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

    bool confined = false;
    QRect area;
    QList<QRect> areas;
};
