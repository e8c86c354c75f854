/*
 * Drives a Qt event loop from an epoll set for sockets, an eventfd for wake-ups and a min-heap for
 * timers. A pass of processEvents sends posted events, waits at most until the next live timer,
 * passes ready descriptors to their notifiers and then fires the timers that are due. Watches
 * carry a generation and timers a serial, so an event or heap entry that outlived its owner is
 * recognised by a mismatch and dropped.
 */
#include "EpollEventDispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {
constexpr int kMaxEvents = 256;
// Cannot equal a socket's tag: a descriptor is not negative, so the low half of a tag is never all
// ones.
constexpr quint64 kWakeTag = ~quint64(0);

// Descriptor 7 in generation 3 becomes 0x0000000300000007; processEvents splits it again into both
// halves.
quint64 tag(int fd, quint32 generation)
{
    return (quint64(generation) << 32) | quint32(fd);
}
} // namespace

EpollEventDispatcher::EpollEventDispatcher(QObject *parent)
    : QAbstractEventDispatcher(parent)
    , m_epoll(::epoll_create1(EPOLL_CLOEXEC))
    , m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.u64 = kWakeTag;
    ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, m_wake, &event);
}

EpollEventDispatcher::~EpollEventDispatcher()
{
    ::close(m_wake);
    ::close(m_epoll);
}

void EpollEventDispatcher::updateWatch(int fd, Watch &watch)
{
    quint32 events = 0;
    if (watch.notifiers[QSocketNotifier::Read])
        events |= EPOLLIN;
    if (watch.notifiers[QSocketNotifier::Write])
        events |= EPOLLOUT;
    if (watch.notifiers[QSocketNotifier::Exception])
        events |= EPOLLPRI;
    if (events == 0) {
        if (watch.added)
            ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
        // This destroys the entry that watch refers to, so callers must not use their reference
        // after updateWatch returns.
        m_watches.remove(fd);
        return;
    }
    epoll_event event {};
    event.events = events;
    event.data.u64 = tag(fd, watch.generation);
    // A descriptor closed behind our back has left the set by itself.
    if (watch.added && ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event) == 0)
        return;
    // If adding fails, added stays false and the next change to this watch tries to add it again.
    watch.added = ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &event) == 0
        || (errno == EEXIST && ::epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &event) == 0);
}

void EpollEventDispatcher::registerSocketNotifier(QSocketNotifier *notifier)
{
    const int fd = int(notifier->socket());
    auto found = m_watches.find(fd);
    if (found == m_watches.end()) {
        found = m_watches.insert(fd, Watch());
        // A new entry gets a new generation even for a reused descriptor number, so events already
        // fetched for the old socket do not reach the new one.
        found->generation = m_nextGeneration++;
    }
    found->notifiers[notifier->type()] = notifier;
    updateWatch(fd, *found);
}

void EpollEventDispatcher::unregisterSocketNotifier(QSocketNotifier *notifier)
{
    const int fd = int(notifier->socket());
    auto found = m_watches.find(fd);
    // Another notifier may have taken the slot since; only the one that holds it may clear it.
    if (found == m_watches.end() || found->notifiers[notifier->type()] != notifier)
        return;
    found->notifiers[notifier->type()] = nullptr;
    updateWatch(fd, *found);
}

void EpollEventDispatcher::schedule(int id, Timer &timer)
{
    // The new serial makes any older heap entry of this timer stale, as the heap offers no way to
    // remove it from the middle.
    timer.serial = m_nextSerial++;
    m_due.push(Due {timer.due, id, timer.serial});
}

void EpollEventDispatcher::registerTimer(int timerId, int interval, Qt::TimerType timerType, QObject *object)
{
    Timer timer;
    timer.interval = interval;
    timer.type = timerType;
    timer.object = object;
    timer.due = Clock::now() + std::chrono::milliseconds(interval);
    Timer &stored = m_timers[timerId] = timer;
    schedule(timerId, stored);
}

bool EpollEventDispatcher::unregisterTimer(int timerId)
{
    // Its heap entry stays behind and is dropped when it comes up.
    return m_timers.remove(timerId) > 0;
}

bool EpollEventDispatcher::unregisterTimers(QObject *object)
{
    bool any = false;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->object == object) {
            it = m_timers.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    return any;
}

QList<QAbstractEventDispatcher::TimerInfo> EpollEventDispatcher::registeredTimers(QObject *object) const
{
    QList<TimerInfo> timers;
    for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it) {
        if (it->object == object)
            timers.append(TimerInfo(it.key(), it->interval, it->type));
    }
    return timers;
}

