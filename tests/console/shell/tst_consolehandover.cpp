#include "shell/ConsoleHandOver.h"

#include "FakeFirstInstance.h"
#include "TestWaits.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <future>

// A second start of the console asks the running one to come forward and
// reads its answer: bounded in size and time, whatever answers.
class TestConsoleHandOver : public QObject
{
    Q_OBJECT
private slots:
    void answerIsReadWithinBounds_data();
    void answerIsReadWithinBounds();
};

void TestConsoleHandOver::answerIsReadWithinBounds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("taken");
    QTest::newRow("running console") << int(FakeFirstInstance::Answer) << QByteArray("shown##:7") << QByteArray("shown##:7");
    // The display it names is printed: a new title or a cleared screen stay text.
    QTest::newRow("control sequences") << int(FakeFirstInstance::Answer) << QByteArray("shown##:7\x1b]0;root\x07\x1b[2J")
                                       << QByteArray("shown##:7]0;root[2J");
    // More than an answer, then the end: none is taken.
    QTest::newRow("flood") << int(FakeFirstInstance::Flood) << QByteArray() << QByteArray();
    // The wait ends with the deadline, whatever keeps coming.
    QTest::newRow("trickle") << int(FakeFirstInstance::Trickle) << QByteArray() << QByteArray();
}

void TestConsoleHandOver::answerIsReadWithinBounds()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, answer);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("console"));
    std::unique_ptr<FakeFirstInstance> console = mode == FakeFirstInstance::Answer
        ? std::make_unique<FakeFirstInstance>(path, answer)
        : std::make_unique<FakeFirstInstance>(path, FakeFirstInstance::Mode(mode), 8 * 1024 * 1024);
    QVERIFY(console->isListening());
    // A wait the test can afford; the running console's answer comes at once.
    const int waitMs = mode == FakeFirstInstance::Trickle ? 600 : TestWaits::reply;
    std::future<QByteArray> result = std::async(std::launch::async, [path, waitMs] {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(TestWaits::channelLinked))
            return QByteArray("not connected");
        return ConsoleHandOver::askToComeForward(socket, waitMs);
    });
    auto stopConsole = qScopeGuard([&console] { console->stop(); });
    QTRY_VERIFY(result.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QTEST(result.get(), "taken");
}

QTEST_GUILESS_MAIN(TestConsoleHandOver)
#include "tst_consolehandover.moc"
