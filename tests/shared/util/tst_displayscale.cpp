/*
 * Checks how the display helpers turn a monitor's dpi, a forced scale text and stored preferences
 * into a scale factor, resource paths, a font factor, a window size and a dpi awareness level, and
 * how locales become language numbers. Table-driven tests take their rows from the slot of the
 * same name ending in _data. Platform facts come from a local FakeSystemPlatform that is filled in
 * before the call under test. Several functions read the globals gScale, gDefinedScale and
 * hostLanguage instead of arguments, so the tests write those directly and cleanup() puts them
 * back.
 */
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "platform/LinuxSystemPlatform.h"
#include "util/DisplayScale.h"
#include "FakeSystemPlatform.h"
#include "TempAppFolder.h"

#include <QtTest>

class TestDisplayScale : public QObject
{
    Q_OBJECT
private slots:
    // QtTest finds this slot by its name and runs it after each test function and after each table
    // row, even when the row failed. A global that a new test changes must be put back here too,
    // or later rows depend on the order of the tests.
    void cleanup();
    void dpiTable_data();
    void dpiTable();
    void forcedScale_data();
    void forcedScale();
    void resourcePath_data();
    void resourcePath();
    void fontFactor_data();
    void fontFactor();
    void preferredSize_data();
    void preferredSize();
    void awarenessLevel_data();
    void awarenessLevel();
    void checkScreenDpiFillsMapAndSetsLevel();
    void scaleModeComesFromConfigBesideExecutable();
    void languageCodes_data();
    void languageCodes();
    void dependentConfigSetsLanguageOnce();
    void linuxLanguageIds_data();
    void linuxLanguageIds();
};

void TestDisplayScale::cleanup()
{
    gScale = 1.0;
    gDefinedScale.clear();
    // This value means that no language has been chosen yet: adjustDependentConfig() fills
    // hostLanguage in while it holds this and leaves other values, such as 5, alone.
    hostLanguage = 0xFFFFFFFFu;
}

// The expected scale is dpi / 96 raised to the next of the steps 1, 1.25, 1.5, 2 and 3. So 97 / 96
// = 1.01 already gives 1.25, 168 / 96 = 1.75 gives 2, and 193 / 96 = 2.01 gives 3. Rows on a step
// and just past it pin down that the limits are inclusive.
void TestDisplayScale::dpiTable_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<float>("scale");
    QTest::newRow("96") << 96.0 << 1.0f;
    QTest::newRow("97") << 97.0 << 1.25f;
    QTest::newRow("120") << 120.0 << 1.25f;
    QTest::newRow("144") << 144.0 << 1.5f;
    QTest::newRow("168") << 168.0 << 2.0f;
    QTest::newRow("192") << 192.0 << 2.0f;
    QTest::newRow("193") << 193.0 << 3.0f;
    QTest::newRow("240") << 240.0 << 3.0f;
}

void TestDisplayScale::dpiTable()
{
    QFETCH(double, dpi);
    QFETCH(float, scale);
    // The fake is not passed to getScaleFactor(); it has to be alive while the call runs, which is
    // why it is a local of the test.
    FakeSystemPlatform platform;
    platform.dpi = dpi;
    QCOMPARE(getScaleFactor(), scale);
}

// A usable forced scale is taken as it is, so 1.75 stays 1.75 although the dpi table has no such
// step. Text that is empty, not a number, zero, negative or infinite is ignored, and the scale
// then comes from the dpi.
void TestDisplayScale::forcedScale_data()
{
    QTest::addColumn<QString>("defined");
    QTest::addColumn<float>("scale");
    QTest::newRow("between steps") << "1.75" << 1.75f;
    QTest::newRow("step") << "2" << 2.0f;
    QTest::newRow("empty") << "" << 1.5f;
    QTest::newRow("not a number") << "big" << 1.5f;
    QTest::newRow("zero") << "0" << 1.5f;
    QTest::newRow("negative") << "-2" << 1.5f;
    QTest::newRow("infinite") << "inf" << 1.5f;
}

void TestDisplayScale::forcedScale()
{
    QFETCH(QString, defined);
    QFETCH(float, scale);
    FakeSystemPlatform platform;
    // 144 / 96 = 1.5 is the fallback in the table, a value that none of the forced texts asks for,
    // so a row shows which source was used.
    platform.dpi = 144;
    gDefinedScale = defined;
    QCOMPARE(getScaleFactor(), scale);
}

