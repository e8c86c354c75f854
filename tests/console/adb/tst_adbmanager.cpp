#include "FakeAdb.h"
#include "FakePhoneAgent.h"
#include "LocalPhoneList.h"
#include "LoopbackConnect.h"
#include "OtherUserClient.h"
#include "ProcTcpTable.h"
#include "TempAppFolder.h"

#include "adb/AdbManager.h"
#include "adb/AdbServerSocket.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/SocketType.h"
#include "phone_channels/AdbThread.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"
#include "TestWaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
const QString kToken = QStringLiteral("phone-token");
const QByteArray kAdbOn("settings put global adb_enabled 1");

bool canBind(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// What the relay should pick: the lowest ports from first up that nothing on
// this machine holds right now.
QList<int> expectedPorts(quint16 first, int count)
{
    QList<int> ports;
    for (int p = first; p < AdbManager::kPortEnd && ports.size() < count; ++p) {
        if (canBind(quint16(p)))
            ports.append(p);
    }
    return ports;
}

// Bytes one thread of this process has read so far (through any read call).
qint64 threadReadBytes(long tid)
{
    QFile io(QStringLiteral("/proc/self/task/%1/io").arg(tid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// The size of the machine's tables of TCP sockets, as a reader of them reads.
qint64 tcpTableBytes()
{
    qint64 bytes = 0;
    for (const char *path : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        QFile table(QString::fromLatin1(path));
        if (table.open(QIODevice::ReadOnly))
            bytes += table.readAll().size();
    }
    return bytes;
}

// Whether this process listens on the port. Other test programs may take a
// port in the relay's range the moment it is free, so "can bind" would race.
bool listensHere(quint16 port)
{
    QSet<quint64> sockets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = QFileInfo(fd.symLinkTarget()).fileName();
        if (name.startsWith(QLatin1String("socket:[")))
            sockets.insert(name.mid(8, name.size() - 9).toULongLong());
    }
    for (const ProcTcpTable::Row &row : ProcTcpTable::rows()) {
        if (row.localPort == port && row.state == ProcTcpTable::kListen && sockets.contains(row.inode))
            return true;
    }
    return false;
}

int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// sig_updatePort as the GUI thread sees it.
class PortReports : public QObject
{
public:
    explicit PortReports(AdbManager *manager)
    {
        connect(manager, &AdbManager::sig_updatePort, this,
                [this](const QString &uuid, const QString &port) { reports.append({uuid, port}); });
    }
    QList<QStringList> reports;
};

// A local ADB client on a relay port, collecting what comes back.
struct Client
{
    QTcpSocket socket;
    QByteArray received;

    explicit Client(int port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    }
};

// The program's warnings while it lives, from any thread.
class RelayWarnings
{
public:
    RelayWarnings()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&RelayWarnings::handle);
    }
    ~RelayWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines(const QString &start) const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start)));
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type != QtWarningMsg || !s_current)
            return;
        QMutexLocker lock(&s_current->m_mutex);
        s_current->m_lines << message;
    }

    static inline RelayWarnings *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// The refusals the lines count: each line's own and those it held back.
int countedRefusals(const QStringList &lines)
{
    static const QRegularExpression heldBack(QStringLiteral("\\(and (\\d+) like it before, not written\\)$"));
    int count = 0;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = heldBack.match(line);
        count += 1 + (match.hasMatch() ? match.captured(1).toInt() : 0);
    }
    return count;
}

// One exchange as adb makes it on a fresh connection: connect, a request,
// its echo, close; false when any step failed in time.
bool echoOnce(int port, const QByteArray &text)
{
    Client client(port);
    if (!client.socket.waitForConnected(TestWaits::channelLinked))
        return false;
    client.socket.write(text);
    if (!QTest::qWaitFor([&] { return client.received == text; }, TestWaits::reply))
        return false;
    client.socket.disconnectFromHost();
    return client.socket.state() == QAbstractSocket::UnconnectedState
        || client.socket.waitForDisconnected(TestWaits::reply);
}
} // namespace

