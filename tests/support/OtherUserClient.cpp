/*
 * Forks processes that act on a loopback port as another user, and reports what the server did to
 * them. For a single client, the child connects, sends its request and copies the answer into a
 * pipe until the server closes or a read times out; waitForEnd() gathers those bytes and turns the
 * exit code into an outcome. For a flood, the child first parks idle connections in holder
 * processes, writes the mark R, then knocks at a set rate, and sends its figures when stopped or
 * out of time.
 */
#include "OtherUserClient.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The exit code is the client's verdict: waitForEnd() maps it to an outcome, and a code it does
// not list counts as no connection.
enum OtherUserClientExit {
    kOtherUserExitClosed = 0,
    kOtherUserExitStillOpen = 1,
    kOtherUserExitNoConnection = 2,
    kOtherUserExitNoUser = 3
};

// A connected socket to the port along the route; -1 when none.
int connectAlong(OtherUserClient::Route route, quint16 port)
{
    using Route = OtherUserClient::Route;
    // A mapped address is dialled through an IPv6 socket, though the connection itself runs over
    // IPv4.
    const bool v6 = route == Route::Ipv6Loopback || route == Route::Ipv4Mapped;
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int done = -1;
    if (v6) {
        sockaddr_in6 address {};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        ::inet_pton(AF_INET6, route == Route::Ipv6Loopback ? "::1" : "::ffff:127.0.0.1", &address.sin6_addr);
        done = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    } else {
        if (route == Route::OtherLoopbackAddress) {
            sockaddr_in source {};
            source.sin_family = AF_INET;
            source.sin_addr.s_addr = htonl(0x7f000002);
            if (::bind(fd, reinterpret_cast<sockaddr *>(&source), sizeof(source)) != 0) {
                ::close(fd);
                return -1;
            }
        }
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        done = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    }
    if (done != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void setReadLimit(int fd, int msecs)
{
    timeval limit {};
    // For example, 1500 ms becomes 1 s and 500000 µs; tv_usec must stay below a million.
    limit.tv_sec = msecs / 1000;
    limit.tv_usec = (msecs % 1000) * 1000;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
}

[[noreturn]] void runOtherUserClient(quint16 port, const QByteArray &request, int readMsecs, int output,
                                     OtherUserClient::Route route)
{
    // A network namespace of its own is made while still root.
    if (route == OtherUserClient::Route::OtherNetworkNamespace && ::unshare(CLONE_NEWNET) != 0)
        ::_exit(kOtherUserExitNoUser);
    if (!OtherUserClient::becomeOtherUser())
        ::_exit(kOtherUserExitNoUser);
    const int fd = connectAlong(route, port);
    if (fd < 0)
        ::_exit(kOtherUserExitNoConnection);
    setReadLimit(fd, readMsecs);
    if (!request.isEmpty() && ::write(fd, request.constData(), size_t(request.size())) < 0)
        ::_exit(kOtherUserExitClosed);
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got > 0) {
            // The pipe's write end blocks when full, so the parent has to drain it for a long
            // answer to get through.
            if (::write(output, buffer, size_t(got)) != got)
                ::_exit(kOtherUserExitNoConnection);
            continue;
        }
        // An interrupted read is retried. A timeout (EAGAIN) means the server still holds the
        // connection open, while end of file or another error counts as closed.
        if (got < 0 && errno == EINTR)
            continue;
        ::_exit(got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? kOtherUserExitStillOpen
                                                                     : kOtherUserExitClosed);
    }
}

// Holds `count` idle loopback connections (both ends, to a listener of its
// own) until `stop` closes or the time is up; writes one byte to `ready` once
// it holds them all, and exits without it when it cannot.
[[noreturn]] void holdIdleConnections(int count, int *held, int ready, int stop, qint64 endNs)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Bound to port 0, so the system picks a free port and getsockname() writes it back into
    // address, which the clients below then connect to.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(listener, 128) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        ::_exit(kOtherUserExitNoConnection);
    for (int i = 0; i < count; ++i) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The kernel completes the connect through the listener's queue, so a single thread can
        // connect first and accept after.
        if (client < 0 || ::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
            ::_exit(kOtherUserExitNoConnection);
        const int served = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (served < 0)
            ::_exit(kOtherUserExitNoConnection);
        // Two descriptors per connection: i = 3 fills slots 6 and 7. Nothing closes them; they
        // last until the process ends.
        held[2 * i] = client;
        held[2 * i + 1] = served;
    }
    if (!OtherUserChild::writeAll(ready, "H", 1))
        ::_exit(kOtherUserExitNoConnection);
    for (;;) {
        const qint64 left = endNs - OtherUserChild::monotonicNs();
        pollfd stopped { stop, POLLIN, 0 };
        // The remaining time is rounded up to a whole millisecond and capped at one second: 2.5 s
        // left waits 1000 ms, 0.4 ms left waits 1 ms. A closed stop pipe makes poll() return
        // nonzero at once.
        if (left <= 0 || ::poll(&stopped, 1, int(std::min<qint64>(left / 1000000 + 1, 1000))) != 0)
            ::_exit(0);
    }
}

