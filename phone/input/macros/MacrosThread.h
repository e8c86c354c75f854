#pragma once

#include <QPoint>
#include <QPointF>
#include <QStringList>
#include <QThread>

#include <atomic>

// Runs one macro script on its own thread: touches, swipes, waits, loops,
// phone keys and texts, mapping of other keys. Touches leave as queued
// signals to the macro keys manager; the object lives on the GUI thread,
// where its slots run, and deletes itself when the script has ended.
class MacrosThread : public QThread
{
    Q_OBJECT
public:
    enum StartMode { StartNow, StartLater };

    MacrosThread(int triggerKey, const QStringList &lines, StartMode start = StartNow);
    ~MacrosThread() override;

    int triggerKey() const { return m_triggerKey; }
    // The interpreter; run() calls it. Tests call it on their own thread.
    void runScript();
    // Whether the key that started a script still counts as held.
    static bool isTriggerHeld(int triggerKey);

signals:
    void sigKeyPress(int key, QPointF pos);
    void sigKeyRelease(int key);
    void sigLoopStop(int key);
    void sigMoveMouse(QPoint pos);
    void sigShowMouse();
    void sigHideMouse();
    void sigEnterShootMode();
    void sigExitShootMode();
    void sigSwitchShootMode();
    void sigSetLoopStopFlag();
    void sigKeyUp(int virtualKey);
    void sigKeyDown(int virtualKey, QPointF pos);
    void sigKeyMove(int virtualKey, QPointF pos);
    void sigEnableMoveByMouse();
    void sigDisableMoveByMouse();

public slots:
    void slotFinishThread();
    void slotMoveMouse(QPoint pos);
    void slotShowMouse();
    void slotHideMouse();
    void slotEnterShootMode();
    void slotExitShootMode();
    void slotSwitchShootMode();
    void slotSetLoopStopFlag();
    void slotEnableMoveByMouse();
    void slotDisableMoveByMouse();

protected:
    void run() override;

private:
    bool readHeader();
    void dispatchLine(const QString &line);
    void runLoopLine(const QString &line);
    void openLoop(const QStringList &fields);
    void finishLoop();
    void runDelay(const QString &line, const QStringList &fields);
    void waitForRelease();
    void runTouchLine(const QStringList &fields);
    void runSwipeLine(const QStringList &fields);
    // A jump path through window points, holding each for its share of the
    // time; one point is a tap held for the time.
    void tapPath(const QList<QPointF> &points, int time);
    void runMapKey(const QStringList &fields);
    void runInput(const QString &line);
    void runKeyPress(const QStringList &fields);
    void runMouseMove(const QStringList &fields);
    void runKeyDown(const QStringList &fields);
    void runKeyMove(const QStringList &fields);
    void runKeyUp(const QStringList &fields);
    QPointF toWindow(qint64 x, qint64 y) const;
    void sleep(int ms);

    int m_triggerKey;
    QStringList m_lines;
    int m_refWidth = 0;
    int m_refHeight = 0;
    bool m_waitRelease = false;
    bool m_inLoop = false;
    std::atomic<bool> m_stopRequested{false};
    int m_loopCount = 0;
    QStringList m_loopLines;
};
