/*
 * Checks one phone record at a time: which address and port it picks, how its waiting countdown
 * runs, how selecting it moves a shared count and the current phone, what a copy carries over and
 * how its device type is found. Each test gets a new temporary folder and a fake peers object,
 * where the tests read back the commands and status queries a record sent. The user manager, phone
 * manager and selection count outlive a test, so init and cleanup reset what the tests rely on.
 * Countdown ticks are invoked by hand, so no test waits for the real timer.
 */
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include "FakePhoneModelPeers.h"
#include "TempAppFolder.h"
#include "ThreadCheckRecorder.h"
#include "config/RodeConfig.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

namespace {
void tick(ItemInfo *item)
{
    // The record lives on this thread, so the slot runs before invokeMethod returns; false means
    // no slot of that name was found. A failed QVERIFY leaves only this helper: the calling test
    // goes on, though it is marked as failed.
    QVERIFY(QMetaObject::invokeMethod(item, "onWaitTick"));
}
} // namespace

class TestItemInfo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void carrierChoice_data();
    void carrierChoice();
    void waitCountdownRunsOutThenIdles();
    void negativeStateStopsAtOnce();
    void highStateKeepsCountdown();
    void settersAreTheRecordThreads();
    void selectionCountAndCurrentPhone();
    void copyTakesServerFieldsOnly();
    void deviceTypeFromPackageOrPhone();
    void statusQueryNeedsUuid();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    FakePhoneModelPeers *m_peers = nullptr;
};

// Runs before each data row as well, so a carrier row starts with carriers off and the account
// default at 0.
void TestItemInfo::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_peers = new FakePhoneModelPeers;
    PhoneModelPeers::setInstance(m_peers);
    UserManager::getInstance()->newWan = false;
    UserManager::getInstance()->defaultWan = 0;
}

void TestItemInfo::cleanup()
{
    PhoneModelPeers::setInstance(nullptr);
    m_folder.reset();
    // The package list belongs to the shared manager, so the modules loaded for the device type
    // test are emptied out before the next test.
    PhoneManager::getInstance()->reloadPackage("[]");
}

void TestItemInfo::carrierChoice_data()
{
    QTest::addColumn<bool>("newWan");
    QTest::addColumn<QVariant>("operatorValue");
    QTest::addColumn<QVariant>("preferred");
    QTest::addColumn<int>("defaultWan");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");

    // An invalid QVariant stands for a setting that is not written at all, which carrierChoice
    // tells apart from a stored value with isValid.
    const QVariant absent;
    QTest::newRow("no carriers: own address") << false << QVariant(2) << absent << 1 << "10.0.0.1" << 5000;
    QTest::newRow("nothing stored: preferred default 0") << true << absent << absent << 2 << "10.0.0.1" << 5000;
    // A stored value that is no number falls through to the account default, here 2 and so "w2".
    // With nothing stored, as in the row above, the default is not used.
    QTest::newRow("preferred not a number: account default") << true << absent << QVariant("abc") << 2 << "w2"
                                                               << 6000;
    QTest::newRow("operator wins over preferred") << true << QVariant(2) << QVariant(3) << 1 << "w2" << 6000;
    QTest::newRow("operator -1 defers to preferred") << true << QVariant(-1) << QVariant(3) << 1 << "w3" << 6000;
    QTest::newRow("carrier 4: own address, carrier port") << true << QVariant(4) << absent << 1 << "10.0.0.1"
                                                          << 6000;
}

void TestItemInfo::carrierChoice()
{
    QFETCH(bool, newWan);
    QFETCH(QVariant, operatorValue);
    QFETCH(QVariant, preferred);
    QFETCH(int, defaultWan);
    QFETCH(QString, ip);
    QFETCH(int, port);

    UserManager::getInstance()->newWan = newWan;
    UserManager::getInstance()->defaultWan = defaultWan;
    if (operatorValue.isValid())
        RodeConfig::getInstance()->setRodeConfig("preference", "operator", operatorValue);
    if (preferred.isValid())
        RodeConfig::getInstance()->setRodeConfig("preference", "preferred_carrier", preferred);

    ItemInfo item;
    item.ip = "10.0.0.1";
    item.port = 5000;
    // Carrier numbers start at 1 and the array at 0, so carrier 2 reads wan_ip[1], "w2".
    item.wan_ip[0] = "w1";
    item.wan_ip[1] = "w2";
    item.wan_ip[2] = "w3";
    item.wan_port = 6000;
    QCOMPARE(item.getIp(), ip);
    QCOMPARE(item.getPort(), port);
}

