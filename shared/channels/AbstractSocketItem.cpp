#include "channels/AbstractSocketItem.h"

#include "channels/AbstractSocketGroup.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/ChannelProtocol.h"
#include "channels/ChannelReplyReader.h"
#include "platform/NonBlockingSocket.h"
#include "util/Encryptor.h"
#include "util/ThreadEndGate.h"

#include <QElapsedTimer>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ChannelProtocol;

namespace {

// A write that makes no progress for this long is dropped, so a peer that
// stops reading cannot hang its owner's thread.
constexpr int WriteStallMsecs = 30000;
constexpr int LoopPollMsecs = 100;
// At most this many pieces of an ADB channel per receive-group round.
constexpr int DrainPiecesPerRound = 256;
// What a phone may send before the owner starts reading; past it the channel
// ends with ENOBUFS.
constexpr int MaxUnreadBytes = 16 * 1024 * 1024;

bool isTransient(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// True only when the connect completed without error: a refused connect
// reports at once instead of running into the time-out. A wait on the pool
// looks at cancel between short slices, so an exited channel frees its
// pool thread.
bool waitConnected(int fd, int msecs, const std::atomic<bool> *cancel = nullptr)
{
    if (fd < 0)
        return false;
    constexpr int SliceMsecs = 100;
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (cancel && cancel->load())
            return false;
        pollfd p { fd, POLLOUT, 0 };
        const qint64 left = qMax<qint64>(0, msecs - timer.elapsed());
        const int slice = int(cancel ? qMin<qint64>(left, SliceMsecs) : left);
        const int n = ::poll(&p, 1, slice);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 && timer.elapsed() < msecs)
            continue;
        if (n <= 0 || (p.revents & POLLNVAL) || (cancel && cancel->load()))
            return false;
        int error = 0;
        socklen_t len = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
            return false;
        return error == 0 && (p.revents & POLLOUT);
    }
}

} // namespace

struct AbstractSocketItem::LoopState
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

// A call of the owner's that may emit the object's signals on the caller's
// thread, where a handler may exit the channel while its receive side lets
// go: the object outlives the call, and the last such call to return
// disposes of it when nothing else holds it. Must be the first local of the
// call, so that nothing of the object is touched after it.
class AbstractSocketItem::OwnerCall
{
public:
    explicit OwnerCall(AbstractSocketItem *item)
        : m_item(item)
    {
        QMutexLocker state(&item->m_stateMutex);
        ++item->m_ownerCalls;
    }
    ~OwnerCall() { m_item->endOwnerCall(); }
    OwnerCall(const OwnerCall &) = delete;
    OwnerCall &operator=(const OwnerCall &) = delete;

private:
    AbstractSocketItem *m_item;
};

AbstractSocketItem::AbstractSocketItem(SocketType type, QString id, QString password, QString host, int port,
                                       QObject *parent)
    : QObject(parent)
    , m_type(type)
    , m_method(QString::fromLatin1(CipherMethod))
    , m_id(std::move(id))
    , m_password(std::move(password))
    , m_host(std::move(host))
    , m_port(port)
{
    m_receiveMode = AbstractSocketItemManager::get()->receiveMode();
    m_reply = std::make_unique<ChannelReplyReader>(m_password.toLocal8Bit());
    m_sendCipher = std::make_unique<Encryptor>(m_method.toLocal8Bit(), m_password.toLocal8Bit());
    m_socket = connectToServer(m_host.toLocal8Bit().constData(), short(m_port));
    connect(this, &AbstractSocketItem::sigSocketReady, this, &AbstractSocketItem::slotSocketReady);
    // The thread that makes a channel is the one its deferred delete goes to;
    // a group thread runs none, so its channels are deleted at once. A thread
    // channels are moved to is watched where it starts (the main thread, the
    // ADB relay thread): one never watched gets no deferred delete.
    if (!qobject_cast<AbstractSocketGroup *>(QThread::currentThread()))
        ThreadEndGate::watchCurrentThread();
}

AbstractSocketItem::~AbstractSocketItem()
{
    bool inGroup;
    std::shared_ptr<LoopState> loop;
    {
        QMutexLocker state(&m_stateMutex);
        m_destroying = true;
        // Also ends a mode-0 loop that waits for the owner to read.
        m_exiting = true;
        inGroup = m_inGroup;
        loop = m_loop;
    }
    *m_waitCancel = true;
    // Reached without exitSocket (for example through the parent): take the
    // channel from its receiver before its memory goes.
    if (inGroup)
        AbstractSocketItemManager::get()->dropSocketNow(this);
    {
        QMutexLocker pass(&m_passMutex);
        if (!m_shut.exchange(true) && m_socket != -1) {
            ::shutdown(m_socket, SHUT_RDWR);
            ::close(m_socket);
        }
    }
    if (loop) {
        std::unique_lock<std::mutex> lock(loop->mutex);
        loop->done.wait(lock, [&] { return loop->finished; });
    }
    m_status = 1;
    m_connected = false;
    freeInitParam(m_initParam);
}

