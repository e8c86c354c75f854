/*
 * Sends one shell line and gives the callback what the phone returned before the end marker, or a
 * failure text. The constructors only prepare the bytes and the handlers, which the base class's
 * run puts to work; whichever first wins finish delivers, so the callback hears at most once.
 */
#include "phone_channels/CommandServiceRunnable.h"

CommandServiceRunnable::CommandServiceRunnable(QList<QByteArray> request, Callback callback)
    : CommandServiceRunnable(CommandSocket, CommandSocket, "CmdService", std::move(request), std::move(callback))
{
}

CommandServiceRunnable::CommandServiceRunnable(int pool, SocketType kind, const char *serviceName,
                                               QList<QByteArray> request, Callback callback)
    : ChannelRequestRunnable(pool, kind, serviceName, std::move(request))
{
    // Written up to its first zero byte, as the line's buffer would be.
    const QByteArray line = m_request.value(4);
    const int zero = line.indexOf('\0');
    m_write = zero < 0 ? line : line.left(zero);

    auto deliver = [callback](const QByteArray &reply) {
        if (callback)
            callback(reply);
    };
    m_state->onData = [deliver](ChannelRequestState &s, const QByteArray &data) {
        if (s.finished)
            return;
        QByteArray reply;
        {
            QMutexLocker lock(&s.mutex);
            s.buffer += data;
            // Searched in the joined bytes, as the marker may arrive split over two receipts. What
            // follows it is dropped.
            const int end = s.buffer.indexOf(ResultEnd);
            if (end < 0)
                return;
            reply = s.buffer.left(end);
            s.buffer.clear();
        }
        // Past the locked block, so the callback never runs with the mutex held.
        if (!s.finish())
            return;
        deliver(reply);
        s.quit();
    };
    m_state->onClose = [deliver](ChannelRequestState &s) {
        if (!s.finish())
            return;
        deliver("Not receive complete result");
        s.quit();
    };
    m_state->onFailure = deliver;
}
