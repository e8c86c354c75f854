#pragma once

#include "input/BaseTouch.h"

#include <QMap>
#include <QPoint>

// A key with two points: its press taps the first for 10 ms, its release
// taps the second.
class CooperateTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static CooperateTouchMgr *getInstance();

    void setKey(int keyId, const QPoint &pressPoint, const QPoint &releasePoint);
    void clear();
    void tap(int keyId, const QPoint &point, int ms = 10);

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;
    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;

private:
    CooperateTouchMgr();

    QMap<int, QPoint> m_pressPoints;
    QMap<int, QPoint> m_releasePoints;
};
