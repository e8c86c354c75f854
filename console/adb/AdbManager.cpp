#include "adb/AdbManager.h"

#include "adb/AdbItem.h"
#include "adb/AdbRunnable.h"
#include "adb/AdbServerSocket.h"
#include "phone_channels/AdbConnection.h"
#include "phone_channels/AdbThread.h"
#include "phone_channels/CommandSending.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "platform/UserTcpServer.h"
#include "util/RepeatedLogLine.h"
#include "util/ThreadEndGate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace {
const char kAdbOnCommand[] = "settings put global adb_enabled 1";

AdbManager *&theInstance()
{
    static AdbManager *manager = nullptr;
    return manager;
}

// The relay's warnings: floods of them are counted (RepeatedLogLine), each
// burst's count written at its window's end. Never destroyed: a check may
// still refuse while the process ends.
struct RelayLogLines
{
    RelayLogLines()
    {
        for (RepeatedLogLine *line : { &refusals, &drops })
            line->setSink([](const QString &text) { qWarning().noquote() << text; });
    }
    RepeatedLogLine refusals { AdbManager::kRefusalLogWindowMsecs };
    RepeatedLogLine drops;
};

RelayLogLines &relayLogLines()
{
    static RelayLogLines *const lines = new RelayLogLines;
    return *lines;
}

// Writes what the line held back once its window has passed, on the
// application's thread: the burst may have ended, and no line may come to
// carry its count.
void flushRelayLogLater(RepeatedLogLine *line, int msecs)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (msecs < 0 || !app)
        return;
    QMetaObject::invokeMethod(
        app,
        [line, msecs] {
            QTimer::singleShot(msecs, QCoreApplication::instance(),
                               [line] { flushRelayLogLater(line, line->flush()); });
        },
        Qt::QueuedConnection);
}

void logRelayLine(RepeatedLogLine *line, const QString &text)
{
    flushRelayLogLater(line, line->log(text));
}

// Another user may knock as often as they like. Any thread.
void logRefusedAdbClient(qint64 owner, quint16 port)
{
    const QString whose = owner < 0 ? QStringLiteral("whose owner is not certain")
                                    : QStringLiteral("from user %1").arg(owner);
    logRelayLine(&relayLogLines().refusals,
                 QStringLiteral("ADB relay: refused a connection to port %1 %2").arg(port).arg(whose));
}

void logDroppedAdbClient(const QString &uuid, const char *why)
{
    logRelayLine(&relayLogLines().drops,
                 QStringLiteral("ADB relay: closed a connection for phone %1: %2").arg(uuid, QLatin1String(why)));
}
} // namespace

AdbManager *AdbManager::getInstance()
{
    if (!theInstance())
        theInstance() = new AdbManager;
    return theInstance();
}

AdbManager *AdbManager::getInstanceIfAny()
{
    return theInstance();
}

void AdbManager::setRefusalLogWindow(int msecs)
{
    relayLogLines().refusals.setWindow(msecs);
}

AdbManager::AdbManager()
    : m_thread(new QThread)
    , m_home(std::make_unique<QObject>())
    , m_disconnects(std::make_unique<QThreadPool>())
{
    qRegisterMetaType<AdbItem *>("AdbItem*");
    // One at a time, in order: a disconnect never overtakes an earlier one.
    m_disconnects->setMaxThreadCount(1);
    connect(this, &AdbManager::sig_enableAdb, this, &AdbManager::onEnableAdb);
    connect(this, &AdbManager::sig_disableAdb, this, &AdbManager::onDisableAdb);
    connect(this, &AdbManager::sig_enableSingleAdb, this, &AdbManager::onEnableSingleAdb,
            Qt::BlockingQueuedConnection);
    connect(this, &AdbManager::sig_disableSingleAdb, this, &AdbManager::onDisableSingleAdb,
            Qt::BlockingQueuedConnection);
    connect(this, &AdbManager::sig_refreshAdbPort, this, &AdbManager::onRefreshAdbPort);
    connect(this, &AdbManager::sig_getAdbPort, this, &AdbManager::onGetAdbPort, Qt::BlockingQueuedConnection);
    m_thread->setObjectName(QStringLiteral("AdbRelay"));
    // The relays' channels are moved to this thread and deleted through it.
    connect(
        m_thread, &QThread::started, m_thread, [] { ThreadEndGate::watchCurrentThread(); },
        Qt::DirectConnection);
    m_thread->start(QThread::InheritPriority);
    moveToThread(m_thread);
}

