/*
 * Checks how the user behind the other end of a loopback TCP connection is found. A netlink
 * request is built for one pair of ends, the kernel's reply is parsed into a SocketAnswer, and two
 * such answers, one for each end, are weighed together into a user id or -1. The first tests drive
 * these steps one by one with hand-made answers and messages; the later ones open real connections
 * and ask the running kernel. Those that need a client of another user skip themselves when it
 * cannot be run.
 */
#include "platform/LoopbackPeerOwner.h"

#include "OtherUserClient.h"
#include "TestWaits.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QtTest>

#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using LoopbackPeerOwner::Endpoint;
using LoopbackPeerOwner::SocketAnswer;

// QFETCH and addColumn carry values as QVariant, which needs the type declared here, at global
// scope and ahead of its first use.
Q_DECLARE_METATYPE(LoopbackPeerOwner::SocketAnswer)
Q_DECLARE_METATYPE(QHostAddress)

namespace {
// Our end 127.0.0.1:50001 (socket inode 4711), the peer 127.0.0.1:40000.
const Endpoint kPeerTestOurs { QHostAddress::LocalHost, 50001 };
const Endpoint kPeerTestPeer { QHostAddress::LocalHost, 40000 };
constexpr quint64 kPeerTestOurInode = 4711;

// The user id is a signed 64-bit number, so every 32-bit id fits and -1 stays free for nobody.
SocketAnswer peerTestSocket(int state, qint64 uid, quint64 inode)
{
    SocketAnswer answer;
    answer.kind = SocketAnswer::Found;
    answer.state = state;
    answer.uid = uid;
    answer.inode = inode;
    return answer;
}

// State, user and inode keep their defaults, as there is no socket to describe.
SocketAnswer peerTestNone(SocketAnswer::Kind kind)
{
    SocketAnswer answer;
    answer.kind = kind;
    return answer;
}

// The kernel's answer for the socket with `local` ↔ `remote`, as it writes it.
QByteArray peerTestDiagMessage(quint32 sequence, int family, const Endpoint &local, const Endpoint &remote,
                               int state, quint32 uid, quint32 inode)
{
    // Zeroed, so the fields not set below hold 0 and not leftovers of the stack. The header takes
    // 16 bytes, a multiple of netlink's alignment of 4, so the body follows it without a gap.
    struct
    {
        nlmsghdr header;
        inet_diag_msg body;
    } message {};
    // The length counts the header too; a reader steps by it from one message to the next.
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_seq = sequence;
    message.body.idiag_family = quint8(family);
    message.body.idiag_state = quint8(state);
    // Ports travel in network byte order, and the source is the end of the socket described, not
    // of whoever asks.
    message.body.id.idiag_sport = htons(local.port);
    message.body.id.idiag_dport = htons(remote.port);
    if (family == AF_INET) {
        const quint32 src = htonl(local.address.toIPv4Address());
        const quint32 dst = htonl(remote.address.toIPv4Address());
        // An IPv4 address fills only the first of the four 32-bit words; the others stay 0.
        std::memcpy(message.body.id.idiag_src, &src, 4);
        std::memcpy(message.body.id.idiag_dst, &dst, 4);
    } else {
        // The bytes of an IPv6 address are in network order already and are copied as they are.
        std::memcpy(message.body.id.idiag_src, local.address.toIPv6Address().c, 16);
        std::memcpy(message.body.id.idiag_dst, remote.address.toIPv6Address().c, 16);
    }
    message.body.idiag_uid = uid;
    message.body.idiag_inode = inode;
    // This constructor copies the bytes, so the result outlives the local struct.
    return QByteArray(reinterpret_cast<const char *>(&message), int(sizeof(message)));
}

// Netlink carries errors as negative errno values, so callers pass them with the sign, as in
// -ENOENT.
QByteArray peerTestError(quint32 sequence, int error)
{
    struct
    {
        nlmsghdr header;
        nlmsgerr body;
    } message {};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = NLMSG_ERROR;
    message.header.nlmsg_seq = sequence;
    message.body.error = error;
    return QByteArray(reinterpret_cast<const char *>(&message), int(sizeof(message)));
}

// A connected pair on loopback, the server's end accepted.
struct LoopbackPair
{
    QTcpServer server;
    QTcpSocket client;
    // Belongs to the server, which deletes it as its child; it must not be used after the pair is
    // gone.
    QTcpSocket *accepted = nullptr;

