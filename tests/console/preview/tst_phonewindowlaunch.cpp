#include "preview/PhoneWindowLaunch.h"

#include "ConsoleLogFile.h"
#include "FakeFirstInstance.h"
#include "FakePhoneWindow.h"
#include "MessageBoxAnswerer.h"
#include "PreviewFixture.h"
#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/UserManager.h"
#include "platform/UserLocalServer.h"
#include "preview/FrameSelectManager.h"
#include "preview/PreviewItem.h"
#include "preview/VirtualButtonItem.h"
#include "shell/ConsoleGlobals.h"
#include "shell/PhoneWindowProcesses.h"
#include "util/PhoneWindowInstance.h"
#include "util/StartParams.h"
#include "windowlink/ClientManager.h"
#include "windowlink/SynchronizerManager.h"

#include <QFile>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace previewtest;
using PhoneWindowLaunch::OpenDecision;

Q_DECLARE_METATYPE(PhoneWindowLaunch::TileState)
Q_DECLARE_METATYPE(PhoneWindowLaunch::OpenDecision)

namespace {
// A recognisable value, so that tests can search the arguments and the loggable parameters for it
// and find it only where it belongs.
const char *const kToken = "secret-access-token";

// What the stand-in window recorded: its arguments and its standard input.
struct StartRecord
{
    QStringList arguments;
    QByteArray input;
};

// Expects one argument per line, then the line "--stdin--", then the raw input. A file that cannot
// be opened gives an empty record, which fails the caller's comparisons.
StartRecord readRecord(const QString &path)
{
    QFile file(path);
    StartRecord record;
    if (!file.open(QIODevice::ReadOnly))
        return record;
    const QByteArray all = file.readAll();
    const int split = all.indexOf("--stdin--\n");
    for (const QByteArray &line : all.left(split).split('\n')) {
        if (!line.isEmpty())
            record.arguments << QString::fromUtf8(line);
    }
    // 10 is the length of "--stdin--" plus its newline, so the input starts with the first byte
    // after the separator.
    record.input = all.mid(split + 10);
    return record;
}

// Text that does not parse gives an empty object, so a caller sees missing values and not
// half-read ones.
QJsonObject decoded(const QByteArray &input)
{
    QJsonParseError error;
    const QJsonObject object = decodeStartText(input.trimmed(), &error);
    return error.error == QJsonParseError::NoError ? object : QJsonObject();
}

// An absent file reads as no notes, which lets tests poll this before the window has written
// anything.
QStringList switchingWindowNotes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

// The phone page's answer to a window's switch: the phone it asked for, and
// that phone's start text.
class SwitchNextAnswer : public QObject
{
    Q_OBJECT
public:
    SwitchNextAnswer()
    {
        // The handler is registered by its method name, which is why serve() has to be
        // Q_INVOKABLE.
        MessageCenter::defaultCenter()->registerModuleServiceMessage("PREV_QUERY_NEXT_INFO", "serve", this);
    }
    ~SwitchNextAnswer() override
    {
        // The centre must not be left with a handler on an object that is going away.
        MessageCenter::defaultCenter()->unregisterModuleServiceMessage("PREV_QUERY_NEXT_INFO");
    }
    // [old phone, picked phone]
    Q_INVOKABLE QVariant serve(QVariant *argument)
    {
        // value(1) gives an empty string for a list that is too short. For ["p1", "p2"] the answer
        // is "p2" and a start text whose uuid is "p2".
        const QString next = argument ? argument->toStringList().value(1) : QString();
        return QStringList { next, QString::fromLatin1(encodeStartText(QJsonObject { { "uuid", next } })) };
    }
};

class TestPhoneWindowLaunch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void startParamsRoundTripThroughTheWindowsReader();
    void openRules_data();
    void openRules();
    void dragRule_data();
    void dragRule();
    void scaleArgumentOnlyWhenForced();

    void clickStartsTheWindowWithTheTextOnStandardInput();
    void syncOpenStartsTheLeaderFirst();
    void refusedAndDeepRestartingPhones();
    void releaseOpensOnlyInsideThePictureAndNotAfterADrag();
    void reopenMessage();
    void windowOutlivesItsTile();
    void aPhoneHasOneWindow();
    void aWindowThatSwitchedPhonesLeavesItsOldPhone();

private:
    std::unique_ptr<PreviewItem> boundTile(const QString &uuid);
    // Window starts asked for since the test began, whether or not the program ran.
    int starts(const QString &uuid) const;
    static QList<QProcess *> windows(const QString &uuid) { return PhoneWindowProcesses::instance()->processes(uuid); }
    // Sends a left press and release at one point, that is, a click without movement.
    static void release(PreviewItem *tile, QPoint pos);
    void installWindow(const QString &program = QStringLiteral("record_start"));
    // The next window started records to a file of this name.
    QString recordTo(const QString &name);

