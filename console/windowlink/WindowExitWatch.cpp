#include "windowlink/WindowExitWatch.h"

#include "bus/MessageCenter.h"
#include "platform/ProcessControl.h"

#include <QSocketNotifier>

#include <limits>

#include <unistd.h>

WindowExitWatch::WindowExitWatch(QObject *parent)
    : QObject(parent)
{
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &WindowExitWatch::pollProcesses);
    m_linger.setSingleShot(true);
    connect(&m_linger, &QTimer::timeout, this, &WindowExitWatch::letGoOfLingering);
    m_clock.start();
    MessageCenter::defaultCenter()->registerModuleMessage("CHANGE_DETECT_UUID", "uuidChanged", this);
}

WindowExitWatch::~WindowExitWatch()
{
    if (MessageCenter::m_messageCenter)
        MessageCenter::defaultCenter()->unregisterModuleMessage("CHANGE_DETECT_UUID", this);
    for (Process &process : m_processes)
        release(process);
}

void WindowExitWatch::release(Process &process)
{
    delete process.notifier;
    process.notifier = nullptr;
    if (process.descriptor >= 0)
        ::close(process.descriptor);
    process.descriptor = -1;
}

bool WindowExitWatch::watch(qint64 pid, const QString &uuid)
{
    if (pid <= 0)
        return false;
    const auto known = m_processes.find(pid);
    if (known != m_processes.end()) {
        if (known->lingerUntil >= 0) {
            known->lingerUntil = -1;
            m_lingering.removeOne(pid);
        }
        QStringList &phones = known->phones;
        phones.removeAll(uuid);
        phones << uuid;
        while (phones.size() > maxPhonesPerProcess)
            phones.removeFirst();
        return true;
    }
    ProcessControl *control = ProcessControl::instance();
    Process process;
    process.descriptor = control->openExitDescriptor(pid);
    if (process.descriptor < 0 && control->executablePath(pid).isEmpty())
        return false;
    process.phones << uuid;
    if (process.descriptor >= 0) {
        process.notifier = new QSocketNotifier(process.descriptor, QSocketNotifier::Read, this);
        connect(process.notifier, &QSocketNotifier::activated, this, [this, pid] { ended(pid); });
    } else if (!m_poll.isActive()) {
        m_poll.start();
    }
    m_processes.insert(pid, process);
    return true;
}

void WindowExitWatch::connectionsEnded(qint64 pid)
{
    const auto known = m_processes.find(pid);
    if (known == m_processes.end() || known->lingerUntil >= 0)
        return;
    known->lingerUntil = m_clock.elapsed() + m_lingerMs;
    m_lingering << pid;
    while (m_lingering.size() > maxLingering) {
        const qint64 oldest = m_lingering.first();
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
    qint64 first = std::numeric_limits<qint64>::max();
    for (const qint64 pid : qAsConst(m_lingering))
        first = qMin(first, m_processes.value(pid).lingerUntil);
    m_linger.start(int(qBound<qint64>(0, first - m_clock.elapsed(), std::numeric_limits<int>::max())));
}

void WindowExitWatch::letGoOfLingering()
{
    const qint64 now = m_clock.elapsed();
    const QList<qint64> lingering = m_lingering;
    for (const qint64 pid : lingering) {
        if (m_processes.value(pid).lingerUntil > now)
            continue;
        for (const QString &uuid : forget(pid))
            emit watchDropped(pid, uuid);
    }
    armLinger();
}

QStringList WindowExitWatch::forget(qint64 pid)
{
    auto found = m_processes.find(pid);
    if (found == m_processes.end())
        return QStringList();
    Process process = found.value();
    m_processes.erase(found);
    m_lingering.removeOne(pid);
    // The notifier may be the one calling: it goes once this call is over.
    if (process.notifier) {
        process.notifier->setEnabled(false);
        process.notifier->deleteLater();
        process.notifier = nullptr;
    }
    release(process);
    return process.phones;
}

void WindowExitWatch::uuidChanged(QVariant *variant)
{
    if (!variant)
        return;
    const QStringList values = variant->toStringList();
    if (values.size() != 3)
        return;
    const qint64 pid = values.at(0).toLongLong();
    const QString &oldUuid = values.at(1);
    const QString &newUuid = values.at(2);
    for (auto it = m_processes.begin(); it != m_processes.end(); ++it) {
        QStringList &phones = it->phones;
        // The window that asked shows one phone; a process with more is no
        // window of ours, and only its phone of that name changes.
        if (pid > 0 && it.key() == pid && phones.size() == 1) {
            phones.first() = newUuid;
            continue;
        }
        for (QString &phone : phones) {
            if (phone == oldUuid)
                phone = newUuid;
        }
    }
}

void WindowExitWatch::pollProcesses()
{
    ProcessControl *control = ProcessControl::instance();
    QList<qint64> gone;
    int polled = 0;
    for (auto it = m_processes.cbegin(); it != m_processes.cend(); ++it) {
        if (it->descriptor >= 0)
            continue;
        ++polled;
        if (control->executablePath(it.key()).isEmpty())
            gone << it.key();
    }
    // Nothing left to look at: the timer rests until a process needs it.
    if (polled == gone.size())
        m_poll.stop();
    for (qint64 pid : qAsConst(gone))
        ended(pid);
}

void WindowExitWatch::ended(qint64 pid)
{
    const bool lingered = m_lingering.contains(pid);
    for (const QString &uuid : forget(pid))
        emit clientExited(pid, uuid);
    if (lingered)
        armLinger();
}
