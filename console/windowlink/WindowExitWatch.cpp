/*
 * Maps each watched process to the phones it shows and turns its end into one signal per phone. A
 * process without connections gets a deadline on a monotonic clock, and one single-shot timer
 * serves the earliest deadline. Registering again cancels the deadline; the timer is armed anew
 * whenever the set of deadlines changes.
 */
#include "windowlink/WindowExitWatch.h"

#include "bus/MessageCenter.h"
#include "platform/ProcessExitWatch.h"

#include <limits>

WindowExitWatch::WindowExitWatch(QObject *parent)
    : QObject(parent)
    , m_processes(new ProcessExitWatch(this))
{
    connect(m_processes, &ProcessExitWatch::ended, this, &WindowExitWatch::ended);
    m_linger.setSingleShot(true);
    connect(&m_linger, &QTimer::timeout, this, &WindowExitWatch::letGoOfLingering);
    m_clock.start();
    MessageCenter::defaultCenter()->registerModuleMessage("CHANGE_DETECT_UUID", "uuidChanged", this);
}

WindowExitWatch::~WindowExitWatch()
{
    if (MessageCenter::m_messageCenter)
        MessageCenter::defaultCenter()->unregisterModuleMessage("CHANGE_DETECT_UUID", this);
}

bool WindowExitWatch::watch(qint64 pid, const QString &uuid)
{
    const auto known = m_phones.find(pid);
    if (known != m_phones.end()) {
        if (m_lingerUntil.remove(pid)) {
            m_lingering.removeOne(pid);
            armLinger();
        }
        QStringList &phones = known.value();
        // Moves a known phone to the end, so the list holds no duplicate and the oldest
        // registration is the one dropped when a 17th phone arrives.
        phones.removeAll(uuid);
        phones << uuid;
        while (phones.size() > maxPhonesPerProcess)
            phones.removeFirst();
        return true;
    }
    if (!m_processes->watch(pid))
        return false;
    m_phones.insert(pid, QStringList{uuid});
    return true;
}

void WindowExitWatch::connectionsEnded(qint64 pid)
{
    // A repeated report does not extend a deadline already set.
    if (!m_phones.contains(pid) || m_lingerUntil.contains(pid))
        return;
    m_lingerUntil.insert(pid, m_clock.elapsed() + m_lingerMs);
    m_lingering << pid;
    while (m_lingering.size() > maxLingering) {
        const qint64 oldest = m_lingering.first();
        // forget has cleared the process from every table before the first signal goes out.
        for (const QString &uuid : forget(oldest))
            emit watchDropped(oldest, uuid);
    }
    armLinger();
}

void WindowExitWatch::setLingerMs(int msecs)
{
    m_lingerMs = qMax(0, msecs);
}

void WindowExitWatch::armLinger()
{
    if (m_lingering.isEmpty()) {
        m_linger.stop();
        return;
    }
    // The earliest deadline need not belong to the first in line, as the linger time can change.
    // One set at 0 ms with 10000 ends at 10000; one set at 2000 with 1000 ends at 3000.
    qint64 first = std::numeric_limits<qint64>::max();
    for (const qint64 until : qAsConst(m_lingerUntil))
        first = qMin(first, until);
    // A deadline already past gives 0, which fires on the next pass of the event loop.
    m_linger.start(int(qBound<qint64>(0, first - m_clock.elapsed(), std::numeric_limits<int>::max())));
}

void WindowExitWatch::letGoOfLingering()
{
    const qint64 now = m_clock.elapsed();
    // A copy, because forget removes entries from the list while the loop runs.
    const QList<qint64> lingering = m_lingering;
    for (const qint64 pid : lingering) {
        if (m_lingerUntil.value(pid) > now)
            continue;
        for (const QString &uuid : forget(pid))
            emit watchDropped(pid, uuid);
    }
    armLinger();
}

QStringList WindowExitWatch::forget(qint64 pid)
{
    m_processes->forget(pid);
    m_lingering.removeOne(pid);
    m_lingerUntil.remove(pid);
    return m_phones.take(pid);
}

void WindowExitWatch::uuidChanged(QVariant *variant)
{
    if (!variant)
        return;
    const QStringList values = variant->toStringList();
    if (values.size() != 3)
        return;
    // Text that is no number gives 0, which leaves only the match by old uuid.
    const qint64 pid = values.at(0).toLongLong();
    const QString &oldUuid = values.at(1);
    const QString &newUuid = values.at(2);
    for (auto it = m_phones.begin(); it != m_phones.end(); ++it) {
        QStringList &phones = it.value();
        // The window that asked shows one phone; a process with more is no
        // window of ours, and only its phone of that name changes.
        if (pid > 0 && it.key() == pid && phones.size() == 1) {
            // Here the process id decides; the old uuid is not compared.
            phones.first() = newUuid;
            continue;
        }
        for (QString &phone : phones) {
            if (phone == oldUuid)
                phone = newUuid;
        }
    }
}

void WindowExitWatch::ended(qint64 pid)
{
    // ProcessExitWatch has forgotten it already.
    const bool lingered = m_lingerUntil.contains(pid);
    for (const QString &uuid : forget(pid))
        emit clientExited(pid, uuid);
    // The timer may have been set for this process, so it moves to the next deadline or stops.
    if (lingered)
        armLinger();
}