    std::unique_ptr<TempAppFolder> m_folder;
    QList<ItemInfo *> m_phones;
    QString m_record;
    // Made anew in init(), so the counts from starts() begin at zero in each test.
    std::unique_ptr<QSignalSpy> m_starts;
};

void TestPhoneWindowLaunch::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    gRefreshInterval = 30000;
    // Most stand-in windows serve no socket: none is given up while a test runs.
    PhoneWindowProcesses::instance()->setComeUpWait(TestWaits::batchDone);
}

void TestPhoneWindowLaunch::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    QVERIFY(m_folder->isValid());
    m_phones = loadPhones(3);
    UserManager *user = UserManager::getInstance();
    // startParamsRoundTripThroughTheWindowsReader() compares the parameters with these values, so
    // change them together.
    user->username = QStringLiteral("alice");
    user->accesstoken = QString::fromLatin1(kToken);
    user->signalUrl = QStringLiteral("wss://signal.example/rtc");
    user->newWan = true;
    // An empty text means that no scale is forced. A test that forces one would otherwise add "-s"
    // to the arguments in later tests.
    gDefinedScale.clear();
    gScale = 1.0;
    // Band positions left by a drag test would make the next test's click count as a drag.
    FrameSelectManager::getInstance()->reset();
    m_record = recordTo(QStringLiteral("record.txt"));
    qunsetenv("RECORD_START_HOLD");
    m_starts = std::make_unique<QSignalSpy>(PhoneWindowProcesses::instance(), &PhoneWindowProcesses::windowStarting);
}

void TestPhoneWindowLaunch::cleanup()
{
    // Windows this test started and left running, and starts still failing.
    const auto held = [] {
        QList<QProcess *> all;
        // Has to cover each phone that init() loads, now p1 to p3, or a window left running would
        // reach the next test.
        for (int n = 1; n <= 3; ++n)
            all += windows(uuidOf(n));
        return all;
    };
    for (QProcess *window : held())
        window->kill();
    // kill() only asks for the end. The registry drops a process once its finish is handled, so
    // this wait has to keep the event loop running.
    QTRY_VERIFY_WITH_TIMEOUT(held().isEmpty(), TestWaits::reply);
    QVERIFY(PhoneWindowProcesses::instance()->pids().isEmpty());
    clearPhones();
    // Leaders started by a test would otherwise still be running in the next one.
    SynchronizerManager::getInstance()->stopAll();
    m_folder.reset();
}

void TestPhoneWindowLaunch::cleanupTestCase()
{
    SynchronizerManager::release();
    ClientManager::release();
    MessageCenter::release();
}

// The caller owns the tile. A tile that goes out of scope at the end of a test does not end its
// window; cleanup() does that.
std::unique_ptr<PreviewItem> TestPhoneWindowLaunch::boundTile(const QString &uuid)
{
    auto tile = std::make_unique<PreviewItem>();
    tile->resize(144, 292);
    tile->setUuid(uuid, false);
    return tile;
}

int TestPhoneWindowLaunch::starts(const QString &uuid) const
{
    int count = 0;
    // The first argument of windowStarting is the phone's uuid, so starts for other phones are
    // left out of the count.
    for (const QList<QVariant> &start : qAsConst(*m_starts))
        count += start.at(0).toString() == uuid ? 1 : 0;
    return count;
}

QString TestPhoneWindowLaunch::recordTo(const QString &name)
{
    const QString path = m_folder->filePath(name);
    // A started process inherits this environment, so the name must be set before the window is
    // opened; a window already running keeps its old file.
    qputenv("RECORD_START_FILE", QFile::encodeName(path));
    return path;
}

