#pragma once

#include "input/BaseTouch.h"

#include <QMap>
#include <QTimer>

// A held key or mouse button holds fingers at fixed points; a mapped wheel
// step taps them for 300 ms.
class SingleTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static SingleTouchMgr *getInstance();

    void setKey(int keyId, const QList<QPointF> &points);
    void clear();
    void setLowerAreaBlock(bool block) { m_lowerAreaBlock = block; }
    void setEnterKeyInInputMode(bool on) { m_enterKeyInInputMode = on; }
    void setResumeShotOnRelease(bool on) { m_resumeShotOnRelease = on; }
    void releaseKeys();
    bool isBlocked(const QList<QPointF> &points) const;
    bool isWheelTapPending(int keyId) const;
    // The key's points; false when the key has no entry.
    bool findKeyPoints(int keyId, QList<QPointF> *points) const;

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;
    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;
    bool wheel(QWheelEvent *event) override;

public slots:
    // End of the 300 ms wheel taps.
    void timerWheelUpEnd();
    void timerWheelDownEnd();

private:
    SingleTouchMgr();
    void press(int keyId);
    void endWheelTap(int keyId);

    QMap<int, QList<QPointF>> m_keyPoints;
    bool m_lowerAreaBlock = false;
    bool m_wheelUpPending = false;
    bool m_wheelDownPending = false;
    bool m_enterKeyInInputMode = false;
    bool m_resumeShotOnRelease = false;
    QTimer m_wheelUpTimer;
    QTimer m_wheelDownTimer;
};
