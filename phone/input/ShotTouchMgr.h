#pragma once

#include <QObject>

// A runtime touch manager of the input engine. Minimal until the input engine
// is built: it takes no events.
class ShotTouchMgr : public QObject
{
    Q_OBJECT
public:
    static ShotTouchMgr *getInstance();

    bool isShotMode() const { return m_shotMode; }
    // Leaves shooting mode now and returns to it after the delay.
    void reenterShotMode(int ms);

private:
    bool m_shotMode = false;

private:
    ShotTouchMgr() = default;
};