    bool open(const QHostAddress &listenOn, const QHostAddress &connectTo)
    {
        // Port 0 lets the system pick a free one, so parallel runs do not collide; serverPort
        // tells which it was.
        if (!server.listen(listenOn, 0))
            return false;
        client.connectToHost(connectTo, server.serverPort());
        // No event loop runs here, so both ends are waited for explicitly. The client may come
        // first, because the kernel completes the connection before the server accepts it.
        if (!client.waitForConnected(TestWaits::channelLinked) || !server.waitForNewConnection(TestWaits::channelLinked))
            return false;
        accepted = server.nextPendingConnection();
        return accepted != nullptr;
    }
};

// Gives a bare descriptor bound to a loopback port of the caller's choice, which lets a test use
// the same client port twice. With 0 the kernel picks the port. The caller closes the descriptor;
// -1 means the port could not be bound.
int peerTestRawSocket(quint16 bindPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The option acts on bind, so it has to be set before it.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(bindPort);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A blocking connect, yet it can be called from the thread that also runs the server: the
// listening socket's queue completes the handshake without an accept.
bool peerTestConnect(int fd, quint16 port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
}

// Tells which port the kernel picked when the socket was bound to 0. The length goes in as the
// size of the buffer and comes back as the size used.
quint16 peerTestLocalPort(int fd)
{
    sockaddr_in address {};
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    return ntohs(address.sin_port);
}
} // namespace

// Whose process holds the other end of a loopback connection, as the
// kernel's socket diagnostics name it for one exact pair of ends; any doubt
// names nobody.
class TestLoopbackPeerOwner : public QObject
{
    Q_OBJECT
private slots:
    void answersNameTheOwnerOnlyWithoutDoubt_data();
    void answersNameTheOwnerOnlyWithoutDoubt();
    void peersOffLoopbackHaveNoOwner();
    void theRequestAsksForOneExactPairOfLiveEnds();
    void onlyTheKernelsAnswerForTheRequestCounts_data();
    void onlyTheKernelsAnswerForTheRequestCounts();
    void theKernelNamesARealPeer_data();
    void theKernelNamesARealPeer();
    void theKernelNamesAnotherUsersPeer_data();
    void theKernelNamesAnotherUsersPeer();
    void anotherNetworkNamespaceCannotConnect();
    void endsOfATimeWaitRowServeTheUserAgain();
};

void TestLoopbackPeerOwner::answersNameTheOwnerOnlyWithoutDoubt_data()
{
    QTest::addColumn<SocketAnswer>("ourSocket");
    QTest::addColumn<SocketAnswer>("peerSocket");
    QTest::addColumn<qint64>("owner");

    // A sound answer for our own end. Most rows pair it with a doubtful peer; the rows that spoil
    // our end keep a sound peer, so one side alone decides each -1.
    const SocketAnswer ours = peerTestSocket(LoopbackPeerOwner::kEstablished, 0, kPeerTestOurInode);
    QTest::newRow("another user's peer")
        << ours << peerTestSocket(LoopbackPeerOwner::kEstablished, 1000, 4712) << qint64(1000);
    // User id 0 is a real owner, so nobody has to be tested as -1 and not as zero.
    QTest::newRow("this user's peer") << ours << peerTestSocket(LoopbackPeerOwner::kEstablished, 0, 4712)
                                      << qint64(0);
    QTest::newRow("nobody at the peer's end") << ours << peerTestNone(SocketAnswer::NoSocket) << qint64(-1);
    QTest::newRow("no answer for the peer") << ours << peerTestNone(SocketAnswer::NoAnswer) << qint64(-1);
    QTest::newRow("our end not found")
        << peerTestNone(SocketAnswer::NoSocket) << peerTestSocket(LoopbackPeerOwner::kEstablished, 1000, 4712)
        << qint64(-1);
    QTest::newRow("no answer for our end")
        << peerTestNone(SocketAnswer::NoAnswer) << peerTestSocket(LoopbackPeerOwner::kEstablished, 1000, 4712)
        << qint64(-1);
    // The ends match, but inode 99 is not the 4711 of the descriptor asked about, so what was
    // found for the peer does not count either.
    QTest::newRow("our end is another socket")
        << peerTestSocket(LoopbackPeerOwner::kEstablished, 0, 99)
        << peerTestSocket(LoopbackPeerOwner::kEstablished, 1000, 4712) << qint64(-1);
    // State 8 is close-wait in Linux's numbering: the peer has already closed its side.
    QTest::newRow("our end closing") << peerTestSocket(8, 0, kPeerTestOurInode)
                                     << peerTestSocket(LoopbackPeerOwner::kEstablished, 1000, 4712) << qint64(-1);
    // Such a row carries user 0 and inode 0; taken at its word it would name root as the owner.
    QTest::newRow("peer gone, in time-wait")
        << ours << peerTestSocket(LoopbackPeerOwner::kTimeWait, 0, 0) << qint64(-1);
    QTest::newRow("peer closing") << ours << peerTestSocket(4, 1000, 4712) << qint64(-1);
    // Established and with a user id, but inode 0 means that no open file holds the socket any
    // more.
    QTest::newRow("orphaned peer") << ours << peerTestSocket(LoopbackPeerOwner::kEstablished, 1000, 0)
                                   << qint64(-1);
    QTest::newRow("a listener at the peer's end") << ours << peerTestSocket(10, 1000, 4712) << qint64(-1);
}

void TestLoopbackPeerOwner::answersNameTheOwnerOnlyWithoutDoubt()
{
    QFETCH(SocketAnswer, ourSocket);
    QFETCH(SocketAnswer, peerSocket);
    QFETCH(qint64, owner);
    QCOMPARE(LoopbackPeerOwner::ownerFrom(kPeerTestOurs, kPeerTestPeer, kPeerTestOurInode, ourSocket, peerSocket),
             owner);
    // The same over IPv6 sockets, on ::1 and IPv4-mapped.
    const Endpoint ours6 { QHostAddress::LocalHostIPv6, kPeerTestOurs.port };
    const Endpoint peer6 { QHostAddress::LocalHostIPv6, kPeerTestPeer.port };
    QCOMPARE(LoopbackPeerOwner::ownerFrom(ours6, peer6, kPeerTestOurInode, ourSocket, peerSocket), owner);
    const Endpoint oursMapped { QHostAddress("::ffff:127.0.0.1"), kPeerTestOurs.port };
    const Endpoint peerMapped { QHostAddress("::ffff:127.0.0.5"), kPeerTestPeer.port };
    QCOMPARE(LoopbackPeerOwner::ownerFrom(oursMapped, peerMapped, kPeerTestOurInode, ourSocket, peerSocket), owner);
}

void TestLoopbackPeerOwner::peersOffLoopbackHaveNoOwner()
{
    // Both answers are sound and would name user 0, so each -1 below comes from the ends or the
    // inode passed in.
    const SocketAnswer ours = peerTestSocket(LoopbackPeerOwner::kEstablished, 0, kPeerTestOurInode);
    const SocketAnswer peer = peerTestSocket(LoopbackPeerOwner::kEstablished, 0, 4712);
    QCOMPARE(LoopbackPeerOwner::ownerFrom(Endpoint { QHostAddress("10.0.0.2"), 50001 },
                                          Endpoint { QHostAddress("10.0.0.1"), 40000 }, kPeerTestOurInode, ours,
                                          peer),
             qint64(-1));
    // One end off loopback is enough, and the IPv4-mapped form must not hide it.
    QCOMPARE(LoopbackPeerOwner::ownerFrom(kPeerTestOurs, Endpoint { QHostAddress("::ffff:10.0.0.1"), 40000 },
                                          kPeerTestOurInode, ours, peer),
             qint64(-1));
    // With 0 as our own inode there is no socket to match the first answer against, even though
    // both ends are on loopback.
    QCOMPARE(LoopbackPeerOwner::ownerFrom(kPeerTestOurs, kPeerTestPeer, 0, ours, peer), qint64(-1));
}

void TestLoopbackPeerOwner::theRequestAsksForOneExactPairOfLiveEnds()
{
    const QByteArray request = LoopbackPeerOwner::lookupRequest(kPeerTestOurs, kPeerTestPeer, 7);
    struct
    {
        nlmsghdr header;
        inet_diag_req_v2 body;
    } sent {};
    // Has to come before the copy: a failed comparison leaves the test, so memcpy never reads past
    // a shorter request.
    QCOMPARE(request.size(), int(sizeof(sent)));
    std::memcpy(&sent, request.constData(), sizeof(sent));
    QCOMPARE(sent.header.nlmsg_len, quint32(sizeof(sent)));
    QCOMPARE(sent.header.nlmsg_type, quint16(SOCK_DIAG_BY_FAMILY));
    // One socket, never a dump of the table.
    QCOMPARE(sent.header.nlmsg_flags, quint16(NLM_F_REQUEST));
    QCOMPARE(sent.header.nlmsg_seq, quint32(7));
    QCOMPARE(int(sent.body.sdiag_family), AF_INET);
    QCOMPARE(int(sent.body.sdiag_protocol), int(IPPROTO_TCP));
    // One bit for each TCP state number: established is 1 and syn-received is 3, which gives 2 + 8
    // = 10.
    QCOMPARE(sent.body.idiag_states, quint32((1 << 1) | (1 << 3)));
    QCOMPARE(ntohs(sent.body.id.idiag_sport), quint16(50001));
    QCOMPARE(ntohs(sent.body.id.idiag_dport), quint16(40000));
    QCOMPARE(ntohl(sent.body.id.idiag_src[0]), quint32(0x7f000001));
    QCOMPARE(ntohl(sent.body.id.idiag_dst[0]), quint32(0x7f000001));
    // The cookie would pin the request to one known socket. It is not known beforehand, so both
    // halves carry the value that tells the kernel not to compare it.
    QCOMPARE(sent.body.id.idiag_cookie[0], quint32(INET_DIAG_NOCOOKIE));
    QCOMPARE(sent.body.id.idiag_cookie[1], quint32(INET_DIAG_NOCOOKIE));

    // IPv4-mapped ends are asked as IPv4, where the kernel keeps them.
    const QByteArray mapped = LoopbackPeerOwner::lookupRequest(
        Endpoint { QHostAddress("::ffff:127.0.0.1"), 50001 }, Endpoint { QHostAddress("::ffff:127.0.0.1"), 40000 }, 8);
    std::memcpy(&sent, mapped.constData(), sizeof(sent));
    QCOMPARE(int(sent.body.sdiag_family), AF_INET);
    QCOMPARE(ntohl(sent.body.id.idiag_src[0]), quint32(0x7f000001));
    const QByteArray v6 = LoopbackPeerOwner::lookupRequest(Endpoint { QHostAddress::LocalHostIPv6, 50001 },
                                                           Endpoint { QHostAddress::LocalHostIPv6, 40000 }, 9);
    std::memcpy(&sent, v6.constData(), sizeof(sent));
    QCOMPARE(int(sent.body.sdiag_family), AF_INET6);
    // The single 1 of ::1 sits in the last of the four words, in network order like the rest.
    QCOMPARE(ntohl(sent.body.id.idiag_src[3]), quint32(1));
    // A default endpoint has no address, and the answer is an empty request, not one that asks
    // about zeros.
    QVERIFY(LoopbackPeerOwner::lookupRequest(Endpoint(), kPeerTestPeer, 1).isEmpty());
}

void TestLoopbackPeerOwner::onlyTheKernelsAnswerForTheRequestCounts_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("uid");

