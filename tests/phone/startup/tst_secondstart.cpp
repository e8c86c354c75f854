#include "platform/UserLocalServer.h"
#include "startup/LocalClientThread.h"
#include "TestWaits.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

// The single-instance server's side of a second start: one LocalClientThread
// per connection answers with the lookup's text, raises the window for
// "activatewindow", and drops a request too long to be one.
class TestSecondStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void requests_data();
    void requests();
    void overlongRequestIsDropped();

private:
    // The bytes the server answered before it closed the connection.
    QByteArray exchange(const QByteArray &request, bool *closed);

    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    std::unique_ptr<UserLocalServer> m_server;
    int m_raises = 0;
};

void TestSecondStart::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    m_server = std::make_unique<UserLocalServer>();
    QVERIFY(m_server->listenForUser(QStringLiteral("RaVadur.exea1b2c3d4")));
    connect(m_server.get(), &UserLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            auto *client = new LocalClientThread(socket, this);
            connect(client, &LocalClientThread::resultReady, this, [this] { ++m_raises; });
        }
    });
}

void TestSecondStart::cleanupTestCase()
{
    m_server.reset();
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

QByteArray TestSecondStart::exchange(const QByteArray &request, bool *closed)
{
    QLocalSocket socket;
    socket.connectToServer(UserLocalServer::socketPath(QStringLiteral("RaVadur.exea1b2c3d4")));
    if (!QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }, TestWaits::channelLinked))
        return "not connected";
    socket.write(request);
    socket.flush();
    QByteArray answer;
    *closed = QTest::qWaitFor(
        [&] {
            answer += socket.readAll();
            return socket.state() == QLocalSocket::UnconnectedState;
        },
        TestWaits::reply);
    return answer + socket.readAll();
}

void TestSecondStart::requests_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("raises");
    QTest::newRow("activatewindow") << QByteArray("activatewindow") << QByteArray() << 1;
    QTest::newRow("capitals") << QByteArray("ACTIVATEWINDOW") << QByteArray() << 1;
    QTest::newRow("unknown words") << QByteArray("a##b") << QByteArray("ERROR: unknown command.") << 0;
    QTest::newRow("too few tokens") << QByteArray("setwindowgeometry##1##2")
                                    << QByteArray("ERROR: parameter number cannot match.") << 0;
    // Served only on the console's channel: accepted here and nothing done.
    QTest::newRow("push word") << QByteArray("getuuid") << QByteArray() << 0;
}

void TestSecondStart::requests()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(int, raises);
    m_raises = 0;
    bool closed = false;
    QCOMPARE(exchange(request, &closed), answer);
    QVERIFY(closed);
    QCOMPARE(m_raises, raises);
}

void TestSecondStart::overlongRequestIsDropped()
{
    m_raises = 0;
    bool closed = false;
    const QByteArray flood = "activatewindow" + QByteArray(LocalClientThread::maxRequest + 1, '#');
    QCOMPARE(exchange(flood, &closed), QByteArray());
    QVERIFY(closed);
    QCOMPARE(m_raises, 0);
}

QTEST_GUILESS_MAIN(TestSecondStart)
#include "tst_secondstart.moc"
