#pragma once

#include "storage/MsgInfo.h"
#include "widgets/BossKeyProcessor.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QPointer>
#include <QTimer>

class BarrageView;
class QPushButton;

// The notice bar of the phone page: plays the notices the message store
// picks, still for their display time or scrolling (a pixel per tick
// interval of the clock), one a minute at most. Only one pick is ever pending.
class MsgPlayWindow : public QFrame, public BossKeyProcessor
{
    Q_OBJECT
public:
    explicit MsgPlayWindow(QWidget *parent);
    ~MsgPlayWindow() override;

    bool isPlaying() const;
    void play();

    // Tests shorten the waits: before a retry while shown (1000), from pick
    // to start (1000), from close to the next pick (60000), the scroll tick (12).
    void setIntervals(int retryMs, int startMs, int nextMs, int tickMs);
    BarrageView *barrage() const { return m_barrage; }
    MsgInfo currentMessage() const { return m_currentMsg; }
    bool isPickPending() const { return m_pickTimer.isActive(); }
    bool isStill() const { return m_displayTimer.isActive(); }

signals:
    void showMsg(bool bShow);

public slots:
    void prepPlay();
    void startPlay();
    void doClose();
    void onScrollTick();

private:
    void schedulePick(int msecs);

    BarrageView *m_barrage;
    QPushButton *m_closeButton;
    QPointer<QTimer> m_scrollTimer;
    // Since the scroll began or the mouse left the bar, and the steps made since.
    QElapsedTimer m_scrollClock;
    qint64 m_scrollSteps = 0;
    MsgInfo m_currentMsg;
    QTimer m_displayTimer;
    QTimer m_pickTimer;
    QTimer m_startTimer;
    bool m_shown = false;
    int m_retryMs = 1000;
    int m_startMs = 1000;
    int m_nextMs = 60000;
    int m_tickMs = 12;
};
