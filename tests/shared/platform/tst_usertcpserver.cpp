#include "platform/UserTcpServer.h"

#include "OtherUserClient.h"
#include "TestWaits.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {
int userServerOpenDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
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

QTEST_GUILESS_MAIN(TestUserTcpServer)
#include "tst_usertcpserver.moc"
