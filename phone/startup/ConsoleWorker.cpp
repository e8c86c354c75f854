/*
 * Exchanges framed requests and answers over a socket handed in from outside. setExternalSocket
 * comes first; from then on the worker owns the socket, and closes and deletes it on replacement
 * or in cleanup, which the destructor also runs. Those two take no lock, so they belong on the
 * thread that runs sendCommand.
 */
#include "startup/ConsoleWorker.h"

#include "startup/ConsoleLinkProtocol.h"
#include "util/LocalSocketLeftovers.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QLocalSocket>
#include <QMutexLocker>

ConsoleWorker::ConsoleWorker(QObject *parent)
    : QObject(parent)
{
}

ConsoleWorker::~ConsoleWorker()
{
    cleanup();
}

void ConsoleWorker::setExternalSocket(QLocalSocket *socket)
{
    if (!socket)
        return;
    if (m_socket && m_socket != socket) {
        // Disconnected first, so that closing the old socket does not emit this worker's
        // disconnected signal.
        m_socket->disconnect(this);
        m_socket->close();
        m_socket->deleteLater();
    }
    m_socket = socket;
    connect(socket, &QLocalSocket::errorOccurred, this, [](QLocalSocket::LocalSocketError error) {
        qWarning() << "ConsoleWorker: external socket error:" << error;
    });
    connect(socket, &QLocalSocket::disconnected, this, &ConsoleWorker::disconnected);
}

QString ConsoleWorker::sendCommand(const QString &command)
{
    return sendCommand(command, kDefaultTimeoutMs);
}

QString ConsoleWorker::sendCommand(const QString &command, int timeoutMs)
{
    QMutexLocker exchange(&m_exchange);
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState) {
        qWarning() << "ConsoleWorker::sendCommand: socket not connected";
        return QString();
    }
    // Whatever is left belongs to earlier answers.
    readLocalSocketLeftovers(m_socket);

    const QByteArray request = ConsoleLinkProtocol::frameRequest(command);
    // The frame holds at least the end marker, so 0 bytes written is a failure as well.
    if (m_socket->write(request) <= 0) {
        qWarning() << "ConsoleWorker::sendCommand write failed";
        return QString();
    }
    m_socket->flush();

    QByteArray buffer;
    // One deadline covers the whole answer: with 5000 ms, a first piece after 3000 leaves 2000 for
    // the rest. Small pieces cannot stretch the wait.
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    const QByteArray &marker = ConsoleLinkProtocol::answerEnd();
    while (true) {
        // Read before waiting: waitForReadyRead reports new data only, not what is already
        // buffered.
        buffer += m_socket->readAll();
        const int end = buffer.indexOf(marker);
        if (end >= 0) {
            buffer.truncate(end);
            break;
        }
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0 || m_socket->state() != QLocalSocket::ConnectedState)
            break;
        if (!m_socket->waitForReadyRead(int(remaining))) {
            // The last bytes may have arrived along with a disconnect or the time-out, so they are
            // taken before giving up.
            buffer += m_socket->readAll();
            const int late = buffer.indexOf(marker);
            if (late >= 0)
                buffer.truncate(late);
            break;
        }
    }
    return ConsoleLinkProtocol::answerText(buffer);
}

void ConsoleWorker::cleanup()
{
    if (!m_socket)
        return;
    m_socket->disconnect(this);
    if (m_socket->isOpen())
        m_socket->close();
    m_socket->deleteLater();
    // Makes a second cleanup do nothing and later sendCommand calls return empty.
    m_socket = nullptr;
}