void TestPhoneWindowLaunch::release(PreviewItem *tile, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, tile->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(tile, &press);
    // For a release, button() names the button let go and buttons() those still down, hence
    // LeftButton and then NoButton.
    QMouseEvent up(QEvent::MouseButtonRelease, pos, tile->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    // sendEvent() returns after the tile has handled the event, so callers can check starts()
    // right away.
    QApplication::sendEvent(tile, &up);
}

void TestPhoneWindowLaunch::installWindow(const QString &program)
{
    const QString window = PhoneWindowLaunch::windowProgram();
    // Copied under the name the launcher looks for, so the code that starts the window runs
    // unchanged.
    QVERIFY(QFile::copy(TestPrograms::path(program), window));
    // What links the shared library finds it beside itself, as installed.
    const QDir folder = QFileInfo(window).dir();
    for (const QString &library : {QStringLiteral("libDevodBase.so"), QStringLiteral("libDevod.so")})
        QVERIFY(QFile::link(TestPrograms::path(library), folder.filePath(library)));
}

void TestPhoneWindowLaunch::startParamsRoundTripThroughTheWindowsReader()
{
    // Gives the phone's module "m9" a package, from which the expected featureSupport of 70 and
    // canUpgrade come.
    PhoneManager *model = PhoneManager::getInstance();
    const QJsonArray packages{QJsonObject{{"module", "m9"}, {"feature_support", "70"}, {"allow_upgrade", QJsonArray{"m9-1"}}}};
    model->onReloadPackage(QString::fromUtf8(QJsonDocument(packages).toJson()));
    // This phone is put in group "-1", and its uuid, address and port come back below as the dummy
    // fields. Ports are text in the config and numbers in the parameters.
    const QJsonObject storage{{"guestuuid", "store-1"}, {"ip", "10.9.9.9"}, {"port", "7001"}};
    const QJsonArray groups{
        QJsonObject{{"groupid", "1"}, {"groupname", "One"}, {"isdefault", "1"},
                    {"list", QJsonArray{QJsonObject{{"guestuuid", "abc"}, {"ip", "10.0.0.7"}, {"port", "5007"},
                                                    {"nametag", "Ünïcode phone"}, {"module", "m9"},
                                                    {"module_name", "Nine"}, {"module_tag", "N9"},
                                                    {"signal_ip", "10.1.1.1"}, {"signal_port", "9000"},
                                                    {"stun", "stun:1"}, {"feature", "5"}}}}},
        QJsonObject{{"groupid", "-1"}, {"list", QJsonArray{storage}}}};
    model->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    ItemInfo *phone = model->findItem(QStringLiteral("abc"));
    QVERIFY(phone);
    // Set by hand so that it can be told from the -1 that a phone without a type gives further
    // down.
    phone->deviceType = 1;

    const QJsonObject params =
        PhoneWindowLaunch::buildStartParams(*phone, 3, true, QStringList{QStringLiteral("abc"), QStringLiteral("x")});
    // The number of keys is the same with and without a storage phone and package, so a new
    // parameter changes both this check and the one below.
    QCOMPARE(params.size(), 25);
    QCOMPARE(params.value("rtcip").toString(), QStringLiteral("10.1.1.1"));
    QCOMPARE(params.value("rtcport").toInt(), 9000);
    QCOMPARE(params.value("feature").toInt(), 5);

    QJsonParseError error;
    const QJsonObject back = decodeStartText(encodeStartText(params), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Comparing whole objects shows that encoding loses nothing, the non-ASCII name included,
    // before the reader is tested field by field.
    QCOMPARE(back, params);
    const PhoneStartParams read = PhoneStartParams::fromJson(back);
    QCOMPARE(read.uuid, QStringLiteral("abc"));
    QCOMPARE(read.orientation, 1);
    QCOMPARE(read.username, QStringLiteral("alice"));
    QCOMPARE(read.token, QString::fromLatin1(kToken));
    QCOMPARE(read.nametag, QStringLiteral("Ünïcode phone"));
    QCOMPARE(read.ip, QStringLiteral("10.0.0.7"));
    QCOMPARE(read.port, 5007);
    QCOMPARE(read.dummyUuid, QStringLiteral("store-1"));
    QCOMPARE(read.dummyIp, QStringLiteral("10.9.9.9"));
    QCOMPARE(read.dummyPort, 7001);
    QCOMPARE(read.rtcUrl, QStringLiteral("wss://signal.example/rtc"));
    QCOMPARE(read.stun, QStringLiteral("stun:1"));
    QCOMPARE(read.syncUuids, (QStringList{"abc", "x"}));
    QCOMPARE(read.featureSupport, 70);
    QCOMPARE(read.module, QStringLiteral("m9"));
    QCOMPARE(read.moduleName, QStringLiteral("Nine"));
    QCOMPARE(read.moduleTag, QStringLiteral("N9"));
    QCOMPARE(read.deviceType, 1);
    QVERIFY(read.canUpgrade);
    QVERIFY(read.selectOperator);
    QVERIFY(read.syncOpen);

    // Without storage phone and package the keys are still written.
    clearPhones();
    model->onReloadPackage(QStringLiteral("[]"));
    // The reloads above replaced the phones that init() had loaded, so the list is filled again
    // before it is used.
    m_phones = loadPhones(1);
    const QJsonObject plain = PhoneWindowLaunch::buildStartParams(*m_phones.at(0), 0, false, {});
    QCOMPARE(plain.size(), 25);
    QCOMPARE(plain.value("dummyuuid"), QJsonValue(QString()));
    QCOMPARE(plain.value("dummyport"), QJsonValue(0));
    QCOMPARE(plain.value("featuresupport"), QJsonValue(0));
    QCOMPARE(plain.value("canupgrade"), QJsonValue(false));
    // The uuids travel as one string, so an empty list becomes an empty string and not an empty
    // array.
    QCOMPARE(plain.value("syncuuids"), QJsonValue(QString()));
    QCOMPARE(plain.value("devicetype"), QJsonValue(-1));

    const QJsonObject logged = PhoneWindowLaunch::loggableStartParams(params);
    // Searches the whole text, so the token would be found under any key; the uuid has to stay so
    // that a log line can be matched to a phone.
    QVERIFY(!QJsonDocument(logged).toJson().contains(kToken));
    QCOMPARE(logged.value("uuid"), params.value("uuid"));
}

void TestPhoneWindowLaunch::openRules_data()
{
    using PhoneWindowLaunch::TileState;
    QTest::addColumn<TileState>("state");
    QTest::addColumn<OpenDecision>("decision");
    TileState normal;
    normal.hasPhone = true;
    // Works on a copy of the state that opens, so each row shows that its one change is enough to
    // alter the decision.
    const auto with = [normal](std::function<void(TileState &)> change) {
        TileState s = normal;
        change(s);
        return s;
    };
    QTest::newRow("normal") << normal << OpenDecision::Open;
    QTest::newRow("no phone") << with([](TileState &s) { s.hasPhone = false; }) << OpenDecision::Refuse;
    QTest::newRow("add-phone tile") << with([](TileState &s) { s.emptyTile = true; }) << OpenDecision::Refuse;
    // Each of these wait states refuses, 0 included, so 0 must not be taken to mean "not waiting".
    for (int wait : {0, 1, 2, 3, 4, -2})
        QTest::addRow("wait state %d", wait) << with([wait](TileState &s) { s.waitState = wait; })
                                             << OpenDecision::Refuse;
    QTest::newRow("maintaining") << with([](TileState &s) { s.maintaining = true; }) << OpenDecision::Refuse;
    QTest::newRow("cloning") << with([](TileState &s) { s.cloning = true; }) << OpenDecision::Refuse;
    QTest::newRow("assistance") << with([](TileState &s) { s.inAssistance = true; }) << OpenDecision::Refuse;
    QTest::newRow("no click") << with([](TileState &s) { s.noClick = true; }) << OpenDecision::Refuse;
    QTest::newRow("deep restart") << with([](TileState &s) { s.optimizing = true; }) << OpenDecision::DeepRestartTip;
    // Shows the order of the rules: a deep restart alone gives the tip, but a wait state refuses
    // first and no message appears.
    QTest::newRow("deep restart while waiting")
        << with([](TileState &s) { s.optimizing = true, s.waitState = 0; }) << OpenDecision::Refuse;
}

void TestPhoneWindowLaunch::openRules()
{
    QFETCH(PhoneWindowLaunch::TileState, state);
    QFETCH(OpenDecision, decision);
    QCOMPARE(PhoneWindowLaunch::decideOpen(state), decision);
}

void TestPhoneWindowLaunch::dragRule_data()
{
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<bool>("drag");
    // Marks a coordinate that was never set. One unset coordinate is enough to rule out a drag, as
    // the last two rows show with points 40 pixels apart on the other axis.
    const int u = -65535;
    QTest::newRow("unset") << QPoint(u, u) << QPoint(u, u) << false;
    QTest::newRow("click") << QPoint(50, 50) << QPoint(50, 50) << false;
    // The two axes are measured separately: 9 across and 9 up is about 12.7 pixels in a straight
    // line and still a click.
    QTest::newRow("9 px across") << QPoint(50, 50) << QPoint(59, 41) << false;
    // 10 pixels on one axis is the smallest distance that counts as a drag.
    QTest::newRow("10 px right") << QPoint(50, 50) << QPoint(60, 50) << true;
    QTest::newRow("10 px up") << QPoint(50, 50) << QPoint(50, 40) << true;
    QTest::newRow("end y unset") << QPoint(50, 50) << QPoint(90, u) << false;
    QTest::newRow("start x unset") << QPoint(u, 50) << QPoint(90, 90) << false;
}

void TestPhoneWindowLaunch::dragRule()
{
    QFETCH(QPoint, start);
    QFETCH(QPoint, end);
    QFETCH(bool, drag);
    QCOMPARE(PhoneWindowLaunch::releaseIsDrag(start, end), drag);
}

void TestPhoneWindowLaunch::scaleArgumentOnlyWhenForced()
{
    // The text decides whether "-s" is passed, so a scale of 1.5 with an empty text adds nothing.
    QCOMPARE(PhoneWindowLaunch::windowArguments(QString(), 1.5), (QStringList{"-p", "-"}));
    QCOMPARE(PhoneWindowLaunch::windowArguments(QStringLiteral("1.25"), 1.25), (QStringList{"-p", "-", "-s", "1.25"}));
    // The value comes from the number and not from the text: "x" with 1/3 gives "0.333333", six
    // significant digits.
    QCOMPARE(PhoneWindowLaunch::windowArguments(QStringLiteral("x"), 1.0 / 3),
             (QStringList{"-p", "-", "-s", "0.333333"}));
}

void TestPhoneWindowLaunch::clickStartsTheWindowWithTheTextOnStandardInput()
{
    installWindow();
    auto tile = boundTile(uuidOf(2));
    QSignalSpy refreshed(tile.get(), &PreviewItem::needRefresh);
    // The point lies in the picture, above the bottom bar of the 144 x 292 tile, where a release
    // opens the window.
    release(tile.get(), QPoint(70, 100));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), TestWaits::reply);

    const StartRecord record = readRecord(m_record);
    QCOMPARE(record.arguments, (QStringList{"-p", "-"}));
    // Arguments show up in the system's process list, so the token may reach the window only
    // through its standard input.
    QVERIFY(!record.arguments.join(' ').contains(kToken));
    const QJsonObject params = decoded(record.input);
    QCOMPARE(params.value("uuid").toString(), uuidOf(2));
    QCOMPARE(params.value("token").toString(), QString::fromLatin1(kToken));
    QCOMPARE(params.value("syncopen").toBool(), false);

    // The end of the process refreshes the tile and drops the process.
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, TestWaits::reply);
    QTRY_VERIFY(windows(uuidOf(2)).isEmpty());
    QVERIFY(PhoneWindowProcesses::instance()->pids().isEmpty());

    // A forced scale adds "-s".
    QFile::remove(m_record);
    gDefinedScale = QStringLiteral("1.5");
    gScale = 1.5;
    tile->openPhoneWindow(false);
    // The first record was removed above, so this wait ends with the second window's file and not
    // with the old one.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), TestWaits::reply);
    QCOMPARE(readRecord(m_record).arguments, (QStringList{"-p", "-", "-s", "1.5"}));
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 2, TestWaits::reply);
}

