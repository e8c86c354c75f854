#include "FakeAdb.h"
#include "RecordingCommandPeers.h"
#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "adb/AdbServerSocket.h"
#include "commands/AdbConnect.h"
#include "commands/PhoneCommandHandlers.h"

#include <QtTest>

// ConnectADB: which phones get a relay port, the local adb connected to each
// on loopback, and the reply that names the ports.
namespace {
constexpr int kFeatureAdb = 64;

QStringList connects(const FakeAdb &adb)
{
    QStringList lines;
    for (const QStringList &call : adb.callsWith(QStringLiteral("connect")))
        lines << call.join(QLatin1Char(' '));
    lines.sort();
    return lines;
}

// How the user's shell reaches the phones: through the user's own adb server.
QString reachedThrough()
{
    return "\nadb reaches them through your own adb server; in your shell, first run:\n"
           "export ADB_SERVER_SOCKET="
        + AdbServerSocket::spec() + "\n";
}
} // namespace

class TestConnectAdb : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void repliesAndConnections_data();
    void repliesAndConnections();
    void everyPhoneIsConnectedBeforeTheReply();
    void successOnlyWhenAdbsServerConnected_data();
    void successOnlyWhenAdbsServerConnected();
    void eachPhoneIsNamedByItsOwnAnswer_data();
    void eachPhoneIsNamedByItsOwnAnswer();
    void runsNotBegunInTimeAreNotTried();
    void withoutAdbNoSuccess();
    void connectThatHangsIsEnded();

private:
    std::unique_ptr<TempAppFolder> m_app;
    std::unique_ptr<FakeAdb> m_adb;
    std::unique_ptr<RecordingCommandPeers> m_peers;
};

void TestConnectAdb::init()
{
    m_app = std::make_unique<TempAppFolder>();
    m_adb = std::make_unique<FakeAdb>(m_app->path());
    QVERIFY(m_adb->isInstalled());
    m_peers = std::make_unique<RecordingCommandPeers>();
    m_peers->add("a", 0, kFeatureAdb);
    m_peers->add("b", 0, kFeatureAdb | 1);
    m_peers->add("c", 0, kFeatureAdb);
    m_peers->add("d", 0, kFeatureAdb);
    m_peers->add("e", 0, kFeatureAdb);
    m_peers->add("plain", 0, 1 | 4);
    m_peers->add("sick", 1, kFeatureAdb);
    m_peers->add("noport", 0, kFeatureAdb);
    m_peers->add("filtered", 0, kFeatureAdb);
    // Its package offers no ADB.
    m_peers->phones["filtered"].package.feature_support = 1 | 4;
    m_peers->adbPorts = { { "a", 50001 }, { "b", 50002 }, { "filtered", 50003 },
                          { "c", 50004 }, { "d", 50005 }, { "e", 50006 } };
}

void TestConnectAdb::cleanup()
{
    m_peers.reset();
    m_adb.reset();
    m_app.reset();
}

void TestConnectAdb::repliesAndConnections_data()
{
    QTest::addColumn<QString>("phones");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("connected");

    QTest::newRow("every phone connected")
        << "a;b"
        << "SUCCESS: connect adb command has sent.\n\nAllocated port(s):\n127.0.0.1:50001(a)\n127.0.0.1:50002(b)\n"
            + reachedThrough()
        << QStringList { "connect 127.0.0.1:50001", "connect 127.0.0.1:50002" };
    QTest::newRow("refusals, and the others listed")
        << "plain;a;sick;filtered;b"
        << "ERROR: device(s) plain;filtered don't support this feature and device(s) sick are not in normal "
           "operation.\n\nAllocated port(s):\n127.0.0.1:50001(a)\n127.0.0.1:50002(b)\n"
            + reachedThrough()
        << QStringList { "connect 127.0.0.1:50001", "connect 127.0.0.1:50002" };
    QTest::newRow("no port: named, neither connected nor listed")
        << "noport;a"
        << "ERROR: device(s) noport got no ADB port.\n\nAllocated port(s):\n127.0.0.1:50001(a)\n"
            + reachedThrough()
        << QStringList { "connect 127.0.0.1:50001" };
    QTest::newRow("nothing to connect") << "sick;plain"
                                        << "ERROR: device(s) plain don't support this feature and device(s) "
                                           "sick are not in normal operation."
                                        << QStringList();
    QTest::newRow("no phone of the model") << "x;;y" << "ERROR: unknown device(s) x;y (2 of 2 ids)." << QStringList();
    QTest::newRow("no id at all") << ";;" << "ERROR: -i/--uuid is needed." << QStringList();
}

