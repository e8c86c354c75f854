/*
 * Gathers one request through slots on the thread this object lives in, then starts its own thread
 * to emit the text. Every ending goes through dispatchOnce or abandon, which set m_done, stop both
 * timers and cut the socket's signals, so a request is settled only once. From then on m_buffer no
 * longer grows, which lets run read it without a lock.
 */
#include "util/LocalRequestThread.h"

#include "util/BoundedWrite.h"

#include <QDeadlineTimer>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace {
void closeDescriptor(int *fd)
{
    // The -1 left behind makes a repeated call harmless and canWriteToPeer false.
    if (*fd >= 0)
        ::close(*fd);
    *fd = -1;
}
} // namespace

LocalRequestThread::LocalRequestThread(QLocalSocket *socket, QObject *parent)
    : LocalRequestThread(socket, parent, Limits())
{
}

LocalRequestThread::LocalRequestThread(QLocalSocket *socket, QObject *parent, const Limits &limits)
    : QThread(parent)
    , m_socket(socket)
    , m_limits(limits)
{
    m_quiet.setSingleShot(true);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(m_limits.timeoutMs);
    connect(&m_quiet, &QTimer::timeout, this, &LocalRequestThread::onQuiet);
    connect(&m_deadline, &QTimer::timeout, this, &LocalRequestThread::onTimeout);
    connect(socket, &QLocalSocket::readyRead, this, &LocalRequestThread::onReadyRead);
    connect(socket, &QLocalSocket::errorOccurred, this, &LocalRequestThread::onErrProcess);
    connect(socket, &QLocalSocket::disconnected, this, &LocalRequestThread::onPeerGone);
    // Kept before the peer can end its side: the socket closes its descriptor
    // at that end, and a reply could not be written any more.
    if (socket->socketDescriptor() >= 0)
        m_peerFd = ::fcntl(int(socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    m_deadline.start();
    // Bytes may have come with the connection itself.
    if (socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &LocalRequestThread::onReadyRead);
}

LocalRequestThread::~LocalRequestThread()
{
    // The thread must have ended before the descriptor and the buffer it uses go away.
    quit();
    wait();
    closeDescriptor(&m_peerFd);
}

bool LocalRequestThread::writeToPeer(const QByteArray &bytes, int timeoutMs)
{
    if (m_peerFd < 0)
        return false;
    // The descriptor is closed after one attempt, successful or not, so a reply must be passed
    // whole in a single call.
    const bool written = sendBefore(m_peerFd, bytes.constData(), bytes.size(), QDeadlineTimer(timeoutMs)) == bytes.size();
    closeDescriptor(&m_peerFd);
    return written;
}

bool LocalRequestThread::isComplete(const QByteArray &) const
{
    return false;
}

void LocalRequestThread::refuse(Refusal)
{
}

void LocalRequestThread::onReadyRead()
{
    if (m_done)
        return;
    m_buffer.append(m_socket->readAll());
    if (m_buffer.size() > m_limits.maxBytes) {
        abandon(Refusal::TooLarge);
        return;
    }
    if (m_buffer.isEmpty())
        return;
    // Each arrival restarts the quiet timer: pieces 30 ms apart stay one request under a 50 ms
    // limit.
    if (isComplete(m_buffer))
        dispatchOnce();
    else
        m_quiet.start(quietFor());
}

int LocalRequestThread::quietFor() const
{
    return m_limits.endsAtClose && m_limits.endsAtClose(m_buffer) ? m_limits.closingQuietMs : m_limits.quietMs;
}

void LocalRequestThread::onErrProcess(QLocalSocket::LocalSocketError)
{
    // The peer closing its end after writing is the usual way a request ends.
    onPeerGone();
}

void LocalRequestThread::onPeerGone()
{
    if (m_done)
        return;
    // The last bytes may still be waiting in the socket when its end is reported, so they are
    // taken before the size is judged.
    m_buffer.append(m_socket->readAll());
    if (m_buffer.isEmpty())
        abandon(Refusal::Empty);
    else if (m_buffer.size() > m_limits.maxBytes)
        abandon(Refusal::TooLarge);
    else
        dispatchOnce();
}

void LocalRequestThread::onQuiet()
{
    if (!m_done && !m_buffer.isEmpty())
        dispatchOnce();
}

void LocalRequestThread::onTimeout()
{
    if (!m_done)
        abandon(Refusal::TooLate);
}

void LocalRequestThread::dispatchOnce()
{
    m_done = true;
    m_quiet.stop();
    m_deadline.stop();
    // Cut before start, so that no late socket signal touches m_buffer while run reads it.
    disconnect(m_socket, nullptr, this, nullptr);
    start();
}

void LocalRequestThread::abandon(Refusal why)
{
    m_done = true;
    m_quiet.stop();
    m_deadline.stop();
    disconnect(m_socket, nullptr, this, nullptr);
    // An override may answer the peer here, so this comes before the descriptor and the socket are
    // closed.
    refuse(why);
    closeDescriptor(&m_peerFd);
    m_socket->abort();
    m_socket->deleteLater();
    emit abandoned();
    // The thread was never started on this path, so the destructor has no run to wait for.
    deleteLater();
}

void LocalRequestThread::run()
{
    // Directly connected handlers run inside this emit, so their writeToPeer calls come before the
    // descriptor is closed.
    emit resultReady(QString::fromUtf8(m_buffer), m_socket);
    // A server that answered through the socket leaves the line to it.
    closeDescriptor(&m_peerFd);
}