void TestPhoneWindowLaunch::syncOpenStartsTheLeaderFirst()
{
    installWindow();
    auto tile = boundTile(uuidOf(1));
    // A leader needs both sync mode and a selected phone; the second half of this test takes only
    // the selection away.
    tile->setSyncMode(true);
    m_phones.at(0)->setSelected(true, false);
    tile->openPhoneWindow(true);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), TestWaits::reply);
    const QJsonObject params = decoded(readRecord(m_record).input);
    QCOMPARE(params.value("syncopen").toBool(), true);
    QCOMPARE(params.value("syncuuids").toString(), uuidOf(1));
    // The leader runs in the console itself, so it is looked up in the manager and not in what the
    // window recorded.
    QVERIFY(SynchronizerManager::getInstance()->leaderUuids().contains(uuidOf(1)));

    // Not selected: no leader, but the request to open as leader is passed on
    // (once the first window has ended: a phone has one window).
    QTRY_VERIFY(windows(uuidOf(1)).isEmpty());
    QFile::remove(m_record);
    // Ends the leader of the first half, so that the empty syncuuids below follows from the
    // missing selection.
    SynchronizerManager::getInstance()->stopAll();
    m_phones.at(0)->setSelected(false, false);
    tile->openPhoneWindow(true);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), TestWaits::reply);
    const QJsonObject second = decoded(readRecord(m_record).input);
    QCOMPARE(second.value("syncopen").toBool(), true);
    QCOMPARE(second.value("syncuuids").toString(), QString());
    QCOMPARE(starts(uuidOf(1)), 2);
}

