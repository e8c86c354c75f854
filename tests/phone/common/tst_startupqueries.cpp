/*
 * Runs StartupQueries against a scripted phone and checks what it asks, in which order, how it
 * reads the replies and when it asks again. FakePhone supplies the Roads callbacks, logs each
 * command and hands host and guest replies back through the event loop, so the tests wait with
 * QTRY macros or qWait. Results are observed as signals through QSignalSpy. The device type lives
 * in the global g_deviceType, which init sets to -1 before each test; a test that needs a known
 * type sets it before run.
 */
#include "common/StartupQueries.h"
#include "startup/PhoneGlobals.h"

#include <QMap>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(QList<int>)

namespace {
// The phone as the queries reach it: scripted replies per command (the last
// one repeats), every command recorded in order.
struct FakePhone
{
    QMap<QByteArray, QList<QByteArray>> replies;
    QList<QByteArray> commands;
    QJsonValue resolutionMode = QJsonValue(QStringLiteral("1"));
    int audioCalls = 0;
    bool audioWorks = true;
    // Replies not delivered yet go with the phone.
    QObject context;

    // The callbacks capture this, so the phone must stay where it is and outlive the
    // StartupQueries using it. The tests declare the phone first, which makes it the last to be
    // destroyed.
    StartupQueries::Roads roads()
    {
        auto send = [this](const QByteArray &command, StartupQueries::ReplyHandler handler) {
            commands << command;
            // operator[] adds an empty script for a command nobody scripted, and such a command is
            // answered with an empty reply.
            QList<QByteArray> &script = replies[command];
            // Entries are used up until one is left, and that one is then repeated. With {"-1",
            // "-1", "1"} the first two asks get -1 and every later one gets 1.
            const QByteArray reply = script.isEmpty() ? QByteArray() : script.size() > 1 ? script.takeFirst() : script.first();
            // Replies come later, on another thread than the one that asked.
            QTimer::singleShot(0, &context, [handler, reply] { handler(reply); });
            // Sending succeeds in every case, so the tests exercise bad replies and not refused
            // sends.
            return true;
        };
        StartupQueries::Roads roads;
        roads.host = send;
        roads.guest = send;
        // Unlike host and guest, this one calls its handler before returning. The mode is a JSON
        // string by default, and the replies test expects it to arrive as the number 1.
        roads.resolutionMode = [this](std::function<void(const QJsonValue &)> handler) {
            commands << "status/resolution_mode";
            handler(resolutionMode);
            return true;
        };
        roads.restartAudio = [this] {
            ++audioCalls;
            commands << "audio";
            return audioWorks;
        };
        return roads;
    }

    int count(const QByteArray &command) const { return int(std::count(commands.begin(), commands.end(), command)); }
};
} // namespace

// The queries the window asks the phone at start: order, property prefix, how
// each reply is read, retries on a timer and their end on a new run.
class TestStartupQueries : public QObject
{
    Q_OBJECT
private slots:
    void init() { g_deviceType = -1; }
    void deviceTypeComesFirst_data();
    void deviceTypeComesFirst();
    void replies_data();
    void replies();
    void unusableRepliesRetry_data();
    void unusableRepliesRetry();
    void newRunEndsOldRetries();
    void audioGivesUpAfterAFewTries();
};

void TestStartupQueries::deviceTypeComesFirst_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("0: ro.") << QByteArray("0\n") << QByteArray("ro.");
    QTest::newRow("1: sys.") << QByteArray("1") << QByteArray("sys.");
    // An empty prefix tells the test that no property may be asked for, because without a device
    // type the prefix is unknown.
    QTest::newRow("not a number: nothing") << QByteArray("Not receive complete result") << QByteArray();
}

