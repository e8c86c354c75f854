/*
 * Checks the records that answer questions about the system, the phone and the sound:
 * SoftwareInfo, VMInfo and ComputerMute. The fakes replace the platform layer as soon as they are
 * constructed, so a test changes their fields and watches what the record answers. SoftwareInfo,
 * the current VMInfo and ComputerMute::get() are shared by the whole process, so object lifetimes
 * and what earlier tests left behind matter here.
 */
#include "FakeAudioPlatform.h"
#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"
#include "config/ComputerMute.h"
#include "config/RodeConfig.h"
#include "config/SoftwareInfo.h"
#include "config/VMInfo.h"
#include "platform/LinuxAudioPlatform.h"

#include <QtTest>

class TestRecords : public QObject
{
    Q_OBJECT
private slots:
    void softwareInfoAsksOnceAndKeeps();
    void softwareInfoBitness();
    void vmInfoScaledSizes_data();
    void vmInfoScaledSizes();
    void vmInfoPictureSize_data();
    void vmInfoPictureSize();
    void vmInfoStartValuesAndCurrentRecord();
    void computerMuteOverFakeAudio();
    void computerMuteOverProcessAudio();
};

void TestRecords::softwareInfoAsksOnceAndKeeps()
{
    FakeSystemPlatform platform;
    auto *info = SoftwareInfo::getInstance();
    QCOMPARE(info, SoftwareInfo::m_instance);

    // A failed query gives 0 and isn't kept, so the next call asks again; the 100 is kept, and the
    // later 6 and 3 go unseen. That makes two calls in all, provided nothing in the process asked
    // before.
    platform.versionAvailable = false;
    QCOMPARE(info->getWindowsVersion(), 0);
    platform.versionAvailable = true;
    QCOMPARE(info->getWindowsVersion(), 100);
    platform.versionMajor = 6;
    platform.versionMinor = 3;
    QCOMPARE(info->getWindowsVersion(), 100);
    QCOMPARE(platform.versionCalls, 2);

    // The caption works the same way: an empty one isn't kept, and a kept one is trimmed at both
    // ends.
    QCOMPARE(info->getWindowsCaption(), QString());
    platform.caption = QStringLiteral("  Debian GNU/Linux 12 (bookworm) \r\n");
    QCOMPARE(info->getWindowsCaption(), QString("Debian GNU/Linux 12 (bookworm)"));
    platform.caption = QStringLiteral("Other");
    QCOMPARE(info->getWindowsCaption(), QString("Debian GNU/Linux 12 (bookworm)"));
    QCOMPARE(platform.captionCalls, 2);
}

void TestRecords::softwareInfoBitness()
{
    FakeSystemPlatform platform;
    platform.is64Bit = true;
    QCOMPARE(SoftwareInfo::getInstance()->getWindowsBit(), 64);
    // The bitness is asked anew on each call, unlike the version.
    platform.is64Bit = false;
    QCOMPARE(SoftwareInfo::getInstance()->getWindowsBit(), 32);
}

void TestRecords::vmInfoScaledSizes_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("scaled28");
    QTest::addColumn<int>("toolbar");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("scaled10");
    QTest::newRow("1") << 1.0 << 28 << 39 << 37 << 10;
    // Sizes are the base values times the scale with the fraction dropped: 39 * 1.25 = 48.75 gives
    // 48, 37 * 1.25 = 46.25 gives 46 and 10 * 1.25 = 12.5 gives 12.
    QTest::newRow("1.25") << 1.25 << 35 << 48 << 46 << 12;
    QTest::newRow("1.5") << 1.5 << 42 << 58 << 55 << 15;
    QTest::newRow("2") << 2.0 << 56 << 78 << 74 << 20;
}

void TestRecords::vmInfoScaledSizes()
{
    QFETCH(double, scale);
    TempAppFolder folder;
    FakeSystemPlatform platform;
    VMInfo info("12345678", "10.0.0.2", 9000, "token", scale);
    QTEST(info.scaled28, "scaled28");
    QTEST(info.toolbarSizeDefault, "toolbar");
    QTEST(info.toolbarSize, "toolbar");
    QTEST(info.buttonSizeDefault, "button");
    QTEST(info.buttonSize, "button");
    QTEST(info.scaled10, "scaled10");
}

void TestRecords::vmInfoPictureSize_data()
{
    QTest::addColumn<int>("windowMode");
    QTest::addColumn<int>("customWidth");
    QTest::addColumn<int>("customHeight");
    QTest::addColumn<double>("sizeFactor");
    QTest::addColumn<int>("phoneWidth");
    QTest::addColumn<int>("phoneHeight");
    // The two presets keep a phone of 720 by 1280 and change only the factor, to about 0.667 and
    // 0.444; custom takes the phone size from the settings with a factor of 1.
    QTest::newRow("preset 0") << 0 << 0 << 0 << 480.0 / 720.0 << 720 << 1280;
    QTest::newRow("preset 1") << 1 << 0 << 0 << 320.0 / 720.0 << 720 << 1280;
    QTest::newRow("custom") << 2 << 540 << 960 << 1.0 << 540 << 960;
}

void TestRecords::vmInfoPictureSize()
{
    QFETCH(int, windowMode);
    QFETCH(int, customWidth);
    QFETCH(int, customHeight);
    TempAppFolder folder;
    FakeSystemPlatform platform;
    auto *config = RodeConfig::getInstance();
    config->setRodeConfig("preference", "windowMode", windowMode);
    if (customWidth) {
        config->setRodeConfig("preference", "defaultWidth", customWidth);
        config->setRodeConfig("preference", "defaultHeight", customHeight);
    }
    // The constructor reads the settings, so they must be in place before it runs.
    VMInfo info("12345678", "10.0.0.2", 9000, "token", 1.0);
    QTEST(info.sizeFactor, "sizeFactor");
    QTEST(info.phoneWidth, "phoneWidth");
    QTEST(info.phoneHeight, "phoneHeight");
}

