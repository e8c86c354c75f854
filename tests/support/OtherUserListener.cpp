#include "OtherUserListener.h"

#include "OtherUserClient.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {
constexpr int kMostListenerPeers = 64;

qint64 listenerClockMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool writeListenerBytes(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// Binds 127.0.0.1:port as soon as it is free, then counts what comes until
// `stop` closes; the figures go to `status` last.
[[noreturn]] void runOtherUserListener(quint16 port, int bindMsecs, int status, int stop, pollfd *polls)
{
    if (!OtherUserClient::becomeOtherUser())
        ::_exit(2);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const qint64 bindBy = listenerClockMs() + bindMsecs;
    while (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (listener < 0 || listenerClockMs() > bindBy)
            ::_exit(3);
        ::usleep(10000);
    }
    if (::listen(listener, 128) != 0 || !writeListenerBytes(status, "L", 1))
        ::_exit(3);

    OtherUserListener::Figures figures;
    polls[0] = { stop, POLLIN, 0 };
    polls[1] = { listener, POLLIN, 0 };
    int count = 2;
    for (;;) {
        if (::poll(polls, nfds_t(count), 1000) < 0 && errno != EINTR)
            break;
        if (polls[0].revents != 0)
            break;
        if ((polls[1].revents & POLLIN) && count < kMostListenerPeers + 2) {
            const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer >= 0) {
                ++figures.connections;
                polls[count++] = { peer, POLLIN, 0 };
            }
        }
        for (int i = 2; i < count;) {
            if (polls[i].revents == 0) {
                ++i;
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(polls[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                figures.bytesReceived += got;
                ++i;
                continue;
            }
            ::close(polls[i].fd);
            polls[i] = polls[--count];
        }
    }
    writeListenerBytes(status, &figures, sizeof figures);
    ::_exit(0);
}
} // namespace

OtherUserListener::~OtherUserListener()
{
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    if (m_status >= 0)
        ::close(m_status);
    if (m_stop >= 0)
        ::close(m_stop);
}

bool OtherUserListener::start(quint16 port, int bindMsecs)
{
    int statusFds[2];
    int stopFds[2];
    if (m_child > 0 || !OtherUserClient::canRun() || ::pipe2(statusFds, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(stopFds, O_CLOEXEC) != 0) {
        ::close(statusFds[0]);
        ::close(statusFds[1]);
        return false;
    }
    // Made before the fork: the child only makes system calls.
    static pollfd polls[kMostListenerPeers + 2];
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(statusFds[0]);
        ::close(stopFds[1]);
        runOtherUserListener(port, bindMsecs, statusFds[1], stopFds[0], polls);
    }
    ::close(statusFds[1]);
    ::close(stopFds[0]);
    if (child < 0) {
        ::close(statusFds[0]);
        ::close(stopFds[1]);
        return false;
    }
    m_child = child;
    m_status = statusFds[0];
    m_stop = stopFds[1];
    return true;
}

bool OtherUserListener::waitUntilListening(int msecs)
{
    if (m_child <= 0)
        return false;
    pollfd ready { m_status, POLLIN, 0 };
    char mark = 0;
    return ::poll(&ready, 1, msecs) > 0 && ::read(m_status, &mark, 1) == 1 && mark == 'L';
}

bool OtherUserListener::stop(int msecs, Figures *figures)
{
    if (m_child <= 0)
        return false;
    ::close(m_stop);
    m_stop = -1;
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (bytes.size() < int(sizeof(Figures)) && clock.elapsed() < msecs) {
        pollfd readable { m_status, POLLIN, 0 };
        if (::poll(&readable, 1, int(std::max<qint64>(1, msecs - clock.elapsed()))) <= 0)
            break;
        char buffer[sizeof(Figures)];
        const ssize_t n = ::read(m_status, buffer, sizeof(buffer) - size_t(bytes.size()));
        if (n <= 0)
            break;
        bytes.append(buffer, int(n));
    }
    int status = 0;
    if (bytes.size() == int(sizeof(Figures)) && ::waitpid(m_child, &status, 0) == m_child) {
        std::memcpy(figures, bytes.constData(), sizeof(Figures));
        m_child = -1;
        return true;
    }
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, nullptr, 0);
    m_child = -1;
    return false;
}
