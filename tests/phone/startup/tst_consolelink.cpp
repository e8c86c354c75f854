/*
 * Sends requests through a ZadezElientThread over a real local socket to a FakeConsole in the same
 * process. A test starts the console under a suffix of its own, scripts its answers, and then
 * calls connectTo() with that suffix, because the server has to be listening first.
 * sendCommandToConsole() blocks until the end marker or the time-out and returns the text before
 * the marker. The sockets lie in a temporary runtime folder, set once for all tests.
 */
#include "FakeConsole.h"
#include "LinkMarkers.h"
#include "startup/ConsoleLinkProtocol.h"
#include "startup/ZadezElientThread.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

// Lets a QList of pieces be stored in a test data column and fetched again.
Q_DECLARE_METATYPE(FakeConsole::Piece)

// The request channel against a fake console: framing, joining, time-outs,
// one request at a time, and the lost link.
class TestConsoleLink : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void serverNamesFollowSuffix();
    void answersAreCutAtTheMarker_data();
    void answersAreCutAtTheMarker();
    void leftoversOfAnAnswerAreDropped();
    void silenceEndsAfterTheTimeOut();
    void secondRequestWaitsForTheFirstAnswer();
    void lostLinkIsReported();
    void noRequestAfterShutdown();

private:
    std::unique_ptr<ZadezElientThread> connectTo(const QString &suffix);

    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    // Counts the rows of the cutting test, so each gets its own server name: cut1, cut2 and so on.
    int m_suffix = 0;
};

