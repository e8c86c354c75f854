#include "windowlink/ClientManager.h"
#include "windowlink/WindowExitWatch.h"
#include "windowlink/WindowLinkProtocol.h"
#include "platform/UserLocalServer.h"

#include "FakePhoneWindow.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"
#include "WindowLinkFixture.h"
#include "console/phone_model/FakePhoneModelPeers.h"
#include "TestWaits.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

// The window link against other programs of the same user, each a process of
// its own: programs that register and hang up and live on, a program that
// holds the servers' connections, connections that never finish a request.
// The process watch is the system's own here (process descriptors).
using namespace windowlinktest;

namespace {
// A program that sends one request, reads the answer, hangs up and stays
// until it is let go.
class PeerProcHangUp
{
public:
    ~PeerProcHangUp() { TestPrograms::stop(m_process); }

    bool start(const QString &server, const QString &request)
    {
        const QString path = UserLocalServer::socketPath(server);
        if (!TestPrograms::start(m_process, QStringLiteral("hangup_client"),
                                 {path, request + WindowLinkProtocol::clientEnd(), WindowLinkProtocol::consoleEnd()}))
            return false;
        // The console serves it on this thread: waited for with events.
        if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, TestWaits::reply))
            return false;
        // Answered, then gone: "hung up <answer>" ends at the answer's marker.
        const QByteArray line = m_process.readLine();
        return line.startsWith("hung up ") && line.endsWith(WindowLinkProtocol::consoleEnd().toUtf8());
    }
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() == QProcess::Running; }
    void letGo()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(TestWaits::reply))
            TestPrograms::stop(m_process);
    }

private:
    QProcess m_process;
};

// A program holding idle connections to a server until it is let go.
class PeerProcIdle
{
public:
    ~PeerProcIdle() { TestPrograms::stop(m_process); }

    bool start(const QString &server, int count)
    {
        if (!TestPrograms::start(m_process, QStringLiteral("idle_clients"),
                                 {UserLocalServer::socketPath(server), QString::number(count)}))
            return false;
        // The servers accept on this thread: waited for with events.
        return QTest::qWaitFor([this] { return m_process.canReadLine(); }, TestWaits::batchDone)
            && m_process.readLine().startsWith("opened ");
    }

private:
    QProcess m_process;
};
} // namespace

class TestPeerProcesses : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hungUpProcessesAreNotWatchedForEver();
    void processEndLeavesOtherProcessesWindows();
    void unfinishedRequestsDoNotHoldAConnection_data();
    void unfinishedRequestsDoNotHoldAConnection();
    void oneProcessCannotFillTheServers();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    FakeFanOut m_fanOut;
    QString m_suffix;
};

void TestPeerProcesses::init()
{
    static int round = 0;
    m_suffix = QStringLiteral("pp%1x%2").arg(QCoreApplication::applicationPid()).arg(++round);
    m_folder = std::make_unique<TempAppFolder>();
    PhoneModelPeers::setInstance(new FakePhoneModelPeers);
    WindowLinkPeers::setInstance(new FakeLinkPeers);
    SynchronizerManager::getInstance()->setFanOut(&m_fanOut);
    loadPhones();
    QVERIFY(ClientManager::getInstance()->startServers(m_suffix));
    ClientManager::getInstance()->setKillDelay(50);
}

void TestPeerProcesses::cleanup()
{
    releaseWindowLink();
    WindowLinkPeers::setInstance(nullptr);
    PhoneModelPeers::setInstance(nullptr);
    m_folder.reset();
}

// Each process that registered once kept a process descriptor until it
// ended, however long after its connection it lived: a few hundred of them
// left the console without descriptors.
void TestPeerProcesses::hungUpProcessesAreNotWatchedForEver()
{
    ClientManager *manager = ClientManager::getInstance();
    const QString server = manager->requestServerName();
    // Too many linger at once: the ones that lingered longest are let go.
    manager->setExitLinger(TestWaits::batchDone);
    std::vector<std::unique_ptr<PeerProcHangUp>> stayed;
    for (int i = 0; i < WindowExitWatch::maxLingering + 8; ++i) {
        stayed.push_back(std::make_unique<PeerProcHangUp>());
        QVERIFY(stayed.back()->start(server, QStringLiteral("getinitparam##gone%1##{pid}").arg(i)));
    }
    QTRY_COMPARE(manager->entryCount(), 0);
    QTRY_COMPARE(manager->watchedProcessCount(), WindowExitWatch::maxLingering);
    // Those still watched are seen to end.
    for (const auto &client : stayed)
        client->letGo();
    QTRY_COMPARE(manager->watchedProcessCount(), 0);

    // A process that lingers its time out is let go while it runs, and its
    // phone is no longer shown as running.
    manager->setExitLinger(50);
    QSignalSpy finished(manager, &ClientManager::phoneRunFinished);
    PeerProcHangUp lingering;
    QVERIFY(lingering.start(server, QStringLiteral("getinitparam##p3##{pid}")));
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("p3"));
    QCOMPARE(manager->watchedProcessCount(), 0);
    QVERIFY(lingering.running());
}

