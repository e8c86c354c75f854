/*
 * Wraps IPv4 TCP sockets and poll so that callers see a small set of error kinds next to the raw
 * system code. A client looks up an address, opens a socket, makes it non-blocking and starts the
 * connect; once the socket polls writable, pendingError tells how that ended. Data then moves
 * through sendAll and receive. Waker gives a thread blocked in poll a descriptor by which another
 * thread can rouse it.
 */
#include "platform/NonBlockingSocket.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NonBlockingSocket {

namespace {
// Has to run straight after the failed call, before anything else can change errno. A null code
// means the caller does not want it.
void setCode(int *code)
{
    if (code)
        *code = errno;
}
} // namespace

short readable() { return POLLIN; }
short writable() { return POLLOUT; }
short hangUp() { return POLLHUP; }
short failed() { return POLLERR; }

Error classify(int code)
{
    switch (code) {
    case 0:
        return Error::None;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    // A connect under way counts as WouldBlock, which is what lets startConnect report it as
    // started.
    case EINPROGRESS:
        return Error::WouldBlock;
    case EINTR:
        return Error::Interrupted;
    case ETIMEDOUT:
        return Error::TimedOut;
    case ECONNREFUSED:
        return Error::Refused;
    default:
        return Error::Other;
    }
}

int openTcp(int *code)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        setCode(code);
    return fd < 0 ? Invalid : fd;
}

// Takes the first IPv4 result and leaves the address in network byte order, as startConnect
// expects. On failure the code is getaddrinfo's own, not an errno value, so it does not belong in
// classify.
bool lookUp(const QByteArray &host, quint32 *address, int *code)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *result = nullptr;
    const int rc = ::getaddrinfo(host.constData(), nullptr, &hints, &result);
    if (rc != 0 || !result) {
        if (code)
            *code = rc;
        return false;
    }
    *address = reinterpret_cast<sockaddr_in *>(result->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(result);
    return true;
}

bool setNonBlocking(int fd, int *code)
{
    // The present flags are read first so that adding O_NONBLOCK does not clear the others.
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
        setCode(code);
        return false;
    }
    return true;
}

bool setReuseAddress(int fd, int *code)
{
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
        setCode(code);
        return false;
    }
    return true;
}

bool setNoDelay(int fd, int *code)
{
    const int on = 1;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) < 0) {
        setCode(code);
        return false;
    }
    return true;
}

bool setUserTimeout(int fd, int seconds, int *code)
{
    // The option counts in milliseconds: 30 seconds becomes 30000. It limits how long sent data
    // may stay unacknowledged before the kernel drops the connection.
    const unsigned int msecs = unsigned(seconds) * 1000u;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &msecs, sizeof msecs) < 0) {
        setCode(code);
        return false;
    }
    return true;
}

bool startConnect(int fd, quint32 address, quint16 port, Error *error, int *code)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    to.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0) {
        *error = Error::None;
        return true;
    }
    setCode(code);
    *error = classify(errno);
    // True with WouldBlock means the connect is still running, so success is not known yet.
    return *error == Error::WouldBlock;
}

Error pendingError(int fd, int *code)
{
    int value = 0;
    socklen_t size = sizeof value;
    // Reading SO_ERROR also clears it, so a second call would report None for the same failure.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &value, &size) < 0)
        value = errno;
    if (code)
        *code = value;
    return classify(value);
}

int poll(QVector<PollEntry> &entries, int msecs, int *code)
{
    QVector<pollfd> fds(entries.size());
    for (int i = 0; i < entries.size(); ++i)
        fds[i] = pollfd { entries[i].fd, entries[i].events, 0 };
    const int rc = ::poll(fds.data(), nfds_t(fds.size()), msecs);
    if (rc < 0) {
        setCode(code);
        return rc;
    }
    // Results are copied back only on success; after a failure the entries keep their earlier
    // revents.
    for (int i = 0; i < entries.size(); ++i)
        entries[i].revents = fds[i].revents;
    return rc;
}

// The limit covers the waits of the whole call, not each one: with waitMsecs 500 and 180 elapsed,
// the next wait gets at most 320. It holds only for a non-blocking socket, as send itself would
// block otherwise. A negative result does not say how much had already gone out.
int sendAll(int fd, const char *data, int length, int waitMsecs)
{
    int sent = 0;
    QElapsedTimer waited;
    waited.start();
    while (sent < length) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the process.
        const ssize_t n = ::send(fd, data + sent, size_t(length - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            sent += int(n);
            continue;
        }
        const Error e = classify(errno);
        if (e != Error::WouldBlock && e != Error::Interrupted)
            return int(n);
        // Full: wait for room rather than spin, and give up in the end.
        const int left = waitMsecs - int(waited.elapsed());
        if (left <= 0)
            return -1;
        pollfd p { fd, POLLOUT, 0 };
        ::poll(&p, 1, left);
    }
    return sent;
}

// With a size above zero, a return of 0 and Error::None means the peer has closed its sending
// side.
int receive(int fd, char *buffer, int size, Error *error, int *code)
{
    const ssize_t n = ::recv(fd, buffer, size_t(size), 0);
    if (n < 0) {
        setCode(code);
        *error = classify(errno);
    } else {
        *error = Error::None;
    }
    return int(n);
}

void shutdownAndClose(int fd)
{
    if (fd == Invalid)
        return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

void close(int fd)
{
    // The leading :: matters: a plain close here would call this function again.
    if (fd != Invalid)
        ::close(fd);
}

Waker::Waker()
    : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

Waker::~Waker()
{
    close(m_fd);
}

void Waker::wake()
{
    const quint64 one = 1;
    // A full counter already reads as woken, so a failed write loses nothing.
    const ssize_t written = ::write(m_fd, &one, sizeof one);
    Q_UNUSED(written)
}

// One read resets the counter to zero, so several wakes before it count as one. The descriptor is
// non-blocking, so with nothing pending the read returns at once.
void Waker::drain()
{
    quint64 count = 0;
    const ssize_t got = ::read(m_fd, &count, sizeof count);
    Q_UNUSED(got)
}

// A wake that came before the wait is not lost, because the counter stays readable until it is
// drained.
void Waker::wait(int msecs)
{
    pollfd p { m_fd, POLLIN, 0 };
    while (::poll(&p, 1, msecs) < 0 && errno == EINTR) {
    }
    drain();
}

} // namespace NonBlockingSocket