// The ADB relay manager: local ports for phones, the user's clients served
// side by side (bounded in number and in start time), another user's turned
// away, and everything ended when either side or the user ends it.
class TestAdbManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void findingAPortReadsNoSocketTable();
    void batchTakesTheLowestFreePortsOnLoopbackOnly();
    void enablingAnOpenPhoneChangesNothing();
    void portsThatCannotBeBoundArePassedOver();
    void disableNeverWaitsForAdb();
    void disableAllClosesEveryPortInUuidOrder();
    void clientsAreServedSideBySide();
    void beyondTheBoundClientsWaitOldestFirst();
    void aClientThatLeavesUnservedIsDroppedAndTheNextServed();
    void aClientWhoseChannelNeverStartsIsClosedInTime();
    void anotherUsersClientIsRefused();
    void anotherUsersKnocksReachTheLogCounted();
    void anotherUsersFloodNeverKeepsTheUserWaiting();
    void aQueueFullOfAnotherUsersConnectsNeverMakesTheUserRetry();
    void eitherSideEndsRelayAndSocket_data();
    void eitherSideEndsRelayAndSocket();
    void connectCloseCyclesLeakNothing();

private:
    int adbOnCommands() const;
    QList<int> adbSessions() const;
    int enableSingle(const QString &uuid) { return emit m_manager->sig_enableSingleAdb(uuid); }
    // Made on the relay thread.
    QList<QPointer<AdbThread>> relays()
    {
        QMutexLocker lock(&m_relaysMutex);
        return m_relays;
    }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeAdb> m_adb;
    std::unique_ptr<FakePhoneAgent> m_agent;
    std::unique_ptr<AdbManager> m_manager;
    std::unique_ptr<PortReports> m_reports;
    QMutex m_relaysMutex;
    QList<QPointer<AdbThread>> m_relays;
};

void TestAdbManager::initTestCase()
{
    // The console's way of receiving: shared group threads.
    AbstractSocketItemManager::get()->init(1);
    gSendThroughPools = false;
}

void TestAdbManager::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_adb = std::make_unique<FakeAdb>(m_folder->path());
    QVERIFY(m_adb->isInstalled());
    m_agent = std::make_unique<FakePhoneAgent>(kToken.toUtf8());
    FakePhoneAgent::Script script;
    script.echo = true;
    m_agent->setScript(script);
    UserManager::getInstance()->accesstoken = kToken;
    UserManager::getInstance()->newWan = false;
    loadLocalPhones({{"p1", m_agent->port()}, {"p2", m_agent->port()}, {"p3", m_agent->port()}});
    m_manager = std::make_unique<AdbManager>();
    {
        QMutexLocker lock(&m_relaysMutex);
        m_relays.clear();
    }
    m_manager->setRelaySetup([this](AdbThread *relay) {
        relay->setRetryInterval(20);
        relay->setInitPollInterval(5);
        QMutexLocker lock(&m_relaysMutex);
        m_relays.append(relay);
    });
    m_reports = std::make_unique<PortReports>(m_manager.get());
}

void TestAdbManager::cleanup()
{
    m_reports.reset();
    m_manager.reset();
    for (const QPointer<AdbThread> &relay : relays())
        QTRY_VERIFY(relay.isNull());
    m_agent.reset();
    PhoneManager::getInstance()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_adb.reset();
    m_folder.reset();
}

int TestAdbManager::adbOnCommands() const
{
    int count = 0;
    for (int i = 0; i < m_agent->sessionCount(); ++i) {
        const FakePhoneAgent::Session s = m_agent->session(i);
        if (s.kind == quint32(CommandSocket) && s.received.contains(kAdbOn))
            ++count;
    }
    return count;
}

QList<int> TestAdbManager::adbSessions() const
{
    QList<int> found;
    for (int i = 0; i < m_agent->sessionCount(); ++i) {
        if (m_agent->session(i).kind == quint32(ADBSocket))
            found.append(i);
    }
    return found;
}

