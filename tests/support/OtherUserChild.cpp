/*
 * Runs a piece of work in a forked process under another user id and talks to it over two pipes.
 * start() forks and keeps the read end of the status pipe and the write end of the stop pipe. A
 * mark has to be read with waitForMark() before takeRecord(), because both come through the same
 * status pipe. askToStop() signals by hang-up, and the child is reaped in takeRecord() or kill().
 */
#include "OtherUserChild.h"

#include "OtherUserClient.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

OtherUserChild::~OtherUserChild()
{
    kill();
    if (m_status >= 0)
        ::close(m_status);
    if (m_stop >= 0)
        ::close(m_stop);
}

bool OtherUserChild::start(const Work &work, int noUserExit)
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
    const pid_t child = ::fork();
    // The child must drop its copy of the stop pipe's write end, or the parent's close would not
    // reach it as a hang-up.
    if (child == 0) {
        ::close(statusFds[0]);
        ::close(stopFds[1]);
        if (!OtherUserClient::becomeOtherUser())
            ::_exit(noUserExit);
        work(statusFds[1], stopFds[0]);
        ::_exit(EXIT_FAILURE);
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

bool OtherUserChild::waitForMark(char mark, int msecs)
{
    if (m_child <= 0)
        return false;
    pollfd ready { m_status, POLLIN, 0 };
    char got = 0;
    // A child that died reads as end of file, so this fails without waiting out the time.
    return ::poll(&ready, 1, msecs) > 0 && ::read(m_status, &got, 1) == 1 && got == mark;
}

void OtherUserChild::askToStop()
{
    if (m_stop >= 0)
        ::close(m_stop);
    m_stop = -1;
}

bool OtherUserChild::takeRecord(void *record, size_t size, int msecs)
{
    if (m_child <= 0)
        return false;
    QByteArray bytes;
    QElapsedTimer clock;
    clock.start();
    while (bytes.size() < int(size) && clock.elapsed() < msecs) {
        pollfd readable { m_status, POLLIN, 0 };
        // At least 1 ms: the clock may pass the limit after the loop's check, and a negative
        // timeout makes poll() wait without end.
        if (::poll(&readable, 1, int(std::max<qint64>(1, msecs - clock.elapsed()))) <= 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(m_status, buffer, std::min(sizeof(buffer), size - size_t(bytes.size())));
        if (n <= 0)
            break;
        bytes.append(buffer, int(n));
    }
    int status = 0;
    if (bytes.size() == int(size) && ::waitpid(m_child, &status, 0) == m_child) {
        std::memcpy(record, bytes.constData(), size);
        m_child = -1;
        return true;
    }
    kill();
    return false;
}

void OtherUserChild::kill()
{
    if (m_child <= 0)
        return;
    ::kill(m_child, SIGKILL);
    ::waitpid(m_child, nullptr, 0);
    // Cleared once reaped, as the system may give the pid to another process.
    m_child = -1;
}

bool OtherUserChild::writeAll(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        // Interrupted before any byte went out, so the same bytes are tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

qint64 OtherUserChild::monotonicNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}
