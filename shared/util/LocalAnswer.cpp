/*
 * Collects a local peer's answer in a loop that drains what has arrived, then decides whether to
 * stop before it waits again. Bytes are taken before the socket's state and the deadline are
 * checked, so data that came just before the close is still returned.
 */
#include "util/LocalAnswer.h"

#include "util/BoundedRead.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <climits>

LocalAnswer LocalAnswer::read(QLocalSocket &socket, int waitMs, int maxBytes, int pauseMs)
{
    LocalAnswer answer;
    const QDeadlineTimer deadline(waitMs);
    // A flood never lands whole: the socket takes a bounded amount at a time.
    socket.setReadBufferSize(qMin<qint64>(qint64(maxBytes) + 1, 1024 * 1024));
    for (;;) {
        if (!appendBounded(&socket, &answer.bytes, maxBytes)) {
            answer.outcome = TooLarge;
            answer.bytes.clear();
            return answer;
        }
        if (socket.state() != QLocalSocket::ConnectedState) {
            answer.outcome = Closed;
            return answer;
        }
        if (deadline.hasExpired()) {
            answer.outcome = TimedOut;
            return answer;
        }
        const bool began = pauseMs >= 0 && !answer.bytes.isEmpty();
        const qint64 left = qMin<qint64>(deadline.remainingTime(), INT_MAX);
        const int wait = began ? int(qMin<qint64>(left, pauseMs)) : int(left);
        // A failed wait is a pause only while the peer is connected and time is left; otherwise
        // the loop drains once more and reports Closed or TimedOut.
        if (!socket.waitForReadyRead(wait) && socket.bytesAvailable() <= 0 && began
            && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
            answer.outcome = Paused;
            return answer;
        }
    }
}