void TestPhoneWindowLaunch::refusedAndDeepRestartingPhones()
{
    auto restarting = boundTile(uuidOf(1));
    // 0 is one of the wait states that openRules() expects to be refused, here set on a real phone
    // behind a tile.
    m_phones.at(0)->setWaitingStatus(0);
    restarting->openPhoneWindow(false);
    QCOMPARE(starts(uuidOf(1)), 0);

    m_phones.at(1)->status = 2;
    auto optimizing = boundTile(uuidOf(2));
    // Must exist before the call below: the message box comes up inside openPhoneWindow(), which
    // goes on only after the button is pressed.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QStringLiteral("Btn_OK"))});
    optimizing->openPhoneWindow(false);
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains(QStringLiteral("Tips_IsDeepRestarting")));
    QCOMPARE(starts(uuidOf(2)), 0);

    // An expired phone opens all the same.
    m_phones.at(2)->status = 3;
    auto expired = boundTile(uuidOf(3));
    expired->openPhoneWindow(false);
    QCOMPARE(starts(uuidOf(3)), 1);
}

void TestPhoneWindowLaunch::releaseOpensOnlyInsideThePictureAndNotAfterADrag()
{
    installWindow();
    auto tile = boundTile(uuidOf(1));
    // Two pixels below the upper edge of the bottom bar, and so outside the picture.
    const int strip = tile->height() - tile->bottomBarHeight() + 2;
    release(tile.get(), QPoint(70, strip));
    QCOMPARE(starts(uuidOf(1)), 0);

    FrameSelectManager *band = FrameSelectManager::getInstance();
    band->setStartPos(10, 10);
    // The band runs from (10, 10) to (10, 20): 10 pixels down is just enough for a drag, so the
    // release after it opens nothing.
    band->setEndPos(10, 20);
    release(tile.get(), QPoint(70, 100));
    QCOMPARE(starts(uuidOf(1)), 0);

    // With prev_mode at 1 the band is ignored: the same positions that stopped the last release
    // now let it open.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::prev_mode, 1);
    release(tile.get(), QPoint(70, 100));
    QCOMPARE(starts(uuidOf(1)), 1);
    // A phone has one window: the next click counts once this one ended.
    QTRY_VERIFY(windows(uuidOf(1)).isEmpty());

    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::prev_mode, 0);
    // Back in mode 0 the band counts again, but 9 pixels on each axis is still a click.
    band->setEndPos(19, 19);
    release(tile.get(), QPoint(70, 100));
    QCOMPARE(starts(uuidOf(1)), 2);

    // A right-button release opens nothing.
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(70, 100), tile->mapToGlobal(QPoint(70, 100)), Qt::RightButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tile.get(), &up);
    QCOMPARE(starts(uuidOf(1)), 2);
}

