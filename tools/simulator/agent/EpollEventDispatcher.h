#pragma once

#include <QAbstractEventDispatcher>
#include <QHash>

#include <chrono>
#include <queue>
#include <vector>

// An event dispatcher for a thread that holds many thousand sockets: the
// stock one polls every registered descriptor on each pass, so the cost of a
// pass grows with the connections and a burst of them costs their square.
// epoll hands over only the ready ones; timers wait in a heap.
class EpollEventDispatcher : public QAbstractEventDispatcher
{
public:
    explicit EpollEventDispatcher(QObject *parent = nullptr);
    ~EpollEventDispatcher() override;

    bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
    bool hasPendingEvents() override;
    void registerSocketNotifier(QSocketNotifier *notifier) override;
    void unregisterSocketNotifier(QSocketNotifier *notifier) override;
    void registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject *object) override;
    bool unregisterTimer(int timerId) override;
    bool unregisterTimers(QObject *object) override;
    QList<TimerInfo> registeredTimers(QObject *object) const override;
    int remainingTime(int timerId) override;
    void wakeUp() override;
    void interrupt() override;
    void flush() override;

private:
    using Clock = std::chrono::steady_clock;

    struct Watch
    {
        QSocketNotifier *notifiers[3] = {nullptr, nullptr, nullptr}; // read, write, exception
        quint32 generation = 0;
        bool added = false;
    };
    struct Timer
    {
        int interval = 0;
        Qt::TimerType type = Qt::CoarseTimer;
        QObject *object = nullptr;
        Clock::time_point due;
        quint64 serial = 0; // the heap entry that is current
    };
    struct Due
    {
        Clock::time_point due;
        int id;
        quint64 serial;
        bool operator>(const Due &other) const { return due > other.due; }
    };

    void updateWatch(int fd, Watch &watch);
    void schedule(int id, Timer &timer);
    // Milliseconds until the next timer, -1 without one.
    int nextTimeout() const;
    bool fireTimers();

    int m_epoll = -1;
    int m_wake = -1;
    QHash<int, Watch> m_watches; // by descriptor
    quint32 m_nextGeneration = 1;
    QHash<int, Timer> m_timers;
    mutable std::priority_queue<Due, std::vector<Due>, std::greater<Due>> m_due;
    quint64 m_nextSerial = 1;
    QAtomicInt m_interrupted;
};
