/*
 * Forks a child that takes a loopback port and runs a single poll loop over the stop pipe, the
 * listener and its accepted peers. The parent calls start(), then waits for the mark "L", which is
 * written only after listen() succeeds. stop() signals the child first and then reads its figures,
 * since they are written only once the loop has ended.
 */
#include "OtherUserListener.h"

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kMostListenerPeers = 64;
constexpr int kListenerExitNoUser = 2;

// Binds 127.0.0.1:port as soon as it is free, then counts what comes until
// `stop` closes; the figures go to `status` last.
[[noreturn]] void runOtherUserListener(quint16 port, int bindMsecs, int status, int stop, pollfd *polls)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const qint64 bindBy = OtherUserChild::monotonicNs() + qint64(bindMsecs) * 1000000;
    while (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        // A failed socket() ends the child at once, while a failed bind() is retried about every
        // 10 ms until the deadline.
        if (listener < 0 || OtherUserChild::monotonicNs() > bindBy)
            ::_exit(3);
        ::usleep(10000);
    }
    if (::listen(listener, 128) != 0 || !OtherUserChild::writeAll(status, "L", 1))
        ::_exit(3);

    OtherUserListener::Figures figures;
    polls[0] = { stop, POLLIN, 0 };
    polls[1] = { listener, POLLIN, 0 };
    int count = 2;
    for (;;) {
        if (::poll(polls, nfds_t(count), 1000) < 0 && errno != EINTR)
            break;
        // Any event counts, as closing the pipe's other end may report POLLHUP without POLLIN.
        if (polls[0].revents != 0)
            break;
        // With 64 peers held, further connections stay in the listen queue, uncounted, until a
        // peer leaves.
        if ((polls[1].revents & POLLIN) && count < kMostListenerPeers + 2) {
            const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer >= 0) {
                ++figures.connections;
                // Its revents starts at 0, so the loop below passes over this peer until the next
                // poll.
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
            // The last entry fills the gap and i stays put, so the moved peer is looked at next:
            // with count 5 and i 2, entry 4 moves to 2 and count becomes 4.
            polls[i] = polls[--count];
        }
    }
    OtherUserChild::writeAll(status, &figures, sizeof figures);
    ::_exit(0);
}
} // namespace

bool OtherUserListener::start(quint16 port, int bindMsecs)
{
    // Made before the fork: the child only makes system calls.
    static pollfd polls[kMostListenerPeers + 2];
    return m_child.start([port, bindMsecs](int status, int stop) {
        runOtherUserListener(port, bindMsecs, status, stop, polls);
    }, kListenerExitNoUser);
}

bool OtherUserListener::waitUntilListening(int msecs)
{
    return m_child.waitForMark('L', msecs);
}

bool OtherUserListener::stop(int msecs, Figures *figures)
{
    if (!m_child.isRunning())
        return false;
    m_child.askToStop();
    return m_child.takeRecord(figures, sizeof(Figures), msecs);
}
