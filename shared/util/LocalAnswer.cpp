#include "util/LocalAnswer.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <climits>

namespace {
// The most one read asks for: the answer grows by what came, never by what is
// still allowed.
constexpr qint64 kLocalAnswerPiece = 16 * 1024;

// False once the answer holds more than maxBytes.
bool takeLocalAnswerBytes(QLocalSocket &socket, QByteArray *into, int maxBytes)
{
    char piece[kLocalAnswerPiece];
    while (into->size() <= maxBytes) {
        const qint64 n = socket.read(piece, qMin<qint64>(sizeof piece, qint64(maxBytes) + 1 - into->size()));
        if (n <= 0)
            break;
        into->append(piece, int(n));
    }
    return into->size() <= maxBytes;
}
} // namespace

LocalAnswer LocalAnswer::read(QLocalSocket &socket, int waitMs, int maxBytes, int pauseMs)
{
    LocalAnswer answer;
    const QDeadlineTimer deadline(waitMs);
    // A flood never lands whole: the socket takes a bounded amount at a time.
    socket.setReadBufferSize(qMin<qint64>(qint64(maxBytes) + 1, 1024 * 1024));
    for (;;) {
        if (!takeLocalAnswerBytes(socket, &answer.bytes, maxBytes)) {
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
        if (!socket.waitForReadyRead(wait) && socket.bytesAvailable() <= 0 && began
            && socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
            answer.outcome = Paused;
            return answer;
        }
    }
}
