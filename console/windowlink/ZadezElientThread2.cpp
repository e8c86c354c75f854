#include "windowlink/ZadezElientThread2.h"

#include "windowlink/WindowLinkProtocol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QMutexLocker>
#include <QSemaphore>

#include <memory>

namespace {
constexpr int flushTimeoutMs = 3000;
// A question may wait behind another on the same connection.
constexpr int crossThreadWaitMs = 3 * ZadezElientThread2::questionTimeoutMs;

class PushConnection : public QObject
{
public:
    PushConnection(QLocalSocket *socket, ZadezElientThread2 *holder)
        : m_socket(socket)
        , m_holder(holder)
    {
        m_socket->setParent(this);
        connect(m_socket, &QLocalSocket::disconnected, holder, &QThread::quit, Qt::DirectConnection);
        connect(m_socket, &QLocalSocket::errorOccurred, holder, &QThread::quit, Qt::DirectConnection);
        connect(m_socket, &QLocalSocket::readyRead, this, [this] { discardUnasked(); });
    }

    bool usable() const { return m_socket->state() == QLocalSocket::ConnectedState; }

    void push(const QString &command)
    {
        if (!usable())
            return;
        m_socket->write(WindowLinkProtocol::framePush(command));
        m_socket->flush();
    }

    QByteArray ask(const QString &command)
    {
        if (!usable())
            return QByteArray();
        // Late answers to earlier questions are not this question's answer.
        discardUnasked();
        if (!usable())
            return QByteArray();
        m_unaskedBytes = 0;
        m_socket->write(WindowLinkProtocol::framePush(command));
        m_socket->flush();
        const QByteArray marker = WindowLinkProtocol::clientEnd().toUtf8();
        QByteArray answer;
        const QDeadlineTimer deadline(ZadezElientThread2::questionTimeoutMs);
        m_asking = true;
        while (true) {
            answer += m_socket->readAll();
            const int end = answer.indexOf(marker);
            if (end >= 0) {
                answer.truncate(end);
                break;
            }
            if (answer.size() > ZadezElientThread2::maxAnswerBytes + marker.size()) {
                drop();
                answer.clear();
                break;
            }
            if (deadline.hasExpired() || !usable() || !m_socket->waitForReadyRead(int(deadline.remainingTime())))
                break;
        }
        m_asking = false;
        return answer;
    }

    void finish()
    {
        if (!usable())
            return;
        if (m_socket->bytesToWrite() > 0)
            m_socket->waitForBytesWritten(flushTimeoutMs);
        m_socket->disconnectFromServer();
    }

private:
    void discardUnasked()
    {
        if (m_asking)
            return;
        m_unaskedBytes += m_socket->readAll().size();
        if (m_unaskedBytes > ZadezElientThread2::maxAnswerBytes)
            drop();
    }

    void drop()
    {
        qWarning("window link: a window sent more than it was asked for; its push connection is dropped");
        m_socket->abort();
        m_holder->quit();
    }

    QLocalSocket *m_socket;
    ZadezElientThread2 *m_holder;
    qint64 m_unaskedBytes = 0;
    bool m_asking = false;
};
} // namespace

ZadezElientThread2::ZadezElientThread2(QLocalSocket *socket, QObject *parent)
    : QThread(parent)
    , m_socket(socket)
{
    m_socket->setParent(nullptr);
    m_socket->moveToThread(this);
    connect(this, &ZadezElientThread2::sigQuitClient, this, &ZadezElientThread2::quitClient);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ZadezElientThread2::quitClient);
}

ZadezElientThread2::~ZadezElientThread2()
{
    quit();
    wait();
    delete m_socket;
}

void ZadezElientThread2::sendCommand(const QString &command)
{
    QMutexLocker lock(&m_mutex);
    if (!m_owner)
        return;
    auto *owner = static_cast<PushConnection *>(m_owner);
    QMetaObject::invokeMethod(owner, [owner, command] { owner->push(command); }, Qt::QueuedConnection);
}

QByteArray ZadezElientThread2::sendRequest(const QString &command)
{
    struct Exchange
    {
        QSemaphore done;
        QByteArray answer;
    };
    auto exchange = std::make_shared<Exchange>();
    {
        QMutexLocker lock(&m_mutex);
        if (!m_owner)
            return QByteArray();
        auto *owner = static_cast<PushConnection *>(m_owner);
        if (QThread::currentThread() == this)
            return owner->ask(command);
        QMetaObject::invokeMethod(
            owner,
            [owner, command, exchange] {
                exchange->answer = owner->ask(command);
                exchange->done.release();
            },
            Qt::QueuedConnection);
    }
    if (!exchange->done.tryAcquire(1, crossThreadWaitMs))
        return QByteArray();
    return exchange->answer;
}

void ZadezElientThread2::quitClient()
{
    quit();
}

void ZadezElientThread2::run()
{
    auto *connection = new PushConnection(m_socket, this);
    m_socket = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        m_owner = connection;
    }
    QString uuid;
    for (int i = 0; i < uuidQuestions && uuid.isEmpty() && connection->usable(); ++i)
        uuid = WindowLinkProtocol::textUpToNul(connection->ask(QStringLiteral("getuuid")));
    emit uuidReceived(uuid);
    // A connection that never says whose it is would only hold a thread. A
    // quit before exec is lost: a connection already gone is not waited on.
    if (!uuid.isEmpty() && connection->usable())
        exec();
    {
        QMutexLocker lock(&m_mutex);
        m_owner = nullptr;
    }
    connection->finish();
    delete connection;
}
