#include "platform/UserTcpServer.h"

#include "platform/LoopbackPeerOwner.h"

#include <QMutex>
#include <QThreadPool>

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

// What the checking thread may reach of a server: cleared, under the mutex,
// before the server goes.
struct UserTcpServer::Gate
{
    QMutex mutex;
    UserTcpServer *server = nullptr;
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

void UserTcpServer::incomingConnection(qintptr socketDescriptor)
{
    auto descriptor = std::make_shared<Descriptor>(int(socketDescriptor));
    ++m_checking;
    pauseWhileChecking();
    const quint16 port = serverPort();
    std::shared_ptr<Gate> gate = m_gate;
    checkingThread()->start([gate, descriptor, port] {
        const qint64 owner = LoopbackPeerOwner::peerOwner(descriptor->fd());
        // Another user's connection is closed here and now.
        if (owner != qint64(::geteuid()))
            descriptor->close();
        QMutexLocker lock(&gate->mutex);
        UserTcpServer *server = gate->server;
        if (!server)
            return;
        QMetaObject::invokeMethod(
            server, [server, descriptor, owner, port] { server->checked(descriptor, owner, port); },
            Qt::QueuedConnection);
    });
}

void UserTcpServer::checked(const std::shared_ptr<Descriptor> &descriptor, qint64 owner, quint16 port)
{
    --m_checking;
    if (m_paused && m_checking <= kMostChecking / 2) {
        m_paused = false;
        if (isListening())
            resumeAccepting();
    }
    if (owner != qint64(::geteuid())) {
        emit connectionRefused(owner, port);
        return;
    }
    // Closed meanwhile: its pending connections went with it.
    if (!isListening() || descriptor->fd() < 0)
        return;
    QTcpServer::incomingConnection(descriptor->release());
    emit newConnection();
}

QTcpSocket *UserTcpServer::nextPendingConnection()
{
    // Qt accepts again whenever a pending connection is taken.
    QTcpSocket *socket = QTcpServer::nextPendingConnection();
    if (m_paused && isListening())
        pauseAccepting();
    return socket;
}

void UserTcpServer::pauseWhileChecking()
{
    if (!m_paused && m_checking >= kMostChecking && isListening()) {
        m_paused = true;
        pauseAccepting();
    }
}