// The relay's thread carries every phone's traffic: finding a port binds one
// port after another there and reads nothing, however long the machine's
// table of sockets is (another user can make it as long as they like).
void TestAdbManager::findingAPortReadsNoSocketTable()
{
    // Both ends of 250 idle connections: 500 rows.
    QTcpServer idleServer;
    QVERIFY(idleServer.listen(QHostAddress::LocalHost));
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int n = 0; n < 250; ++n) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, idleServer.serverPort());
        QVERIFY(idle.back()->waitForConnected(TestWaits::channelLinked));
        QVERIFY(idleServer.waitForNewConnection(TestWaits::channelLinked));
        QVERIFY(idleServer.nextPendingConnection());
    }
    const qint64 table = tcpTableBytes();
    QVERIFY2(table > 50000, qPrintable(QString::number(table)));
    long relayTid = 0;
    QMetaObject::invokeMethod(
        m_manager.get(), [] { return long(::syscall(SYS_gettid)); }, Qt::BlockingQueuedConnection, &relayTid);
    const qint64 before = threadReadBytes(relayTid);
    QVERIFY(before >= 0);

    QVERIFY(enableSingle("p1") > 0);
    emit m_manager->sig_enableAdb({ "p2", "p3" });
    QTRY_COMPARE(m_reports->reports.size(), 3);
    const qint64 read = threadReadBytes(relayTid) - before;
    QVERIFY2(read < table / 4, qPrintable(QStringLiteral("%1 bytes read beside a table of %2").arg(read).arg(table)));
}

void TestAdbManager::batchTakesTheLowestFreePortsOnLoopbackOnly()
{
    // The lowest free port listens elsewhere and the next is the local end of
    // a connection (any state holds a port): the phones get the next ones.
    QTcpServer listening;
    QVERIFY(listening.listen(QHostAddress::LocalHost, quint16(expectedPorts(AdbManager::kFirstPort, 1).value(0))));
    QTcpSocket connected;
    QVERIFY(connected.bind(QHostAddress::LocalHost, quint16(expectedPorts(AdbManager::kFirstPort, 1).value(0)),
                           QAbstractSocket::DontShareAddress));
    connected.connectToHost(QHostAddress::LocalHost, listening.serverPort());
    QVERIFY(connected.waitForConnected(TestWaits::channelLinked));
    QVERIFY(connected.localPort() > listening.serverPort());
    const QList<int> expected = expectedPorts(AdbManager::kFirstPort, 2);
    QCOMPARE(expected.size(), 2);
    QVERIFY(expected.at(0) > connected.localPort());

    emit m_manager->sig_enableAdb({"p2", "p1"});
    QTRY_COMPARE(m_reports->reports.size(), 2);
    QCOMPARE(m_reports->reports,
             (QList<QStringList>{{"p2", QString::number(expected[0])}, {"p1", QString::number(expected[1])}}));
    QCOMPARE(emit m_manager->sig_getAdbPort("p2"), expected[0]);
    QCOMPARE(emit m_manager->sig_getAdbPort("p1"), expected[1]);
    QCOMPARE(emit m_manager->sig_getAdbPort("p3"), 0);
    QCOMPARE(m_manager->adbUuids(), (QStringList{"p1", "p2"}));
    QTRY_COMPARE(adbOnCommands(), 2);

    // Each port is a shell into the phone: nobody but this machine reaches it.
    QVERIFY(listensHere(quint16(expected[0])));
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
            continue;
        QTcpSocket outside;
        outside.connectToHost(address, quint16(expected[0]));
        QVERIFY2(!outside.waitForConnected(2000), qPrintable(address.toString()));
    }
    Client local(expected[0]);
    QVERIFY(local.socket.waitForConnected(TestWaits::channelLinked));
}

void TestAdbManager::enablingAnOpenPhoneChangesNothing()
{
    const int port = enableSingle("p1");
    QVERIFY(port >= AdbManager::kFirstPort);
    QTRY_COMPARE(adbOnCommands(), 1);
    QCOMPARE(m_reports->reports, (QList<QStringList>{{"p1", QString::number(port)}}));

    QCOMPARE(enableSingle("p1"), port);
    emit m_manager->sig_enableAdb({"p1", "p1"});
    // A phone not yet open marks the end: its own command comes after any
    // the two requests above would have caused.
    const int other = enableSingle("p2");
    QVERIFY(other > 0 && other != port);
    QTRY_COMPARE(adbOnCommands(), 2);
    QTest::qWait(100);
    QCOMPARE(adbOnCommands(), 2);
    QCOMPARE(m_reports->reports.size(), 2);
    QCOMPARE(emit m_manager->sig_getAdbPort("p1"), port);

    // A phone the model does not know still gets its port, and no command.
    QVERIFY(enableSingle("stranger") > 0);
    QTest::qWait(100);
    QCOMPARE(adbOnCommands(), 2);
}

