#pragma once

#include <QMutex>
#include <QPoint>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class RelativeMouseSource;

// Reads the system mouse in the background and hands each movement to the
// shooter, the look-around and the arena-aid manager while they want it,
// through their queued move signals.
class DiMouseThread : public QThread
{
    Q_OBJECT
public:
    static DiMouseThread *getInstance();

    // Null: the system's source, made on the thread. Not owned.
    explicit DiMouseThread(RelativeMouseSource *source = nullptr);
    ~DiMouseThread() override;

    // Ends the loop within one wait and waits for the thread.
    void stop();
    // The phone's input channel is usable; until then nothing is read.
    void setInputReady(bool ready);
    // Global top-left of the key-mapping overlay; positions handed on are
    // relative to it.
    void setOverlayCorner(const QPoint &corner);
    void setWaitIntervals(int readyPollMs, int moveWaitMs);

protected:
    void run() override;

private:
    bool waitUntilReady();
    void dispatch(const QPoint &global, int dx, int dy);

    std::atomic<RelativeMouseSource *> m_source;
    std::unique_ptr<RelativeMouseSource> m_ownSource;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_inputReady{false};
    std::atomic<int> m_cornerX{0};
    std::atomic<int> m_cornerY{0};
    int m_readyPollMs = 500;
    int m_moveWaitMs = 2000;
    QMutex m_mutex;
    QWaitCondition m_readyCond;
};