void TestStartupQueries::deviceTypeComesFirst()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, prefix);
    FakePhone phone;
    phone.replies["get_device_type"] = {reply};
    // Orientation and application need usable replies, since an empty one would be asked again and
    // the repeat could slip in among the seven commands compared below.
    phone.replies["getprop " + prefix + "orientation"] = {"0"};
    phone.replies["getprop " + prefix + "application"] = {"launcher"};
    StartupQueries queries(phone.roads());
    queries.run();
    if (prefix.isEmpty()) {
        // There is no event to wait for when nothing should happen, so a fixed time passes before
        // the command list is checked.
        QTest::qWait(50);
        QCOMPARE(phone.commands, QList<QByteArray>{"get_device_type"});
        QCOMPARE(g_deviceType.load(), -1);
        return;
    }
    // Further commands may follow the seventh, hence the "at least" here and the comparison of
    // just the first seven.
    QTRY_VERIFY(phone.commands.size() >= 7);
    QCOMPARE(phone.commands.mid(0, 7), (QList<QByteArray>{"get_device_type", "audio", "getprop " + prefix + "orientation",
                                                "getprop " + prefix + "application", "getprop " + prefix + "microphone",
                                                "getprop " + prefix + "showinput", "get_all_resolutions"}));
}

void TestStartupQueries::replies_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("orientation in quarter turns") << QByteArray("orientation") << QByteArray("3") << QVariant(3);
    // Degrees are turned into quarter turns: 90 / 90 = 1, and in the next row 270 / 90 = 3. A
    // small number such as 3 is taken as quarter turns already.
    QTest::newRow("orientation in degrees, blanks") << QByteArray("orientation") << QByteArray(" 90 \n") << QVariant(1);
    QTest::newRow("orientation 270") << QByteArray("orientation") << QByteArray("270") << QVariant(3);
    QTest::newRow("app trimmed") << QByteArray("application") << QByteArray(" com.example.notes\r\n")
                                 << QVariant(QStringLiteral("com.example.notes"));
    QTest::newRow("microphone 1 opens") << QByteArray("microphone") << QByteArray("1\n") << QVariant(true);
    QTest::newRow("microphone 2 closes") << QByteArray("microphone") << QByteArray("2") << QVariant(false);
    // An empty reply is a valid "closed" for the microphone, whereas an empty orientation is
    // unusable and leads to a retry.
    QTest::newRow("microphone empty closes") << QByteArray("microphone") << QByteArray("") << QVariant(false);
    QTest::newRow("input shown") << QByteArray("showinput") << QByteArray("1") << QVariant(true);
    QTest::newRow("input not a number") << QByteArray("showinput") << QByteArray("yes") << QVariant(false);
}

void TestStartupQueries::replies()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, reply);
    QFETCH(QVariant, value);
    // With the type set beforehand the ro. prefix applies, and no get_device_type reply has to be
    // scripted.
    g_deviceType = 0;
    FakePhone phone;
    phone.replies["getprop ro." + property] = {reply};
    // Gives the application query a usable answer in rows about another property. In the
    // application row the list just holds the same reply twice, which changes nothing.
    phone.replies["getprop ro.application"] << (property == "application" ? reply : QByteArray("launcher"));
    phone.replies["getprop ro.orientation"] << (property == "orientation" ? reply : QByteArray("0"));
    phone.replies["get_all_resolutions"] = {"{\"resolution_info\":[]}"};
    StartupQueries queries(phone.roads());
    QSignalSpy orientation(&queries, &StartupQueries::orientationReady);
    QSignalSpy application(&queries, &StartupQueries::applicationReady);
    QSignalSpy microphone(&queries, &StartupQueries::microphoneReady);
    QSignalSpy shown(&queries, &StartupQueries::inputShownReady);
    QSignalSpy resolutions(&queries, &StartupQueries::resolutionsReady);
    queries.run();
    QTRY_COMPARE(resolutions.size(), 1);
    QCOMPARE(resolutions.first().at(0).toInt(), 1);
    QCOMPARE(resolutions.first().at(1).toByteArray(), QByteArray("{\"resolution_info\":[]}"));
    // All spies are attached before run so that no signal is missed; the row then picks the one
    // that belongs to its property.
    QSignalSpy &spy = property == "orientation" ? orientation
                      : property == "application" ? application
                      : property == "microphone"  ? microphone
                                                  : shown;
    QTRY_COMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first(), value);
}