void TestAdbManager::portsThatCannotBeBoundArePassedOver()
{
    // Something listens on the first free port.
    const QList<int> free = expectedPorts(AdbManager::kFirstPort, 1);
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::Any, quint16(free.value(0))));
    const QList<int> expected = expectedPorts(AdbManager::kFirstPort, 1);
    QVERIFY(expected.value(0) > free.value(0));
    QCOMPARE(enableSingle("p1"), expected.value(0));
    QTRY_COMPARE(m_reports->reports.size(), 1);

    // A range of two ports whose second is held (above the ports the system
    // hands out for connections, so that nobody takes the first meanwhile):
    // the batch's first phone takes the first, and the run ends quietly for
    // the next, which keeps a listener without a port.
    quint16 last = 61000;
    while (last < 65000 && !(canBind(last) && canBind(quint16(last + 1))))
        ++last;
    QTcpServer second;
    QVERIFY(second.listen(QHostAddress::LocalHost, quint16(last + 1)));
    m_manager->setPortRange(last, quint16(last + 2));
    m_reports->reports.clear();
    emit m_manager->sig_enableAdb({"p2", "p3"});
    QTRY_COMPARE(m_reports->reports.size(), 1);
    QCOMPARE(m_reports->reports.at(0), (QStringList{"p2", QString::number(last)}));
    QCOMPARE(emit m_manager->sig_getAdbPort("p3"), 0);
    QCOMPARE(enableSingle("p3"), 0);
    // A listener that never found a port reports port 0, not "none".
    emit m_manager->sig_refreshAdbPort("p3");
    emit m_manager->sig_refreshAdbPort("p2");
    emit m_manager->sig_refreshAdbPort("p9");
    QTRY_COMPARE(m_reports->reports.size(), 4);
    QCOMPARE(m_reports->reports.mid(1),
             (QList<QStringList>{{"p3", "0"}, {"p2", QString::number(last)}, {"p9", ""}}));
    // Once a port is free again, the next enable takes it.
    emit m_manager->sig_disableSingleAdb("p2");
    QCOMPARE(enableSingle("p3"), int(last));
}

void TestAdbManager::disableNeverWaitsForAdb()
{
    const int port = enableSingle("p1");
    QVERIFY(port > 0);
    Client client(port);
    QVERIFY(client.socket.waitForConnected(TestWaits::channelLinked));
    QTRY_COMPARE(adbSessions().size(), 1);

    m_adb->holdDisconnects(true);
    QElapsedTimer clock;
    clock.start();
    emit m_manager->sig_disableSingleAdb("p1");
    emit m_manager->sig_disableSingleAdb("never-enabled");
    // adb is still busy with the first: the relay has answered anyway.
    QCOMPARE(emit m_manager->sig_getAdbPort("p1"), 0);
    QVERIFY(clock.elapsed() < 2000);
    QVERIFY(!listensHere(quint16(port)));
    QTRY_COMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(m_agent->waitForEnded(adbSessions().at(0)));
    QTRY_COMPARE(m_reports->reports.size(), 3);
    QCOMPARE(m_reports->reports.mid(1), (QList<QStringList>{{"p1", ""}, {"never-enabled", ""}}));
    QVERIFY(m_manager->adbUuids().isEmpty());

    m_adb->holdDisconnects(false);
    QVERIFY(m_manager->waitForDisconnects(TestWaits::reply));
    QCOMPARE(m_adb->callsWith("disconnect"),
             (QList<QStringList>{{"disconnect", QStringLiteral("127.0.0.1:%1").arg(port)},
                                 {"disconnect", "127.0.0.1:0"}}));
    QCOMPARE(m_adb->servers(), FakeAdb::serversOf(2, AdbServerSocket::spec()));

    // An adb that never answers is given up after the time-out.
    m_manager->setDisconnectTimeout(300);
    m_adb->holdDisconnects(true);
    emit m_manager->sig_disableAdb({"p2"});
    QVERIFY(m_manager->waitForDisconnects(TestWaits::reply));
    m_adb->holdDisconnects(false);
}

