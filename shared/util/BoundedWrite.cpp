#include "util/BoundedWrite.h"

#include <cerrno>
#include <climits>

#include <poll.h>
#include <sys/socket.h>

qint64 sendBefore(int fd, const char *data, qint64 size, const QDeadlineTimer &deadline)
{
    qint64 sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size_t(size - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || deadline.hasExpired())
            break;
        pollfd wanted { fd, POLLOUT, 0 };
        const int wait = deadline.isForever() ? -1 : int(qMin<qint64>(deadline.remainingTime(), INT_MAX));
        if (::poll(&wanted, 1, wait) <= 0)
            break;
    }
    return sent;
}
