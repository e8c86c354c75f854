/*
 * Supplies the monitor's rules to the general request reader: its limits, when a request is whole,
 * what a refused peer is told and how a reply is written. The peer's process id is taken from the
 * socket once, at construction.
 */
#include "server/LocalClientThread.h"

#include "server/CameraRequest.h"

#include "platform/UserLocalServer.h"

namespace sorvick {

namespace {
LocalRequestThread::Limits requestLimits()
{
    LocalRequestThread::Limits limits;
    limits.maxBytes = LocalClientThread::MaxRequestBytes;
    limits.timeoutMs = LocalClientThread::RequestTimeoutMs;
    limits.quietMs = LocalClientThread::QuietMs;
    return limits;
}
} // namespace

LocalClientThread::LocalClientThread(QLocalSocket *socket, QObject *parent)
    : LocalRequestThread(socket, parent, requestLimits())
    , m_peerPid(UserLocalServer::peerPid(socket->socketDescriptor()))
{
}

qint64 LocalClientThread::writeReply(const QString &text)
{
    QLocalSocket *peer = socket();
    if (!peer || !peer->isValid())
        return -1;
    // Counts the bytes the socket accepted; some may still be unsent when the wait below runs out.
    const qint64 written = peer->write(text.toUtf8());
    peer->flush();
    if (peer->bytesToWrite() > 0)
        peer->waitForBytesWritten(ReplyWriteMs);
    return written;
}

bool LocalClientThread::isComplete(const QByteArray &gathered) const
{
    return CameraRequest::isWhole(gathered);
}

void LocalClientThread::refuse(Refusal why)
{
    // Other refusals end without a reply.
    if (why == Refusal::TooLarge)
        writeReply(QLatin1String(CameraRequest::InvalidParameter));
}

} // namespace sorvick