// One knock under way in a flood that keeps many at once.
struct FloodKnock
{
    int fd = -1;
    bool sent = false;
    qint64 got = 0;
    qint64 endNs = 0;
};

// Ends a knock: closed by the server with nothing read, or not.
void endKnock(FloodKnock *knock, bool closedByServer, OtherUserFlood::Figures *figures)
{
    ::close(knock->fd);
    knock->fd = -1;
    // Bytes are added for a knock given up at its deadline too, but closedUnserved counts just
    // those the server closed before a byte was read.
    figures->bytesReceived += knock->got;
    if (closedByServer && knock->got == 0)
        ++figures->closedUnserved;
}

// What a knock's socket says when poll saw it; false once it has ended.
bool serveKnock(FloodKnock *knock, short events, const QByteArray &request, OtherUserFlood::Figures *figures)
{
    // The first event after a non-blocking connect says that it finished, and SO_ERROR tells how.
    // The request goes out then, and the next poll round looks for input instead of writability.
    if (!knock->sent) {
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(knock->fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            ::close(knock->fd);
            knock->fd = -1;
            ++figures->failures;
            return false;
        }
        knock->sent = true;
        if (!request.isEmpty() && ::write(knock->fd, request.constData(), size_t(request.size())) < 0) {
            endKnock(knock, true, figures);
            return false;
        }
        return true;
    }
    if (!(events & (POLLIN | POLLHUP | POLLERR)))
        return true;
    char buffer[4096];
    // Reads until the socket has nothing more (EAGAIN), which keeps the knock alive; end of file
    // or a reset ends it as closed by the server.
    for (;;) {
        const ssize_t n = ::read(knock->fd, buffer, sizeof(buffer));
        if (n > 0) {
            knock->got += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        endKnock(knock, true, figures);
        return false;
    }
}

// Knocks with up to `inFlight` connects under way at once, each started
// without waiting for the others; at the stop or the end no new one starts,
// and those under way are given their 2 s to be closed.
void knockManyAtOnce(quint16 port, const QByteArray &request, int perSecond, int inFlight, int stop, qint64 endNs,
                     FloodKnock *knocks, pollfd *polls, OtherUserFlood::Figures *figures)
{
    // 200 per second gives 5000000 ns between starts. With zero there is no interval: next stays
    // in the past, and inFlight alone limits the starts.
    const qint64 interval = perSecond > 0 ? 1000000000 / perSecond : 0;
    qint64 next = OtherUserChild::monotonicNs();
    int open = 0;
    bool stopping = false;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    while (!stopping || open > 0) {
        qint64 now = OtherUserChild::monotonicNs();
        stopping = stopping || now >= endNs;
        while (!stopping && open < inFlight && now >= next) {
            // Moves on from the planned time and not from now, so starts missed during a delay are
            // made up in a burst, as far as inFlight allows.
            if (interval > 0)
                next += interval;
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0 || (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
                           && errno != EINPROGRESS)) {
                if (fd >= 0)
                    ::close(fd);
                ++figures->failures;
                // Leaves the start loop, so that failing connects do not keep the knocks under way
                // from being polled.
                break;
            }
            ++figures->connects;
            knocks[open++] = FloodKnock { fd, false, 0, now + 2000000000 };
            now = OtherUserChild::monotonicNs();
        }
        // Slot 0 is the stop pipe and slot i + 1 belongs to knock i. An unsent knock waits for
        // writability, a sent one for input.
        polls[0] = pollfd { stop, POLLIN, 0 };
        for (int i = 0; i < open; ++i)
            polls[i + 1] = pollfd { knocks[i].fd, short(knocks[i].sent ? POLLIN : POLLOUT), 0 };
        // At most 10 ms, so deadlines are checked even when no socket stirs; sooner when the next
        // start is due and there is room for it.
        qint64 waitNs = 10000000;
        if (!stopping && open < inFlight)
            waitNs = std::max<qint64>(0, std::min(waitNs, next - now));
        const int ready = ::poll(polls, nfds_t(open + 1), int(waitNs / 1000000));
        if (ready > 0 && polls[0].revents != 0) {
            stopping = true;
            // poll() skips a negative descriptor; the closed pipe would otherwise report its
            // hang-up each round and turn the loop into a spin.
            stop = -1;
        }
        now = OtherUserChild::monotonicNs();
        for (int i = 0; i < open; ++i) {
            const bool alive = polls[i + 1].revents == 0
                ? true
                : serveKnock(&knocks[i], polls[i + 1].revents, request, figures);
            if (alive && now >= knocks[i].endNs)
                endKnock(&knocks[i], false, figures);
        }
        // The ended ones make room, in place.
        int kept = 0;
        for (int i = 0; i < open; ++i) {
            // Survivors move forward over the ended: with slots 0 and 2 of three alive, slot 2
            // moves to 1 and open becomes 2.
            if (knocks[i].fd >= 0)
                knocks[kept++] = knocks[i];
        }
        open = kept;
    }
}

