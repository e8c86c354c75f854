#pragma once

#include "input/BaseTouch.h"

#include <QMap>

class RepeatThread;

// A held key taps one point repeatedly at its own rate, one thread per held
// key, until the key is physically released.
class RepeatTouchMgr : public BaseTouch
{
    Q_OBJECT
public:
    static RepeatTouchMgr *getInstance();

    void clear();
    // rate: taps per second, 1-100.
    void setKey(int keyId, const QPointF &point, int rate);
    void setSkillBusy(bool on);
    void stopAll();
    void startThread(int keyId);
    // Forgets the key's thread when it is still the one registered.
    void finishThread(int keyId, RepeatThread *thread);
    RepeatThread *thread(int keyId) const { return m_threads.value(keyId); }
    static int intervalForRate(int rate);

    bool isMapped(int keyId) override;
    bool keyPress(int keyId, bool autoRepeat) override;
    bool keyRelease(int keyId) override;
    bool mousePress(QMouseEvent *event) override;
    bool mouseRelease(QMouseEvent *event) override;
    bool wheel(QWheelEvent *event) override;

public slots:
    void slotKeyPress(int keyId);
    void slotKeyRelease(int keyId);

private:
    RepeatTouchMgr() = default;

    QMap<int, QPointF> m_points;
    QMap<int, int> m_rates;
    QMap<int, RepeatThread *> m_threads;
    bool m_skillBusy = false;
};
