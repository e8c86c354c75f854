#include "phone_channels/AdbConnection.h"

#include "phone_channels/AdbThread.h"

#include <QTcpSocket>

namespace {
// Also the largest block handed to the relay. Bytes beyond it stay in the
// system's buffers while reading is paused, which slows the client down.
constexpr qint64 kReadBufferSize = 64 * 1024;
} // namespace

AdbConnection::AdbConnection(QTcpSocket *socket, AdbThread *relay, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_relay(relay)
{
    socket->setParent(this);
    socket->setReadBufferSize(kReadBufferSize);
    connect(socket, &QTcpSocket::readyRead, this, &AdbConnection::readLocal);
    connect(socket, &QTcpSocket::disconnected, this, &AdbConnection::onLocalClosed);
    connect(relay, &AdbThread::sig_dataReceived, this, &AdbConnection::onPhoneData);
    connect(relay, &AdbThread::sig_disconnectFromServer, this, [this] { end(true); });
    connect(relay, &AdbThread::sig_readyForData, this, &AdbConnection::onReadyForData);
    connect(relay, &AdbThread::sig_channelReady, this, [this] {
        m_started = true;
        m_startLimit.stop();
    });
    m_startLimit.setSingleShot(true);
    connect(&m_startLimit, &QTimer::timeout, this, [this] {
        m_missedStart = true;
        end(true);
    });
    relay->startThread();
    // A client that left before it was served has nothing to wait for; its
    // owner hears of the end once it has taken the connection.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        QMetaObject::invokeMethod(this, [this] { end(true); }, Qt::QueuedConnection);
        return;
    }
    readLocal();
}

void AdbConnection::setStartLimit(int msecs)
{
    if (m_started || m_ended || msecs <= 0)
        return;
    m_startLimit.start(msecs);
}

AdbConnection::~AdbConnection()
{
    end(false);
}

void AdbConnection::readLocal()
{
    if (m_ended || !m_socket || !m_relay)
        return;
    while (!m_paused && m_socket->bytesAvailable() > 0) {
        if (!m_relay->pushData(m_socket->read(kReadBufferSize)))
            m_paused = true;
    }
}

void AdbConnection::onReadyForData()
{
    m_paused = false;
    readLocal();
}

void AdbConnection::onLocalClosed()
{
    // The client's last bytes still go to the phone, full queue or not.
    if (m_socket && m_relay && m_socket->isReadable()) {
        const QByteArray rest = m_socket->readAll();
        if (!rest.isEmpty())
            m_relay->pushData(rest);
    }
    end(true);
}

void AdbConnection::onPhoneData(const QByteArray &data)
{
    if (m_socket && m_socket->isValid())
        m_socket->write(data);
}

void AdbConnection::end(bool notify)
{
    if (m_ended)
        return;
    m_ended = true;
    m_startLimit.stop();
    if (m_relay) {
        disconnect(m_relay, nullptr, this, nullptr);
        m_relay->stopThread();
    }
    if (QTcpSocket *socket = m_socket.data()) {
        m_socket.clear();
        disconnect(socket, nullptr, this, nullptr);
        // Later: this may run inside one of the socket's own signals.
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            socket->deleteLater();
        } else {
            // Left to finish writing what the phone sent, then it goes.
            socket->setParent(nullptr);
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromHost();
        }
    }
    if (notify)
        emit closed();
}
