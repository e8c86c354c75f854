#pragma once

#include "devod_global.h"

#include <QString>
#include <QThread>

#include <atomic>

// A one-shot time-out on a thread of its own. The sender of a request starts
// one and cancels it when the answer comes first; otherwise onTimeout fires.
// The thread deletes itself when it has finished: hold the pointer only until
// onThreadFinished and never delete it yourself.
class DEVOD_EXPORT TimerThread : public QThread
{
    Q_OBJECT
public:
    explicit TimerThread(int interval);

    void setInterval(int interval);
    void setMark(QString mark);
    // Any thread. Suppresses onTimeout once the thread runs; the thread still
    // waits its full interval and still reports onThreadFinished.
    void cancelSignal();
    bool isExpired() const;

signals:
    void onTimeout(QString strMark);
    void onThreadFinished(QString strMark);

protected:
    void run() override;

private:
    int m_interval;
    QString m_mark;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_expired{false};
};