    // All rows are read as replies to request 5 about these two ends, so the first argument
    // decides whether a message belongs to it.
    const QByteArray found
        = peerTestDiagMessage(5, AF_INET, kPeerTestOurs, kPeerTestPeer, LoopbackPeerOwner::kEstablished, 1000, 4712);
    QTest::newRow("the socket") << found << int(SocketAnswer::Found) << qint64(1000);
    // Two messages in one buffer: the reader has to step over number 4, by its length, and go on
    // to number 5.
    QTest::newRow("after another request's answer")
        << peerTestDiagMessage(4, AF_INET, kPeerTestPeer, kPeerTestOurs, 1, 0, 1) + found << int(SocketAnswer::Found)
        << qint64(1000);
    // The family differs from the IPv4 ends asked about, but the mapped addresses stand for the
    // same ones, so the socket counts.
    QTest::newRow("an IPv6 socket on mapped ends")
        << peerTestDiagMessage(5, AF_INET6, Endpoint { QHostAddress("::ffff:127.0.0.1"), 50001 },
                               Endpoint { QHostAddress("::ffff:127.0.0.1"), 40000 }, 1, 1000, 4712)
        << int(SocketAnswer::Found) << qint64(1000);
    // ENOENT is a definite answer, that no socket has these ends. Any other error, like the EPERM
    // below, says nothing about the socket and counts as no answer.
    QTest::newRow("no such socket") << peerTestError(5, -ENOENT) << int(SocketAnswer::NoSocket) << qint64(-1);
    QTest::newRow("another error") << peerTestError(5, -EPERM) << int(SocketAnswer::NoAnswer) << qint64(-1);
    QTest::newRow("another request's answer only")
        << peerTestDiagMessage(6, AF_INET, kPeerTestOurs, kPeerTestPeer, 1, 1000, 4712) << int(SocketAnswer::NoAnswer)
        << qint64(-1);
    // The right sequence number is not enough: port 40001 in place of 40000 makes it another
    // connection.
    QTest::newRow("other ends") << peerTestDiagMessage(5, AF_INET, kPeerTestOurs, Endpoint { QHostAddress::LocalHost, 40001 },
                                                       1, 1000, 4712)
                                << int(SocketAnswer::NoAnswer) << qint64(-1);
    // The header still claims the full length while four bytes are missing, so trusting it would
    // read past the buffer.
    QTest::newRow("cut short") << found.left(found.size() - 4) << int(SocketAnswer::NoAnswer) << qint64(-1);
    QTest::newRow("nothing") << QByteArray() << int(SocketAnswer::NoAnswer) << qint64(-1);
}