void TestDisplayScale::resourcePath_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("adjusted");
    QTest::newRow("1.5") << 1.5 << ":/a.png" << ":/Default_1.5x/a.png";
    QTest::newRow("1") << 1.0 << ":/img/close.png" << ":/Default_1x/img/close.png";
    QTest::newRow("1.25") << 1.25 << ":/a.png" << ":/Default_1.25x/a.png";
    QTest::newRow("2") << 2.0 << ":/a.png" << ":/Default_2x/a.png";
    QTest::newRow("3") << 3.0 << ":/a.png" << ":/Default_3x/a.png";
    QTest::newRow("forced 1.75") << 1.75 << ":/a.png" << ":/Default_1.75x/a.png";
    QTest::newRow("every occurrence") << 2.0 << "url(:/a.png);url(:/b.png)"
                                      << "url(:/Default_2x/a.png);url(:/Default_2x/b.png)";
    // Text without ":/" comes back unchanged, so ordinary file paths can go through the same
    // function. The next row shows that a backslash after the colon does not count as the prefix
    // either.
    QTest::newRow("plain file") << 2.0 << "/usr/share/a.png" << "/usr/share/a.png";
    QTest::newRow("case matters") << 2.0 << ":\\a.png" << ":\\a.png";
}

void TestDisplayScale::resourcePath()
{
    QFETCH(double, scale);
    QFETCH(QString, path);
    QFETCH(QString, adjusted);
    gScale = scale;
    QCOMPARE(adjusteResourcePath(path), adjusted);
}

// The factor is (scale - 1) x 12, rounded to a whole number: 1.25 gives 3 and 3 gives 24. Halves
// go away from zero, so 1.125 gives 1.5 and then 2, while 0.875 gives -1.5 and then -2.
void TestDisplayScale::fontFactor_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("factor");
    QTest::newRow("1") << 1.0 << 0;
    QTest::newRow("1.25") << 1.25 << 3;
    QTest::newRow("1.5") << 1.5 << 6;
    QTest::newRow("2") << 2.0 << 12;
    QTest::newRow("3") << 3.0 << 24;
    QTest::newRow("half rounds up") << 1.125 << 2;
    QTest::newRow("below 1") << 0.875 << -2;
}

void TestDisplayScale::fontFactor()
{
    QFETCH(double, scale);
    QFETCH(int, factor);
    gScale = scale;
    QCOMPARE(getFontFactor(), factor);
}