void TestAdbManager::disableAllClosesEveryPortInUuidOrder()
{
    emit m_manager->sig_enableAdb({"p3", "p1", "p2"});
    QTRY_COMPARE(m_reports->reports.size(), 3);
    QCOMPARE(m_manager->adbUuids(), (QStringList{"p1", "p2", "p3"}));
    m_reports->reports.clear();
    // Logout calls it on the GUI thread while the relay thread owns the map.
    m_manager->disableAllAdb();
    QTRY_COMPARE(m_reports->reports.size(), 3);
    QCOMPARE(m_reports->reports, (QList<QStringList>{{"p1", ""}, {"p2", ""}, {"p3", ""}}));
    QVERIFY(m_manager->adbUuids().isEmpty());
    // Three adb runs in a row.
    QVERIFY(m_manager->waitForDisconnects(TestWaits::batchDone));
    QCOMPARE(m_adb->callsWith("disconnect").size(), 3);
}

void TestAdbManager::clientsAreServedSideBySide()
{
    const int port = enableSingle("p1");
    // adb opens several at once: none waits for another to end.
    std::vector<std::unique_ptr<Client>> clients;
    for (int n = 0; n < 3; ++n) {
        clients.push_back(std::make_unique<Client>(port));
        QVERIFY(clients.back()->socket.waitForConnected(TestWaits::channelLinked));
    }
    for (int n = 2; n >= 0; --n)
        clients[size_t(n)]->socket.write("client " + QByteArray::number(n));
    for (int n = 0; n < 3; ++n)
        QTRY_COMPARE(clients[size_t(n)]->received, "client " + QByteArray::number(n));
    // Each over an ADB channel of its own.
    QCOMPARE(adbSessions().size(), 3);
    QCOMPARE(relays().size(), 3);

    // One leaving ends its own relay only.
    clients[1]->socket.disconnectFromHost();
    QTRY_VERIFY(relays().at(1).isNull());
    clients[0]->socket.write(" more");
    clients[2]->socket.write(" more");
    QTRY_COMPARE(clients[0]->received, QByteArray("client 0 more"));
    QTRY_COMPARE(clients[2]->received, QByteArray("client 2 more"));
    QVERIFY(!relays().at(0).isNull());
}

void TestAdbManager::beyondTheBoundClientsWaitOldestFirst()
{
    const int port = enableSingle("p1");
    const int served = AdbManager::kMostServedPerPhone;
    std::vector<std::unique_ptr<Client>> clients;
    for (int n = 0; n < served; ++n) {
        clients.push_back(std::make_unique<Client>(port));
        QVERIFY(clients.back()->socket.waitForConnected(TestWaits::channelLinked));
        clients.back()->socket.write("served " + QByteArray::number(n));
    }
    for (int n = 0; n < served; ++n)
        QTRY_COMPARE(clients[size_t(n)]->received, "served " + QByteArray::number(n));

    // The next ones wait, in the order they came.
    Client second(port);
    QVERIFY(second.socket.waitForConnected(TestWaits::channelLinked));
    second.socket.write("second");
    QTest::qWait(100);
    Client third(port);
    QVERIFY(third.socket.waitForConnected(TestWaits::channelLinked));
    third.socket.write("third");
    QTest::qWait(200);
    QCOMPARE(adbSessions().size(), served);
    QVERIFY(second.received.isEmpty());
    QVERIFY(third.received.isEmpty());

    clients[0]->socket.disconnectFromHost();
    QTRY_COMPARE(second.received, QByteArray("second"));
    QCOMPARE(adbSessions().size(), served + 1);
    QVERIFY(third.received.isEmpty());
    clients[1]->socket.disconnectFromHost();
    QTRY_COMPARE(third.received, QByteArray("third"));

    // A full waiting line turns the next one away at once.
    std::vector<std::unique_ptr<Client>> waiting;
    for (int n = 0; n < AdbManager::kMostWaitingPerPhone; ++n) {
        waiting.push_back(std::make_unique<Client>(port));
        QVERIFY(waiting.back()->socket.waitForConnected(TestWaits::channelLinked));
    }
    Client turnedAway(port);
    QVERIFY(turnedAway.socket.waitForConnected(TestWaits::channelLinked));
    QTRY_COMPARE(turnedAway.socket.state(), QAbstractSocket::UnconnectedState);
    for (const auto &client : waiting)
        QCOMPARE(client->socket.state(), QAbstractSocket::ConnectedState);
}