void TestLoopbackPeerOwner::onlyTheKernelsAnswerForTheRequestCounts()
{
    QFETCH(QByteArray, received);
    QFETCH(int, kind);
    QFETCH(qint64, uid);
    const SocketAnswer answer = LoopbackPeerOwner::readAnswer(received, 5, kPeerTestOurs, kPeerTestPeer);
    QCOMPARE(int(answer.kind), kind);
    QCOMPARE(answer.uid, uid);
    // State and inode describe a socket, so they are compared only where one was found.
    if (kind == SocketAnswer::Found) {
        QCOMPARE(answer.state, LoopbackPeerOwner::kEstablished);
        QCOMPARE(answer.inode, quint64(4712));
    }
}

void TestLoopbackPeerOwner::theKernelNamesARealPeer_data()
{
    QTest::addColumn<QHostAddress>("listenOn");
    QTest::addColumn<QHostAddress>("connectTo");
    QTest::newRow("127.0.0.1") << QHostAddress(QHostAddress::LocalHost) << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("::1") << QHostAddress(QHostAddress::LocalHostIPv6) << QHostAddress(QHostAddress::LocalHostIPv6);
    // Any listens for both protocols where IPv6 is available, so the accepted end can be an IPv6
    // socket with IPv4-mapped addresses.
    QTest::newRow("IPv4-mapped") << QHostAddress(QHostAddress::Any) << QHostAddress("::ffff:127.0.0.1");
    QTest::newRow("127.0.0.3") << QHostAddress(QHostAddress::Any) << QHostAddress("127.0.0.3");
}