void TestConnectAdb::repliesAndConnections()
{
    QFETCH(QString, phones);
    QFETCH(QString, reply);
    QFETCH(QStringList, connected);

    PhoneCommandHandlers handlers(m_peers.get());
    QCOMPARE(handlers.handleConnectADB(phones), reply);
    QCOMPARE(connects(*m_adb), connected);
    // Each connect went to the user's own server, none to one on TCP.
    QCOMPARE(m_adb->servers(), FakeAdb::serversOf(connected.size(), AdbServerSocket::spec()));
}

void TestConnectAdb::everyPhoneIsConnectedBeforeTheReply()
{
    PhoneCommandHandlers handlers(m_peers.get());
    QVERIFY(handlers.handleConnectADB("b;a;c").startsWith("SUCCESS: "));
    QCOMPARE(connects(*m_adb),
             (QStringList { "connect 127.0.0.1:50001", "connect 127.0.0.1:50002", "connect 127.0.0.1:50004" }));

    m_peers->loggedIn = false;
    QCOMPARE(handlers.handleConnectADB("a"), QString("ERROR: user not login!"));
}

// adb's server answers "connect" for each phone; a server that died at its
// start, or a phone its server could not reach, is no success, and with no
// server the other phones are not tried.
void TestConnectAdb::successOnlyWhenAdbsServerConnected_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("phones");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("connected");

    const QByteArray died
        = "* daemon not running; starting now at localfilesystem:/x\n* failed to start daemon\n"
          "error: cannot connect to daemon\n";
    const QString both
        = "\n\nAllocated port(s):\n127.0.0.1:50001(a)\n127.0.0.1:50002(b)\n" + reachedThrough();
    QTest::newRow("server died at its start")
        << died << 1 << "a;b"
        << "ERROR: device(s) a;b got no answer from the adb server." + both
        << QStringList { "connect 127.0.0.1:50001" };
    QTest::newRow("the first with a port tells")
        << died << 1 << "noport;a;b"
        << "ERROR: device(s) noport got no ADB port and device(s) a;b got no answer from the adb server."
            + both
        << QStringList { "connect 127.0.0.1:50001" };
    QTest::newRow("phone not reached")
        << QByteArray("failed to connect to '127.0.0.1:50001': Connection refused\n") << 0 << "a"
        << "ERROR: device(s) a could not be connected by adb.\n\nAllocated port(s):\n127.0.0.1:50001(a)\n"
            + reachedThrough()
        << QStringList { "connect 127.0.0.1:50001" };
    QTest::newRow("already connected")
        << QByteArray("already connected to 127.0.0.1:50001\n") << 0 << "a"
        << "SUCCESS: connect adb command has sent.\n\nAllocated port(s):\n127.0.0.1:50001(a)\n"
            + reachedThrough()
        << QStringList { "connect 127.0.0.1:50001" };
}

void TestConnectAdb::successOnlyWhenAdbsServerConnected()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, exitCode);
    QFETCH(QString, phones);
    QFETCH(QString, reply);
    QFETCH(QStringList, connected);

    m_adb->setConnectAnswer(answer, exitCode);
    PhoneCommandHandlers handlers(m_peers.get());
    QCOMPARE(handlers.handleConnectADB(phones), reply);
    QCOMPARE(connects(*m_adb), connected);
}