// The first three columns are the stored preferences, the next two describe the screen, and the
// last three are the results. Mode 0 is 480 x 854, mode 1 is 320 x 568, and mode 2 carries a size
// of its own.
void TestDisplayScale::preferredSize_data()
{
    QTest::addColumn<QVariant>("windowMode");
    QTest::addColumn<QVariant>("defaultWidth");
    QTest::addColumn<QVariant>("defaultHeight");
    QTest::addColumn<int>("availableHeight");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // An invalid QVariant marks a preference that is not stored at all, which is a different case
    // from one stored with unusable text such as "wide".
    const QVariant none;
    QTest::newRow("nothing set, tall screen") << none << none << none << 1040 << 1.0 << 0 << 480 << 854;
    QTest::newRow("nothing set, 728 screen") << none << none << none << 728 << 1.0 << 1 << 320 << 568;
    // The room left on this screen is 533 high, and 533 x 9 / 16 = 299.8 is cut to 299. That is
    // narrower than the 320 of mode 1, so the result is mode 2 with the fitted size.
    QTest::newRow("nothing set, small screen") << none << none << none << 600 << 1.0 << 2 << 299 << 533;
    // 31 x 1.5 rounds to 47: h = 982 - 2 - 47 = 933 gives w = 524.
    QTest::newRow("screen at 1.5") << none << none << none << 1040 << 1.5 << 0 << 480 << 854;
    QTest::newRow("no primary screen") << none << none << none << -1 << 1.0 << 0 << 480 << 854;
    QTest::newRow("old width 320") << none << QVariant(320) << none << 1040 << 1.0 << 1 << 320 << 568;
    // A height worked out from a stored width keeps 9:16 and comes out even: 400 x 16 / 9 = 711.1
    // gives 712 here, and 600 gives 1066.7 and then 1066 in a later row.
    QTest::newRow("old width 400") << none << QVariant(400) << none << 1040 << 1.0 << 2 << 400 << 712;
    // Without a stored windowMode, an old width of 480 or the old 540 x 960 pair does not decide
    // the size. The screen does, and at 728 it has room for mode 1 only.
    QTest::newRow("old width 480 goes to screen") << none << QVariant(480) << none << 728 << 1.0 << 1 << 320 << 568;
    QTest::newRow("old custom pair goes to screen")
        << none << QVariant(540) << QVariant(960) << 728 << 1.0 << 1 << 320 << 568;
    // A stored preset wins over the screen: 480 x 854 is returned even though the available height
    // is just 600.
    QTest::newRow("preset 0") << QVariant(0) << none << none << 600 << 1.0 << 0 << 480 << 854;
    QTest::newRow("preset 1") << QVariant(1) << none << none << 1040 << 1.0 << 1 << 320 << 568;
    QTest::newRow("custom width only") << QVariant(2) << QVariant(600) << none << 1040 << 1.0 << 2 << 600 << 1066;
    QTest::newRow("custom pair") << QVariant(2) << QVariant(540) << QVariant(960) << 1040 << 1.0 << 2 << 540 << 960;
    // Mode 2 needs a usable width. When it is missing or not a number, the size is chosen from the
    // screen as if nothing were stored; an unusable height is milder and is worked out again from
    // the width, 720 x 16 / 9 = 1280.
    QTest::newRow("custom without width") << QVariant(2) << none << none << 728 << 1.0 << 1 << 320 << 568;
    QTest::newRow("custom width not a number")
        << QVariant(2) << QVariant("wide") << none << 728 << 1.0 << 1 << 320 << 568;
    QTest::newRow("custom height not a number")
        << QVariant(2) << QVariant(720) << QVariant("tall") << 1040 << 1.0 << 2 << 720 << 1280;
    QTest::newRow("mode not a number") << QVariant("big") << none << none << 1040 << 1.0 << 0 << 480 << 854;
    // Widths no screen has are kept to the widest one, and their heights follow.
    QTest::newRow("old width past int / 16")
        << none << QVariant(2147483647) << none << 1040 << 1.0 << 2 << 16384 << 29128;
    QTest::newRow("custom width past int / 16")
        << QVariant(2) << QVariant(1000000000) << none << 1040 << 1.0 << 2 << 16384 << 29128;
    QTest::newRow("custom width below zero")
        << QVariant(2) << QVariant(-2147483647) << none << 1040 << 1.0 << 2 << 0 << 0;
}

void TestDisplayScale::preferredSize()
{
    QFETCH(QVariant, windowMode);
    QFETCH(QVariant, defaultWidth);
    QFETCH(QVariant, defaultHeight);
    QFETCH(int, availableHeight);
    QFETCH(double, scale);
    TempAppFolder folder;
    FakeSystemPlatform platform;
    // A height of -1 in the table stands for a machine without a primary screen, while 0 or more
    // is a real height.
    platform.hasPrimaryScreen = availableHeight >= 0;
    platform.availableHeight = availableHeight;
    gScale = scale;
    auto *config = RodeConfig::getInstance();
    const QList<QPair<QString, QVariant>> stored
        = {{"windowMode", windowMode}, {"defaultWidth", defaultWidth}, {"defaultHeight", defaultHeight}};
    for (const auto &entry : stored) {
        // Skipping invalid entries keeps the key out of the store, so the "nothing set" rows
        // really test a missing key.
        if (entry.second.isValid())
            config->setRodeConfig("preference", entry.first, entry.second);
    }

    // 99 is not a mode that the table expects, so a call that left the mode unwritten would fail
    // in each row.
    int mode = 99, width = 0, height = 0;
    getPreferredSize(mode, width, height);
    QTEST(mode, "mode");
    QTEST(width, "width");
    QTEST(height, "height");
}

