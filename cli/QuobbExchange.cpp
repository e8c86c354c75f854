#include "QuobbExchange.h"

#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"
#include "util/BoundedWrite.h"

#include <QDeadlineTimer>
#include <QIODevice>
#include <QLocalSocket>

#include <sys/socket.h>

namespace {
constexpr int kConnectMs = 3000;

int remainingMs(const QDeadlineTimer &deadline)
{
    return deadline.isForever() ? -1 : int(qMin<qint64>(deadline.remainingTime(), INT_MAX));
}
} // namespace

QString consoleServerPath()
{
    return UserLocalServer::socketPath(QStringLiteral("RodeConsole_") + QString::fromLocal8Bit(projectName));
}

QuobbOutcome exchangeWithConsole(const QString &socketPath, const QByteArray &request, qint64 timeoutMs,
                                 qint64 maxReplyBytes)
{
    QuobbOutcome outcome;
    if (socketPath.isEmpty())
        return outcome;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(kConnectMs))
        return outcome;

    const QDeadlineTimer deadline
        = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    // Written past the socket: a console that turns the request away answers
    // and closes while it is still being written, and Qt's socket would drop
    // that answer with the failed write.
    const int fd = int(socket.socketDescriptor());
    if (sendBefore(fd, request.constData(), request.size(), deadline) == request.size())
        ::shutdown(fd, SHUT_WR);
    // A flood never lands whole: the socket buffers a bounded amount, and the
    // reply takes it in bounded pieces up to the cap.
    socket.setReadBufferSize(qMin<qint64>(maxReplyBytes + 1, 1024 * 1024));
    auto take = [&] { return appendBounded(&socket, &outcome.reply, maxReplyBytes); };
    while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(remainingMs(deadline)) && !take())
            break;
    }
    if (!take()) {
        outcome.kind = QuobbOutcome::TooLarge;
        outcome.reply.truncate(int(maxReplyBytes));
        return outcome;
    }
    if (socket.state() == QLocalSocket::ConnectedState)
        outcome.kind = QuobbOutcome::TimedOut;
    else
        outcome.kind = outcome.reply.isEmpty() ? QuobbOutcome::ClosedWithoutReply : QuobbOutcome::Replied;
    return outcome;
}