void TestLoopbackPeerOwner::theKernelNamesARealPeer()
{
    QFETCH(QHostAddress, listenOn);
    QFETCH(QHostAddress, connectTo);
    LoopbackPair pair;
    QVERIFY(pair.open(listenOn, connectTo));
    // Asked from either end, the answer is this process's own user, since it holds both.
    QCOMPARE(LoopbackPeerOwner::peerOwner(pair.accepted->socketDescriptor()), qint64(::geteuid()));
    QCOMPARE(LoopbackPeerOwner::peerOwner(pair.client.socketDescriptor()), qint64(::geteuid()));

    // A peer that has gone is nobody's.
    pair.client.abort();
    // The close may take a moment to show at the accepted end, so the question is repeated until
    // it names nobody.
    QTRY_COMPARE(LoopbackPeerOwner::peerOwner(pair.accepted->socketDescriptor()), qint64(-1));
    // A descriptor that is no socket, and one that is not open at all, end in -1 like any other
    // doubt.
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(LoopbackPeerOwner::peerOwner(file.handle()), qint64(-1));
    QCOMPARE(LoopbackPeerOwner::peerOwner(-1), qint64(-1));
}

void TestLoopbackPeerOwner::theKernelNamesAnotherUsersPeer_data()
{
    QTest::addColumn<int>("route");
    QTest::addColumn<QHostAddress>("listenOn");
    QTest::newRow("127.0.0.1") << int(OtherUserClient::Route::Loopback) << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("from 127.0.0.2") << int(OtherUserClient::Route::OtherLoopbackAddress)
                                    << QHostAddress(QHostAddress::LocalHost);
    QTest::newRow("::1") << int(OtherUserClient::Route::Ipv6Loopback) << QHostAddress(QHostAddress::LocalHostIPv6);
    QTest::newRow("IPv4-mapped") << int(OtherUserClient::Route::Ipv4Mapped) << QHostAddress(QHostAddress::Any);
}