// Every phone is connected the same way, several side by side, and named
// by what adb's server said for it: one that failed among others that did
// not is no success.
void TestConnectAdb::eachPhoneIsNamedByItsOwnAnswer_data()
{
    QTest::addColumn<int>("failing");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("refusal");

    const QByteArray refused("failed to connect to '127.0.0.1:50002': Connection refused\n");
    const QByteArray noServer("error: cannot connect to daemon\n");
    QTest::newRow("the second not reached") << 50002 << refused << 0 << "device(s) b could not be connected by adb";
    QTest::newRow("the first not reached, the others are") << 50001 << refused << 0
                                                           << "device(s) a could not be connected by adb";
    QTest::newRow("no server for the fourth") << 50005 << noServer << 1
                                              << "device(s) d got no answer from the adb server";
}

void TestConnectAdb::eachPhoneIsNamedByItsOwnAnswer()
{
    QFETCH(int, failing);
    QFETCH(QByteArray, answer);
    QFETCH(int, exitCode);
    QFETCH(QString, refusal);

    m_adb->setConnectAnswer(answer, exitCode, failing);
    PhoneCommandHandlers handlers(m_peers.get());
    QCOMPARE(handlers.handleConnectADB("a;b;c;d;e"),
             "ERROR: " + refusal
                 + ".\n\nAllocated port(s):\n127.0.0.1:50001(a)\n127.0.0.1:50002(b)\n127.0.0.1:50004(c)\n"
                   "127.0.0.1:50005(d)\n127.0.0.1:50006(e)\n"
                 + reachedThrough());
    QCOMPARE(connects(*m_adb),
             (QStringList { "connect 127.0.0.1:50001", "connect 127.0.0.1:50002", "connect 127.0.0.1:50004",
                            "connect 127.0.0.1:50005", "connect 127.0.0.1:50006" }));
}

// The reply waits for a bounded time: runs that have not begun by then are
// not tried, and their phones are named as unanswered, with their ports.
void TestConnectAdb::runsNotBegunInTimeAreNotTried()
{
    PhoneCommandHandlers handlers(m_peers.get());
    handlers.setAdbRunsMs(0);
    QCOMPARE(handlers.handleConnectADB("a;b;c"),
             "ERROR: device(s) b;c got no answer from the adb server.\n\nAllocated port(s):\n"
             "127.0.0.1:50001(a)\n127.0.0.1:50002(b)\n127.0.0.1:50004(c)\n"
                 + reachedThrough());
    QCOMPARE(connects(*m_adb), QStringList { "connect 127.0.0.1:50001" });
}

void TestConnectAdb::withoutAdbNoSuccess()
{
    QVERIFY(QFile::remove(m_app->filePath("adb")));
    ScopedEnvironment environment;
    environment.set("PATH", QFile::encodeName(m_app->workingPath()));
    PhoneCommandHandlers handlers(m_peers.get());
    QCOMPARE(
        handlers.handleConnectADB("a"),
        "ERROR: device(s) a got no answer from the adb server.\n\nAllocated port(s):\n127.0.0.1:50001(a)\n"
            + reachedThrough());
}

// A server start that hangs held the reply for adb's whole wait and left adb
// and its server running: the run is ended after its time, with its server.
void TestConnectAdb::connectThatHangsIsEnded()
{
    m_adb->setHanging(true);
    PhoneCommandHandlers handlers(m_peers.get());
    QElapsedTimer clock;
    clock.start();
    const QString reply = handlers.handleConnectADB("a;b");
    QVERIFY(clock.elapsed() < TestWaits::reply);
    QVERIFY2(reply.startsWith("ERROR: device(s) a;b got no answer from the adb server.\n"),
             qPrintable(reply));
    QCOMPARE(m_adb->hungProcesses().size(), 2);
    QTRY_VERIFY(m_adb->hungProcessesEnded());
    m_adb->setHanging(false);
    QCOMPARE(connects(*m_adb), QStringList { "connect 127.0.0.1:50001" });
}

QTEST_GUILESS_MAIN(TestConnectAdb)
#include "tst_connectadb.moc"
