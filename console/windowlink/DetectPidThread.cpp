/*
 * Polls a process until it has no executable path or a stop is asked for, then emits the phone id
 * held at that moment. The id may change during the watch through a message, so a mutex guards it
 * between the threads. The thread object deletes itself once finished.
 */
#include "windowlink/DetectPidThread.h"

#include "bus/MessageCenter.h"
#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QStringList>

DetectPidThread::DetectPidThread(qint64 pid, const QString &uuid, QObject *parent)
    : QThread(parent)
    , m_pid(pid)
    , m_uuid(uuid)
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { stop(); });
    MessageCenter::defaultCenter()->registerModuleMessage("CHANGE_DETECT_UUID", "uuidChanged", this);
}

DetectPidThread::~DetectPidThread()
{
    if (MessageCenter::m_messageCenter)
        MessageCenter::defaultCenter()->unregisterModuleMessage("CHANGE_DETECT_UUID", this);
    // A QThread must not be destroyed while it runs, so the loop is told to end and waited for,
    // about one poll at most.
    stop();
    wait();
}

QString DetectPidThread::uuid() const
{
    QMutexLocker lock(&m_mutex);
    return m_uuid;
}

void DetectPidThread::stop()
{
    m_stopRequested = true;
    m_running = false;
}

void DetectPidThread::uuidChanged(QVariant *variant)
{
    if (!variant)
        return;
    const QStringList values = variant->toStringList();
    if (values.size() != 3)
        return;
    const qint64 pid = values.at(0).toLongLong();
    QMutexLocker lock(&m_mutex);
    // A known process id decides alone; without one, the watch holding the old phone id takes the
    // new one.
    if (pid > 0) {
        if (pid == m_pid)
            m_uuid = values.at(2);
    } else if (m_uuid == values.at(1)) {
        m_uuid = values.at(2);
    }
}

void DetectPidThread::run()
{
    if (m_pid <= 0 || m_stopRequested)
        return;
    ProcessControl *control = ProcessControl::instance();
    if (control->executablePath(m_pid).isEmpty())
        return;
    m_running = true;
    // Polled rather than waited on, so that a stop takes effect quickly.
    while (m_running && !m_stopRequested && !control->executablePath(m_pid).isEmpty())
        QThread::msleep(pollMs);
    emit clientExited(uuid());
}
