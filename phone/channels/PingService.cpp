/*
 * Sends pings from the service's own thread, while incoming data is handled directly on the thread
 * that emits it. Each round of serve() clears m_replied, writes a ping and, on Ping2Socket, waits
 * until onData() or stopService() sets the flag or the time runs out. Alarm codes become signals
 * in onData() and do not end that wait.
 */
#include "channels/PingService.h"

#include "channels/AbstractSocketItem.h"
#include "channels/ChannelTimings.h"
#include "channels/GuestCommands.h"
#include "startup/PhoneGlobals.h"
#include "util/SharedHelpers.h"

#include <QDeadlineTimer>
#include <QtEndian>

PingService::PingService()
    : PersistentChannelService("PingService", 18)
{
}

SocketType PingService::kindForVersion(int version)
{
    return version > kPing2Version ? Ping2Socket : PingSocket;
}

bool PingService::isCurrent() const
{
    return gPingService == this;
}

void PingService::closeSocket()
{
    closeChannel();
}

void PingService::stopService()
{
    PersistentChannelService::stopService();
    // Ends a reply wait in serve() early; serve() then checks m_running before it reports a delay.
    wakeWait();
}

void PingService::run()
{
    // Set before the base run(), so that channelKind() answers for this phone. Version 1150400
    // still gives PingSocket, 1150401 gives Ping2Socket.
    m_kind = kindForVersion(gPhoneVersion);
    PersistentChannelService::run();
}

void PingService::connectHandlers(AbstractSocketItem *channel)
{
    connect(
        channel, &AbstractSocketItem::onDataReceived, this, [this](const QByteArray &data) { onData(data); },
        Qt::DirectConnection);
    connectDisconnectHandler(channel);
}

void PingService::onAccepted(AbstractSocketItem *channel)
{
    Q_UNUSED(channel)
    emit pingConnectSuccess();
}

void PingService::wakeWait()
{
    QMutexLocker lock(&m_waitMutex);
    m_replied = true;
    m_waitCondition.wakeAll();
}

void PingService::onData(const QByteArray &data)
{
    m_received += data;
    QList<qint32> codes;
    // A piece may cut a code in two: 6 bytes give one code and leave 2 bytes for the next call.
    while (m_received.size() >= 4) {
        codes.append(qFromLittleEndian<qint32>(m_received.constData()));
        m_received.remove(0, 4);
    }
    if (!isCurrent())
        return;
    // On Ping2Socket, data that completes no code still counts as a reply.
    if (codes.isEmpty() && m_kind == Ping2Socket)
        wakeWait();
    // Every code counts: an alarm followed by a ping reply in one piece must
    // still be raised.
    for (qint32 code : codes) {
        if (code == 1) {
            if (m_running)
                emit anotherUserEntered();
        } else if (code == 2) {
            if (m_running)
                emit inputTimeout();
        } else if (m_kind == Ping2Socket) {
            wakeWait();
        }
    }
}

void PingService::serve()
{
    while (m_running) {
        const long long start = getTimestamp(2);
        {
            // Cleared before the ping is written; clearing it afterwards could erase a quick
            // reply.
            QMutexLocker lock(&m_waitMutex);
            m_replied = false;
        }
        writeToChannel("ping", 4);
        if (m_kind == Ping2Socket) {
            {
                QMutexLocker lock(&m_waitMutex);
                QDeadlineTimer deadline(ChannelTimings::pingReplyWaitMs.load());
                while (!m_replied && m_running && !deadline.hasExpired())
                    m_waitCondition.wait(&m_waitMutex, deadline);
            }
            if (!m_running)
                break;
            // A wait that ran out is reported as well, with the time waited as the delay.
            const int delay = int(getTimestamp(2) - start);
            int unset = 0;
            // Writes only while gLastDelayMs is 0, so later rounds leave a non-zero value in
            // place.
            gLastDelayMs.compare_exchange_strong(unset, delay);
            if (isCurrent())
                emit updateDelayTime(delay);
        }
        sleepWhileRunning(ChannelTimings::pingIntervalMs);
    }
}
