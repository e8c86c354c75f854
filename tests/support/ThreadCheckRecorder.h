#pragma once

#include "util/OwnerThread.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <memory>

// While it lives, what the owner-thread checks report is recorded here
// instead of ending the process, so a test can call a function off its
// thread on purpose and see the check name it.
class ThreadCheckRecorder
{
public:
    ThreadCheckRecorder()
        : m_state(std::make_shared<State>())
    {
        const std::shared_ptr<State> state = m_state;
        m_previous = OwnerThread::setFailureReporter([state](const QString &what) {
            QMutexLocker lock(&state->mutex);
            state->reports.append(what);
        });
    }
    ~ThreadCheckRecorder() { OwnerThread::setFailureReporter(m_previous); }
    ThreadCheckRecorder(const ThreadCheckRecorder &) = delete;
    ThreadCheckRecorder &operator=(const ThreadCheckRecorder &) = delete;

    // Whether the checks are compiled in (the sanitizer build).
    static constexpr bool checksBuiltIn()
    {
#ifdef DEVOD_THREAD_CHECKS
        return true;
#else
        return false;
#endif
    }

    QStringList reports() const
    {
        QMutexLocker lock(&m_state->mutex);
        return m_state->reports;
    }

    // The reports that contain every one of the parts.
    int reportsNaming(const QStringList &parts) const
    {
        int found = 0;
        for (const QString &report : reports()) {
            bool all = true;
            for (const QString &part : parts)
                all = all && report.contains(part);
            found += all ? 1 : 0;
        }
        return found;
    }

private:
    struct State
    {
        QMutex mutex;
        QStringList reports;
    };
    std::shared_ptr<State> m_state;
    OwnerThread::FailureReporter m_previous;
};