void TestConsoleLink::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    // Must happen before the first server or client is made, since server paths begin with this
    // folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestConsoleLink::cleanupTestCase()
{
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

// Returns null if no console listens under the suffix, and then the socket is deleted here.
// Otherwise the link works on the socket, and the test does not touch it again.
std::unique_ptr<ZadezElientThread> TestConsoleLink::connectTo(const QString &suffix)
{
    auto *socket = new QLocalSocket;
    socket->connectToServer(ConsoleLinkProtocol::requestServerPath(suffix));
    if (!socket->waitForConnected(TestWaits::channelLinked)) {
        delete socket;
        return nullptr;
    }
    return std::make_unique<ZadezElientThread>(socket, nullptr);
}

void TestConsoleLink::serverNamesFollowSuffix()
{
    // The suffix goes in front of the last part of the name, so a console with another suffix gets
    // another server.
    QCOMPARE(ConsoleLinkProtocol::requestServerName(QString()), QStringLiteral("DuvurAvorive_RaVadur"));
    QCOMPARE(ConsoleLinkProtocol::pushServerName(QString()), QStringLiteral("DuvurAvorive2_RaVadur"));
    QCOMPARE(ConsoleLinkProtocol::requestServerName(QStringLiteral("7")), QStringLiteral("DuvurAvorive7_RaVadur"));
    QVERIFY(ConsoleLinkProtocol::requestServerPath(QString()).startsWith(m_runtime.path()));
    // A suffix may not lead out of the runtime folder.
    QVERIFY(ConsoleLinkProtocol::requestServerPath(QStringLiteral("/../../tmp/x")).isEmpty());
    // The end marker and a line break follow the text directly.
    QCOMPARE(ConsoleLinkProtocol::frameRequest(QStringLiteral("getuuid")), QByteArray("getuuid## CLIENT COMMAND END ##\n"));
}

void TestConsoleLink::answersAreCutAtTheMarker_data()
{
    QTest::addColumn<QList<FakeConsole::Piece>>("pieces");
    QTest::addColumn<QString>("expected");
    // The request's own time-out: only a silence has to wait it out, which
    // leaves the part that came ample time to arrive.
    QTest::addColumn<int>("timeoutMs");
    const QByteArray &end = LinkMarkers::kAnswerEnd;
    // What follows the marker in the same piece is not part of the answer.
    QTest::newRow("one piece, tail after the marker")
        << QList<FakeConsole::Piece>{{"abc" + end + "xyz", 0}} << QStringLiteral("abc") << TestWaits::reply;
    QTest::newRow("two pieces, marker in the second")
        << QList<FakeConsole::Piece>{{"first half ", 0}, {"second half" + end, 50}}
        << QStringLiteral("first half second half") << TestWaits::reply;
    // Neither piece holds the whole marker, so the search has to run over the joined bytes.
    QTest::newRow("marker split across pieces")
        << QList<FakeConsole::Piece>{{"ok## CONSOLE COM", 0}, {"MAND END ##\n", 50}} << QStringLiteral("ok") << TestWaits::reply;
    // The length 5 is given because the text would otherwise stop at the zero byte before it is
    // ever sent.
    QTest::newRow("zero byte ends the text") << QList<FakeConsole::Piece>{{QByteArray("ab\0cd", 5) + end, 0}}
                                             << QStringLiteral("ab") << TestWaits::reply;
    // The marker never comes, so the call waits the full 3000 ms and returns what it has, not an
    // empty text.
    QTest::newRow("part of an answer, then silence")
        << QList<FakeConsole::Piece>{{"par", 0}} << QStringLiteral("par") << 3000;
    // Each of the two characters takes three bytes, so the bytes must be decoded as UTF-8.
    QTest::newRow("UTF-8 text") << QList<FakeConsole::Piece>{{QStringLiteral("名字").toUtf8() + end, 0}}
                                << QStringLiteral("名字") << TestWaits::reply;
}

void TestConsoleLink::answersAreCutAtTheMarker()
{
    QFETCH(QList<FakeConsole::Piece>, pieces);
    QFETCH(QString, expected);
    QFETCH(int, timeoutMs);
    const QString suffix = QStringLiteral("cut%1").arg(++m_suffix);
    FakeConsole console(suffix);
    QVERIFY(console.isListening());
    // The pieces are set for the command's name alone; the request sent below also carries "##"
    // and an id.
    console.setPieces(QStringLiteral("getcurrentlist"), pieces);
    auto link = connectTo(suffix);
    QVERIFY(link);
    QCOMPARE(link->sendCommandToConsole(QStringLiteral("getcurrentlist##a1b2c3d4"), timeoutMs), expected);
    QCOMPARE(console.requests(), QStringList{QStringLiteral("getcurrentlist##a1b2c3d4")});
}

void TestConsoleLink::leftoversOfAnAnswerAreDropped()
{
    const QString suffix = QStringLiteral("left");
    FakeConsole console(suffix);
    const QByteArray &end = LinkMarkers::kAnswerEnd;
    // A late answer to the first request arrives after its time-out.
    console.setPieces(QStringLiteral("slow"), {{"late" + end, 300}});
    console.setAnswer(QStringLiteral("fast"), QStringLiteral("fresh"));
    auto link = connectTo(suffix);
    QVERIFY(link);
    QCOMPARE(link->sendCommandToConsole(QStringLiteral("slow"), 100), QString());
    // The first call gave up after 100 ms and its answer is sent after 300. Waiting for it here
    // makes sure it is on its way before the next request, which must return "fresh" and not
    // "late".
    QVERIFY(console.waitForPiecesSent(1));
    QCOMPARE(link->sendCommandToConsole(QStringLiteral("fast"), TestWaits::reply), QStringLiteral("fresh"));
}

void TestConsoleLink::silenceEndsAfterTheTimeOut()
{
    const QString suffix = QStringLiteral("silent");
    FakeConsole console(suffix);
    auto link = connectTo(suffix);
    QVERIFY(link);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(link->sendCommandToConsole(QStringLiteral("doarrangevms"), 250), QString());
    // Asked for 250 ms; the 10 ms less allow for coarse timers. The upper bound shows that the
    // given time-out was used and not the long one.
    QVERIFY(timer.elapsed() >= 240);
    QVERIFY(timer.elapsed() < TestWaits::reply);
    // The request did arrive, so the empty result comes from the console's silence.
    QVERIFY(console.waitForRequests(1));
}

void TestConsoleLink::secondRequestWaitsForTheFirstAnswer()
{
    const QString suffix = QStringLiteral("serial");
    FakeConsole console(suffix);
    // Answered late enough that the check below runs while the first waits.
    console.setAnswer(QStringLiteral("first"), QStringLiteral("answer one"), 2000);
    console.setAnswer(QStringLiteral("second"), QStringLiteral("answer two"));
    auto link = connectTo(suffix);
    QVERIFY(link);

    QString one, two;
    std::atomic<bool> oneDone{false};
    std::thread first([&] {
        one = link->sendCommandToConsole(QStringLiteral("first"), TestWaits::reply);
        oneDone = true;
    });
    // The second thread starts once the first request has arrived, which fixes the order checked
    // at the end.
    QVERIFY(console.waitForRequests(1));
    std::thread second([&] { two = link->sendCommandToConsole(QStringLiteral("second"), TestWaits::reply); });
    // While the first waits for its answer the second must not reach the console.
    QVERIFY(!console.waitForRequests(2, 200));
    // Shows that the 200 ms check ran entirely within the first call's 2000 ms wait; otherwise it
    // would prove nothing.
    QVERIFY(!oneDone);
    first.join();
    second.join();
    QCOMPARE(one, QStringLiteral("answer one"));
    QCOMPARE(two, QStringLiteral("answer two"));
    QCOMPARE(console.requests(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

void TestConsoleLink::lostLinkIsReported()
{
    const QString suffix = QStringLiteral("lost");
    FakeConsole console(suffix);
    auto link = connectTo(suffix);
    QVERIFY(link);
    QSignalSpy lost(link.get(), &ZadezElientThread::disconnected);
    // The client may be connected before the console has accepted it, and then there would be
    // nothing to drop.
    QVERIFY(console.waitForRequestConnections(1));
    console.dropRequestClients();
    QTRY_VERIFY_WITH_TIMEOUT(lost.count() >= 1, TestWaits::reply); // may come before a wait() starts
    // A request on a lost link gives an empty text, the same as a silent console.
    QCOMPARE(link->sendCommandToConsole(QStringLiteral("getuuid"), 200), QString());
}

void TestConsoleLink::noRequestAfterShutdown()
{
    const QString suffix = QStringLiteral("down");
    FakeConsole console(suffix);
    console.setAnswer(QStringLiteral("getuuid"), QStringLiteral("x"));
    auto link = connectTo(suffix);
    QVERIFY(link);
    link->shutdown();
    // A second shutdown must do no harm.
    link->shutdown();
    QCOMPARE(link->sendCommandToConsole(QStringLiteral("getuuid"), 200), QString());
    // An answer was ready for getuuid, so the empty text alone could mean a slow reply; the empty
    // request list shows that nothing was sent.
    QVERIFY(console.requests().isEmpty());
}

// Local sockets need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestConsoleLink)
#include "tst_consolelink.moc"
