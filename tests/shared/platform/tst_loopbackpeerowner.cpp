#include "platform/LoopbackPeerOwner.h"

#include "OtherUserClient.h"
#include "TestWaits.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QtTest>

#include <unistd.h>

using LoopbackPeerOwner::Endpoint;

namespace {
// Our end 127.0.0.1:50001 (socket inode 4711), the peer 127.0.0.1:40000.
const QByteArray kPeerTestOurs = "0100007F:C351";
const QByteArray kPeerTestPeer = "0100007F:9C40";
const QByteArray kPeerTestPeerMapped = "0000000000000000FFFF00000100007F:9C40";
const QByteArray kPeerTestOursMapped = "0000000000000000FFFF00000100007F:C351";
constexpr quint64 kPeerTestOurInode = 4711;

QByteArray peerTestTcpRow(const QByteArray &local, const QByteArray &remote, const char *state, int uid,
                          quint64 inode)
{
    return "   3: " + local + ' ' + remote + ' ' + state + " 00000000:00000000 00:00000000 00000000 "
        + QByteArray::number(uid) + "        0 " + QByteArray::number(inode)
        + " 1 0000000000000000 20 4 30 10 -1\n";
}

const QByteArray kPeerTestHeading
    = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
const QByteArray kPeerTestOwnRow = peerTestTcpRow(kPeerTestOurs, kPeerTestPeer, "01", 0, kPeerTestOurInode);

qint64 peerTestOwnerIn(const QByteArray &table)
{
    return LoopbackPeerOwner::peerOwner(LoopbackPeerOwner::parseRows(table),
                                        Endpoint { QHostAddress::LocalHost, 50001 },
                                        Endpoint { QHostAddress::LocalHost, 40000 }, kPeerTestOurInode);
}

} // namespace

// Whose process holds the other end of a loopback connection, as the
// kernel's TCP tables say; any doubt names nobody.
class TestLoopbackPeerOwner : public QObject
{
    Q_OBJECT
private slots:
    void tableNamesTheOwnerOnlyWithoutDoubt_data();
    void tableNamesTheOwnerOnlyWithoutDoubt();
    void peersOffLoopbackHaveNoOwner();
    void theKernelNamesARealPeer();
    void theKernelNamesAnotherUsersPeer();
};

void TestLoopbackPeerOwner::tableNamesTheOwnerOnlyWithoutDoubt_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<qint64>("owner");

    const QByteArray peer1000 = peerTestTcpRow(kPeerTestPeer, kPeerTestOurs, "01", 1000, 4712);
    QTest::newRow("another user's peer") << kPeerTestHeading + kPeerTestOwnRow + peer1000 << qint64(1000);
    QTest::newRow("this user's peer on an IPv6 socket") << kPeerTestHeading + kPeerTestOwnRow
            + peerTestTcpRow(kPeerTestPeerMapped, kPeerTestOursMapped, "01", 0, 4712)
                                                        << qint64(0);
    QTest::newRow("a neighbour's rows do not count")
        << kPeerTestHeading + kPeerTestOwnRow + peerTestTcpRow(kPeerTestPeer, "0100007F:C352", "01", 0, 5000)
            + peerTestTcpRow("0100007F:9C41", kPeerTestOurs, "01", 0, 5001) + peer1000
        << qint64(1000);
    QTest::newRow("nobody at the peer's end") << kPeerTestHeading + kPeerTestOwnRow << qint64(-1);
    QTest::newRow("our end not in the table") << kPeerTestHeading + peer1000 << qint64(-1);
    QTest::newRow("our end is another socket")
        << kPeerTestHeading + peerTestTcpRow(kPeerTestOurs, kPeerTestPeer, "01", 0, 99) + peer1000
        << qint64(-1);
    QTest::newRow("our end closing") << kPeerTestHeading
            + peerTestTcpRow(kPeerTestOurs, kPeerTestPeer, "08", 0, kPeerTestOurInode)
            + peer1000 << qint64(-1);
    QTest::newRow("peer gone, in time-wait")
        << kPeerTestHeading + kPeerTestOwnRow + peerTestTcpRow(kPeerTestPeer, kPeerTestOurs, "06", 0, 0)
        << qint64(-1);
    QTest::newRow("peer closing") << kPeerTestHeading + kPeerTestOwnRow
            + peerTestTcpRow(kPeerTestPeer, kPeerTestOurs, "04", 1000, 4712)
                                  << qint64(-1);
    QTest::newRow("orphaned peer") << kPeerTestHeading + kPeerTestOwnRow
            + peerTestTcpRow(kPeerTestPeer, kPeerTestOurs, "01", 1000, 0)
                                   << qint64(-1);
    QTest::newRow("two sockets claim the peer's end") << kPeerTestHeading + kPeerTestOwnRow + peer1000
            + peerTestTcpRow(kPeerTestPeer, kPeerTestOurs, "01", 0, 4713)
                                                      << qint64(-1);
    QTest::newRow("nothing readable") << QByteArray("garbage\n   1: 0100007F:C351 zz 01\n") << qint64(-1);
}