// Mode 0 compares the monitors: equal scales give level 2, differing ones level 0, and an empty
// list counts as equal. Mode 2 forces level 0, while modes 1 and 3 give level 2 whatever the
// monitors say.
void TestDisplayScale::awarenessLevel_data()
{
    QTest::addColumn<int>("scaleMode");
    QTest::addColumn<QList<float>>("scales");
    QTest::addColumn<int>("level");
    QTest::newRow("one monitor at 150%") << 0 << QList<float>{1.5f} << 2;
    QTest::newRow("100% and 150%") << 0 << QList<float>{1.0f, 1.5f} << 0;
    // Small differences from rounding must not count as mixed scales: 1.505 and 1.495 are each
    // 0.005 away from 1.5, so the level stays 2.
    QTest::newRow("within 0.01") << 0 << QList<float>{1.5f, 1.505f, 1.495f} << 2;
    QTest::newRow("no monitors") << 0 << QList<float>{} << 2;
    QTest::newRow("forced unaware") << 2 << QList<float>{1.5f} << 0;
    QTest::newRow("mode 1") << 1 << QList<float>{1.0f, 1.5f} << 2;
    QTest::newRow("mode 3") << 3 << QList<float>{1.0f, 1.5f} << 2;
}

void TestDisplayScale::awarenessLevel()
{
    QFETCH(int, scaleMode);
    QFETCH(QList<float>, scales);
    // QTEST looks the expected value up by the type of its first argument, so the level is cast to
    // int to match the int column.
    QTEST(int(dpiAwarenessFor(scaleMode, scales)), "level");
}

void TestDisplayScale::checkScreenDpiFillsMapAndSetsLevel()
{
    TempAppFolder folder;
    FakeSystemPlatform platform;
    // The system refuses the level in this test, to show that the rest of checkScreenDpi() still
    // takes effect.
    platform.acceptAwareness = false;
    // The two widths give the scale: 2880 / 1920 = 1.5 for this monitor and 1920 / 1920 = 1 for
    // 103.
    MonitorRecord wide{101, true, true, 2880, 1920, QRect()};
    // With the first flag false the monitor is left out but the enumeration goes on, so 103 after
    // it is still read.
    MonitorRecord unreadable{102, false, true, 1920, 1920, QRect()};
    MonitorRecord plain{103, true, true, 1920, 1920, QRect()};
    // With the second flag false the enumeration ends. Monitor 105 would have 3840 / 1920 = 2, and
    // the 1.0 checked for it below shows that it was not reached.
    MonitorRecord noSettings{104, true, false, 1920, 1920, QRect()};
    MonitorRecord afterStop{105, true, true, 3840, 1920, QRect()};
    platform.monitorList = {wide, unreadable, plain, noSettings, afterStop};
    // Clearing the variable first makes sure that the value checked later was set by this call and
    // not inherited from the shell.
    qunsetenv("QT_SCALE_FACTOR");

    checkScreenDpi();
    // No scale_mode is stored, so the monitors decide: 1.5 and 1.0 differ, which asks for level 0.
    QCOMPARE(platform.awarenessRequests, QList<int>{0});
    QCOMPARE(getScreenScaleByGetDeviceCaps(101), 1.5f);
    // A monitor that is not in the map reads as 1.0, the same as an unscaled one.
    QCOMPARE(getScreenScaleByGetDeviceCaps(102), 1.0f);
    QCOMPARE(getScreenScaleByGetDeviceCaps(103), 1.0f);
    QCOMPARE(getScreenScaleByGetDeviceCaps(105), 1.0f);
    // Qt must not scale a second time, whether the system took the level or not.
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("1"));
    QVERIFY(qgetenv("QT_DEVICE_PIXEL_RATIO").isEmpty());

    // A later enumeration replaces a monitor's earlier value.
    platform.monitorList = {MonitorRecord{101, true, true, 2400, 1920, QRect()}};
    RodeConfig::getInstance()->setRodeConfig("preference", "scale_mode", 1);
    checkScreenDpi();
    QCOMPARE(getScreenScaleByGetDeviceCaps(101), 1.25f);
    // The fake keeps the requests of both calls, and mode 1 adds level 2. The extra parentheses
    // keep the macro from splitting its argument at the comma inside the braces.
    QCOMPARE(platform.awarenessRequests, (QList<int>{0, 2}));
}

void TestDisplayScale::scaleModeComesFromConfigBesideExecutable()
{
    TempAppFolder folder;
    FakeSystemPlatform platform;
    // A second config.ini in the working folder holds a rival value. Mode 1 would ask for level 2
    // and the stored mode 2 asks for level 0, so the request shows which file was read.
    QSettings inWorkingFolder(QDir(folder.workingPath()).filePath("config.ini"), QSettings::IniFormat);
    inWorkingFolder.setValue("preference/scale_mode", 1);
    // Writes the rival file to disk now; QSettings could otherwise hold the value back until after
    // the check.
    inWorkingFolder.sync();
    RodeConfig::getInstance()->setRodeConfig("preference", "scale_mode", 2);
    checkScreenDpi();
    QCOMPARE(platform.awarenessRequests, QList<int>{0});
}

