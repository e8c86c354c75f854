#include "platform/UserTcpServer.h"

#include "LoopbackConnect.h"
#include "OtherUserClient.h"
#include "TestWaits.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpServer>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int userServerOpenDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

bool userServerCanBind(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

// Ports from first up of which `count` in a row can be bound now; above the
// ports the system hands out for connections, so nobody takes them meanwhile.
quint16 userServerFreeRun(quint16 first, int count)
{
    for (quint32 port = first; port + quint32(count) < 65535; ++port) {
        int free = 0;
        while (free < count && userServerCanBind(quint16(port + quint32(free))))
            ++free;
        if (free == count)
            return quint16(port);
        port += quint32(free);
    }
    return 0;
}

} // namespace

// A loopback server for the user's own processes: their connections come
// through as pending ones, another user's are closed before a byte is read,
// and the owner is asked off the server's thread.
class TestUserTcpServer : public QObject
{
    Q_OBJECT
private slots:
    void theUsersOwnConnectionsComeThrough();
    void anotherUsersConnectionIsClosedUnread();
    void aServerThatGoesWhileCheckingLeavesNothingOpen();
    void listensOnTheLowestPortThatBinds();
    void aBurstOfConnectsWaitsInTheQueueNotInDescriptors();
};

void TestUserTcpServer::theUsersOwnConnectionsComeThrough()
{
    UserTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QSignalSpy refused(&server, &UserTcpServer::connectionRefused);
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int n = 0; n < 5; ++n) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, server.serverPort());
        QVERIFY(clients.back()->waitForConnected(TestWaits::channelLinked));
        clients.back()->write("hello " + QByteArray::number(n));
        clients.back()->flush();
    }
    // In the order they came.
    for (int n = 0; n < 5; ++n) {
        QTRY_VERIFY(server.hasPendingConnections());
        std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
        QVERIFY(accepted);
        QCOMPARE(accepted->peerPort(), clients[size_t(n)]->localPort());
        QTRY_COMPARE(accepted->bytesAvailable(), qint64(7));
        QCOMPARE(accepted->readAll(), "hello " + QByteArray::number(n));
    }
    QCOMPARE(server.checking(), 0);
    QCOMPARE(refused.count(), 0);
}

void TestUserTcpServer::anotherUsersConnectionIsClosedUnread()
{
    if (!OtherUserClient::canRun())
        QSKIP("needs root to connect as another user");
    UserTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QSignalSpy refused(&server, &UserTcpServer::connectionRefused);
    OtherUserClient intruder;
    QVERIFY(intruder.start(server.serverPort(), "hello", TestWaits::reply));
    QCOMPARE(intruder.waitForEnd(TestWaits::channelLinked), OtherUserClient::Outcome::Closed);
    QTRY_COMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(0).value<qint64>(), qint64(OtherUserClient::kUser));
    QCOMPARE(refused.at(0).at(1).value<quint16>(), server.serverPort());
    QVERIFY(!server.hasPendingConnections());
    QTRY_COMPARE(server.checking(), 0);
}

void TestUserTcpServer::aServerThatGoesWhileCheckingLeavesNothingOpen()
{
    const int baseline = userServerOpenDescriptors();
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    {
        UserTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        for (int n = 0; n < 20; ++n) {
            clients.push_back(std::make_unique<QTcpSocket>());
            clients.back()->connectToHost(QHostAddress::LocalHost, server.serverPort());
            QVERIFY(clients.back()->waitForConnected(TestWaits::channelLinked));
        }
        // Accepted, their checks on their way or done and posted back.
        QTest::qWait(1);
    }
    // Every one is closed: the checks that ended later found no server.
    for (const auto &client : clients)
        QTRY_COMPARE(client->state(), QAbstractSocket::UnconnectedState);
    clients.clear();
    QTRY_VERIFY2(userServerOpenDescriptors() <= baseline, qPrintable(QString::number(userServerOpenDescriptors())));
}

