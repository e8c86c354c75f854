/*
 * Drives a push thread over a local socket, with a fake console at the far end and a recording
 * window behind it. Before each case, init() builds the console, connects the socket, clears the
 * recorder and creates the thread, in that order; the case then pushes words and compares the
 * answers sent back with the calls recorded. The recorder belongs to the test object, so cleanup()
 * removes the thread before the console goes and before the next init() overwrites the recorder.
 */
#include "FakeConsole.h"
#include "LinkMarkers.h"
#include "startup/ConsoleLinkProtocol.h"
#include "startup/ConsolePushTarget.h"
#include "startup/ZadezElientThread2.h"
#include "TestWaits.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
// Records what the pushes asked of the window, on the thread they ran on.
class RecordingTarget : public ConsolePushTarget
{
public:
    void syncUuids(const QStringList &uuids) override { note(QStringLiteral("sync ") + uuids.join(QLatin1Char(','))); }
    void triggerBossKey(bool on) override { note(on ? QStringLiteral("bosskey on") : QStringLiteral("bosskey off")); }
    void updateShortcut() override { note(QStringLiteral("shortcut")); }
    qint64 windowHandle() override { return 4711; }
    // Echoes a positive height and otherwise returns twice the width, so 600 by 0 gives 1200. The
    // call is noted before the stall, which blocks the calling thread.
    int setWindowGeometry(int width, int height, int x, int y) override
    {
        note(QStringLiteral("geometry %1 %2 %3 %4").arg(width).arg(height).arg(x).arg(y));
        if (stallMs > 0)
            QThread::msleep(stallMs);
        return height > 0 ? height : width * 2;
    }
    void saveWindowPos() override { note(QStringLiteral("savepos")); }
    void updateWebRtc(const QString &url) override { note(QStringLiteral("webrtc ") + url); }
    // Fills both outputs even when it returns false, so a case without a window shows that the
    // return value, not the frame, decides the answer. It notes nothing, which is why the frame
    // rows expect no calls.
    bool windowFrame(QRect *frame, bool *isMinimised) override
    {
        *frame = QRect(-30, 20, 300, 600);
        *isMinimised = minimised;
        return hasWindow;
    }
    bool restoreWindow() override
    {
        note(QStringLiteral("restore"));
        return hasWindow;
    }
    bool placeWindow(int x, int y) override
    {
        note(QStringLiteral("place %1 %2").arg(x).arg(y));
        return hasWindow;
    }

    void note(const QString &what)
    {
        calls << what;
        // Sticky: one call from another thread keeps it false until init() puts a new recorder in
        // place.
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    QStringList calls;
    bool onGuiThread = true;
    int stallMs = 0;
    bool hasWindow = true;
    bool minimised = false;
};
} // namespace

// The push channel of the window against the console's side of a fake
// console: cutting, serving in order, answers, and the bounded window calls.
// The window calls run on this thread: waits spin its loop.
class TestConsolePushes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void pushesAreServedInOrder();
    void geometryAnswers_data();
    void geometryAnswers();
    void stalledWindowAnswersMinusOne();
    void arrangementWords_data();
    void arrangementWords();
    void uuidFollowsPhoneSwitch();
    void lostChannelEndsTheThread();

private:
    QTemporaryDir m_runtime;
    QByteArray m_previousRuntime;
    int m_suffix = 0;
    std::unique_ptr<FakeConsole> m_console;
    RecordingTarget m_target;
    // Becomes null when the thread object deletes itself, so cleanup() can delete through it after
    // the lost channel case too.
    QPointer<ZadezElientThread2> m_thread;
};

