#include "windowlink/ZadezElientThread2.h"

#include "platform/UserLocalServer.h"
#include "util/LocalSocketLeftovers.h"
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
        // A question the window did not answer in time reports a time-out on
        // the socket: the window is slow, not gone, and keeps its channel.
        connect(
            m_socket, &QLocalSocket::errorOccurred, holder,
            [holder](QLocalSocket::LocalSocketError error) {
                if (error != QLocalSocket::SocketTimeoutError)
                    holder->quit();
            },
            Qt::DirectConnection);
        connect(m_socket, &QLocalSocket::readyRead, this, [this] {
            if (m_asking)
                return;
            m_pending += m_socket->readAll();
            passOverLateAnswers();
        });
    }

    bool usable() const { return m_socket->state() == QLocalSocket::ConnectedState; }

    void push(const QString &command)
    {
        if (!usable() || !roomToWrite())
            return;
        m_socket->write(WindowLinkProtocol::framePush(command));
        m_socket->flush();
    }

    // A window answers every question, in order, but a slow one may answer
    // after the question's time ran out: the answers still owed to earlier
    // questions are passed over, so that none is taken for a later question's.
    QByteArray ask(const QString &command)
    {
        if (!usable())
            return QByteArray();
        m_pending += readLocalSocketLeftovers(m_socket);
        passOverLateAnswers();
        if (!usable() || !roomToWrite())
            return QByteArray();
        m_unaskedBytes = 0;
        m_socket->write(WindowLinkProtocol::framePush(command));
        m_socket->flush();
        ++m_owed;
        const QDeadlineTimer deadline(ZadezElientThread2::questionTimeoutMs);
        m_asking = true;
        QByteArray answer;
        bool answered = false;
        while (!answered) {
            m_pending += m_socket->readAll();
            while (!answered && m_owed > 0 && takeAnswer(&answer))
                answered = --m_owed == 0;
            if (answered)
                break;
            if (!withinBounds())
                break;
            if (deadline.hasExpired() || !usable() || !m_socket->waitForReadyRead(int(deadline.remainingTime())))
                break;
        }
        m_asking = false;
        if (!answered)
            return QByteArray(); // the answer stays owed, and a part of one is no answer
        passOverLateAnswers();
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
    // A window that does not read what it is sent would have it pile up here.
    bool roomToWrite()
    {
        if (m_socket->bytesToWrite() <= ZadezElientThread2::maxQueuedBytes)
            return true;
        qWarning("window link: a window does not read its pushes; its push connection is dropped");
        m_socket->abort();
        m_holder->quit();
        return false;
    }

    bool takeAnswer(QByteArray *answer)
    {
        const int end = m_pending.indexOf(marker());
        if (end < 0)
            return false;
        *answer = m_pending.left(end);
        m_pending.remove(0, end + marker().size());
        return true;
    }

    // What comes while no answer is owed was not asked for: it is thrown away,
    // and counted so that a window cannot make the console read without end.
    void passOverLateAnswers()
    {
        QByteArray late;
        while (m_owed > 0 && takeAnswer(&late))
            --m_owed;
        if (m_owed == 0) {
            m_unaskedBytes += m_pending.size();
            m_pending.clear();
        }
        withinBounds();
    }

    bool withinBounds()
    {
        // m_pending holds at most one unfinished answer here.
        if (m_unaskedBytes <= ZadezElientThread2::maxAnswerBytes
            && m_pending.size() <= ZadezElientThread2::maxAnswerBytes + marker().size())
            return true;
        qWarning("window link: a window sent more than it was asked for; its push connection is dropped");
        m_pending.clear();
        m_owed = 0;
        m_socket->abort();
        m_holder->quit();
        return false;
    }

    static const QByteArray &marker()
    {
        static const QByteArray end = WindowLinkProtocol::clientEnd().toUtf8();
        return end;
    }

    QLocalSocket *m_socket;
    ZadezElientThread2 *m_holder;
    // Read, not yet taken as an answer.
    QByteArray m_pending;
    // Questions asked whose answers have not come yet.
    int m_owed = 0;
    // Read since the last question while no answer was owed.
    qint64 m_unaskedBytes = 0;
    bool m_asking = false;
};
} // namespace

ZadezElientThread2::ZadezElientThread2(QLocalSocket *socket, QObject *parent)
    : QThread(parent)
    , m_socket(socket)
    , m_peerPid(socket ? UserLocalServer::peerPid(socket->socketDescriptor()) : 0)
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

QString ZadezElientThread2::uuid() const
{
    QMutexLocker lock(&m_mutex);
    return m_uuid;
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
    if (!uuid.isEmpty() && !WindowLinkProtocol::isPhoneId(uuid)) {
        qWarning("window link: a window named no phone id on its push connection; it is dropped");
        uuid.clear();
    }
    {
        QMutexLocker lock(&m_mutex);
        m_uuid = uuid;
    }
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