void TestAdbManager::aClientThatLeavesUnservedIsDroppedAndTheNextServed()
{
    const int port = enableSingle("p1");
    const int served = AdbManager::kMostServedPerPhone;
    std::vector<std::unique_ptr<Client>> clients;
    for (int n = 0; n < served; ++n) {
        clients.push_back(std::make_unique<Client>(port));
        QVERIFY(clients.back()->socket.waitForConnected(TestWaits::channelLinked));
        clients.back()->socket.write("x");
    }
    for (const auto &client : clients)
        QTRY_COMPARE(client->received, QByteArray("x"));

    // One waits, asks, and goes away before it is served; the next waits.
    {
        Client leaving(port);
        QVERIFY(leaving.socket.waitForConnected(TestWaits::channelLinked));
        leaving.socket.write("host:version");
        QTest::qWait(200);
        leaving.socket.abort();
    }
    Client next(port);
    QVERIFY(next.socket.waitForConnected(TestWaits::channelLinked));
    next.socket.write("next");
    QTest::qWait(200);

    // As each served one leaves, the one that left is passed over.
    clients[0]->socket.disconnectFromHost();
    QTRY_COMPARE(next.received, QByteArray("next"));
    QCOMPARE(adbSessions().size(), served + 1);
    for (int session : adbSessions())
        QVERIFY(!m_agent->session(session).received.contains("host:version"));

    // With everybody gone the relay serves as before, many times over.
    for (const auto &client : clients)
        client->socket.disconnectFromHost();
    next.socket.disconnectFromHost();
    for (int n = 0; n < 2 * served; ++n)
        QVERIFY2(echoOnce(port, "again " + QByteArray::number(n)), qPrintable(QString::number(n)));
}

void TestAdbManager::aClientWhoseChannelNeverStartsIsClosedInTime()
{
    FakePhoneAgent::Script stalled;
    stalled.answer = FakePhoneAgent::Script::Stall;
    m_agent->setScript(stalled);
    m_manager->setStartTimeout(600);
    const int port = enableSingle("p1");
    // More than can be served: the served ones never get their channel, and
    // the waiting ones never get a place.
    std::vector<std::unique_ptr<Client>> clients;
    for (int n = 0; n < AdbManager::kMostServedPerPhone + 2; ++n) {
        clients.push_back(std::make_unique<Client>(port));
        QVERIFY(clients.back()->socket.waitForConnected(TestWaits::channelLinked));
        clients.back()->socket.write("stuck");
    }
    for (const auto &client : clients)
        QTRY_COMPARE(client->socket.state(), QAbstractSocket::UnconnectedState);
    for (const QPointer<AdbThread> &relay : relays())
        QTRY_VERIFY(relay.isNull());
    QVERIFY(relays().size() >= AdbManager::kMostServedPerPhone);

    // The phone answers again: the next client is served.
    FakePhoneAgent::Script echo;
    echo.echo = true;
    m_agent->setScript(echo);
    QVERIFY(echoOnce(port, "served"));
}

void TestAdbManager::anotherUsersClientIsRefused()
{
    if (!OtherUserClient::canRun())
        QSKIP("needs root to connect as another user");
    const int port = enableSingle("p1");
    QVERIFY(port > 0);
    // The echoing phone would send the request back to a served client.
    OtherUserClient intruder;
    QVERIFY(intruder.start(quint16(port), "host:version", TestWaits::reply));
    QCOMPARE(intruder.waitForEnd(TestWaits::channelLinked), OtherUserClient::Outcome::Closed);
    QCOMPARE(intruder.received(), QByteArray());
    QVERIFY(adbSessions().isEmpty());
    QVERIFY(relays().isEmpty());

    // The user's own client is served on the same port, and while it is,
    // another user is still turned away at once.
    Client own(port);
    QVERIFY(own.socket.waitForConnected(TestWaits::channelLinked));
    own.socket.write("mine");
    QTRY_COMPARE(own.received, QByteArray("mine"));
    OtherUserClient second;
    QVERIFY(second.start(quint16(port), "host:devices", TestWaits::reply));
    QCOMPARE(second.waitForEnd(TestWaits::channelLinked), OtherUserClient::Outcome::Closed);
    QCOMPARE(adbSessions().size(), 1);
}