void TestItemInfo::waitCountdownRunsOutThenIdles()
{
    ItemInfo item;
    // A picture is set first so that the check below proves that starting to wait drops it.
    item.setPreviewImage(QImage(4, 4, QImage::Format_RGB32));
    QSignalSpy ticks(&item, &ItemInfo::onWaitTimeout);
    item.setWaitingStatus(0);
    QCOMPARE(item.waitCountdown, 10);
    QVERIFY(item.waitTimer.isActive());
    QVERIFY(item.previewImage().isNull());

    // State 0 starts at 10. Ten ticks reach 0 with the state unchanged, the next makes both -1, 59
    // more reach -60, and one last tick stops the timer without counting lower: 10 + 1 + 59 + 1 =
    // 71 signals.
    for (int i = 0; i < 10; ++i)
        tick(&item);
    QCOMPARE(item.waitState, 0);
    QCOMPARE(item.waitCountdown, 0);
    tick(&item);
    QCOMPARE(item.waitState, -1);
    QCOMPARE(item.waitCountdown, -1);
    // The timer keeps going until the countdown has reached -60.
    for (int i = 0; i < 59; ++i)
        tick(&item);
    QCOMPARE(item.waitCountdown, -60);
    QVERIFY(item.waitTimer.isActive());
    tick(&item);
    QCOMPARE(item.waitCountdown, -60);
    QVERIFY(!item.waitTimer.isActive());
    QCOMPARE(ticks.count(), 71);
}

void TestItemInfo::negativeStateStopsAtOnce()
{
    ItemInfo item;
    item.setWaitingStatus(3);
    QCOMPARE(item.waitCountdown, 30);
    tick(&item);
    // A negative state does not count down from 29; it jumps straight to -60, the value at which
    // the timer stops.
    item.setWaitingStatus(-1);
    QCOMPARE(item.waitCountdown, -60);
    QVERIFY(!item.waitTimer.isActive());
}

void TestItemInfo::highStateKeepsCountdown()
{
    ItemInfo item;
    item.setWaitingStatus(4);
    QCOMPARE(item.waitCountdown, 60);
    tick(&item);
    // State 7 brings no countdown of its own, so the 60 of state 4, less one tick, carries on at
    // 59.
    item.setWaitingStatus(7);
    QCOMPARE(item.waitState, 7);
    QCOMPARE(item.waitCountdown, 59);
    QVERIFY(item.waitTimer.isActive());
}

void TestItemInfo::settersAreTheRecordThreads()
{
    if (!ThreadCheckRecorder::checksBuiltIn())
        QSKIP("The thread checks are made in the sanitizer build");
    // A reply on a worker hands its state to the record's thread first: the
    // tiles read these fields there without a lock.
    ItemInfo item;
    ThreadCheckRecorder recorder;
    std::thread([&] {
        item.setWaitingStatus(2);
        item.setSelected(true, false);
        item.setFrameSelected(true);
        item.setPreviewImage(QImage(2, 2, QImage::Format_RGB32));
    }).join();
    for (const char *function : {"setWaitingStatus", "setSelected", "setFrameSelected"})
        QVERIFY2(recorder.reportsNaming({function}) == 1, function);
    // The preview picture is guarded for the preview workers.
    QCOMPARE(recorder.reports().size(), 3);
    // The selection count is shared by all records, so a test that selects one takes it back
    // before the record goes.
    item.setSelected(false, false);
}

void TestItemInfo::selectionCountAndCurrentPhone()
{
    PhoneManager::getInstance()->setCurrentUuid("before");
    const int start = ItemInfo::selectedCount();
    ItemInfo a;
    a.guestuuid = "a";
    a.setSelected(true, false);
    // Selecting a selected record again must not count it twice.
    a.setSelected(true, false);
    QCOMPARE(ItemInfo::selectedCount(), start + 1);
    QCOMPARE(PhoneManager::getInstance()->currentUuid(), QStringLiteral("before"));
    // The second argument makes the record the current phone only when it is being selected;
    // deselecting with it leaves "before" in place.
    a.setSelected(false, true);
    QCOMPARE(ItemInfo::selectedCount(), start);
    QCOMPARE(PhoneManager::getInstance()->currentUuid(), QStringLiteral("before"));
    a.setSelected(true, true);
    QCOMPARE(PhoneManager::getInstance()->currentUuid(), QStringLiteral("a"));
    a.setSelected(false, false);
}

