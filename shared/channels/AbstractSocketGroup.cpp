/*
 * Polls the sockets of several channels on one thread and runs a receive pass on those with data
 * and on those their owner has shut. add() wakes the thread when it sleeps for want of channels.
 * remove() only marks a channel, and run() takes marked ones out at the end of a round, disposing
 * of those nothing else holds, while dropNow() takes one out at once. Where both group mutexes are
 * needed, m_removalMutex is locked before m_listMutex.
 */
#include "channels/AbstractSocketGroup.h"

#include "channels/AbstractSocketItem.h"

#include <QHash>

#include <poll.h>
#include <vector>

namespace {
constexpr int PollMsecs = 100;
constexpr int RoundPauseMsecs = 10;
} // namespace

AbstractSocketGroup::AbstractSocketGroup(QObject *parent)
    : QThread(parent)
{
    // The group deletes itself after run() has returned, so its pointer must not be used once the
    // thread has ended.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

bool AbstractSocketGroup::add(AbstractSocketItem *item)
{
    QMutexLocker lock(&m_listMutex);
    if (m_channels.size() >= m_capacity)
        return false;
    m_channels.append(item);
    // Done under the list lock, so the group thread cannot reach leaveGroup() for this channel
    // before it has joined.
    item->joinGroup();
    m_wake.wakeAll();
    return true;
}

bool AbstractSocketGroup::remove(AbstractSocketItem *item)
{
    QMutexLocker removal(&m_removalMutex);
    QMutexLocker lock(&m_listMutex);
    if (!m_channels.contains(item))
        return false;
    // The channel stays in m_channels until dropPending(), so contains() and count() still include
    // it and it still takes up capacity.
    m_pending.append(item);
    return true;
}

bool AbstractSocketGroup::contains(AbstractSocketItem *item)
{
    QMutexLocker lock(&m_listMutex);
    return m_channels.contains(item);
}

int AbstractSocketGroup::count()
{
    QMutexLocker lock(&m_listMutex);
    return m_channels.size();
}

void AbstractSocketGroup::stop()
{
    // Taking the lock keeps the wake from falling between run()'s check of m_running and its wait,
    // where it would be lost.
    QMutexLocker lock(&m_listMutex);
    m_running = false;
    m_wake.wakeAll();
}

void AbstractSocketGroup::dropNow(AbstractSocketItem *item)
{
    {
        QMutexLocker removal(&m_removalMutex);
        QMutexLocker lock(&m_listMutex);
        if (!m_channels.removeOne(item))
            return;
        m_pending.removeAll(item);
    }
    // A pass that began before the removal ends before the item goes.
    QMutexLocker pass(&item->m_passMutex);
}

void AbstractSocketGroup::dropPending()
{
    QList<AbstractSocketItem *> free;
    {
        QMutexLocker removal(&m_removalMutex);
        QMutexLocker lock(&m_listMutex);
        for (AbstractSocketItem *item : qAsConst(m_pending)) {
            // A channel marked twice fails removeOne() the second time and is not disposed of
            // again. When leaveGroup() returns false, something else still holds the channel or
            // has claimed its disposal.
            if (m_channels.removeOne(item) && item->leaveGroup())
                free << item;
        }
        m_pending.clear();
    }
    // Outside the group's locks: whatever a channel's end runs (its destroyed
    // signal's receivers) may ask the groups.
    for (AbstractSocketItem *item : qAsConst(free))
        item->dispose();
}

void AbstractSocketGroup::run()
{
    m_running = true;
    std::vector<pollfd> fds;
    fds.reserve(m_capacity);
    while (m_running) {
        bool forced = false;
        {
            QMutexLocker lock(&m_listMutex);
            while (m_channels.isEmpty() && m_running)
                m_wake.wait(&m_listMutex);
            if (!m_running)
                break;
            fds.clear();
            for (AbstractSocketItem *item : qAsConst(m_channels)) {
                // A channel its owner closed gets its final pass without
                // waiting for its (closed) descriptor.
                if (item->isShut()) {
                    // Only a shut channel still owed its final pass makes poll() return at once;
                    // one already closed and awaiting removal does not.
                    forced = forced || !item->isClosed();
                    continue;
                }
                const int fd = item->socketDescriptor();
                bool seen = false;
                for (const pollfd &p : fds)
                    seen = seen || p.fd == fd;
                if (!seen && fd >= 0 && int(fds.size()) < m_capacity)
                    fds.push_back(pollfd { fd, POLLIN, 0 });
            }
        }
        ++m_rounds;
        // Nothing interrupts this wait for add() or stop(), so a new channel or a stop may go
        // unnoticed for up to 100 ms.
        const int ready = ::poll(fds.data(), nfds_t(fds.size()), forced ? 0 : PollMsecs);
        if (!m_running)
            break;

        if (ready > 0 || forced) {
            QList<AbstractSocketItem *> channels;
            QList<AbstractSocketItem *> pending;
            {
                QMutexLocker removal(&m_removalMutex);
                QMutexLocker lock(&m_listMutex);
                channels = m_channels;
                pending = m_pending;
            }
            QHash<int, short> events;
            for (const pollfd &p : fds)
                events.insert(p.fd, p.revents);
            for (AbstractSocketItem *item : qAsConst(channels)) {
                if (pending.contains(item))
                    continue;
                {
                    // The lock is only tried: a thread inside a pass may be asking the manager to
                    // remove its channel, and waiting for it with the list locked could deadlock.
                    QMutexLocker lock(&m_listMutex);
                    // Taken out meanwhile (dropNow) or being passed by its
                    // owner's exitSocket: not now.
                    if (!m_channels.contains(item) || !item->m_passMutex.try_lock())
                        continue;
                }
                // Any event counts, including POLLHUP and POLLERR, so that the pass finds the end
                // or error through recv(). A channel added after the poll has no entry, gets 0 and
                // waits for the next round.
                const bool due = (item->isShut() && !item->isClosed())
                    || (!item->isShut() && events.value(item->socketDescriptor(), 0) != 0);
                if (due)
                    item->receivePassLocked();
                item->m_passMutex.unlock();
            }
        }

        bool anyPending;
        {
            QMutexLocker removal(&m_removalMutex);
            anyPending = !m_pending.isEmpty();
        }
        if (anyPending)
            dropPending();
        // Limits the loop to about 100 rounds a second even when data is always ready, so a
        // channel that reads one piece per pass gets at most about 100 pieces a second.
        QThread::msleep(RoundPauseMsecs);
    }
}