void TestPhoneWindowLaunch::reopenMessage()
{
    installWindow();
    auto tile = boundTile(uuidOf(1));
    // A second tile that gets the same message; it must stay still, because the uuid in the
    // message is not its own.
    auto other = boundTile(uuidOf(2));
    // The message needs two values, a uuid and a flag. A list with only the uuid, or no argument
    // at all, must be ignored.
    const QVariant shortList(QVariantList{uuidOf(1)});
    MessageCenter::defaultCenter()->postModuleMessage("DEVICE_REOPEN", &shortList);
    MessageCenter::defaultCenter()->postModuleMessage("DEVICE_REOPEN", nullptr);
    QCOMPARE(starts(uuidOf(1)), 0);

    tile->setSyncMode(true);
    m_phones.at(0)->setSelected(true, false);
    // The flag true asks for opening as leader and arrives in the window's parameters as syncopen.
    const QVariant reopen(QVariantList{uuidOf(1), true});
    MessageCenter::defaultCenter()->postModuleMessage("DEVICE_REOPEN", &reopen);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), TestWaits::reply);
    QCOMPARE(decoded(readRecord(m_record).input).value("syncopen").toBool(), true);
    QCOMPARE(starts(uuidOf(1)), 1);
    QCOMPARE(starts(uuidOf(2)), 0);
}