int EpollEventDispatcher::remainingTime(int timerId)
{
    const auto found = m_timers.constFind(timerId);
    if (found == m_timers.cend())
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(found->due - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

int EpollEventDispatcher::nextTimeout() const
{
    while (!m_due.empty()) {
        const Due &next = m_due.top();
        const auto found = m_timers.constFind(next.id);
        // Entries of stopped or rescheduled timers are discarded here, which is why a const method
        // needs a mutable heap.
        if (found == m_timers.cend() || found->serial != next.serial) {
            m_due.pop();
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next.due - Clock::now()).count();
        // The cast cuts fractions off: 4.7 ms left becomes 4 and is returned as 5, so the wait
        // ends after the due time and not just before it.
        return left > 0 ? int(left) + 1 : 0;
    }
    return -1;
}

bool EpollEventDispatcher::fireTimers()
{
    // Only the timers due at the start: one that fires at once again waits
    // for the next pass, so sockets are not starved.
    const Clock::time_point now = Clock::now();
    std::vector<int> fired;
    while (!m_due.empty() && m_due.top().due <= now) {
        const Due next = m_due.top();
        m_due.pop();
        const auto found = m_timers.constFind(next.id);
        if (found == m_timers.cend() || found->serial != next.serial)
            continue;
        fired.push_back(next.id);
    }
    // Rescheduled after the walk: a zero interval, or one far behind, is due
    // again at once and would keep the walk going.
    for (const int id : fired) {
        // The lookup cannot fail: the walk has just found each id, and no event handler has run in
        // between.
        auto found = m_timers.find(id);
        // Counting from the old due time keeps the rhythm: a 10 ms timer due at 100 and handled at
        // 103 is next due at 110. Handled at 135 it is due at 135, so the missed ticks shrink to
        // one.
        found->due = std::max(now, found->due + std::chrono::milliseconds(found->interval));
        schedule(id, *found);
    }
    // Events go out only after every timer is rescheduled, so a handler that stops its own timer
    // is not undone by a later reschedule.
    for (const int id : fired) {
        const auto found = m_timers.constFind(id);
        if (found == m_timers.cend())
            continue; // stopped by an earlier one
        QTimerEvent event(id);
        QCoreApplication::sendEvent(found->object, &event);
    }
    return !fired.empty();
}

bool EpollEventDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    // Cleared before posted events are sent, so that an interrupt() made by one of them is still
    // seen below and prevents the wait.
    m_interrupted.storeRelaxed(0);
    emit awake();
    QCoreApplication::sendPostedEvents();

    const bool canWait = (flags & QEventLoop::WaitForMoreEvents) && !m_interrupted.loadRelaxed();
    int timeout = 0;
    if (canWait) {
        // When timers are excluded they must not end the wait either; only a socket or a wake-up
        // does.
        timeout = (flags & QEventLoop::X11ExcludeTimers) ? -1 : nextTimeout();
        emit aboutToBlock();
    }
    epoll_event ready[kMaxEvents];
    // The set is level-triggered: if more than 256 descriptors are ready, the rest are reported by
    // a later pass.
    int count = ::epoll_wait(m_epoll, ready, kMaxEvents, timeout);
    if (count < 0)
        count = 0; // EINTR: the next pass looks again
    emit awake();

    bool handled = false;
    for (int i = 0; i < count; ++i) {
        const quint64 what = ready[i].data.u64;
        if (what == kWakeTag) {
            quint64 value = 0;
            // Reading resets the eventfd's counter, and the non-blocking descriptor then ends the
            // loop with an error. Left unread, it would stay ready and no later pass could block.
            while (::read(m_wake, &value, sizeof value) > 0) {
            }
            continue;
        }
        // The readiness is not lost: epoll reports it again on the next pass.
        if (flags & QEventLoop::ExcludeSocketNotifiers)
            continue;
        const int fd = int(quint32(what));
        const quint32 generation = quint32(what >> 32);
        const quint32 events = ready[i].events;
        const bool readable = events & (EPOLLIN | EPOLLHUP | EPOLLERR);
        const bool writable = events & (EPOLLOUT | EPOLLHUP | EPOLLERR);
        const bool urgent = events & EPOLLPRI;
        const bool wanted[3] = {readable, writable, urgent};
        for (int type = 0; type < 3; ++type) {
            if (!wanted[type])
                continue;
            // An earlier activation may have closed this descriptor and
            // another socket may hold its number by now.
            const auto found = m_watches.constFind(fd);
            if (found == m_watches.cend() || found->generation != generation || !found->notifiers[type])
                break;
            QEvent event(QEvent::SockAct);
            QCoreApplication::sendEvent(found->notifiers[type], &event);
            handled = true;
        }
    }
    if (!(flags & QEventLoop::X11ExcludeTimers) && fireTimers())
        handled = true;
    return handled;
}

bool EpollEventDispatcher::hasPendingEvents()
{
    return false;
}

void EpollEventDispatcher::wakeUp()
{
    // The counter adds up, so several wake-ups before a pass cost one return from the wait. One
    // sent while the loop is not waiting stays readable and ends the next wait at once.
    const quint64 one = 1;
    while (::write(m_wake, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void EpollEventDispatcher::interrupt()
{
    // The flag stops a wait that has not been decided on yet; the wake-up ends one that is already
    // running or about to start.
    m_interrupted.storeRelaxed(1);
    wakeUp();
}

void EpollEventDispatcher::flush()
{
}
