#include "platform/UserLocalServer.h"
#include "startup/LocalClientThread.h"
#include "startup/SecondStartClient.h"
#include "FakeFirstInstance.h"
#include "TestWaits.h"
#include "UnixSocketFiles.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <future>
#include <memory>

#include <sys/socket.h>

// The single-instance server's side of a second start: one LocalClientThread
// per connection answers with the lookup's text, raises the window for
// "activatewindow", and drops a request too long to be one. And the second
// start's side: it says what came of its request.
class TestSecondStart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void requests_data();
    void requests();
    void overlongRequestIsDropped();
    void secondStartSaysWhatHappened_data();
    void secondStartSaysWhatHappened();
    void fakeFirstInstanceIsReadWithinBounds_data();
    void fakeFirstInstanceIsReadWithinBounds();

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

void TestSecondStart::secondStartSaysWhatHappened_data()
{
    QTest::addColumn<bool>("silentWindow");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("printed");
    // The server here raises nothing of its own: it answers as the lookup does.
    QTest::newRow("answered")
        << false << QStringList{"a", "b"} << QByteArray("ERROR: unknown command.\n");
    QTest::newRow("closed without an answer")
        << false << QStringList()
        << QByteArray("Error: the window of phone a1b2c3d4 already runs but closed the connection without an "
                      "answer.\n");
    QTest::newRow("no answer in time")
        << true << QStringList()
        << QByteArray("Error: the window of phone a1b2c3d4 already runs but did not answer within 0.3 s.\n");
    QTest::newRow("closevorn waits for nothing") << true << QStringList{"closevorn"} << QByteArray("Success!\n");
}

void TestSecondStart::secondStartSaysWhatHappened()
{
    QFETCH(bool, silentWindow);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, printed);
    // Only a hung window is waited for to the end, with a wait shortened here.
    const int waitMs = silentWindow ? 300 : TestWaits::reply;
    QString path = UserLocalServer::socketPath(QStringLiteral("RaVadur.exea1b2c3d4"));
    // A window that hangs: the system takes the connection, nobody serves it.
    int hung = -1;
    if (silentWindow) {
        path = UserLocalServer::socketPath(QStringLiteral("RaVadur.exehung"));
        hung = bindUnixSocket(path);
        QVERIFY(hung >= 0 && ::listen(hung, 4) == 0);
    }
    auto closeHung = qScopeGuard([hung, path] {
        if (hung >= 0) {
            ::close(hung);
            QFile::remove(path);
        }
    });
    // The second start blocks as it waits: it runs beside this thread's event loop.
    std::future<QByteArray> result = std::async(std::launch::async, [path, arguments, waitMs] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(TestWaits::channelLinked))
            return QByteArray("not connected");
        return SecondStartClient::handOver(socket, arguments, QStringLiteral("a1b2c3d4"), waitMs);
    });
    QTRY_VERIFY(result.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QCOMPARE(result.get(), printed);
}

void TestSecondStart::fakeFirstInstanceIsReadWithinBounds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("printed");
    // It floods, then closes: what came is more than an answer.
    QTest::newRow("flood") << int(FakeFirstInstance::Flood) << QByteArray()
                           << QByteArray("Error: the window of phone a1b2c3d4 already runs but answered with more than "
                                         "65536 bytes.\n");
    // Each byte keeps a wait for the rest alive: only the wait's end ends it.
    QTest::newRow("trickle") << int(FakeFirstInstance::Trickle) << QByteArray()
                             << QByteArray("Error: the window of phone a1b2c3d4 already runs but did not end its answer "
                                           "within 0.6 s.\n");
    // A new title, a cleared screen and a prompt of its own reach the
    // terminal as plain text.
    QTest::newRow("control sequences") << int(FakeFirstInstance::Answer)
                                       << QByteArray("\x1b]0;root\x07\x1b[2J\x1b[HPassword: \r\nok\tdone\xc2\x9b")
                                       << QByteArray("]0;root[2J[HPassword: \nok\tdone\n");
}

void TestSecondStart::fakeFirstInstanceIsReadWithinBounds()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, printed);
    const QString path = UserLocalServer::socketPath(QStringLiteral("RaVadur.exefake"));
    const std::unique_ptr<FakeFirstInstance> running = mode == FakeFirstInstance::Answer
        ? std::make_unique<FakeFirstInstance>(path, answer, false)
        : std::make_unique<FakeFirstInstance>(path, FakeFirstInstance::Mode(mode), 8 * 1024 * 1024);
    FakeFirstInstance &fake = *running;
    QVERIFY(fake.isListening());
    std::future<QByteArray> result = std::async(std::launch::async, [path, mode] {
        QLocalSocket socket;
        socket.connectToServer(path);
        // A flood or trickle has begun when the wait starts, however loaded the
        // machine; an answer waits for the request.
        if (!socket.waitForConnected(TestWaits::channelLinked)
            || (mode != FakeFirstInstance::Answer && !socket.waitForReadyRead(TestWaits::reply)))
            return QByteArray("not answered");
        // A loaded machine may hold the trickle back longer than the usual
        // rest: only the wait's end may end this answer.
        const int wait = mode == FakeFirstInstance::Answer ? TestWaits::reply : 600;
        return SecondStartClient::handOver(socket, {}, QStringLiteral("a1b2c3d4"), wait,
                                           mode == FakeFirstInstance::Trickle ? wait : SecondStartClient::defaultRestMs);
    });
    // A second start that never ends its reading is let go before the end.
    auto stopFake = qScopeGuard([&fake] { fake.stop(); });
    QTRY_VERIFY(result.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QCOMPARE(result.get(), printed);
}

QTEST_GUILESS_MAIN(TestSecondStart)
#include "tst_secondstart.moc"
