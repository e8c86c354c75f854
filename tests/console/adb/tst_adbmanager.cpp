#include "FakeAdb.h"
#include "FakePhoneAgent.h"
#include "FakeTcpPortTable.h"
#include "LocalPhoneList.h"
#include "OtherUserClient.h"
#include "TempAppFolder.h"

#include "adb/AdbManager.h"
#include "adb/AdbPorts.h"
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

namespace {
const QString kToken = QStringLiteral("phone-token");
const QByteArray kAdbOn("settings put global adb_enabled 1");

bool canBind(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// What the relay should pick: the lowest ports from first up that neither the
// table lists nor anything on this machine holds right now.
QList<int> expectedPorts(quint16 first, const QVector<quint16> &listed, int count)
{
    QList<int> ports;
    for (int p = first; p < AdbManager::kPortEnd && ports.size() < count; ++p) {
        if (!listed.contains(quint16(p)) && canBind(quint16(p)))
            ports.append(p);
    }
    return ports;
}

// Whether this process listens on the port. Other test programs may take a
// port in the relay's range the moment it is free, so "can bind" would race.
bool listensHere(quint16 port)
{
    QSet<QString> sockets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString name = QFileInfo(fd.symLinkTarget()).fileName();
        if (name.startsWith(QLatin1String("socket:[")))
            sockets.insert(name.mid(8, name.size() - 9));
    }
    const QString local = QStringLiteral(":%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
            // local address, state 0A (listen), inode
            if (fields.size() > 9 && fields.at(1).endsWith(local) && fields.at(3) == QLatin1String("0A")
                && sockets.contains(fields.at(9)))
                return true;
        }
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
} // namespace

// The ADB relay manager: local ports for phones, one relayed client per phone
// at a time, and everything ended when either side or the user ends it.
class TestAdbManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freePortsSkipTheTableAndStopBefore65535();
    void batchTakesTheLowestFreePortsOnLoopbackOnly();
    void enablingAnOpenPhoneChangesNothing();
    void portsThatCannotBeBoundArePassedOver();
    void disableNeverWaitsForAdb();
    void disableAllClosesEveryPortInUuidOrder();
    void oneClientAtATimeOldestFirst();
    void anotherUsersClientIsRefused();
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
    std::unique_ptr<FakeTcpPortTable> m_table;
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
    m_table = std::make_unique<FakeTcpPortTable>();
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
    m_table.reset();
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

void TestAdbManager::freePortsSkipTheTableAndStopBefore65535()
{
    m_table->setPorts({65534, 50001, 49999, 50003, 50003});
    QCOMPARE(getUsedTcpPorts(), (std::vector<quint16>{49999, 50001, 50003, 50003, 65534}));
    QCOMPARE(getFreeTcpPorts(50000, 50005), (std::vector<quint16>{50000, 50002, 50004}));
    QCOMPARE(getFreeTcpPorts(65532, 65535), (std::vector<quint16>{65532, 65533}));
    QCOMPARE(getFreeTcpPorts(50000, 50000), std::vector<quint16>{});
}

void TestAdbManager::batchTakesTheLowestFreePortsOnLoopbackOnly()
{
    // Port 50000 is held (any state counts): the phones get the next ones.
    m_table->setPorts({50000});
    const QList<int> expected = expectedPorts(AdbManager::kFirstPort, {50000}, 2);
    QCOMPARE(expected.size(), 2);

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
    // The table lists nothing here, but something listens on the first port.
    const QList<int> free = expectedPorts(AdbManager::kFirstPort, {}, 1);
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::Any, quint16(free.value(0))));
    const QList<int> expected = expectedPorts(AdbManager::kFirstPort, {}, 1);
    QVERIFY(expected.value(0) > free.value(0));
    QCOMPARE(enableSingle("p1"), expected.value(0));
    QTRY_COMPARE(m_reports->reports.size(), 1);

    // Only 65534 is left below the end of the range, 65535 is never used.
    QVector<quint16> allButOne;
    for (int p = AdbManager::kFirstPort; p < 65534; ++p)
        allButOne.append(quint16(p));
    m_table->setPorts(allButOne);
    if (!canBind(65534))
        QSKIP("port 65534 is in use on this machine");
    m_reports->reports.clear();
    emit m_manager->sig_enableAdb({"p2", "p3"});
    QTRY_COMPARE(m_reports->reports.size(), 1);
    QCOMPARE(m_reports->reports.at(0), (QStringList{"p2", "65534"}));
    QCOMPARE(emit m_manager->sig_getAdbPort("p3"), 0);
    QCOMPARE(enableSingle("p3"), 0);
    // A listener that never found a port reports port 0, not "none".
    emit m_manager->sig_refreshAdbPort("p3");
    emit m_manager->sig_refreshAdbPort("p2");
    emit m_manager->sig_refreshAdbPort("p9");
    QTRY_COMPARE(m_reports->reports.size(), 4);
    QCOMPARE(m_reports->reports.mid(1),
             (QList<QStringList>{{"p3", "0"}, {"p2", "65534"}, {"p9", ""}}));
    // Once a port is free again, the next enable takes it.
    emit m_manager->sig_disableSingleAdb("p2");
    QCOMPARE(enableSingle("p3"), 65534);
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

void TestAdbManager::oneClientAtATimeOldestFirst()
{
    const int port = enableSingle("p1");
    Client first(port);
    QVERIFY(first.socket.waitForConnected(TestWaits::channelLinked));
    first.socket.write("first");
    QTRY_COMPARE(first.received, QByteArray("first"));

    // Accepted by the system, but not relayed while the first is served.
    Client second(port);
    QVERIFY(second.socket.waitForConnected(TestWaits::channelLinked));
    second.socket.write("second");
    Client third(port);
    QVERIFY(third.socket.waitForConnected(TestWaits::channelLinked));
    third.socket.write("third");
    QTest::qWait(200);
    QCOMPARE(adbSessions().size(), 1);
    QVERIFY(second.received.isEmpty());

    first.socket.disconnectFromHost();
    QTRY_COMPARE(second.received, QByteArray("second"));
    QCOMPARE(adbSessions().size(), 2);
    QVERIFY(third.received.isEmpty());
    second.socket.disconnectFromHost();
    QTRY_COMPARE(third.received, QByteArray("third"));
    QCOMPARE(adbSessions().size(), 3);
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