AdbManager::~AdbManager()
{
    if (theInstance() == this)
        theInstance() = nullptr;
    QThread *caller = QThread::currentThread();
    auto closeAll = [this, caller] {
        const QList<AdbItem *> all = items.values();
        items.clear();
        publishUuids();
        for (AdbItem *item : all) {
            // Nobody will read what is still on its way to the clients. An
            // abort reports the close at once: none is answered now, and no
            // waiting client is served in its place.
            for (AdbConnection *connection : qAsConst(item->connections)) {
                disconnect(connection, nullptr, this, nullptr);
                if (connection->socket())
                    connection->socket()->abort();
            }
            // The waiting clients are aborted with their item.
            delete item;
        }
        moveToThread(caller);
    };
    if (caller == m_thread)
        closeAll();
    else
        QMetaObject::invokeMethod(this, closeAll, Qt::BlockingQueuedConnection);
    // The thread runs for the life of the process: the relays just stopped,
    // and their channels, still delete themselves on it.
    static QList<QThread *> retired;
    retired.append(m_thread);
    m_disconnects->waitForDone();
}

void AdbManager::announcePort(const QString &uuid, const QString &port)
{
    // Qt 5 can lose a slot object when a queued emission from another thread
    // races its receiver's destruction, and tiles come and go while relays run:
    // their connections stay on their own thread.
    QMetaObject::invokeMethod(
        m_home.get(), [this, uuid, port] { emit sig_updatePort(uuid, port); }, Qt::QueuedConnection);
}

void AdbManager::disableAllAdb()
{
    emit sig_disableAdb(adbUuids());
}

QStringList AdbManager::adbUuids() const
{
    QMutexLocker lock(&m_sharedMutex);
    return m_uuids;
}

void AdbManager::setRelaySetup(std::function<void(AdbThread *)> setup)
{
    QMutexLocker lock(&m_sharedMutex);
    m_relaySetup = std::move(setup);
}

bool AdbManager::waitForDisconnects(int msecs)
{
    return m_disconnects->waitForDone(msecs);
}

void AdbManager::publishUuids()
{
    QMutexLocker lock(&m_sharedMutex);
    // The map's order: ascending.
    m_uuids = items.keys();
}

AdbItem *AdbManager::findOrCreate(const QString &uuid)
{
    AdbItem *item = items.value(uuid);
    if (!item) {
        item = new AdbItem(uuid);
        items.insert(uuid, item);
        publishUuids();
    }
    if (!item->server) {
        item->server = new UserTcpServer(this);
        // On the checking thread: another user's knocks never reach this one.
        connect(item->server, &UserTcpServer::connectionRefused, this, &logRefusedAdbClient,
                Qt::DirectConnection);
        QPointer<AdbItem> guard(item);
        connect(item->server, &QTcpServer::newConnection, this, [this, guard] {
            if (guard)
                onNewConnection(guard);
        });
    }
    return item;
}

bool AdbManager::listenOnFreePort(AdbItem *item, quint16 *first)
{
    // Each port is an open shell into the phone: this machine only, and of
    // it only the user's own processes (the server refuses the others).
    const quint16 end = m_portEnd;
    if (!item->server->listenOnLoopback(*first, end)) {
        *first = end;
        return false;
    }
    *first = quint16(item->server->serverPort() + 1);
    return true;
}

void AdbManager::switchAdbOnInPhone(const QString &uuid)
{
    // The phone model belongs to its own (GUI) thread; the send returns at once.
    QMetaObject::invokeMethod(PhoneManager::getInstance(), [uuid] {
        const ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
        if (!phone)
            return;
        sendGuestCommand(uuid.toUtf8().constData(), phone->getIp().toUtf8().constData(), phone->getPort(),
                         kAdbOnCommand, false, nullptr);
    });
}

void AdbManager::onEnableAdb(QStringList lstUuids)
{
    QList<AdbItem *> pending;
    for (const QString &uuid : qAsConst(lstUuids)) {
        AdbItem *item = findOrCreate(uuid);
        // Named twice in one list: one port only.
        if (!item->server->isListening() && !pending.contains(item))
            pending.append(item);
    }
    // The phones of one run take ports upwards, in list order.
    quint16 first = m_firstPort;
    for (AdbItem *item : qAsConst(pending)) {
        switchAdbOnInPhone(item->uuid);
        if (!listenOnFreePort(item, &first))
            return;
        announcePort(item->uuid, QString::number(item->server->serverPort()));
    }
}

int AdbManager::onEnableSingleAdb(QString strUuid)
{
    AdbItem *item = findOrCreate(strUuid);
    if (item->server->isListening())
        return item->server->serverPort();
    switchAdbOnInPhone(strUuid);
    quint16 first = m_firstPort;
    if (!listenOnFreePort(item, &first))
        return 0;
    const int port = item->server->serverPort();
    announcePort(strUuid, QString::number(port));
    return port;
}

void AdbManager::onDisableAdb(QStringList lstUuids)
{
    for (const QString &uuid : qAsConst(lstUuids))
        disableOne(uuid);
}

void AdbManager::onDisableSingleAdb(QString strUuid)
{
    disableOne(strUuid);
}

void AdbManager::disableOne(const QString &uuid)
{
    disconnectLater(onGetAdbPort(uuid));
    announcePort(uuid, QString());
    AdbItem *item = items.take(uuid);
    if (!item)
        return;
    publishUuids();
    delete item;
}

