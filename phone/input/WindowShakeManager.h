#pragma once

#include "input/GuestShakeThread.h"

#include <QMetaObject>
#include <QMutex>
#include <QPoint>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>
#include <QWidget>

#include <atomic>

// Shakes the phone window on the desktop (a 5-pixel square 10 times, 1.2 s,
// ending where it began) and tells the phone, each on a thread of its own.
// The GUI thread never waits for a running shake: a request while one runs
// is refused at once.
class WindowShakeManager : public QThread
{
    Q_OBJECT
public:
    // The window's manager, made on first use and never deleted.
    static WindowShakeManager *getInstance();

    // Tests make their own with a property setter and a step interval.
    explicit WindowShakeManager(GuestShakeThread::PropertySetter setter = nullptr, int stepMs = 30);
    ~WindowShakeManager() override;

    void setWindow(QWidget *window);
    QWidget *window() const { return m_window; }
    // False while a shake runs; otherwise starts one.
    bool shake();
    bool isShaking() const { return m_shaking.load(); }
    void stop();

signals:
    void sigMoveWindow(int x, int y);
    // After the last move of a shake was emitted.
    void shakeFinished();

protected:
    void run() override;

private:
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_moveConnection;
    GuestShakeThread m_guest;
    const int m_stepMs;
    std::atomic<bool> m_shaking{false};
    QMutex m_mutex;
    QWaitCondition m_condition;
    // Taken under the mutex on the GUI thread, so the shake thread never
    // reads the window itself.
    bool m_pending = false;
    bool m_hasWindow = false;
    bool m_fullScreen = false;
    QPoint m_origin;
    bool m_stopping = false;
};
