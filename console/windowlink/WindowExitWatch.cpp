#include "windowlink/WindowExitWatch.h"

#include "bus/MessageCenter.h"
#include "platform/ProcessExitWatch.h"

WindowExitWatch::WindowExitWatch(QObject *parent)
    : QObject(parent)
    , m_processes(new ProcessExitWatch(this))
{
    connect(m_processes, &ProcessExitWatch::ended, this, &WindowExitWatch::ended);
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
        QStringList &phones = known.value();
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
    for (auto it = m_phones.begin(); it != m_phones.end(); ++it) {
        QStringList &phones = it.value();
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

void WindowExitWatch::ended(qint64 pid)
{
    const QStringList phones = m_phones.take(pid);
    for (const QString &uuid : phones)
        emit clientExited(pid, uuid);
}
