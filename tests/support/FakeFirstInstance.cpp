/*
 * Plays the listening end of a Unix socket on a single thread. Both constructors bind and listen
 * before they return, then serve() takes a connection and floods, trickles or answers it according
 * to the mode. Waits are polls of one tick at most, so the flag that stop() sets is soon noticed.
 * The flags and the byte count are atomics and the request has a mutex, because the test reads
 * them while the serving thread writes.
 */
#include "FakeFirstInstance.h"

#include "UnixSocketFiles.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// How often the serving thread looks whether it is to stop.
constexpr int kFakeFirstInstanceTickMs = 20;
} // namespace

FakeFirstInstance::FakeFirstInstance(const QString &socketPath, Mode mode, qint64 floodLimit, int trickleMs)
    : m_path(socketPath)
    , m_mode(mode)
    , m_floodLimit(floodLimit)
    , m_trickleMs(trickleMs)
{
    listen();
}

FakeFirstInstance::FakeFirstInstance(const QString &socketPath, const QByteArray &answer, bool afterRequestEnd)
    : m_path(socketPath)
    , m_mode(Answer)
    , m_floodLimit(0)
    , m_trickleMs(0)
    , m_answer(answer)
    , m_afterRequestEnd(afterRequestEnd)
{
    listen();
}

void FakeFirstInstance::listen()
{
    m_listener = bindUnixSocket(m_path);
    if (m_listener >= 0 && ::listen(m_listener, 4) != 0) {
        ::close(m_listener);
        m_listener = -1;
    }
    // Without a listener no thread starts, and stop() finds nothing to join.
    if (m_listener >= 0)
        m_thread = std::thread([this] { serve(); });
}

FakeFirstInstance::~FakeFirstInstance()
{
    // The thread polls m_listener, so it must be joined before that descriptor is closed.
    stop();
    if (m_listener >= 0) {
        ::close(m_listener);
        QFile::remove(m_path);
    }
}

void FakeFirstInstance::stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray FakeFirstInstance::request() const
{
    std::lock_guard<std::mutex> lock(m_requestMutex);
    return m_request;
}

bool FakeFirstInstance::sendAll(int connection, const char *bytes, qint64 size)
{
    for (qint64 at = 0; at < size;) {
        if (m_stopping)
            return false;
        // MSG_NOSIGNAL turns a write to a gone peer into an error instead of SIGPIPE; MSG_DONTWAIT
        // keeps a full socket buffer from blocking past stop().
        const ssize_t n = ::send(connection, bytes + at, size_t(size - at), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            at += n;
            m_sent += n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd room {connection, POLLOUT, 0};
            ::poll(&room, 1, kFakeFirstInstanceTickMs);
            continue;
        }
        m_hungUp = true;
        return false;
    }
    return true;
}

bool FakeFirstInstance::readRequest(int connection, bool untilEnd)
{
    char buffer[4096];
    while (!m_stopping) {
        pollfd request {connection, POLLIN, 0};
        if (::poll(&request, 1, kFakeFirstInstanceTickMs) <= 0)
            continue;
        const ssize_t n = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            std::lock_guard<std::mutex> lock(m_requestMutex);
            m_request.append(buffer, int(n));
        }
        // The end of the peer's stream completes the request either way, even with no bytes read;
        // data alone completes it only when untilEnd is false.
        if (n == 0 || (n > 0 && !untilEnd))
            return true;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
    }
    return false;
}

void FakeFirstInstance::serve()
{
    int connection = -1;
    while (connection < 0 && !m_stopping) {
        pollfd waiting {m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, kFakeFirstInstanceTickMs) > 0)
            connection = ::accept(m_listener, nullptr, nullptr);
        // Flood and Trickle never read the request: the loop ends with their first accepted
        // connection.
        if (connection < 0 || m_mode != Answer)
            continue;
        // A peer that hangs up before saying anything (a look whether the
        // window is up) takes no place, as with a real window's server.
        const bool read = readRequest(connection, m_afterRequestEnd);
        if (read && !request().isEmpty()) {
            sendAll(connection, m_answer.constData(), m_answer.size());
        } else if (read) {
            ::close(connection);
            // Back at -1 the loop accepts again; after an answer the descriptor stays set, which
            // ends it.
            connection = -1;
        }
    }
    if (connection < 0)
        return;
    // An answer went out above.
    if (m_mode == Flood) {
        // The limit is checked between pieces of 65536 bytes, so it can be passed: a limit of
        // 100000 sends 131072.
        const QByteArray piece(64 * 1024, 'x');
        while (m_sent < m_floodLimit && sendAll(connection, piece.constData(), piece.size())) {
        }
    } else if (m_mode == Trickle) {
        while (sendAll(connection, "x", 1)) {
            // The pause is the misbehaviour: each byte comes before a reader's
            // short wait for the rest would end.
            const QDeadlineTimer next(m_trickleMs);
            while (!next.hasExpired() && !m_stopping) {
                // Only the end of both sides: a console's second start closes
                // its write side as it waits.
                pollfd gone {connection, 0, 0};
                // poll() reports POLLHUP and POLLERR even though no events are asked for.
                if (::poll(&gone, 1, kFakeFirstInstanceTickMs) > 0 && (gone.revents & (POLLHUP | POLLERR))) {
                    m_hungUp = true;
                    break;
                }
            }
            if (m_hungUp)
                break;
        }
    }
    ::close(connection);
}
