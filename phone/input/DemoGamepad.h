#pragma once

#include <QObject>
#include <QTimer>

class DIJoystickThread;

// Attaches one virtual Xbox-style pad to the gamepad thread's backend, so that
// a local run shows gamepad mapping without a controller. The backend exists
// only once the thread has set it up: attaching is retried until then, for a
// bounded time.
class DemoGamepad : public QObject
{
    Q_OBJECT
public:
    explicit DemoGamepad(DIJoystickThread *thread, QObject *parent = nullptr);

    void start();
    int padId() const { return m_padId; }

signals:
    // id is -1 when no pad could be attached in time.
    void finished(int id);

private:
    void tryAttach();

    DIJoystickThread *m_thread;
    QTimer m_retry;
    int m_attempts = 0;
    int m_padId = -1;
};