// Chinese is the one language here split by country: zh_CN is 11 and other Chinese locales are 1.
// The rest go by language alone, so es_MX and ar_EG need no entries of their own, and an unlisted
// language gets the 2 of English.
void TestDisplayScale::languageCodes_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("code");
    QTest::newRow("zh_CN") << "zh_CN" << 11;
    QTest::newRow("zh_TW") << "zh_TW" << 1;
    QTest::newRow("zh_SG") << "zh_SG" << 1;
    QTest::newRow("en_US") << "en_US" << 2;
    QTest::newRow("unlisted") << "sw_KE" << 2;
    QTest::newRow("ko") << "ko_KR" << 3;
    QTest::newRow("de") << "de_DE" << 4;
    QTest::newRow("ja") << "ja_JP" << 5;
    QTest::newRow("fr") << "fr_FR" << 6;
    QTest::newRow("ru") << "ru_RU" << 7;
    QTest::newRow("es") << "es_MX" << 8;
    QTest::newRow("pt") << "pt_BR" << 9;
    QTest::newRow("hr") << "hr_HR" << 10;
    QTest::newRow("sr") << "sr_RS" << 12;
    QTest::newRow("it") << "it_IT" << 13;
    QTest::newRow("cs") << "cs_CZ" << 14;
    QTest::newRow("th") << "th_TH" << 15;
    QTest::newRow("id") << "id_ID" << 16;
    QTest::newRow("pl") << "pl_PL" << 17;
    QTest::newRow("tr") << "tr_TR" << 18;
    QTest::newRow("uk") << "uk_UA" << 19;
    QTest::newRow("ar") << "ar_EG" << 20;
    QTest::newRow("vi") << "vi_VN" << 21;
    QTest::newRow("fa") << "fa_IR" << 22;
    QTest::newRow("fil") << "fil_PH" << 23;
}

void TestDisplayScale::languageCodes()
{
    QFETCH(QString, locale);
    QTEST(languageCodeForLocale(QLocale(locale)), "code");
}

void TestDisplayScale::dependentConfigSetsLanguageOnce()
{
    adjustDependentConfig();
    QCOMPARE(hostLanguage, quint32(initLanguage()));
    // Any value other than the unset mark shows that a second call keeps a language that is
    // already chosen.
    hostLanguage = 5;
    adjustDependentConfig();
    QCOMPARE(hostLanguage, 5u);

    FakeSystemPlatform platform;
    platform.languageId = 0x0804;
    QCOMPARE(nativeLanguageDetect(), quint16(0x0804));
}

// The ids follow the Windows layout, with the language in the low ten bits and the regional
// variant above them: 0x0804 is (2 << 10) | 0x04 and 0x0404 is (1 << 10) | 0x04. That is why zh
// and pt need a row for each country. An unlisted locale falls back to 0x0409, the id of en_US.
void TestDisplayScale::linuxLanguageIds_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("id");
    QTest::newRow("zh_CN") << "zh_CN" << 0x0804;
    QTest::newRow("zh_TW") << "zh_TW" << 0x0404;
    QTest::newRow("zh_HK") << "zh_HK" << 0x0c04;
    QTest::newRow("en_US") << "en_US" << 0x0409;
    QTest::newRow("en_GB") << "en_GB" << 0x0809;
    QTest::newRow("de_DE") << "de_DE" << 0x0407;
    QTest::newRow("pt_BR") << "pt_BR" << 0x0416;
    QTest::newRow("pt_PT") << "pt_PT" << 0x0816;
    QTest::newRow("ko_KR") << "ko_KR" << 0x0412;
    QTest::newRow("unlisted") << "sw_KE" << 0x0409;
}

void TestDisplayScale::linuxLanguageIds()
{
    QFETCH(QString, locale);
    QTEST(int(LinuxSystemPlatform::languageIdForLocale(QLocale(locale))), "id");
}

// Runs without a GUI application, so these tests need no display. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestDisplayScale)
#include "tst_displayscale.moc"
