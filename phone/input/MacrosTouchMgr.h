#pragma once

#include "input/BaseTouch.h"

#include <QMap>

// Keys that run a macro. Not built yet: it takes no input and holds no
// macro fingers.
class MacrosTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static MacrosTouchMgr *getInstance();

    // Fingers held by running macros now and as they were before the last
    // change, by macro point id.
    QMap<int, QPointF> pointMap() const { return m_pointMap; }
    QMap<int, QPointF> lastPointMap() const { return m_lastPointMap; }

private:
    QMap<int, QPointF> m_pointMap;
    QMap<int, QPointF> m_lastPointMap;

private:
    MacrosTouchMgr() = default;
};