// One process registered a phone and hung up; the phone's real window, in
// another process, registered it after. The first process's end took the
// first entry of that phone, the real window's, and cut its link.
void TestPeerProcesses::processEndLeavesOtherProcessesWindows()
{
    ClientManager *manager = ClientManager::getInstance();
    manager->setExitLinger(TestWaits::batchDone);
    PeerProcHangUp other;
    QVERIFY(other.start(manager->requestServerName(), QStringLiteral("getinitparam##p1##{pid}")));
    QTRY_VERIFY(!manager->isClientConnected(QStringLiteral("p1")));

    auto window = openWindow(m_suffix, QStringLiteral("p1"));
    QVERIFY(window);
    QCOMPARE(FakePhoneWindow::payloadJson(window->answers().at(0)), QByteArray(R"({"rc":0})"));
    QCOMPARE(manager->watchedProcessCount(), 2);
    QSignalSpy finished(manager, &ClientManager::phoneRunFinished);

    other.letGo();
    QTRY_COMPARE(manager->watchedProcessCount(), 1);
    QCOMPARE(manager->runningUuids(), QStringList{QStringLiteral("p1")});
    QVERIFY(finished.isEmpty());
    QTest::qWait(50);
    QVERIFY(window->pushChannelOpen());
    QVERIFY(window->requestChannelOpen());
}

void TestPeerProcesses::unfinishedRequestsDoNotHoldAConnection_data()
{
    QTest::addColumn<bool>("servedFirst");
    QTest::newRow("no request completed") << false;
    QTest::newRow("a request left unfinished after one served") << true;
}

// A byte now and then kept a connection that never completed a request, and
// 128 of them kept every new window out for as long as they liked.
void TestPeerProcesses::unfinishedRequestsDoNotHoldAConnection()
{
    QFETCH(bool, servedFirst);
    constexpr int kDeadlineMs = 300;
    ClientManager *manager = ClientManager::getInstance();
    manager->setFirstRequestTimeout(kDeadlineMs);
    QLocalSocket peer;
    peer.connectToServer(UserLocalServer::socketPath(manager->requestServerName()));
    QVERIFY(peer.waitForConnected(TestWaits::channelLinked));
    const QByteArray consoleEnd = WindowLinkProtocol::consoleEnd().toUtf8();
    if (servedFirst) {
        peer.write("reconnect" + WindowLinkProtocol::clientEnd().toUtf8());
        QByteArray answer;
        QTRY_VERIFY((answer += peer.readAll()).contains(consoleEnd));
        // Idle between requests, as a window is: kept.
        QTest::qWait(2 * kDeadlineMs);
        QCOMPARE(peer.state(), QLocalSocket::ConnectedState);
    }
    QTimer trickle;
    connect(&trickle, &QTimer::timeout, &peer, [&peer] { peer.write("x"); });
    trickle.start(kDeadlineMs / 10);
    QTRY_COMPARE(peer.state(), QLocalSocket::UnconnectedState);
}

// One program holding connections past each server's limit kept every
// window out; it now holds its share, and the next window links at once.
void TestPeerProcesses::oneProcessCannotFillTheServers()
{
    ClientManager *manager = ClientManager::getInstance();
    // Idle connections are not dropped meanwhile: only the share makes room.
    manager->setFirstRequestTimeout(TestWaits::batchDone);
    PeerProcIdle requests;
    PeerProcIdle pushes;
    QVERIFY(requests.start(manager->requestServerName(), 2 * ClientManager::MaxWindowConnections));
    QVERIFY(pushes.start(manager->pushServerName(), 2 * ClientManager::MaxWindowConnections));
    auto window = openWindow(m_suffix, QStringLiteral("p2"));
    QVERIFY(window);
    QCOMPARE(FakePhoneWindow::payloadJson(window->answers().at(0)), QByteArray(R"({"rc":0})"));
    QCOMPARE(manager->runningUuids(), QStringList{QStringLiteral("p2")});
}

QTEST_GUILESS_MAIN(TestPeerProcesses)
#include "tst_peerprocesses.moc"
