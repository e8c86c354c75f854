#include "platform/UserTcpServer.h"

#include "platform/LoopbackPeerOwner.h"

#include <QMutex>
#include <QThreadPool>

#include <atomic>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Every server's checks, one at a time in the order they came. Never
// deleted: a check may still run while the process ends.
QThreadPool *checkingThread()
{
    static QThreadPool *pool = [] {
        auto *threads = new QThreadPool;
        threads->setMaxThreadCount(1);
        return threads;
    }();
    return pool;
}
} // namespace

// What the checking thread shares with a server. `server` is cleared, under
// the mutex, before the server goes.
struct UserTcpServer::Gate
{
    QMutex mutex;
    UserTcpServer *server = nullptr;
    // Accepted connections whose owner is being asked.
    std::atomic<int> checking { 0 };
    // The server has stopped accepting until the checks catch up.
    std::atomic<bool> paused { false };
    std::atomic<bool> resumePosted { false };
};

// An accepted connection's descriptor, closed with the last holder unless it
// was handed on.
class UserTcpServer::Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor() { close(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

UserTcpServer::UserTcpServer(QObject *parent)
    : QTcpServer(parent)
    , m_gate(std::make_shared<Gate>())
{
    m_gate->server = this;
}

UserTcpServer::~UserTcpServer()
{
    // Checks that end later find no server; answers already posted are
    // dropped with this object's events, closing their descriptors.
    QMutexLocker lock(&m_gate->mutex);
    m_gate->server = nullptr;
}

int UserTcpServer::checking() const
{
    return m_gate->checking;
}

bool UserTcpServer::listenOnLoopback(quint16 first, quint16 end)
{
    if (isListening())
        return false;
    quint32 port = first;
    while (port < end) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        // As Qt's own listen: the time-wait ends of this port's earlier
        // connections do not hold it.
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        bool bound = false;
        for (; port < end && !bound; ++port) {
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
            // A failed bind leaves the socket as it was, ready for the next port.
            if (!bound && errno != EADDRINUSE && errno != EACCES) {
                ::close(fd);
                return false;
            }
        }
        // Another socket that allows reuse may have bound the port as well
        // and listened first: the next port then.
        if (bound && ::listen(fd, kListenBacklog) == 0) {
            if (setSocketDescriptor(fd))
                return true;
            ::close(fd);
            return false;
        }
        ::close(fd);
    }
    return false;
}

void UserTcpServer::stopAccepting()
{
    // Qt's accept loop takes the kernel's whole queue, paused or not; it
    // stops at once when pending connections reach their most.
    m_mostPending = maxPendingConnections();
    setMaxPendingConnections(0);
    pauseAccepting();
}

void UserTcpServer::incomingConnection(qintptr socketDescriptor)
{
    auto descriptor = std::make_shared<Descriptor>(int(socketDescriptor));
    if (++m_gate->checking >= kMostChecking && !m_gate->paused && isListening()) {
        m_gate->paused = true;
        stopAccepting();
    }
    const quint16 port = serverPort();
    std::shared_ptr<Gate> gate = m_gate;
    checkingThread()->start([gate, descriptor, port] {
        const qint64 owner = LoopbackPeerOwner::peerOwner(descriptor->fd());
        const bool own = owner == qint64(::geteuid());
        // Another user's connection is closed here and now, and the
        // server's thread never hears of it.
        if (!own)
            descriptor->close();
        const bool resume = --gate->checking <= kMostChecking / 2 && gate->paused && !gate->resumePosted.exchange(true);
        QMutexLocker lock(&gate->mutex);
        UserTcpServer *server = gate->server;
        if (!server)
            return;
        if (!own)
            emit server->connectionRefused(owner, port);
        if (own || resume) {
            QMetaObject::invokeMethod(
                server, [server, descriptor, own, resume] { server->checked(descriptor, own, resume); },
                Qt::QueuedConnection);
        }
    });
}

void UserTcpServer::checked(const std::shared_ptr<Descriptor> &descriptor, bool own, bool resume)
{
    if (resume) {
        m_gate->paused = false;
        m_gate->resumePosted = false;
        setMaxPendingConnections(m_mostPending);
        if (isListening())
            resumeAccepting();
    }
    // Closed meanwhile: its pending connections went with it.
    if (!own || !isListening() || descriptor->fd() < 0)
        return;
    QTcpServer::incomingConnection(descriptor->release());
    emit newConnection();
}

QTcpSocket *UserTcpServer::nextPendingConnection()
{
    // Qt accepts again whenever a pending connection is taken.
    QTcpSocket *socket = QTcpServer::nextPendingConnection();
    if (m_gate->paused && isListening())
        pauseAccepting();
    return socket;
}
