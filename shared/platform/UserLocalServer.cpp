#include "platform/UserLocalServer.h"

#include "config/DevodGlobals.h"
#include "platform/DescriptorLimit.h"
#include "platform/RuntimeFolderRule.h"
#include "platform/UserRuntimeFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr int listenBacklog = 128;
// Accepts per wake-up, so that a flood of peers cannot hold the event loop.
constexpr int acceptsPerRound = 256;
constexpr int outOfDescriptorsPauseMs = 200;
constexpr int listenRetryMs = 1000;
// Tries at a name of its own to bind to: each meets a sweep only by chance.
constexpr int socketBindTries = 8;
// What a shortened socket name keeps of its digest.
constexpr int shortSocketNameDigits = 16;

void (*socketBoundHook)(const QString &path) = nullptr;

bool localSocketAddress(const QByteArray &path, sockaddr_un *address)
{
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address->sun_path))
        return false;
    *address = sockaddr_un {};
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()) + 1);
    return true;
}

// A name of its own beside the socket's, no longer than the socket name the
// programs may give: where the socket is made before it listens.
constexpr int asideSocketNameLength = 16;
static_assert(asideSocketNameLength <= int(RuntimeFolderRule::kSocketNameRoom), "an aside name fits where a name does");
QByteArray asideSocketName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(".bind-");
    while (name.size() < asideSocketNameLength)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return name;
}

// Gives the listening socket at aside its name, unless something has it:
// -1 with errno EEXIST then.
int nameListeningSocket(const QByteArray &aside, const QByteArray &name)
{
    if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without a rename that keeps what is there: a link
    // never replaces anything either.
    if (::link(aside.constData(), name.constData()) != 0)
        return -1;
    ::unlink(aside.constData());
    return 0;
}

int openSpare()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// A peer that connected and left without a byte: there is nothing to serve,
// and a loop of such peers must not keep the places busy until the sockets go.
bool hungUpInSilence(int fd)
{
    char byte;
    ssize_t got;
    do {
        got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    return got == 0;
}

bool sameFile(const QByteArray &path, dev_t device, ino_t inode)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_dev == device && st.st_ino == inode;
}
} // namespace

UserLocalServer::UserLocalServer(QObject *parent)
    : QObject(parent)
    , m_live(std::make_shared<LiveConnections>())
{
}

UserLocalServer::~UserLocalServer()
{
    close();
}

QString UserLocalServer::runtimeFolder()
{
    const QString base = UserRuntimeFolder::path();
    if (base.isEmpty())
        return QString();
    const QString folder = base + QLatin1Char('/') + QString::fromLocal8Bit(projectName);
    return UserRuntimeFolder::makePrivateFolder(folder) ? folder : QString();
}

QString UserLocalServer::socketFileName(const QString &name)
{
    const QByteArray native = QFile::encodeName(name);
    if (size_t(native.size()) <= RuntimeFolderRule::kSocketNameRoom)
        return name;
    // What the name begins with, to tell it in a listing; the digest keeps
    // names apart.
    QString kept;
    for (const QChar c : name) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e
            || kept.size() >= int(RuntimeFolderRule::kSocketNameRoom) - 1 - shortSocketNameDigits)
            break;
        kept += c;
    }
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
    return kept + QLatin1Char('~') + QString::fromLatin1(digest.left(shortSocketNameDigits));
}

QString UserLocalServer::socketPath(const QString &name)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + socketFileName(name);
}

void UserLocalServer::setBoundHook(void (*hook)(const QString &path))
{
    socketBoundHook = hook;
}