void TestItemInfo::copyTakesServerFieldsOnly()
{
    ItemInfo original;
    original.guestuuid = "u1";
    original.wan_ip[2] = "w3";
    original.nametag = "phone";
    original.deviceType = 1;
    original.previewFailures = 3;
    original.hovered = true;
    original.setWaitingStatus(1);
    original.setPreviewImage(QImage(2, 2, QImage::Format_RGB32));
    original.setSelected(true, false);
    // Taken while the original is selected, so a copy that took over the selection would show up
    // as one more.
    const int count = ItemInfo::selectedCount();

    ItemInfo copy(&original);
    QCOMPARE(copy.guestuuid, QStringLiteral("u1"));
    QCOMPARE(copy.wan_ip[2], QStringLiteral("w3"));
    QCOMPARE(copy.deviceType, 1);
    QCOMPARE(copy.previewFailures, 3);
    QVERIFY(!copy.isSelected());
    QVERIFY(!copy.hovered);
    QCOMPARE(copy.waitState, -1);
    QVERIFY(!copy.waitTimer.isActive());
    QVERIFY(copy.previewImage().isNull());
    QCOMPARE(ItemInfo::selectedCount(), count);

    ItemInfo updated;
    // Unlike the copy constructor, updateFrom leaves the device type alone: 0 stays although the
    // original has 1.
    updated.deviceType = 0;
    updated.updateFrom(&original);
    QCOMPARE(updated.nametag, QStringLiteral("phone"));
    QCOMPARE(updated.deviceType, 0);
    original.setSelected(false, false);
}

void TestItemInfo::deviceTypeFromPackageOrPhone()
{
    // Guest id "3" gives type 1 and "0" gives type 0 without asking the phone; "x" is no number,
    // so that module has to be asked for.
    PhoneManager::getInstance()->onReloadPackage(
        R"([{"module":"big","guest_id":"3"},{"module":"zero","guest_id":"0"},{"module":"odd","guest_id":"x"}])");
    ItemInfo big;
    big.module = "big";
    big.queryDeviceType();
    QCOMPARE(big.deviceType, 1);
    ItemInfo zero;
    zero.module = "zero";
    zero.queryDeviceType();
    QCOMPARE(zero.deviceType, 0);
    QVERIFY(m_peers->hostCommands.isEmpty());

    ItemInfo asked;
    asked.guestuuid = "u-asked";
    asked.module = "odd";
    asked.ip = "10.1.1.1";
    asked.port = 7000;
    ItemInfo other;
    other.guestuuid = "u-other";
    asked.queryDeviceType();
    QCOMPARE(m_peers->hostCommands.size(), 1);
    const auto command = m_peers->hostCommands.first();
    QCOMPARE(command.command, QStringLiteral("get_device_type"));
    QCOMPARE(command.ip, QStringLiteral("10.1.1.1"));
    QCOMPARE(command.port, 7000);

    command.callback("not a number");
    // Lets a queued answer arrive, so that the -1 below shows the text was refused and not merely
    // still on its way.
    QCoreApplication::processEvents();
    QCOMPARE(asked.deviceType, -1);
    // The reply arrives on a worker thread and reaches the record on its own.
    std::thread([&] { command.callback("1"); }).join();
    QTRY_COMPARE(asked.deviceType, 1);
    QCOMPARE(other.deviceType, -1);
}

void TestItemInfo::statusQueryNeedsUuid()
{
    ItemInfo none;
    none.queryStatusNow();
    ItemInfo item;
    item.guestuuid = "u9";
    item.queryStatusNow();
    QCOMPARE(m_peers->statusQueries, QStringList{"u9"});
}

// A core application is enough: the timers and queued calls need its event loop, and QImage,
// unlike QPixmap, works without a GUI application.
QTEST_GUILESS_MAIN(TestItemInfo)
#include "tst_iteminfo.moc"