// Refusals went to the debug log, which a user's log leaves out, and the
// count of a burst waited for the next one: after millions of knocks the log
// said nothing. Now each burst is in it as warnings: its first knock at once,
// the count of the rest once its window has passed, with no knock after it.
void TestAdbManager::anotherUsersKnocksReachTheLogCounted()
{
    if (!OtherUserClient::canRun())
        QSKIP("needs root to connect as another user");
    const int port = enableSingle("p1");
    QVERIFY(port > 0);
    RelayWarnings warnings;
    // Long enough that the knocks after the first fall inside it however
    // slowly the machine runs them; the count is awaited as an event.
    AdbManager::setRefusalLogWindow(3000);
    auto restore = qScopeGuard([] { AdbManager::setRefusalLogWindow(AdbManager::kRefusalLogWindowMsecs); });
    const QString refused = QStringLiteral("ADB relay: refused a connection to port %1 from user %2")
                                .arg(port)
                                .arg(OtherUserClient::kUser);
    constexpr int knocks = 4;
    for (int n = 0; n < knocks; ++n) {
        OtherUserClient intruder;
        QVERIFY(intruder.start(quint16(port), "host:version", TestWaits::reply));
        QCOMPARE(intruder.waitForEnd(TestWaits::channelLinked), OtherUserClient::Outcome::Closed);
        if (n == 0)
            QTRY_COMPARE(warnings.lines(refused), QStringList { refused });
    }
    QTRY_COMPARE_WITH_TIMEOUT(countedRefusals(warnings.lines(refused)), knocks, TestWaits::reply);
}

void TestAdbManager::anotherUsersFloodNeverKeepsTheUserWaiting()
{
    if (!OtherUserClient::canRun())
        QSKIP("needs root to connect as another user");
    const int port = enableSingle("p1");
    QVERIFY(port > 0);
    // Another user holds many idle loopback connections and knocks on the
    // relay port 200 times a second (a hostile neighbour was seen at 22-33), 60 s at most.
    OtherUserFlood flood;
    QVERIFY(flood.start(quint16(port), "host:version", 2000, 200, 60));
    QVERIFY(flood.waitUntilFlooding(TestWaits::channelLinked));

    // Meanwhile the user's own exchanges go on, on fresh connections and on
    // one that stays open.
    Client kept(port);
    QVERIFY(kept.socket.waitForConnected(TestWaits::channelLinked));
    for (int n = 0; n < 20; ++n) {
        QVERIFY2(echoOnce(port, "mine " + QByteArray::number(n)), qPrintable(QString::number(n)));
        const QByteArray line = "kept " + QByteArray::number(n) + ';';
        kept.socket.write(line);
        QTRY_VERIFY(kept.received.endsWith(line));
    }

    OtherUserFlood::Figures figures;
    QVERIFY(flood.stop(TestWaits::reply, &figures));
    QCOMPARE(figures.idleHeld, qint64(2000));
    QVERIFY(figures.connects > 0);
    // Not a byte for the other user, and every knock closed.
    QCOMPARE(figures.bytesReceived, qint64(0));
    QCOMPARE(figures.closedUnserved, figures.connects);
    for (int session : adbSessions())
        QVERIFY(!m_agent->session(session).received.contains("host:version"));

    // Served at once after the flood, as before it.
    QVERIFY(echoOnce(port, "after"));
    kept.socket.write("end");
    QTRY_VERIFY(kept.received.endsWith("end"));
}