void TestStartupQueries::unusableRepliesRetry_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("bad");
    QTest::newRow("orientation -1") << QByteArray("orientation") << QByteArray("-1");
    QTest::newRow("orientation empty") << QByteArray("orientation") << QByteArray("");
    // 45 degrees is no whole quarter turn, so it is treated as no answer and not rounded.
    QTest::newRow("orientation 45") << QByteArray("orientation") << QByteArray("45");
    QTest::newRow("app only blanks") << QByteArray("application") << QByteArray("  \n");
    QTest::newRow("microphone failure") << QByteArray("microphone") << QByteArray("Not receive complete result");
    QTest::newRow("input failure")
        << QByteArray("showinput") << QByteArray("Not receive complete result or not init success");
}

void TestStartupQueries::unusableRepliesRetry()
{
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, bad);
    g_deviceType = 1;
    FakePhone phone;
    const QByteArray command = "getprop sys." + property;
    // Two bad replies, then "1", which all four properties accept: a quarter turn, an application
    // name, an open microphone or shown input.
    phone.replies[command] = {bad, bad, "1"};
    StartupQueries queries(phone.roads());
    queries.setRetryInterval(20);
    QSignalSpy orientation(&queries, &StartupQueries::orientationReady);
    QSignalSpy application(&queries, &StartupQueries::applicationReady);
    QSignalSpy microphone(&queries, &StartupQueries::microphoneReady);
    QSignalSpy shown(&queries, &StartupQueries::inputShownReady);
    queries.run();
    QTRY_COMPARE(phone.count(command), 3);
    QSignalSpy &spy = property == "orientation" ? orientation
                      : property == "application" ? application
                      : property == "microphone"  ? microphone
                                                  : shown;
    // One signal after three asks shows that the two bad replies were not reported.
    QTRY_COMPARE(spy.size(), 1);
    // Three retry intervals of 20 ms pass without a fourth ask, so a good reply ends the retries.
    QTest::qWait(60);
    QCOMPARE(phone.count(command), 3);
}

void TestStartupQueries::newRunEndsOldRetries()
{
    g_deviceType = 0;
    FakePhone phone;
    phone.replies["getprop ro.orientation"] = {"-1"};
    StartupQueries queries(phone.roads());
    // Long enough for the second run to start well before the first run's retry is due.
    queries.setRetryInterval(300);
    queries.run();
    QTRY_COMPARE(phone.count("getprop ro.orientation"), 1);
    // A phone switch before the first retry: only the new phone's retries go on.
    queries.run();
    QTRY_COMPARE(phone.count("getprop ro.orientation"), 2);
    QTRY_COMPARE(phone.count("getprop ro.orientation"), 3);
    // The second run's retry is the third ask, about 300 ms in. A surviving retry of the first run
    // would fall due at nearly the same time and make a fourth within these 100 ms, while the next
    // regular retry is still some 200 ms away.
    QTest::qWait(100);
    QCOMPARE(phone.count("getprop ro.orientation"), 3);

    queries.cancel();
    // Longer than the 300 ms interval, so a retry that outlived cancel would show up.
    QTest::qWait(400);
    QCOMPARE(phone.count("getprop ro.orientation"), 3);
}

void TestStartupQueries::audioGivesUpAfterAFewTries()
{
    g_deviceType = 0;
    FakePhone phone;
    phone.audioWorks = false;
    StartupQueries queries(phone.roads());
    queries.setRetryInterval(10);
    QSignalSpy audio(&queries, &StartupQueries::audioReady);
    queries.run();
    // The failure is reported once, after the last try, and not for each failed call.
    QTRY_COMPARE(audio.size(), 1);
    QCOMPARE(audio.first().first().toBool(), false);
    QCOMPARE(phone.audioCalls, StartupQueries::audioTries);
    // Five more intervals pass to show that the tries really stop at audioTries.
    QTest::qWait(50);
    QCOMPARE(phone.audioCalls, StartupQueries::audioTries);
}

QTEST_GUILESS_MAIN(TestStartupQueries)
#include "tst_startupqueries.moc"