// The flood's child: idle connections first, in holders of its own (each
// process may hold only so many descriptors), then the knocks, until the
// parent closes `stop` or the time is up. Its figures go to `status`.
[[noreturn]] void runOtherUserFlood(quint16 port, const QByteArray &request, int idle, int perSecond,
                                    int seconds, int inFlight, int status, int stop, int *held, pid_t *holders,
                                    FloodKnock *knocks, pollfd *polls)
{
    // As many descriptors as the hard limit allows, for each holder.
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        ::_exit(kOtherUserExitNoConnection);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    // Two descriptors per connection, with 64 left over for others: a limit of 1024 allows at most
    // 480 connections.
    const int perHolder = int(std::min<rlim_t>(OtherUserFlood::kMostPerHolder, (limit.rlim_cur - 64) / 2));
    const qint64 end = OtherUserChild::monotonicNs() + qint64(seconds) * 1000000000;
    OtherUserFlood::Figures figures;
    int holderCount = 0;
    // Has to run before each exit below: the holders are separate processes and would otherwise
    // keep their connections until the stop or the end time.
    auto endHolders = [&] {
        for (int i = 0; i < holderCount; ++i) {
            ::kill(holders[i], SIGKILL);
            ::waitpid(holders[i], nullptr, 0);
        }
    };
    for (int first = 0; first < idle && perHolder > 0; first += perHolder) {
        // With 480 per holder, 1000 idle connections take three holders, of 480, 480 and 40.
        const int count = std::min(perHolder, idle - first);
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            endHolders();
            ::_exit(kOtherUserExitNoConnection);
        }
        const pid_t holder = ::fork();
        if (holder == 0) {
            ::close(ready[0]);
            // The holder inherits the stop pipe and the common end time, and fills its own slice
            // of held in its own copy of the memory.
            holdIdleConnections(count, held + 2 * first, ready[1], stop, end);
        }
        ::close(ready[1]);
        char mark = 0;
        // With this process's write end closed, a holder that exits without its mark gives end of
        // file here instead of blocking the read.
        const bool holding = holder > 0 && ::read(ready[0], &mark, 1) == 1;
        ::close(ready[0]);
        if (holder > 0)
            holders[holderCount++] = holder;
        if (!holding) {
            endHolders();
            ::_exit(kOtherUserExitNoConnection);
        }
        figures.idleHeld += count;
    }
    // idleHeld falls short when perHolder left no room and the loop did not run.
    if (figures.idleHeld < idle || !OtherUserChild::writeAll(status, "R", 1)) {
        endHolders();
        ::_exit(kOtherUserExitNoConnection);
    }

    if (inFlight > 1) {
        knockManyAtOnce(port, request, perSecond, inFlight, stop, end, knocks, polls, &figures);
        endHolders();
        ::_exit(OtherUserChild::writeAll(status, &figures, sizeof(figures)) ? 0 : kOtherUserExitNoConnection);
    }
    const qint64 interval = perSecond > 0 ? 1000000000 / perSecond : 0;
    qint64 next = OtherUserChild::monotonicNs();
    char buffer[4096];
    for (;;) {
        const qint64 now = OtherUserChild::monotonicNs();
        if (now >= end)
            break;
        // Waits for the next knock, and sees the parent's stop meanwhile.
        const qint64 waitNs = std::max<qint64>(0, std::min(next, end) - now);
        pollfd stopped { stop, POLLIN, 0 };
        if (::poll(&stopped, 1, int(waitNs / 1000000)) > 0)
            break;
        // The wait was cut down to whole milliseconds, so it may end early: 3.7 ms waits 3, and
        // the rest passes in rounds with a zero timeout.
        if (OtherUserChild::monotonicNs() < next)
            continue;
        next += interval;
        const int fd = connectAlong(OtherUserClient::Route::Loopback, port);
        if (fd < 0) {
            ++figures.failures;
            continue;
        }
        ++figures.connects;
        // A knock blocks this loop until the server closes or a read has waited 2 s; knocks that
        // fell due meanwhile follow without a pause.
        setReadLimit(fd, 2000);
        qint64 got = 0;
        bool closed = request.isEmpty() || ::write(fd, request.constData(), size_t(request.size())) >= 0;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof(buffer));
            if (n > 0) {
                got += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            closed = closed && !(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
            break;
        }
        ::close(fd);
        figures.bytesReceived += got;
        if (closed && got == 0)
            ++figures.closedUnserved;
    }
    endHolders();
    ::_exit(OtherUserChild::writeAll(status, &figures, sizeof(figures)) ? 0 : kOtherUserExitNoConnection);
}
} // namespace