int AbstractSocketItem::connectToServer(const char *host, short port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;

    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (!host || ::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        ::close(fd);
        return -1;
    }
    sockaddr_in address = *reinterpret_cast<sockaddr_in *>(found->ai_addr);
    ::freeaddrinfo(found);
    address.sin_port = htons(quint16(port));

    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        std::printf("ioctlsocket failed\n");
        ::close(fd);
        return -1;
    }
    const int one = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        std::printf("setsockopt SO_REUSEADDR failed: %d", errno);
    // Input lines and commands are small writes that must not wait for the
    // acknowledgement of the one before; bulk channels write whole blocks.
    NonBlockingSocket::setNoDelay(fd);

    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 || errno == EINPROGRESS)
        return fd;
    ::close(fd);
    return -1;
}

int AbstractSocketItem::connectWaitMsecs(int seconds)
{
    return (seconds < 0 ? 180 : seconds) * 1000;
}

bool AbstractSocketItem::isSocketConnected(int seconds)
{
    return connectWait(seconds, nullptr);
}

bool AbstractSocketItem::isSocketConnected(int seconds, const std::atomic<bool> &cancel)
{
    return connectWait(seconds, &cancel);
}

bool AbstractSocketItem::connectWait(int seconds, const std::atomic<bool> *cancel)
{
    OwnerCall call(this);
    const bool ok = m_socket != -1 && !m_shut && waitConnected(m_socket, connectWaitMsecs(seconds), cancel);
    m_connected = ok;
    if (ok)
        startReceiving();
    emit onSocketConnected(ok);
    return ok;
}

void AbstractSocketItem::waitSocketConnected(int seconds)
{
    if (m_socket == -1)
        return;
    QFutureInterface<bool> result;
    result.reportStarted();
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const bool ok = watcher->result();
        watcher->deleteLater();
        if (ok)
            emit sigSocketReady();
    });
    watcher->setFuture(result.future());
    const int fd = m_socket;
    const int msecs = connectWaitMsecs(seconds);
    std::shared_ptr<std::atomic<bool>> cancel = m_waitCancel;
    QThreadPool::globalInstance()->start([result, fd, msecs, cancel]() mutable {
        const bool ok = waitConnected(fd, msecs, cancel.get());
        result.reportResult(ok);
        result.reportFinished();
    });
}

void AbstractSocketItem::slotSocketReady()
{
    OwnerCall call(this);
    m_connected = m_socket != -1;
    if (m_connected)
        startReceiving();
    emit onSocketConnected(m_connected);
}

void AbstractSocketItem::startReceiving()
{
    if (m_shut)
        return;
    if (m_receiveMode != 0) {
        AbstractSocketItemManager::get()->addSocket(this);
        return;
    }
    std::shared_ptr<LoopState> loop;
    {
        QMutexLocker state(&m_stateMutex);
        if (m_receiverStarted)
            return;
        m_receiverStarted = true;
        m_loop = std::make_shared<LoopState>();
        loop = m_loop;
    }
    QThreadPool::globalInstance()->start([this, loop] { runReceiveLoop(loop); });
}

void AbstractSocketItem::sendInitParam() { }

void AbstractSocketItem::writeInitParam()
{
    if (m_initParam)
        writeData(m_initParam->data(), m_initParam->length(), true);
}

void AbstractSocketItem::buildInitParam(SocketType layout, const QVariant &extra, bool encryptAll)
{
    SocketInitParam *param = InitParamBuilder::forChannel(layout, m_id, extra);
    if (param && m_type != Ping2Socket)
        param->writeU32(KindOffset, quint32(m_type));
    setInitParam(param, encryptAll);
}

void AbstractSocketItem::setInitParam(SocketInitParam *param, bool encryptAll)
{
    freeInitParam(m_initParam);
    m_initParam = param;
    m_encryptAll = encryptAll;
}

void AbstractSocketItem::writeData(const std::string &data, bool encrypt)
{
    if (m_socket != -1)
        writeData(data.data(), unsigned(data.size()), encrypt);
}

void AbstractSocketItem::writeData(const char *data, unsigned int len, bool encrypt)
{
    if (m_socket == -1 || m_shut || len == 0)
        return;
    QByteArray out(data, int(len));
    if (encrypt || m_encryptAll)
        out = m_sendCipher->encrypt(out);
    writeEncoded(out);
}