void AdbManager::disconnectLater(int port)
{
    // adb may take its time (it starts its server first): never on this
    // thread, whose callers wait on it.
    const int timeout = m_disconnectTimeout;
    if (AdbServerSocket::spec().isEmpty())
        return;
    const QStringList arguments = { QStringLiteral("disconnect"), QStringLiteral("127.0.0.1:%1").arg(port) };
    m_disconnects->start([arguments, timeout] { askAdb(arguments, AdbRunnable::kStepReadLimit, timeout); });
}

void AdbManager::dropDisconnects()
{
    m_disconnects->clear();
}

void AdbManager::onRefreshAdbPort(QString strUuid)
{
    const AdbItem *item = items.value(strUuid);
    // A listener that never found a port reports 0, not "none".
    if (item && item->server)
        announcePort(strUuid, QString::number(item->server->serverPort()));
    else
        announcePort(strUuid, QString());
}

int AdbManager::onGetAdbPort(QString strUuid)
{
    const AdbItem *item = items.value(strUuid);
    if (item && item->server && item->server->isListening())
        return item->server->serverPort();
    return 0;
}

void AdbManager::onNewConnection(AdbItem *item)
{
    if (!item || !item->server)
        return;
    while (QTcpSocket *socket = item->server->nextPendingConnection()) {
        // Gone before it was taken: nothing to serve.
        if (socket->state() != QAbstractSocket::ConnectedState) {
            socket->deleteLater();
            continue;
        }
        if (!addWaiting(item, socket)) {
            logDroppedAdbClient(item->uuid, "too many at once");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serveWaiting(item);
    }
}

bool AdbManager::addWaiting(AdbItem *item, QTcpSocket *socket)
{
    if (item->waiting.size() >= kMostWaitingPerPhone)
        return false;
    const int timeout = m_startTimeout;
    socket->setParent(item);
    // What it sends meanwhile waits in the system's buffers beyond this.
    socket->setReadBufferSize(64 * 1024);
    item->waiting.append({socket, QDeadlineTimer(timeout)});
    QPointer<AdbItem> guard(item);
    // One that leaves while it waits is dropped at once, not served later.
    connect(socket, &QTcpSocket::disconnected, this, [guard, socket] {
        if (guard) {
            guard->waiting.erase(std::remove_if(guard->waiting.begin(), guard->waiting.end(),
                                                [socket](const AdbItem::Waiting &w) { return w.socket == socket; }),
                                 guard->waiting.end());
        }
        socket->deleteLater();
    });
    // Its context is the socket: a served one's connection keeps its own.
    // Precise: never before its deadline has passed.
    QTimer::singleShot(timeout, Qt::PreciseTimer, socket, [this, guard, socket] {
        if (!guard)
            return;
        for (const AdbItem::Waiting &w : qAsConst(guard->waiting)) {
            if (w.socket == socket) {
                serveWaiting(guard);
                return;
            }
        }
    });
    return true;
}

void AdbManager::serveWaiting(AdbItem *item)
{
    // The line is kept in order; the ones that have waited too long go first.
    for (int i = 0; i < item->waiting.size();) {
        const AdbItem::Waiting &w = item->waiting.at(i);
        if (w.socket && w.socket->state() == QAbstractSocket::ConnectedState && !w.startBy.hasExpired()) {
            ++i;
            continue;
        }
        if (w.socket) {
            if (w.startBy.hasExpired())
                logDroppedAdbClient(item->uuid, "waited too long for its place");
            disconnect(w.socket, nullptr, this, nullptr);
            w.socket->abort();
            w.socket->deleteLater();
        }
        item->waiting.removeAt(i);
    }
    while (item->connections.size() < kMostServedPerPhone && !item->waiting.isEmpty()) {
        const AdbItem::Waiting next = item->waiting.takeFirst();
        serve(item, next.socket, next.startBy);
    }
}

void AdbManager::serve(AdbItem *item, QTcpSocket *socket, const QDeadlineTimer &startBy)
{
    disconnect(socket, nullptr, this, nullptr);
    auto *relay = new AdbThread(item->uuid);
    {
        QMutexLocker lock(&m_sharedMutex);
        if (m_relaySetup)
            m_relaySetup(relay);
    }
    auto *connection = new AdbConnection(socket, relay, item);
    // The time left of its start: from its accept to its channel.
    connection->setStartLimit(int(std::max<qint64>(1, startBy.remainingTime())));
    item->connections.append(connection);
    QPointer<AdbItem> guard(item);
    connect(connection, &AdbConnection::closed, this, [this, guard, connection] {
        if (!guard)
            return;
        if (connection->missedItsStart())
            logDroppedAdbClient(guard->uuid, "its phone channel did not start in time");
        removeConnection(guard, connection);
    });
}

void AdbManager::removeConnection(AdbItem *item, QObject *connection)
{
    item->connections.removeOne(static_cast<AdbConnection *>(connection));
    connection->deleteLater();
    // The client that has waited longest is served now, not at the next
    // connection attempt, which may never come.
    serveWaiting(item);
}