// No table of the machine's sockets is read: ports are tried by binding, a
// port in use in any way passed over, and the range's end never used.
void TestUserTcpServer::listensOnTheLowestPortThatBinds()
{
    const quint16 first = userServerFreeRun(61000, 4);
    QVERIFY(first > 0);
    QTcpServer listening;
    QVERIFY(listening.listen(QHostAddress::Any, first));
    // The local end of a connection holds its port too.
    QTcpSocket connected;
    QVERIFY(connected.bind(QHostAddress::LocalHost, quint16(first + 1), QAbstractSocket::DontShareAddress));
    connected.connectToHost(QHostAddress::LocalHost, first);
    QVERIFY(connected.waitForConnected(TestWaits::channelLinked));

    UserTcpServer none;
    QVERIFY(!none.listenOnLoopback(first, quint16(first + 2)));
    QVERIFY(!none.isListening());
    UserTcpServer server;
    QVERIFY(server.listenOnLoopback(first, quint16(first + 4)));
    QCOMPARE(server.serverPort(), quint16(first + 2));
    QCOMPARE(server.serverAddress(), QHostAddress(QHostAddress::LocalHost));
    QVERIFY(!server.listenOnLoopback(first, quint16(first + 4)));
    UserTcpServer next;
    QVERIFY(next.listenOnLoopback(first, quint16(first + 4)));
    QCOMPARE(next.serverPort(), quint16(first + 3));

    // It serves like any other.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(client.waitForConnected(TestWaits::channelLinked));
    QTRY_VERIFY(server.hasPendingConnections());
    std::unique_ptr<QTcpSocket> accepted(server.nextPendingConnection());
    QCOMPARE(accepted->peerPort(), client.localPort());

    if (!userServerCanBind(65534))
        QSKIP("port 65534 is in use on this machine");
    QTcpServer last;
    QVERIFY(last.listen(QHostAddress::LocalHost, 65534));
    UserTcpServer beyond;
    QVERIFY(!beyond.listenOnLoopback(65534, 65535));
}

// Connects that come while the server's thread is busy wait in the
// kernel's listen queue, which is long: none waits for its SYN to be sent
// again. Once the thread is back they are taken, but never more than
// kMostChecking wait for their check at once: another user's flood costs
// the server no more descriptors than that.
void TestUserTcpServer::aBurstOfConnectsWaitsInTheQueueNotInDescriptors()
{
    constexpr int kBurst = 400;
    QThread thread;
    thread.start();
    auto *home = new QObject;
    home->moveToThread(&thread);
    QSemaphore busy;
    bool held = false;
    std::vector<int> clients;
    UserTcpServer *server = nullptr;
    std::atomic<int> came { 0 };
    // Whatever fails, the server goes on its own thread, and the thread ends.
    auto end = qScopeGuard([&] {
        if (held)
            busy.release();
        for (int fd : clients)
            ::close(fd);
        QMetaObject::invokeMethod(home, [home] { delete home; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    });
    QMetaObject::invokeMethod(
        home,
        [&] {
            server = new UserTcpServer(home);
            QObject::connect(server, &QTcpServer::newConnection, server, [&] {
                while (QTcpSocket *socket = server->nextPendingConnection()) {
                    delete socket;
                    ++came;
                }
            });
            server->listenOnLoopback(61000, 65000);
        },
        Qt::BlockingQueuedConnection);
    QVERIFY(server->isListening());
    const quint16 port = server->serverPort();

    QMetaObject::invokeMethod(home, [&] { busy.acquire(); });
    held = true;
    QStringList slow;
    for (int n = 0; n < kBurst && slow.isEmpty(); ++n) {
        QElapsedTimer clock;
        clock.start();
        const int fd = connectOnLoopback(port, 2);
        if (fd >= 0)
            clients.push_back(fd);
        if (fd < 0 || clock.elapsed() > 900)
            slow << QStringLiteral("connect %1 took %2 ms%3").arg(n).arg(clock.elapsed()).arg(fd < 0 ? ", failed" : "");
    }
    busy.release();
    held = false;
    const int made = int(clients.size());
    int mostChecking = 0;
    QDeadlineTimer deadline(TestWaits::reply);
    while (came < made && !deadline.hasExpired())
        mostChecking = std::max(mostChecking, server->checking());

    QVERIFY2(slow.isEmpty(), qPrintable(slow.join(QStringLiteral("; "))));
    QCOMPARE(int(came), kBurst);
    QVERIFY2(mostChecking <= UserTcpServer::kMostChecking, qPrintable(QString::number(mostChecking)));
}

QTEST_GUILESS_MAIN(TestUserTcpServer)
#include "tst_usertcpserver.moc"