// Another user keeps 300 connects under way at once, a new one as soon as
// one is turned away: more than a listen queue of 50 holds while their
// owners are asked. A SYN of the user's that finds the queue full is sent
// again only after a second: each of the user's connects must be made well
// within that, and then served. (How soon it is served depends on the
// machine's load: the benchmark measures it.)
void TestAdbManager::aQueueFullOfAnotherUsersConnectsNeverMakesTheUserRetry()
{
    if (!OtherUserClient::canRun())
        QSKIP("needs root to connect as another user");
    const int port = enableSingle("p1");
    QVERIFY(port > 0);
    OtherUserFlood flood;
    QVERIFY(flood.start(quint16(port), "host:version", 0, 0, 60, 300));
    QVERIFY(flood.waitUntilFlooding(TestWaits::channelLinked));

    QStringList slow;
    for (int n = 0; n < 200; ++n) {
        const int served = relays().size();
        QElapsedTimer clock;
        clock.start();
        const int fd = connectOnLoopback(quint16(port));
        QVERIFY(fd >= 0);
        const qint64 connectMs = clock.elapsed();
        const bool relayed = QTest::qWaitFor([&] { return relays().size() > served; }, TestWaits::reply);
        const qint64 servedMs = clock.elapsed();
        ::close(fd);
        QVERIFY2(relayed, qPrintable(QString::number(n)));
        if (connectMs > 900)
            slow << QStringLiteral("%1: connected after %2 ms, served after %3 ms").arg(n).arg(connectMs).arg(servedMs);
    }

    OtherUserFlood::Figures figures;
    QVERIFY(flood.stop(TestWaits::reply, &figures));
    QVERIFY2(slow.isEmpty(), qPrintable(slow.join(QStringLiteral("; "))));
    // A flood indeed, and not a byte of it served.
    QVERIFY2(figures.connects > 2000, qPrintable(QString::number(figures.connects)));
    QCOMPARE(figures.bytesReceived, qint64(0));
}

void TestAdbManager::eitherSideEndsRelayAndSocket_data()
{
    QTest::addColumn<QString>("closer");
    QTest::newRow("user switches ADB off") << "disable";
    QTest::newRow("client closes") << "client";
    QTest::newRow("phone closes") << "phone";
}

void TestAdbManager::eitherSideEndsRelayAndSocket()
{
    QFETCH(QString, closer);
    const int port = enableSingle("p1");
    Client client(port);
    QVERIFY(client.socket.waitForConnected(TestWaits::channelLinked));
    client.socket.write("host:version");
    QTRY_COMPARE(client.received, QByteArray("host:version"));
    QCOMPARE(relays().size(), 1);
    const int session = adbSessions().at(0);

    if (closer == "disable")
        emit m_manager->sig_disableSingleAdb("p1");
    else if (closer == "client")
        client.socket.disconnectFromHost();
    else
        m_agent->closeSession(session, false);
    QTRY_VERIFY(relays().at(0).isNull());
    QTRY_COMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(m_agent->waitForEnded(session));

    // The port stays open unless it was switched off, and serves again.
    if (closer == "disable") {
        QCOMPARE(emit m_manager->sig_getAdbPort("p1"), 0);
        return;
    }
    Client next(port);
    QVERIFY(next.socket.waitForConnected(TestWaits::channelLinked));
    next.socket.write("again");
    QTRY_COMPARE(next.received, QByteArray("again"));
}

void TestAdbManager::connectCloseCyclesLeakNothing()
{
    const int port = enableSingle("p1");
    auto cycle = [port](int n) {
        Client client(port);
        if (!client.socket.waitForConnected(TestWaits::channelLinked))
            return false;
        const QByteArray text = "cycle " + QByteArray::number(n);
        client.socket.write(text);
        if (!QTest::qWaitFor([&] { return client.received == text; }, TestWaits::reply))
            return false;
        client.socket.disconnectFromHost();
        return QTest::qWaitFor([&] { return client.socket.state() == QAbstractSocket::UnconnectedState; }, TestWaits::reply);
    };
    QVERIFY(cycle(0));
    QTRY_VERIFY(relays().at(0).isNull());
    QTRY_VERIFY(m_agent->session(adbSessions().at(0)).ended);
    const int baseline = openDescriptors();

    for (int n = 1; n <= 100; ++n)
        QVERIFY2(cycle(n), qPrintable(QString::number(n)));
    QCOMPARE(relays().size(), 101);
    for (const QPointer<AdbThread> &relay : relays())
        QTRY_VERIFY(relay.isNull());
    for (int session : adbSessions())
        QTRY_VERIFY(m_agent->session(session).ended);
    // Descriptors of earlier cases may still be closing when the baseline is
    // taken; a leak only ever adds.
    QTRY_VERIFY2(openDescriptors() <= baseline, qPrintable(QString::number(openDescriptors())));
}

QTEST_GUILESS_MAIN(TestAdbManager)
#include "tst_adbmanager.moc"