void TestConsolePushes::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestConsolePushes::cleanupTestCase()
{
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

void TestConsolePushes::init()
{
    // init() runs for each data row as well, so the counter gives push1, push2 and so on, and no
    // two cases share a suffix.
    const QString suffix = QStringLiteral("push%1").arg(++m_suffix);
    m_console = std::make_unique<FakeConsole>(suffix, FakeConsole::PushChannelOnly);
    QVERIFY(m_console->isListening());
    auto *socket = new QLocalSocket;
    socket->connectToServer(ConsoleLinkProtocol::pushServerPath(suffix));
    QVERIFY(socket->waitForConnected(TestWaits::channelLinked));
    // The recorder is replaced before the thread gets its address; calls left from the previous
    // case would break the exact comparisons of the lists.
    m_target = RecordingTarget();
    m_thread = new ZadezElientThread2(QStringLiteral("a1b2c3d4"), socket, QCoreApplication::instance(), &m_target);
    QVERIFY(m_console->waitForPushConnections(1));
}

void TestConsolePushes::cleanup()
{
    delete m_thread.data();
    m_console.reset();
}

void TestConsolePushes::pushesAreServedInOrder()
{
    const QByteArray &end = LinkMarkers::kAnswerEnd;
    // Answered and unanswered words mixed, two in one write, one split over two.
    m_console->pushBytes("getuuid" + end + "syncuuid##x1;a1b2c3d4;" + end + "feature##1" + end + "gethw");
    // The first bytes finish the gethwnd begun in the write before. For the boss key 0 means on
    // and 1 means off, and abc counts as on like 0; the capitals show that case does not matter.
    m_console->pushBytes("nd" + end + "triggerbosskey##0" + end + "TRIGGERBOSSKEY##abc" + end + "triggerbosskey##1"
                         + end + "activatewindow" + end + "updateshortcut" + end + "savewindowpos" + end
                         + "updatewebrtc##ws://127.0.0.1:9/signal" + end + "getuuid" + end);
    // Answers and window calls are counted separately: the two getuuid and the gethwnd give 3
    // answers, while feature and activatewindow add nothing to either list.
    QTRY_COMPARE(m_console->pushAnswers().size(), 3);
    QTRY_COMPARE(m_target.calls.size(), 7);
    QCOMPARE(m_console->pushAnswers(), (QStringList{"a1b2c3d4", "4711", "a1b2c3d4"}));
    // The pushed list x1;a1b2c3d4; ends in a separator, which leaves an empty third entry and so
    // the trailing comma after joining.
    QCOMPARE(m_target.calls, (QStringList{"sync x1,a1b2c3d4,", "bosskey on", "bosskey on", "bosskey off", "shortcut",
                                          "savepos", "webrtc ws://127.0.0.1:9/signal"}));
    QVERIFY(m_target.onGuiThread);
}

void TestConsolePushes::geometryAnswers_data()
{
    QTest::addColumn<QString>("push");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("calledWindow");

    QTest::newRow("four numbers") << "setwindowgeometry##600##900##10##20" << "900" << true;
    // Height 0 is passed on to the window, which answers 600 * 2 = 1200; a width of 0 or less is
    // turned down before the window is called.
    QTest::newRow("capitals, height from the aspect") << "SETWINDOWGEOMETRY##600##0##10##20" << "1200" << true;
    QTest::newRow("width 0") << "setwindowgeometry##0##900##10##20" << "-1" << false;
    QTest::newRow("negative width") << "setwindowgeometry##-5##900##10##20" << "-1" << false;
    QTest::newRow("not numbers read 0") << "setwindowgeometry##wide##tall##x##y" << "-1" << false;
    QTest::newRow("result 0 or less") << "setwindowgeometry##-0##-7##1##1" << "-1" << false;
}

void TestConsolePushes::geometryAnswers()
{
    QFETCH(QString, push);
    QFETCH(QString, answer);
    QFETCH(bool, calledWindow);
    m_console->push(push);
    // A second answered push proves the first answered, or left nothing behind.
    m_console->push(QStringLiteral("getuuid"));
    QTRY_COMPARE(m_console->pushAnswers().size(), 2);
    QCOMPARE(m_console->pushAnswers(), (QStringList{answer, "a1b2c3d4"}));
    QCOMPARE(m_target.calls.size(), calledWindow ? 1 : 0);
}

void TestConsolePushes::stalledWindowAnswersMinusOne()
{
    // The recorder would return 900, but only after 400 ms, well past the 50 ms allowed for a
    // window call, so -1 is sent in its place.
    m_thread->setWindowCallTimeout(50);
    m_target.stallMs = 400;
    m_console->push(QStringLiteral("setwindowgeometry##600##900##0##0"));
    QTRY_COMPARE(m_console->pushAnswers().size(), 1);
    QCOMPARE(m_console->pushAnswers(), QStringList{"-1"});
}

void TestConsolePushes::arrangementWords_data()
{
    QTest::addColumn<QString>("push");
    QTest::addColumn<bool>("hasWindow");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("calls");

    const QString uuid = QStringLiteral("a1b2c3d4");
    QTest::newRow("frame") << "getwindowrect" << true << false << QStringList{"-30,20,300,600,0", uuid} << QStringList();
    QTest::newRow("frame minimised") << "GETWINDOWRECT" << true << true << QStringList{"-30,20,300,600,1", uuid}
                                     << QStringList();
    QTest::newRow("no frame without a window") << "getwindowrect" << false << false << QStringList{"", uuid}
                                               << QStringList();
    QTest::newRow("restore") << "restorewindow" << true << false << QStringList{"1", uuid} << QStringList{"restore"};
    QTest::newRow("place") << "placewindow##40##-50" << true << false << QStringList{"1", uuid}
                           << QStringList{"place 40 -50"};
    // The window is asked here and its false becomes an empty answer, which is still sent. In the
    // row below the push has no y, and neither a call nor an answer follows.
    QTest::newRow("place without a window") << "placewindow##40##50" << false << false << QStringList{"", uuid}
                                            << QStringList{"place 40 50"};
    QTest::newRow("place without y is dropped") << "placewindow##40" << true << false << QStringList{uuid}
                                                << QStringList();
}

void TestConsolePushes::arrangementWords()
{
    QFETCH(QString, push);
    QFETCH(bool, hasWindow);
    QFETCH(bool, minimised);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, calls);
    m_target.hasWindow = hasWindow;
    m_target.minimised = minimised;
    m_console->push(push);
    m_console->push(QStringLiteral("getuuid"));
    QTRY_COMPARE(m_console->pushAnswers().size(), answers.size());
    QCOMPARE(m_console->pushAnswers(), answers);
    QCOMPARE(m_target.calls, calls);
    QVERIFY(m_target.onGuiThread);
}

void TestConsolePushes::uuidFollowsPhoneSwitch()
{
    // init() gave the thread a1b2c3d4; the switch is made before the push, so the answer must
    // carry the new id.
    m_thread->setUuid(QStringLiteral("e5f6a7b8"));
    m_console->push(QStringLiteral("getuuid"));
    QTRY_COMPARE(m_console->pushAnswers().size(), 1);
    QCOMPARE(m_console->pushAnswers(), QStringList{"e5f6a7b8"});
}

void TestConsolePushes::lostChannelEndsTheThread()
{
    QPointer<ZadezElientThread2> thread = m_thread;
    // Destroying the console closes its end of the channel; cleanup() then finds both console and
    // thread already gone, which it tolerates.
    m_console.reset();
    // The thread ends and deletes itself; nothing waits on it for ever.
    QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), TestWaits::reply);
}

QTEST_GUILESS_MAIN(TestConsolePushes)
#include "tst_consolepushes.moc"