void TestLoopbackPeerOwner::tableNamesTheOwnerOnlyWithoutDoubt()
{
    QFETCH(QByteArray, table);
    QFETCH(qint64, owner);
    QCOMPARE(peerTestOwnerIn(table), owner);
}

void TestLoopbackPeerOwner::peersOffLoopbackHaveNoOwner()
{
    const QByteArray table = kPeerTestHeading
        + peerTestTcpRow("0200000A:C351", "0100000A:9C40", "01", 0, kPeerTestOurInode)
        + peerTestTcpRow("0100000A:9C40", "0200000A:C351", "01", 0, 4712);
    const QVector<LoopbackPeerOwner::TcpRow> rows = LoopbackPeerOwner::parseRows(table);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).localAddress, QHostAddress("10.0.0.2"));
    QCOMPARE(rows.at(0).localPort, quint16(50001));
    QCOMPARE(LoopbackPeerOwner::peerOwner(rows, Endpoint { QHostAddress("10.0.0.2"), 50001 },
                                          Endpoint { QHostAddress("10.0.0.1"), 40000 }, kPeerTestOurInode),
             qint64(-1));
}

void TestLoopbackPeerOwner::theKernelNamesARealPeer()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(client.waitForConnected(TestWaits::channelLinked));
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    QTcpSocket *accepted = server.nextPendingConnection();
    QVERIFY(accepted);
    QCOMPARE(LoopbackPeerOwner::peerOwner(accepted->socketDescriptor()), qint64(::geteuid()));
    QCOMPARE(LoopbackPeerOwner::peerOwner(client.socketDescriptor()), qint64(::geteuid()));

    // A peer that has gone is nobody's.
    client.abort();
    QTRY_COMPARE(LoopbackPeerOwner::peerOwner(accepted->socketDescriptor()), qint64(-1));
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(LoopbackPeerOwner::peerOwner(file.handle()), qint64(-1));
    QCOMPARE(LoopbackPeerOwner::peerOwner(-1), qint64(-1));
}

void TestLoopbackPeerOwner::theKernelNamesAnotherUsersPeer()
{
    if (!OtherUserClient::canRun())
        QSKIP("needs root to connect as another user");
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    // The client holds its end open until the server closes its own.
    OtherUserClient client;
    QVERIFY(client.start(server.serverPort(), QByteArray(), TestWaits::reply));
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    QTcpSocket *connection = server.nextPendingConnection();
    QVERIFY(connection);
    QCOMPARE(LoopbackPeerOwner::peerOwner(connection->socketDescriptor()), qint64(OtherUserClient::kUser));
    delete connection;
    QCOMPARE(client.waitForEnd(TestWaits::reply), OtherUserClient::Outcome::Closed);
}

QTEST_GUILESS_MAIN(TestLoopbackPeerOwner)
#include "tst_loopbackpeerowner.moc"