void TestPhoneWindowLaunch::windowOutlivesItsTile()
{
    installWindow();
    qputenv("RECORD_START_HOLD", "1");
    auto tile = boundTile(uuidOf(1));
    tile->openPhoneWindow(false);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), TestWaits::reply);
    QCOMPARE(windows(uuidOf(1)).size(), 1);
    // A QPointer turns null when the process object is deleted, so the test can notice both a
    // deletion that comes too early and the proper one at the end.
    QPointer<QProcess> window = windows(uuidOf(1)).at(0);
    QTRY_COMPARE(PhoneWindowProcesses::instance()->pids(), QList<qint64>{window->processId()});

    // The grid drops the tile (rebuild, page change, refresh, logout): the
    // window stays, and its end reaches whichever tile shows the phone then.
    tile.reset();
    // Gives the event loop time for deletions or signals set off by the tile's end, so that the
    // checks below would catch a window that went with it.
    QTest::qWait(50);
    QVERIFY(window);
    QCOMPARE(window->state(), QProcess::Running);
    auto shown = boundTile(uuidOf(1));
    auto other = boundTile(uuidOf(2));
    QSignalSpy shownRefreshed(shown.get(), &PreviewItem::needRefresh);
    QSignalSpy otherRefreshed(other.get(), &PreviewItem::needRefresh);
    window->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(shownRefreshed.count(), 1, TestWaits::reply);
    QCOMPARE(otherRefreshed.count(), 0);
    QVERIFY(windows(uuidOf(1)).isEmpty());
    QVERIFY(PhoneWindowProcesses::instance()->pids().isEmpty());
    // The object is deleted only after its signals have been handled, so this has to wait although
    // the registry has already let go.
    QTRY_VERIFY(!window);
}

void TestPhoneWindowLaunch::aPhoneHasOneWindow()
{
    installWindow();
    qputenv("RECORD_START_HOLD", "1");
    // Opened before the first click, so that the line about the window opening is caught as well.
    ConsoleLogFile log;
    auto tile = boundTile(uuidOf(1));
    QSignalSpy refreshed(tile.get(), &PreviewItem::needRefresh);
    // A double click: the second release comes while the window starts.
    release(tile.get(), QPoint(70, 100));
    release(tile.get(), QPoint(70, 100));
    // The registry lists the process from the moment it is started, so the second release is
    // turned away even before the window is up.
    QCOMPARE(starts(uuidOf(1)), 1);
    QCOMPARE(windows(uuidOf(1)).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_record), TestWaits::reply);
    QProcess *window = windows(uuidOf(1)).at(0);
    QTRY_COMPARE(PhoneWindowProcesses::instance()->pids(), QList<qint64>{window->processId()});

    // A click on the open phone brings its window forward.
    {
        FakeFirstInstance running(UserLocalServer::socketPath(PhoneWindowInstance::serverName(uuidOf(1))),
                                  "brought to the front", false);
        QVERIFY(running.isListening());
        release(tile.get(), QPoint(70, 100));
        QTRY_COMPARE(running.request(), PhoneWindowInstance::activateRequest());
    }
    QCOMPARE(starts(uuidOf(1)), 1);

    // So does a click on a phone whose window is linked to the console,
    // whoever started it.
    const QString suffix = QStringLiteral("pwl%1").arg(QCoreApplication::applicationPid());
    QVERIFY(ClientManager::getInstance()->startServers(suffix));
    {
        FakePhoneWindow linked(suffix, uuidOf(2));
        QVERIFY(linked.isConnected());
        // With this request the fake window tells the console which phone it shows; from then on
        // p2 counts as connected.
        linked.sendRequest(
            QStringLiteral("getinitparam##%1##%2").arg(uuidOf(2)).arg(QCoreApplication::applicationPid()));
        QTRY_VERIFY(ClientManager::getInstance()->isClientConnected(uuidOf(2)));
        FakeFirstInstance running(UserLocalServer::socketPath(PhoneWindowInstance::serverName(uuidOf(2))),
                                  "brought to the front", false);
        QVERIFY(running.isListening());
        auto other = boundTile(uuidOf(2));
        release(other.get(), QPoint(70, 100));
        QTRY_COMPARE(running.request(), PhoneWindowInstance::activateRequest());
        // The console has no process of its own for p2, so the link alone must be enough to bring
        // the window forward and start none.
        QCOMPARE(starts(uuidOf(2)), 0);
    }
    ClientManager::release();

    window->terminate();
    QTRY_COMPARE_WITH_TIMEOUT(refreshed.count(), 1, TestWaits::reply);
    QVERIFY(windows(uuidOf(1)).isEmpty());
    log.stop();
    // One window, one line when it opened and one when it ended.
    const QStringList logged = log.linesWith(QStringLiteral("phone window of ") + uuidOf(1));
    QCOMPARE(logged.size(), 2);
    QVERIFY2(logged.at(0).contains(QStringLiteral(" opened (process ")), qPrintable(logged.at(0)));
    // QProcess reports a child ended by the terminate signal as crashed, while a child that
    // handles the signal exits with a code; either line is right.
    QVERIFY2(logged.at(1).contains(QStringLiteral(" ended abnormally")) || logged.at(1).contains(" closed (exit code "),
             qPrintable(logged.at(1)));
}

