#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A Unix stream socket that `attach` (bind or connect) has put at the socket
// file at path: its descriptor, or -1.
inline int attachUnixSocket(const QString &path, int flags, int (*attach)(int, const sockaddr *, socklen_t))
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | flags, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    if (fd < 0 || size_t(native.size()) >= sizeof(address.sun_path)) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()) + 1);
    if (attach(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A Unix stream socket bound to a file at path: its descriptor, or -1.
inline int bindUnixSocket(const QString &path)
{
    return attachUnixSocket(path, 0, ::bind);
}

// A Unix stream socket connected to the socket file at path, for a peer that
// reads and writes exactly when the test says (Qt's sockets read on their
// own): its descriptor, or -1.
inline int connectUnixSocket(const QString &path)
{
    return attachUnixSocket(path, SOCK_CLOEXEC, ::connect);
}

// Leaves a socket file behind with nobody listening, as a killed program does.
inline bool plantDeadSocket(const QString &path)
{
    const int fd = bindUnixSocket(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// A server that listens at path but takes nobody: its queue of connections
// is full, so a further connect is neither taken nor refused.
class FullUnixListener
{
public:
    explicit FullUnixListener(const QString &path)
    {
        m_listener = bindUnixSocket(path);
        if (m_listener < 0 || ::listen(m_listener, 0) != 0)
            return;
        for (int i = 0; i < 64; ++i) {
            const int fd = attachUnixSocket(path, SOCK_NONBLOCK | SOCK_CLOEXEC, ::connect);
            if (fd < 0) {
                m_full = errno == EAGAIN;
                return;
            }
            m_queued.push_back(fd);
        }
    }
    ~FullUnixListener()
    {
        for (int fd : m_queued)
            ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    FullUnixListener(const FullUnixListener &) = delete;
    FullUnixListener &operator=(const FullUnixListener &) = delete;

    bool isFull() const { return m_full; }

private:
    int m_listener = -1;
    std::vector<int> m_queued;
    bool m_full = false;
};
