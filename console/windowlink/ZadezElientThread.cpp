/*
 * Serves one window's request connection on a thread of its own. run() builds a RequestConnection
 * around the socket; bytes read go through a WindowLinkRequestStream, and handOver() emits one
 * request at a time with resultReady. deliverReply() queues the answer back to the connection,
 * which writes it and hands over the next request. m_mutex guards m_owner, m_pid and m_quitting,
 * which other threads touch, while an atomic counter adds up the bytes held by all connections.
 */
#include "windowlink/ZadezElientThread.h"

#include "platform/UserLocalServer.h"
#include "windowlink/WindowLinkProtocol.h"
#include "windowlink/WindowLinkRequestStream.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLocalSocket>
#include <QMutexLocker>
#include <QTimer>

#include <atomic>

namespace {
// The sum of the m_counted values of the live connections; reader threads change it concurrently,
// so it is atomic.
std::atomic<qint64> s_heldBytesOfAllWindows{0};

// Lives on the reader's thread and owns what is read there.
class RequestConnection : public QObject
{
public:
    // Has to be constructed inside run(): the timer takes the thread that creates it, and the
    // socket, already moved to the reader's thread, can only be given a parent living there.
    RequestConnection(QLocalSocket *socket, ZadezElientThread *reader, int firstRequestTimeoutMs)
        : m_socket(socket)
        , m_reader(reader)
    {
        m_socket->setParent(this);
        connect(m_socket, &QLocalSocket::readyRead, this, [this] { readRequests(); });
        connect(m_socket, &QLocalSocket::disconnected, this, [this] { m_reader->quit(); });
        connect(m_socket, &QLocalSocket::errorOccurred, this, [this] { m_reader->quit(); });
        // A window writes each request whole: a connection that has not
        // completed one in time holds a place of the server for nothing,
        // however it trickles bytes.
        m_unfinished.setSingleShot(true);
        m_unfinished.setInterval(firstRequestTimeoutMs);
        connect(&m_unfinished, &QTimer::timeout, this, [this] {
            drop(m_requests.completedCount() > 0 ? "has left a request unfinished too long" : "has completed no request since it connected");
        });
    }

    ~RequestConnection() override
    {
        // With the stream emptied first, account() finds 0 bytes held and gives this connection's
        // whole share back to the common count.
        m_requests = WindowLinkRequestStream();
        account();
    }

    void start()
    {
        if (m_socket->state() != QLocalSocket::ConnectedState) {
            m_reader->quit();
            return;
        }
        m_unfinished.start();
        readRequests();
    }

    void writeReply(const QByteArray &reply)
    {
        // Cleared even when the socket is gone, and before handOver(), which returns at once while
        // it is set.
        m_waiting = false;
        if (m_socket->state() == QLocalSocket::ConnectedState) {
            m_socket->write(reply);
            m_socket->write(WindowLinkProtocol::consoleEnd().toUtf8());
            m_socket->flush();
        }
        handOver();
    }

    void finish()
    {
        if (m_socket->state() == QLocalSocket::ConnectedState) {
            m_socket->flush();
            m_socket->disconnectFromServer();
        }
    }

private:
    void readRequests()
    {
        const QByteArray bytes = m_socket->readAll();
        if (bytes.isEmpty())
            return;
        const int completeBefore = m_requests.completedCount();
        if (!m_requests.feed(bytes)) {
            drop("sent more than its share without their turn");
            return;
        }
        if (!account()) {
            drop("holds more than all windows together may");
            return;
        }
        const int completed = m_requests.completedCount();
        // The time runs from the connection's start until its first request,
        // then from the first byte of each request until its end.
        if (m_requests.hasUnfinished()) {
            // Bytes that merely continue a request do not restart the timer: one begun at 0 s and
            // still growing at 20 s is dropped at 30 s by default. A request completed in this
            // read does restart it, as the remainder belongs to a new one.
            if (completed > completeBefore || !m_unfinished.isActive())
                m_unfinished.start();
        } else if (completed > 0) {
            // Until a first request has completed the timer keeps running even with nothing
            // pending, so a silent connection times out too.
            m_unfinished.stop();
        }
        handOver();
    }