void TestPhoneWindowLaunch::aWindowThatSwitchedPhonesLeavesItsOldPhone()
{
    // The console's servers under its own name, where no other test's are.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    ScopedEnvironment environment;
    // Must be set before the servers and the window start: the window inherits it, and both sides
    // have to look for their sockets in the same folder.
    environment.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString notes = m_folder->filePath(QStringLiteral("notes.txt"));
    environment.set("SWITCHING_WINDOW_FILE", QFile::encodeName(notes));
    environment.set("SWITCHING_WINDOW_TO", uuidOf(2).toUtf8());
    installWindow(QStringLiteral("switching_window"));
    SwitchNextAnswer pages;
    QVERIFY(ClientManager::getInstance()->startServers());
    // Runs on an early return from a failed check too. Being declared after pages and environment,
    // it releases the servers before those two go.
    auto link = qScopeGuard([] { ClientManager::release(); });
    ConsoleLogFile log;
    auto first = boundTile(uuidOf(1));
    auto second = boundTile(uuidOf(2));

    // The window opened for the first phone switches to the second.
    release(first.get(), QPoint(70, 100));
    // The window notes the phone it serves, so this line appears only after the switch has gone
    // through SwitchNextAnswer.
    QTRY_VERIFY_WITH_TIMEOUT(switchingWindowNotes(notes).contains(QStringLiteral("serving ") + uuidOf(2)),
                             TestWaits::programShown);
    QTRY_VERIFY(ClientManager::getInstance()->isClientConnected(uuidOf(2)));
    // The registry has moved the running process from p1 to p2; no second one was started for it.
    QTRY_COMPARE(windows(uuidOf(2)).size(), 1);
    QVERIFY(windows(uuidOf(1)).isEmpty());
    // Kept for the log check at the end, which names the process that moved.
    const qint64 switched = windows(uuidOf(2)).first()->processId();

    // The first phone has no window now: its tile opens one.
    environment.unset("SWITCHING_WINDOW_TO");
    // The variable was unset first, so this new window stays with p1 and does not switch as the
    // first one did.
    release(first.get(), QPoint(70, 100));
    QCOMPARE(starts(uuidOf(1)), 2);
    // Two notes are expected for p1: one from the first window before its switch and one from the
    // window just opened.
    QTRY_COMPARE_WITH_TIMEOUT(
        switchingWindowNotes(notes).filter(QStringLiteral("serving ") + uuidOf(1)).size(), 2,
        TestWaits::programShown);
    QCOMPARE(windows(uuidOf(1)).size(), 1);

    // The second phone's tile brings the switched window forward.
    release(second.get(), QPoint(70, 100));
    const QString asked = QStringLiteral("asked %1 %2")
                              .arg(uuidOf(2), QString::fromUtf8(PhoneWindowInstance::activateRequest()));
    // The request reaches the switched window itself, which proves that it now answers under the
    // name of p2.
    QTRY_VERIFY(switchingWindowNotes(notes).contains(asked));
    // Still 0, as the window of p2 was started for p1 and the click on the second tile only
    // brought it forward.
    QCOMPARE(starts(uuidOf(2)), 0);
    QCOMPARE(windows(uuidOf(2)).size(), 1);

    log.stop();
    // The expected line is built by the same function that PhoneWindowProcesses offers for it, so
    // a change of wording does not break the test; on failure the whole log is printed.
    QVERIFY2(
        !log.linesWith(PhoneWindowProcesses::windowSwitchedLine(uuidOf(1), uuidOf(2), switched)).isEmpty(),
        log.text().constData());
}

// Like the class under test here, SwitchNextAnswer has Q_OBJECT in this .cpp, so the moc include
// below serves both.
QTEST_MAIN(TestPhoneWindowLaunch)
#include "tst_phonewindowlaunch.moc"
