/*
 * Serves one connection: onReadyRead collects the request and starts the thread, and run looks it
 * up and reports by signals. The object lives on the thread that created it, so its slots use the
 * socket there, not on the thread run occupies. When run ends, finished leads to deleteLater, and
 * the destructor closes the socket.
 */
#include "startup/LocalClientThread.h"

#include "startup/WindowCommands.h"

#include <QDebug>

namespace {
constexpr int kAnswerWriteMs = 30000;
}

LocalClientThread::LocalClientThread(QLocalSocket *socket, QObject *parent)
    : QThread(parent)
    , m_socket(socket)
{
    // Without a parent the socket cannot be deleted from outside along with it; the destructor
    // does that.
    m_socket->setParent(nullptr);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    connect(m_socket, &QLocalSocket::errorOccurred, this, &LocalClientThread::onErrProcess);
    connect(m_socket, &QLocalSocket::readyRead, this, &LocalClientThread::onReadyRead);
    // A connection that ends before it made a request is not served.
    connect(m_socket, &QLocalSocket::disconnected, this, [this] {
        // finished never comes for a thread that was not started, so deletion is asked for here.
        if (!isRunning() && !isFinished())
            deleteLater();
    });
    connect(this, &LocalClientThread::sendErrcode, this, &LocalClientThread::onNotifyCommandSender);
    connect(this, &LocalClientThread::writeCallback, this, [this](const QString &text) {
        if (m_socket->isValid())
            m_socket->write(text.toUtf8());
    });
    // Bytes that arrived before the connects above bring no new readyRead.
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();
}

LocalClientThread::~LocalClientThread()
{
    quit();
    // run uses members of this object, so they must last until it has returned.
    wait();
    if (m_socket->isValid()) {
        m_socket->disconnectFromServer();
        m_socket->close();
    }
    m_socket->deleteLater();
}

void LocalClientThread::onReadyRead()
{
    // One request for each connection: once the thread has started, later bytes stay unread and
    // m_request no longer changes under run.
    if (!m_socket->isValid() || isRunning() || isFinished())
        return;
    m_received += m_socket->readAll();
    // Exactly 65536 bytes still pass. The disconnect leads to deletion, as the thread never
    // started.
    if (m_received.size() > maxRequest) {
        qWarning() << "second start: request too long, dropped";
        m_socket->disconnectFromServer();
        return;
    }
    if (m_received.isEmpty())
        return;
    m_request = QString::fromUtf8(m_received);
    start(QThread::InheritPriority);
}

void LocalClientThread::onErrProcess(QLocalSocket::LocalSocketError socketError)
{
    Q_UNUSED(socketError)
    m_socket->disconnectFromServer();
}

void LocalClientThread::onNotifyCommandSender(const QString &errCode)
{
    if (!m_socket->isValid())
        return;
    m_socket->write(errCode.toUtf8());
    m_socket->flush();
    // Deletion follows soon after, so the answer has to leave before the socket is closed.
    if (m_socket->bytesToWrite() > 0)
        m_socket->waitForBytesWritten(kAnswerWriteMs);
}

void LocalClientThread::run()
{
    const QStringList tokens = m_request.split(QStringLiteral("##"), Qt::KeepEmptyParts, Qt::CaseSensitive);
    QString errorText;
    if (lookupWindowCommand(&errorText, tokens) == WindowCommandActivate)
        emit resultReady();
    // Sent for every command, after resultReady, whether or not the window was raised.
    emit sendErrcode(errorText);
}
