#pragma once

#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

// A busy machine for as long as the object lives: threads of the test's own
// that spin, so the threads of the program under test wait their turn as on
// a loaded PC. They end with the object.
class BusyWorkers
{
public:
    // That many spinning threads for every core.
    explicit BusyWorkers(int perCore)
    {
        const int count = qMax(1, QThread::idealThreadCount()) * qMax(1, perCore);
        for (int i = 0; i < count; ++i) {
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyWorkers()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
    }
    BusyWorkers(const BusyWorkers &) = delete;
    BusyWorkers &operator=(const BusyWorkers &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};
