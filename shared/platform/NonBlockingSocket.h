#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QVector>

// Non-blocking TCP sockets polled together: the few calls the channel
// workers make, with errors folded into the cases they tell apart.
namespace NonBlockingSocket {

constexpr int Invalid = -1;

enum class Error { None, WouldBlock, Interrupted, TimedOut, Refused, Other };

struct PollEntry
{
    int fd = Invalid;
    short events = 0;
    short revents = 0;
};

// Poll event bits (the system's values).
DEVOD_EXPORT short readable();
DEVOD_EXPORT short writable();
DEVOD_EXPORT short hangUp();
DEVOD_EXPORT short failed();

// Each returns Invalid / false / a negative count on failure, with the
// system's code in *code when given.
DEVOD_EXPORT int openTcp(int *code = nullptr);
// IPv4 address in network order of a host name or dotted address.
DEVOD_EXPORT bool lookUp(const QByteArray &host, quint32 *address, int *code = nullptr);
DEVOD_EXPORT bool setNonBlocking(int fd, int *code = nullptr);
DEVOD_EXPORT bool setReuseAddress(int fd, int *code = nullptr);
// Sends each write at once rather than holding a small one until the last
// is acknowledged.
DEVOD_EXPORT bool setNoDelay(int fd, int *code = nullptr);
// How long unacknowledged data may wait before the system gives the
// connection up.
DEVOD_EXPORT bool setUserTimeout(int fd, int seconds, int *code = nullptr);
// Started (true) also when the connect goes on in the background.
DEVOD_EXPORT bool startConnect(int fd, quint32 address, quint16 port, Error *error, int *code = nullptr);
// The pending error of a connect (SO_ERROR).
DEVOD_EXPORT Error pendingError(int fd, int *code = nullptr);
DEVOD_EXPORT int poll(QVector<PollEntry> &entries, int msecs, int *code = nullptr);
// Sends everything; waits for room up to waitMsecs in all when the socket is
// full. The count sent, or negative on failure.
DEVOD_EXPORT int sendAll(int fd, const char *data, int length, int waitMsecs = 3000);
// Bytes received, 0 at end of stream, negative on failure with *error set.
DEVOD_EXPORT int receive(int fd, char *buffer, int size, Error *error, int *code = nullptr);
DEVOD_EXPORT void shutdownAndClose(int fd);
DEVOD_EXPORT void close(int fd);
DEVOD_EXPORT Error classify(int code);

// Lets one thread wake another that waits in poll(): the descriptor polls
// readable from wake() until drain(), so a wake-up given before the wait
// began is not lost.
class DEVOD_EXPORT Waker
{
public:
    Waker();
    ~Waker();
    Waker(const Waker &) = delete;
    Waker &operator=(const Waker &) = delete;

    int fd() const { return m_fd; }
    void wake();
    void drain();
    // Waits until woken (drained on return) or msecs pass; -1 waits without limit.
    void wait(int msecs);

private:
    int m_fd = Invalid;
};

} // namespace NonBlockingSocket
