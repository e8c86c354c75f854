#pragma once

#include "input/BaseTouch.h"

#include <QMap>
#include <QTimer>

// A key, mouse button or wheel step draws a finger along a recorded track,
// 5 ms per point, and rests on the last point while held.
class SwipeTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static SwipeTouchMgr *getInstance();

    void setTrack(int keyId, const QList<QPointF> &track);
    void clear();
    void startSwipe(int keyId);
    void stopSwipe();
    int activeKey() const { return m_activeKey; }
    // The key's track; false when the key has no entry.
    bool findTrack(int keyId, QList<QPointF> *track) const;

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;
    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;
    bool wheel(QWheelEvent *event) override;

public slots:
    void timerUpdatePos();
    // End of the 300 ms wheel swipes.
    void timerWheelUpEnd();
    void timerWheelDownEnd();

private:
    SwipeTouchMgr();
    void endWheelSwipe(int keyId);

    QMap<int, QList<QPointF>> m_tracks;
    int m_activeKey = 0;
    QList<QPointF> m_remaining;
    bool m_wheelUpPending = false;
    bool m_wheelDownPending = false;
    QTimer m_swipeTimer;
    QTimer m_wheelUpTimer;
    QTimer m_wheelDownTimer;
};