void TestRecords::vmInfoStartValuesAndCurrentRecord()
{
    TempAppFolder folder;
    FakeSystemPlatform platform;
    // Depends on the VMInfo objects of earlier tests having withdrawn as the current record when
    // they were destroyed.
    QVERIFY(!VMInfo::get());
    {
        VMInfo first("0123456789abcdef", "10.0.0.2", 9000, "token-1", 1.0);
        // Sixteen characters are given and eight kept; the length is stated so that the comparison
        // doesn't rely on a terminating zero.
        QCOMPARE(QByteArray(first.uuid, 8), QByteArray("01234567"));
        QCOMPARE(QByteArray(first.ip), QByteArray("10.0.0.2"));
        QCOMPARE(first.port, 9000);
        QCOMPARE(first.token, QString("token-1"));
        QCOMPARE(QByteArray(first.dummyuuid, 8), QByteArray(8, '\0'));
        QCOMPARE(first.rtcurl, QByteArray());
        QCOMPARE(getVmUuid(), QString("01234567"));
        QCOMPARE(getDummyUuid(), QString(""));
        QCOMPARE(first.peerId.load(), 0);
        QCOMPARE(first.feature, 0);
        QCOMPARE(first.orientation, 0.0f);
        QCOMPARE(first.gpsLatitude.load(), -1.0f);
        QCOMPARE(first.gpsLongitude.load(), -1.0f);
        QVERIFY(!first.maximized && first.toolbarOpen && !first.volumeFlag);
        QCOMPARE(VMInfo::get(), &first);

        // Short ids are padded; addresses are kept whole.
        const QByteArray longHost(40, 'h');
        VMInfo second("abc", longHost.constData(), 1, QString(), 1.0);
        QCOMPARE(QByteArray(second.uuid, 8), QByteArray("abc\0\0\0\0\0", 8));
        QCOMPARE(second.ip, longHost);
        QCOMPARE(getVmUuid(), QString("abc"));
        // The newest record becomes the current one although the first still lives.
        QCOMPARE(VMInfo::get(), &second);
    }
    // Leaving the scope destroyed second, then first, and neither may stay current. The id is then
    // null, not merely empty.
    QVERIFY(!VMInfo::get());
    QVERIFY(getVmUuid().isNull());
}

void TestRecords::computerMuteOverFakeAudio()
{
    FakeAudioPlatform audio;
    ComputerMute mute;
    // Before InitDevice succeeds the state counts as muted, and a change is refused without
    // reaching the platform, as setCalls shows.
    QCOMPARE(mute.GetDeviceState(), 1);
    QCOMPARE(mute.SetDeviceMute(1), HRESULT(0x80070490u));
    QCOMPARE(audio.setCalls, 0);

    audio.openResult = AudioPlatform::kNotFound;
    QCOMPARE(mute.InitDevice(), AudioPlatform::kNotFound);
    QCOMPARE(mute.GetDeviceState(), 1);

    audio.openResult = AudioPlatform::kOk;
    QCOMPARE(mute.InitDevice(), AudioPlatform::kOk);
    QCOMPARE(mute.GetDeviceState(), 0);
    QCOMPARE(mute.SetDeviceMute(1), AudioPlatform::kOk);
    QVERIFY(audio.muted);
    QCOMPARE(mute.GetDeviceState(), 1);
    QCOMPARE(mute.SetDeviceMute(0), AudioPlatform::kOk);
    QCOMPARE(mute.GetDeviceState(), 0);

    // A session that cannot be read counts as muted; a failed write says why.
    audio.readResult = HRESULT(0x88890004u);
    QCOMPARE(mute.GetDeviceState(), 1);
    audio.writeResult = HRESULT(0x88890004u);
    QCOMPARE(mute.SetDeviceMute(1), HRESULT(0x88890004u));
}

void TestRecords::computerMuteOverProcessAudio()
{
    LinuxAudioPlatform audio;
    // An output of the process that cannot read the flag hears each change once.
    QList<bool> heard;
    audio.setMuteListener([&heard](bool muted) { heard << muted; });
    AudioPlatform::setInstance(&audio);
    ComputerMute *mute = ComputerMute::get();
    QCOMPARE(ComputerMute::get(), mute);
    QCOMPARE(mute->GetDeviceState(), 1);
    QCOMPARE(mute->InitDevice(), AudioPlatform::kOk);
    QCOMPARE(mute->GetDeviceState(), 0);
    QCOMPARE(mute->SetDeviceMute(1), AudioPlatform::kOk);
    QVERIFY(audio.isMuted());
    QCOMPARE(mute->GetDeviceState(), 1);
    QCOMPARE(mute->SetDeviceMute(1), AudioPlatform::kOk);
    mute->SetDeviceMute(0);
    QVERIFY(!audio.isMuted());
    // The first false arrives before the first mute; the repeated SetDeviceMute(1) adds nothing,
    // since the state stays the same.
    QCOMPARE(heard, (QList<bool>{false, true, false}));
    // The listener holds a reference to heard and the global instance points at audio. Both are
    // locals, so both links are cut before the function returns.
    audio.setMuteListener(nullptr);
    AudioPlatform::setInstance(nullptr);
}

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