void TestLoopbackPeerOwner::theKernelNamesAnotherUsersPeer()
{
    QFETCH(int, route);
    QFETCH(QHostAddress, listenOn);
    if (!OtherUserClient::canRun())
        QSKIP("needs root to connect as another user");
    QTcpServer server;
    QVERIFY(server.listen(listenOn, 0));
    // The client holds its end open until the server closes its own.
    OtherUserClient client;
    QVERIFY(client.start(server.serverPort(), QByteArray(), TestWaits::reply, OtherUserClient::Route(route)));
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    QTcpSocket *connection = server.nextPendingConnection();
    QVERIFY(connection);
    // Here the two ends belong to different users, unlike in the test above, so mixing them up
    // would show.
    QCOMPARE(LoopbackPeerOwner::peerOwner(connection->socketDescriptor()), qint64(OtherUserClient::kUser));
    // Closes the server's end, which the client is waiting for; after waitForEnd it would come too
    // late and the outcome would not be Closed.
    delete connection;
    QCOMPARE(client.waitForEnd(TestWaits::reply), OtherUserClient::Outcome::Closed);
}

void TestLoopbackPeerOwner::anotherNetworkNamespaceCannotConnect()
{
    if (!OtherUserClient::canRun())
        QSKIP("needs root to connect as another user");
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    OtherUserClient client;
    QVERIFY(client.start(server.serverPort(), "hello", TestWaits::reply, OtherUserClient::Route::OtherNetworkNamespace));
    const OtherUserClient::Outcome outcome = client.waitForEnd(TestWaits::reply);
    // Being root may not be enough to get a separate namespace. The client reports that as an
    // outcome of its own, so it is kept apart from a connection that was refused.
    if (outcome == OtherUserClient::Outcome::NoOtherUser)
        QSKIP("no network namespace of its own here");
    QCOMPARE(outcome, OtherUserClient::Outcome::NoConnection);
    QVERIFY(!server.hasPendingConnections());
}

void TestLoopbackPeerOwner::endsOfATimeWaitRowServeTheUserAgain()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    // Bare descriptors are used on the client's side because the port has to be read here and
    // bound again further down.
    const int first = peerTestRawSocket(0);
    QVERIFY(first >= 0);
    const quint16 clientPort = peerTestLocalPort(first);
    QVERIFY(peerTestConnect(first, port));
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    QTcpSocket *earlier = server.nextPendingConnection();
    QVERIFY(earlier);
    QCOMPARE(LoopbackPeerOwner::peerOwner(earlier->socketDescriptor()), qint64(::geteuid()));

    // The server's end closes first and stays in time-wait: a row with the
    // very ends of the next connection, owned by nobody.
    earlier->disconnectFromHost();
    char byte = 0;
    // A read of 0 is the end of the stream: the server's close has arrived before the client
    // closes. In the other order the time-wait row would stay at the client's end and the lookup
    // below would miss it.
    QCOMPARE(::read(first, &byte, 1), ssize_t(0));
    ::close(first);
    const Endpoint serverEnd { QHostAddress::LocalHost, port };
    const Endpoint clientEnd { QHostAddress::LocalHost, clientPort };
    // The row appears only once the client's own close has been handled, so the kernel is asked
    // repeatedly. The server's end comes first, because the row describes that side.
    QTRY_COMPARE(LoopbackPeerOwner::askKernel(serverEnd, clientEnd).state, LoopbackPeerOwner::kTimeWait);
    const SocketAnswer row = LoopbackPeerOwner::askKernel(serverEnd, clientEnd);
    QCOMPARE(row.uid, qint64(0));
    QCOMPARE(row.inode, quint64(0));

    // The user connects again from the same port: the time-wait row gives
    // way, and the new connection is the user's.
    const int again = peerTestRawSocket(clientPort);
    QVERIFY(again >= 0);
    QVERIFY(peerTestConnect(again, port));
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    QTcpSocket *next = server.nextPendingConnection();
    QVERIFY(next);
    // Proves that the ends really are the same again; with another port the last check would say
    // nothing about the old row.
    QCOMPARE(next->peerPort(), clientPort);
    // The lookup has to find the live socket with its inode and not the row without an owner,
    // which would give -1.
    QCOMPARE(LoopbackPeerOwner::peerOwner(next->socketDescriptor()), qint64(::geteuid()));
    ::close(again);
}

QTEST_GUILESS_MAIN(TestLoopbackPeerOwner)
#include "tst_loopbackpeerowner.moc"