bool AbstractSocketItem::writeDataNow(const char *data, unsigned int len, QByteArray *rest)
{
    rest->clear();
    if (m_socket == -1 || m_shut)
        return false;
    if (len == 0)
        return true;
    QByteArray out(data, int(len));
    if (m_encryptAll)
        out = m_sendCipher->encrypt(out);
    int sent = 0;
    while (sent < out.size()) {
        const ssize_t n = ::send(m_socket, out.constData() + sent, size_t(out.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A failed socket drops the line, as a waiting write does.
        if (n < 0 && isTransient(errno))
            *rest = out.mid(sent);
        break;
    }
    return true;
}

void AbstractSocketItem::writeEncoded(const QByteArray &bytes)
{
    if (m_socket == -1 || m_shut)
        return;
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    QElapsedTimer stalled;
    stalled.start();
    while (left > 0) {
        const ssize_t n = ::send(m_socket, p, size_t(left), MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            left -= n;
            stalled.restart();
            continue;
        }
        if (n < 0 && isTransient(errno) && stalled.elapsed() < WriteStallMsecs) {
            pollfd w { m_socket, POLLOUT, 0 };
            ::poll(&w, 1, int(WriteStallMsecs - stalled.elapsed()));
            continue;
        }
        return;
    }
}

int AbstractSocketItem::initStatus() const
{
    return m_socket == -1 ? 1 : m_status.load();
}

int AbstractSocketItem::heldBytes() const
{
    QMutexLocker lock(&m_mutex);
    return m_reading ? 0 : m_buffer.size();
}

void AbstractSocketItem::beginToRead()
{
    OwnerCall call(this);
    QMutexLocker lock(&m_mutex);
    while (!m_buffer.isEmpty()) {
        if (m_buffer.size() <= ChunkSize) {
            const QByteArray piece = m_buffer;
            m_buffer.clear();
            emit onDataReceived(piece);
        } else {
            const QByteArray piece = m_buffer.left(ChunkSize);
            m_buffer.remove(0, ChunkSize);
            emit onDataReceived(piece);
        }
    }
    m_reading = true;
}

void AbstractSocketItem::readData()
{
    QMutexLocker pass(&m_passMutex);
    receivePassLocked();
}

AbstractSocketItem::Pass AbstractSocketItem::receiveOnce(int *error)
{
    if (m_closed)
        return Pass::Ended;
    if (m_shut) {
        // The owner closed the descriptor; its number may already belong to
        // another socket, so it is not read again.
        *error = EBADF;
        return Pass::Ended;
    }
    char chunk[ChunkSize];
    const ssize_t n = ::recv(m_socket, chunk, sizeof chunk, 0);
    if (n < 0) {
        if (isTransient(errno))
            return Pass::Idle;
        *error = errno;
        return Pass::Ended;
    }
    if (n == 0)
        return Pass::EndOfStream;
    if (!handleChunk(QByteArray(chunk, int(n)))) {
        *error = ENOBUFS;
        return Pass::Ended;
    }
    return Pass::Continue;
}

void AbstractSocketItem::receivePassLocked()
{
    // ADB carries bulk data: one piece per group round would cap it at a
    // few hundred KB/s, so it takes what waits, up to a bound.
    const int pieces = m_type == ADBSocket ? DrainPiecesPerRound : 1;
    for (int i = 0; i < pieces; ++i) {
        int error = 0;
        const Pass pass = receiveOnce(&error);
        if (pass == Pass::Idle || m_closed)
            return;
        if (pass == Pass::Continue)
            continue;
        finishReceiving(error, pass == Pass::EndOfStream);
        return;
    }
}

void AbstractSocketItem::runReceiveLoop(const std::shared_ptr<LoopState> &loop)
{
    for (;;) {
        if (!m_shut) {
            pollfd p { m_socket, POLLIN, 0 };
            ::poll(&p, 1, LoopPollMsecs);
        }
        int error = 0;
        Pass pass;
        {
            QMutexLocker lock(&m_passMutex);
            pass = receiveOnce(&error);
        }
        if (pass == Pass::Continue || pass == Pass::Idle)
            continue;
        if (pass == Pass::EndOfStream) {
            // Everything received is handed on before the close is reported,
            // so the loop waits for the owner to start reading.
            for (;;) {
                {
                    QMutexLocker lock(&m_mutex);
                    if (m_reading && m_buffer.isEmpty())
                        break;
                }
                if (m_exiting)
                    break;
                QThread::msleep(100);
            }
        }
        {
            QMutexLocker lock(&m_passMutex);
            if (!m_closed)
                finishReceiving(error, pass == Pass::EndOfStream);
        }
        break;
    }
    bool disposeNow;
    {
        QMutexLocker state(&m_stateMutex);
        m_loop.reset();
        disposeNow = claimDisposalLocked();
    }
    if (disposeNow)
        dispose();
    // From here on only the shared loop state is touched: the object may be
    // gone already.
    std::lock_guard<std::mutex> lock(loop->mutex);
    loop->finished = true;
    loop->done.notify_all();
}

bool AbstractSocketItem::handleChunk(QByteArray chunk)
{
    if (m_status.load() == -1) {
        const QByteArray rest = m_reply->take(chunk, m_encryptAll);
        const int status = m_reply->status();
        if (status == -1)
            return true;
        {
            QMutexLocker lock(&m_mutex);
            m_buffer = rest;
        }
        m_status.store(status);
        return true;
    }
    chunk = m_reply->take(chunk, m_encryptAll);
    QByteArray taken;
    {
        QMutexLocker lock(&m_mutex);
        // Nobody reads what arrives after the owner let go.
        if (m_exiting)
            return true;
        m_buffer += chunk;
        if (m_reading) {
            taken = m_buffer;
            m_buffer.clear();
        } else if (m_buffer.size() > MaxUnreadBytes) {
            m_buffer.clear();
            return false;
        }
    }
    emitPieces(taken);
    return true;
}

void AbstractSocketItem::emitPieces(const QByteArray &bytes)
{
    for (int at = 0; at < bytes.size(); at += ChunkSize)
        emit onDataReceived(bytes.mid(at, ChunkSize));
}

void AbstractSocketItem::finishReceiving(int error, bool endOfStream)
{
    if (endOfStream) {
        if (m_receiveMode != 0) {
            bool deliver;
            {
                QMutexLocker lock(&m_mutex);
                deliver = !m_reading || !m_buffer.isEmpty();
            }
            if (deliver)
                beginToRead();
        }
        if (!m_exiting)
            emit onDisconnectFromServer(0);
    } else {
        emit onDisconnectFromServer(error);
    }
    if (m_receiveMode != 0)
        AbstractSocketItemManager::get()->removeSocket(this);
    // The owner closes the descriptor (exitSocket): closing it here would let
    // a write of the owner's thread reach a reused descriptor.
    if (!m_shut && m_socket != -1)
        ::shutdown(m_socket, SHUT_RDWR);
    // Whoever runs the pass lets go of the object after it: the group, the
    // receive loop, or exitSocket.
    m_closed = true;
}

void AbstractSocketItem::exitSocket()
{
    OwnerCall call(this);
    *m_waitCancel = true;
    {
        QMutexLocker pass(&m_passMutex);
        if (!m_shut.exchange(true)) {
            if (m_socket != -1) {
                ::shutdown(m_socket, SHUT_RDWR);
                ::close(m_socket);
            }
            if (m_receiveMode == 1 && !m_closed)
                receivePassLocked();
        }
    }
    QMutexLocker state(&m_stateMutex);
    m_exiting = true;
    // Nothing else will ever finish a channel that never received.
    if (!m_inGroup && !m_loop)
        m_closed = true;
}

void AbstractSocketItem::joinGroup()
{
    QMutexLocker state(&m_stateMutex);
    m_inGroup = true;
}

bool AbstractSocketItem::leaveGroup()
{
    QMutexLocker state(&m_stateMutex);
    m_inGroup = false;
    return claimDisposalLocked();
}

bool AbstractSocketItem::claimDisposalLocked()
{
    if (m_destroying || m_disposing || !m_exiting || !m_closed || m_inGroup || m_loop || m_ownerCalls > 0)
        return false;
    m_disposing = true;
    return true;
}

void AbstractSocketItem::endOwnerCall()
{
    bool disposeNow;
    {
        QMutexLocker state(&m_stateMutex);
        --m_ownerCalls;
        disposeNow = claimDisposalLocked();
    }
    if (disposeNow)
        dispose();
}

void AbstractSocketItem::dispose()
{
    // On its own thread, which runs now, the caller may be inside one of the
    // object's signals: the usual deferred delete.
    QThread *current = QThread::currentThread();
    if (thread() == current && !qobject_cast<AbstractSocketGroup *>(current)) {
        deleteLater();
        return;
    }
    if (ThreadEndGate::runWhileOpen(thread(), [this] { deleteLater(); }))
        return;
    // Its thread has begun to end, has ended, or is a group thread, which
    // runs no deferred deletes: nothing there touches the object any more.
    delete this;
}