    // Brings the common count up to what this connection holds; false when
    // that passes the cap of all windows.
    bool account()
    {
        const qint64 held = m_requests.heldBytes();
        // fetch_add returns the old sum, so the change is added again to get the new one. Going
        // from 100 counted bytes to 40 held adds -60 to both.
        const qint64 total = s_heldBytesOfAllWindows.fetch_add(held - m_counted) + held - m_counted;
        m_counted = held;
        return total <= ZadezElientThread::MaxHeldBytesOfAllWindows;
    }

    void drop(const char *why)
    {
        qWarning().noquote() << "window link: a window" << why << "- its connection is dropped";
        // Held bytes are released here rather than in the destructor, so the other windows regain
        // the room immediately.
        m_requests = WindowLinkRequestStream();
        account();
        m_socket->abort();
        m_reader->quit();
    }

    void handOver()
    {
        if (m_waiting || !m_requests.hasRequest())
            return;
        // Served, its reply would only add to those the window leaves unread.
        if (m_socket->bytesToWrite() > ZadezElientThread::MaxQueuedReplyBytes) {
            drop("does not read its replies");
            return;
        }
        // Set before the signal, so that requests arriving before the reply stay queued and
        // replies keep the order of requests.
        m_waiting = true;
        emit m_reader->resultReady(m_requests.takeRequest(), m_reader);
    }

    QLocalSocket *m_socket;
    ZadezElientThread *m_reader;
    WindowLinkRequestStream m_requests;
    qint64 m_counted = 0;
    QTimer m_unfinished;
    bool m_waiting = false;
};
} // namespace

ZadezElientThread::ZadezElientThread(QLocalSocket *socket, QObject *parent)
    : QThread(parent)
    , m_socket(socket)
    , m_peerPid(socket ? UserLocalServer::peerPid(socket->socketDescriptor()) : 0)
{
    // Qt refuses to move an object that has a parent to another thread, so the parent is removed
    // first. This must run on the thread the socket lives on.
    m_socket->setParent(nullptr);
    m_socket->moveToThread(this);
    connect(this, &ZadezElientThread::sigQuitClient, this, &ZadezElientThread::quitClient);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ZadezElientThread::quitClient);
}

ZadezElientThread::~ZadezElientThread()
{
    // The thread must have ended before members go away, as run() and the connection use them.
    quit();
    wait();
    // Never started or ended early: the socket is still ours.
    delete m_socket;
}

qint64 ZadezElientThread::pid() const
{
    QMutexLocker lock(&m_mutex);
    return m_pid;
}

void ZadezElientThread::setPid(qint64 pid)
{
    QMutexLocker lock(&m_mutex);
    m_pid = pid;
}

void ZadezElientThread::deliverReply(const QByteArray &reply)
{
    // Held while posting, so run() cannot clear m_owner and delete the connection between the
    // check and the call. A reply still queued when the connection is deleted is discarded with
    // it.
    QMutexLocker lock(&m_mutex);
    if (!m_owner)
        return;
    auto *owner = static_cast<RequestConnection *>(m_owner);
    QMetaObject::invokeMethod(owner, [owner, reply] { owner->writeReply(reply); }, Qt::QueuedConnection);
}

void ZadezElientThread::quitClient()
{
    quit();
    const qint64 target = pid();
    {
        QMutexLocker lock(&m_mutex);
        // With no pid known m_quitting stays false, so a later call made after setPid() can still
        // emit killRequested; once emitted, it is not repeated.
        if (target == 0 || m_quitting)
            return;
        m_quitting = true;
    }
    // Emitted after the lock is released, since a directly connected slot that calls pid() would
    // deadlock on the non-recursive mutex.
    emit killRequested(target);
}

qint64 ZadezElientThread::heldBytesOfAllWindows()
{
    return s_heldBytesOfAllWindows.load();
}

void ZadezElientThread::run()
{
    auto *connection = new RequestConnection(m_socket, this, m_firstRequestTimeoutMs);
    // The connection is now the socket's parent and deletes it; null keeps the destructor from
    // deleting it again.
    m_socket = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        m_owner = connection;
    }
    connection->start();
    exec();
    {
        QMutexLocker lock(&m_mutex);
        // Has to come before the connection is deleted: from here on deliverReply() finds null and
        // drops its reply.
        m_owner = nullptr;
    }
    connection->finish();
    delete connection;
}