OtherUserClient::~OtherUserClient()
{
    if (m_child > 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    if (m_output >= 0)
        ::close(m_output);
}

bool OtherUserClient::becomeOtherUser()
{
    // The order matters: once the user id has changed, the right to change groups is gone. Real,
    // effective and saved ids are all set, so the process cannot go back to root.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kUser, kUser, kUser) == 0 && ::setresuid(kUser, kUser, kUser) == 0;
}

bool OtherUserClient::canRun()
{
    return ::geteuid() == 0;
}

bool OtherUserClient::start(quint16 port, const QByteArray &request, int readMsecs, Route route)
{
    int pipeFds[2];
    if (m_child > 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child == 0)
        runOtherUserClient(port, request, readMsecs, pipeFds[1], route);
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        return false;
    }
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    m_child = child;
    m_output = pipeFds[0];
    return true;
}

OtherUserClient::Outcome OtherUserClient::waitForEnd(int msecs)
{
    if (m_child <= 0)
        return Outcome::NotEnded;
    // Stops at an empty pipe because start() made the read end non-blocking; the child's write end
    // still blocks.
    auto drain = [this] {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(m_output, buffer, sizeof(buffer))) > 0)
            m_received.append(buffer, int(got));
    };
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(m_child, &status, WNOHANG)) == 0 && clock.elapsed() < msecs) {
        drain();
        // Runs the event loop, so a server living on this thread can answer the child meanwhile.
        QTest::qWait(10);
    }
    if (done == 0) {
        ::kill(m_child, SIGKILL);
        ::waitpid(m_child, nullptr, 0);
    }
    m_child = -1;
    // The pipe outlives the child, so bytes written just before it ended are fetched here.
    drain();
    if (done == 0 || !WIFEXITED(status))
        return Outcome::NotEnded;
    switch (WEXITSTATUS(status)) {
    case kOtherUserExitClosed:
        return Outcome::Closed;
    case kOtherUserExitStillOpen:
        return Outcome::StillOpen;
    case kOtherUserExitNoUser:
        return Outcome::NoOtherUser;
    default:
        return Outcome::NoConnection;
    }
}

bool OtherUserFlood::start(quint16 port, const QByteArray &request, int idle, int perSecond, int seconds,
                           int inFlight)
{
    if (m_child.isRunning() || idle < 0 || inFlight < 1 || !OtherUserClient::canRun())
        return false;
    // Made before the fork: the child only makes system calls.
    std::vector<int> held(size_t(idle) * 2 + 1, -1);
    std::vector<pid_t> holders(size_t(idle) + 1, -1);
    std::vector<FloodKnock> knocks(static_cast<size_t>(inFlight));
    // One more than inFlight, for the stop pipe in slot 0.
    std::vector<pollfd> polls(size_t(inFlight) + 1);
    // The lambda may refer to these locals because the child runs it inside this call, on its own
    // copy of the memory, and ends by _exit; the parent frees its vectors on return.
    return m_child.start([&](int status, int stop) {
        runOtherUserFlood(port, request, idle, perSecond, seconds, inFlight, status, stop, held.data(),
                          holders.data(), knocks.data(), polls.data());
    }, kOtherUserExitNoUser);
}

bool OtherUserFlood::waitUntilFlooding(int msecs)
{
    if (!m_child.isRunning())
        return false;
    if (m_flooding)
        return true;
    // The mark is a single byte that can be read once, so its arrival is remembered.
    m_flooding = m_child.waitForMark('R', msecs);
    return m_flooding;
}

bool OtherUserFlood::stop(int msecs, Figures *figures)
{
    if (!m_child.isRunning())
        return false;
    // The stop may come first, as the child writes its mark before it looks at the pipe. An unread
    // mark would be taken for the first byte of the figures.
    m_child.askToStop();
    // Its mark of having begun, when nobody waited for it.
    if (!m_flooding && !waitUntilFlooding(msecs)) {
        m_child.kill();
        return false;
    }
    // The figures come last, once the child has let go of everything.
    return m_child.takeRecord(figures, sizeof(Figures), msecs);
}