bool UserLocalServer::listenForUser(const QString &name)
{
    close();
    const QString path = socketPath(name);
    if (path.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/'))) {
        m_error = QStringLiteral("no private runtime folder for %1").arg(name);
        return false;
    }
    m_path = path;
    int error = 0;
    if (!bindPath(&error)) {
        m_error = error == EADDRINUSE
            ? QStringLiteral("%1 is in use").arg(path)
            : QStringLiteral("cannot listen on %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error)));
        m_path.clear();
        return false;
    }
    if (m_spareFd < 0)
        m_spareFd = openSpare();
    m_name = name;
    m_error.clear();
    return true;
}

// The socket is made and listens under a name of its own, and only then
// takes its name: the name never stands for a socket that refuses connects
// because it does not listen yet, which another start's sweep, or a server
// starting beside this one, would take for a dead one and remove.
bool UserLocalServer::bindPath(int *error)
{
    const QByteArray native = QFile::encodeName(m_path);
    const QByteArray folder = native.left(native.lastIndexOf('/') + 1);
    sockaddr_un address {};
    if (!localSocketAddress(native, &address)) {
        *error = ENAMETOOLONG;
        return false;
    }
    for (int attempt = 0; attempt < socketBindTries; ++attempt) {
        const QByteArray aside = folder + asideSocketName();
        if (!localSocketAddress(aside, &address)) {
            *error = ENAMETOOLONG;
            return false;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            *error = errno;
            return false;
        }
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
            *error = errno;
            ::close(fd);
            if (*error == EADDRINUSE)
                continue;
            return false;
        }
        if (socketBoundHook)
            socketBoundHook(QFile::decodeName(aside));
        struct stat st {};
        if (::chmod(aside.constData(), 0600) != 0 || ::lstat(aside.constData(), &st) != 0
            || ::listen(fd, listenBacklog) != 0) {
            *error = errno;
            ::close(fd);
            // A sweep took it between the bind and the listen: a new one.
            if (*error == ENOENT)
                continue;
            ::unlink(aside.constData());
            return false;
        }
        int named = 0;
        if (!sameFile(aside, st.st_dev, st.st_ino))
            named = ENOENT;
        else if (nameListeningSocket(aside, native) != 0)
            named = errno;
        if (named != 0) {
            ::close(fd);
            if (sameFile(aside, st.st_dev, st.st_ino))
                ::unlink(aside.constData());
            if (named != EEXIST) {
                *error = named;
                // Gone before it was named (a sweep's doing): a new one.
                if (named == ENOENT)
                    continue;
                return false;
            }
            struct stat there {};
            // A socket whose server is gone is replaced; one that answers,
            // or anything else, keeps the name.
            if (::lstat(native.constData(), &there) != 0 || !S_ISSOCK(there.st_mode) || there.st_uid != ::geteuid()
                || !isDeadSocket(m_path)) {
                *error = EADDRINUSE;
                return false;
            }
            if (sameFile(native, there.st_dev, there.st_ino))
                ::unlink(native.constData());
            continue;
        }
        m_listenFd = fd;
        m_device = st.st_dev;
        m_inode = st.st_ino;
        m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &UserLocalServer::acceptPending);
        return true;
    }
    *error = EAGAIN;
    return false;
}

void UserLocalServer::closeListening()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    m_listenFd = -1;
    if (!m_name.isEmpty()) {
        const QByteArray native = QFile::encodeName(m_path);
        if (sameFile(native, m_device, m_inode))
            ::unlink(native.constData());
    }
    if (m_spareFd >= 0)
        ::close(m_spareFd);
    m_spareFd = -1;
}

void UserLocalServer::close()
{
    if (m_retry)
        m_retry->stop();
    closeListening();
    m_name.clear();
    m_path.clear();
}

void UserLocalServer::shareConnections(int count)
{
    m_maxConnections = count;
    m_maxPerProcess = qMax(1, count / 4);
}

int UserLocalServer::connectionCount(qint64 pid) const
{
    QMutexLocker lock(&m_live->mutex);
    return m_live->perProcess.value(pid);
}

QLocalSocket *UserLocalServer::nextPendingConnection()
{
    return m_pending.isEmpty() ? nullptr : m_pending.dequeue();
}

bool UserLocalServer::waitForNewConnection(int msecs)
{
    const QDeadlineTimer deadline(msecs);
    while (m_pending.isEmpty() && m_listenFd >= 0) {
        pollfd wanted {m_listenFd, POLLIN, 0};
        const int ready = ::poll(&wanted, 1, int(deadline.remainingTime()));
        if (ready > 0)
            acceptPending();
        else if (ready == 0 || (ready < 0 && errno != EINTR))
            break;
    }
    return !m_pending.isEmpty();
}

bool UserLocalServer::refuseWithSpare()
{
    if (m_spareFd < 0) {
        // Another part of the process took the spare's place: wait for room.
        pauseAccepting(outOfDescriptorsPauseMs);
        return false;
    }
    ::close(m_spareFd);
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
        turnAway(fd);
    m_spareFd = openSpare();
    return fd >= 0;
}

void UserLocalServer::pauseAccepting(int msecs)
{
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this] {
            if (m_listenFd < 0) {
                listenAgain();
                return;
            }
            if (m_spareFd < 0)
                m_spareFd = openSpare();
            if (m_notifier)
                m_notifier->setEnabled(true);
        });
    }
    m_retry->start(msecs);
}

