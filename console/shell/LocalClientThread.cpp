/*
 * Collects one request on the thread that owns the socket, then emits its text from a thread of
 * its own. Socket signals and two single-shot timers end in dispatchOnce() or abandon(), and
 * m_done lets only the first outcome count. After a dispatch the socket stays open, and neither it
 * nor this object is deleted here.
 */
#include "shell/LocalClientThread.h"

#include <QString>

LocalClientThread::LocalClientThread(QLocalSocket *socket, QObject *parent)
    : QThread(parent)
    , m_socket(socket)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(RequestTimeoutMs);
    connect(&m_quiet, &QTimer::timeout, this, &LocalClientThread::onQuiet);
    connect(&m_deadline, &QTimer::timeout, this, &LocalClientThread::onTimeout);
    connect(socket, &QLocalSocket::readyRead, this, &LocalClientThread::onReadyRead);
    connect(socket, &QLocalSocket::errorOccurred, this, &LocalClientThread::onErrProcess);
    connect(socket, &QLocalSocket::disconnected, this, &LocalClientThread::onPeerGone);
    m_deadline.start();
    // Bytes may have come with the connection itself.
    if (socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &LocalClientThread::onReadyRead);
}

LocalClientThread::~LocalClientThread()
{
    // run() has no event loop for quit() to end, so wait() blocks until run() returns.
    quit();
    wait();
}

void LocalClientThread::onReadyRead()
{
    if (m_done)
        return;
    m_buffer.append(m_socket->readAll());
    if (m_buffer.size() > MaxRequestBytes) {
        abandon();
        return;
    }
    // A new chunk restarts the pause: bytes at 0 and 40 ms end the request at about 90 ms.
    if (!m_buffer.isEmpty())
        m_quiet.start();
}

void LocalClientThread::onErrProcess(QLocalSocket::LocalSocketError)
{
    // The peer closing its end after writing is the usual way a request ends.
    onPeerGone();
}

void LocalClientThread::onPeerGone()
{
    if (m_done)
        return;
    m_buffer.append(m_socket->readAll());
    if (m_buffer.isEmpty() || m_buffer.size() > MaxRequestBytes)
        abandon();
    else
        dispatchOnce();
}

void LocalClientThread::onQuiet()
{
    if (!m_done && !m_buffer.isEmpty())
        dispatchOnce();
}

void LocalClientThread::onTimeout()
{
    if (!m_done)
        abandon();
}

void LocalClientThread::dispatchOnce()
{
    m_done = true;
    m_quiet.stop();
    m_deadline.stop();
    // No slot may append to m_buffer once run() reads it on the other thread.
    disconnect(m_socket, nullptr, this, nullptr);
    start();
}

void LocalClientThread::abandon()
{
    m_done = true;
    m_quiet.stop();
    m_deadline.stop();
    // Cut off first, so that the signals of abort() do not come back into this object.
    disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
    m_socket->deleteLater();
    emit abandoned();
    deleteLater();
}

void LocalClientThread::run()
{
    emit resultReady(QString::fromUtf8(m_buffer), m_socket);
}