void UserLocalServer::listenAgain()
{
    // The spare's descriptor goes too: making the socket may need it.
    closeListening();
    int error = 0;
    const bool bound = bindPath(&error);
    m_spareFd = openSpare();
    if (bound) {
        qWarning().noquote() << "local server: listening again on" << m_path;
        return;
    }
    m_error = QStringLiteral("cannot listen on %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(error)));
    pauseAccepting(listenRetryMs);
}

void UserLocalServer::acceptPending()
{
    bool added = false;
    for (int round = 0; round < acceptsPerRound && m_listenFd >= 0; ++round) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED || error == EPROTO)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK)
                break;
            // The descriptor is asked for before the queue is looked at: a
            // refusal that finds nobody waiting ends the round.
            if (error == EMFILE || error == ENFILE) {
                if (refuseWithSpare())
                    continue;
                break;
            }
            if (error == ENOBUFS || error == ENOMEM) {
                pauseAccepting(outOfDescriptorsPauseMs);
                break;
            }
            qWarning().noquote() << "local server: accept failed on" << m_path << std::strerror(error);
            listenAgain();
            break;
        }
        if (!isSameUserPeer(fd) || hungUpInSilence(fd)) {
            ::close(fd);
            continue;
        }
        // One program must not hold what the server keeps for all.
        const qint64 pid = peerPid(fd);
        const qint64 left = DescriptorLimit::freeCount();
        if (m_live->count.load() >= m_maxConnections || (m_maxPerProcess > 0 && connectionCount(pid) >= m_maxPerProcess)
            || (left >= 0 && left < kDescriptorHeadroom)) {
            turnAway(fd);
            continue;
        }
        auto *socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            ::close(fd);
            delete socket;
            continue;
        }
        m_live->count.fetch_add(1);
        {
            QMutexLocker lock(&m_live->mutex);
            ++m_live->perProcess[pid];
        }
        std::shared_ptr<LiveConnections> live = m_live;
        // Any thread: the socket may have moved to its reader's.
        connect(socket, &QObject::destroyed, [live, pid] {
            live->count.fetch_sub(1);
            QMutexLocker lock(&live->mutex);
            if (--live->perProcess[pid] <= 0)
                live->perProcess.remove(pid);
        });
        m_pending.enqueue(socket);
        added = true;
    }
    if (added)
        emit newConnection();
}

void UserLocalServer::turnAway(int fd)
{
    if (!m_refusal.isEmpty())
        ::send(fd, m_refusal.constData(), size_t(m_refusal.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(fd);
}

namespace {
// The errno of a connect to the socket at path, 0 when it was taken; -1 when
// nothing could be asked. Asks without waiting; with peer, a taken
// connection's other end as the kernel names it.
int localConnectError(const QString &path, struct ucred *peer = nullptr)
{
    sockaddr_un address {};
    if (!localSocketAddress(QFile::encodeName(path), &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    int error = result == 0 ? 0 : errno;
    if (error == 0 && peer) {
        socklen_t length = sizeof(*peer);
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, peer, &length) != 0)
            *peer = {};
    }
    ::close(fd);
    return error;
}
} // namespace

bool UserLocalServer::isDeadSocket(const QString &path)
{
    return localConnectError(path) == ECONNREFUSED;
}

bool UserLocalServer::isServed(const QString &path)
{
    // A full queue (EAGAIN) is a server too busy to take one more: it lives.
    const int error = localConnectError(path);
    return error == 0 || error == EAGAIN;
}

bool UserLocalServer::sendAndHangUp(const QString &name, const QByteArray &request, int connectMs, int writeMs)
{
    const QString path = socketPath(name);
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectMs))
        return false;
    if (socket.isValid()) {
        socket.write(request);
        socket.flush();
        socket.waitForBytesWritten(writeMs);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(writeMs);
    }
    return true;
}

qint64 UserLocalServer::listenerPid(const QString &path)
{
    struct ucred peer {};
    const int error = localConnectError(path, &peer);
    if (error == EAGAIN)
        return -1;
    if (error != 0)
        return 0;
    return peer.uid == ::geteuid() && peer.pid > 0 ? peer.pid : -1;
}

qint64 UserLocalServer::peerPid(qintptr socketDescriptor)
{
    struct ucred cred {};
    socklen_t length = sizeof(cred);
    if (socketDescriptor < 0 || ::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return 0;
    return cred.pid;
}

bool UserLocalServer::isSameUserPeer(qintptr socketDescriptor)
{
    struct ucred cred {};
    socklen_t length = sizeof(cred);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == ::geteuid();
}
