/*
 * Checks the console's startup helpers: reading and correcting stored settings, building restart
 * arguments, watching log messages for broken JPEGs, writing the log file, and choosing and
 * loading style sheets by scale. The tests share process-wide state, namely the RodeConfig
 * instance, the Qt message handler, the application style sheet and the scale globals. Tests that
 * use settings or files create a TempAppFolder before touching either, and those that change the
 * handler, style sheet or scale put them back in their last lines.
 */
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsoleLog.h"
#include "ConsoleLogFile.h"
#include "shell/ConsoleMain.h"
#include "util/ProgramLogFile.h"
#include "widgets/AppStyle.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TestConsoleStartup : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this slot with settings() through the _data suffix, so it supplies rows and is
    // not run as a test itself.
    void settings_data();
    void settings();
    void restartKeepsScaleOption();
    void jpegFlagsPerThreadAndWarningsOnly();
    void logFileKeepsWhatTheLogWrites();
    void styleSheetPathFollowsScale();
    void styleSheetStopsAtZeroByte();
    void gScaleWithoutUseGscale();
};

void TestConsoleStartup::settings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("refresh");
    QTest::addColumn<int>("sync");
    QTest::newRow("nothing set") << "" << QVariant() << 30000 << 1000;
    // Too small an interval is raised to 1000, and unreadable text also ends at 1000 rather than
    // at the 30000 used when nothing is stored.
    QTest::newRow("refresh 500") << "preference/refresh_interval" << QVariant(500) << 1000 << 1000;
    QTest::newRow("refresh text") << "preference/refresh_interval" << QVariant("fast") << 1000 << 1000;
    QTest::newRow("refresh 45000") << "preference/refresh_interval" << QVariant(45000) << 45000 << 1000;
    // For the sync count, zero, negative and non-numeric values all give the default 1000, while a
    // small positive value such as 20 is kept.
    QTest::newRow("sync 0") << "debug/max_sync_num" << QVariant(0) << 30000 << 1000;
    QTest::newRow("sync -5") << "debug/max_sync_num" << QVariant(-5) << 30000 << 1000;
    QTest::newRow("sync text") << "debug/max_sync_num" << QVariant("many") << 30000 << 1000;
    QTest::newRow("sync 20") << "debug/max_sync_num" << QVariant(20) << 30000 << 20;
}

void TestConsoleStartup::settings()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, refresh);
    QFETCH(int, sync);
    TempAppFolder folder;
    // The part before the slash is the group and the rest is the key, so "debug/max_sync_num" is
    // written as "debug" and "max_sync_num". The empty key of the first row writes nothing, which
    // leaves the defaults to be tested.
    if (!key.isEmpty())
        RodeConfig::getInstance()->setRodeConfig(key.section('/', 0, 0), key.section('/', 1), value);
    const ConsoleStartupSettings s = ConsoleStartupSettings::read();
    QCOMPARE(s.refreshInterval, refresh);
    QCOMPARE(s.maxSyncNum, sync);
    QVERIFY(s.apiVersion.isEmpty());
    QVERIFY(s.host.isEmpty());
    QVERIFY(s.sendThroughPools);

    RodeConfig::getInstance()->setRodeConfig("debug", "testapi", "");
    RodeConfig::getInstance()->setRodeConfig("debug", "wsasock", false);
    RodeConfig::getInstance()->setRodeConfig("preference", "host", "http://127.0.0.1:9");
    const ConsoleStartupSettings t = ConsoleStartupSettings::read();
    QVERIFY(t.apiVersion.isEmpty());
    QVERIFY(!t.sendThroughPools);
    QCOMPARE(t.host, QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(t.hostList.isEmpty());

    // The blank entry is dropped and the trailing space trimmed, so three stored entries give two
    // hosts.
    RodeConfig::getInstance()->setRodeConfig("debug", "hostlist", QStringList{"http://127.0.0.1:9", " ", "http://127.0.0.1:10 "});
    QCOMPARE(ConsoleStartupSettings::read().hostList, QStringList({"http://127.0.0.1:9", "http://127.0.0.1:10"}));
    // A plain string instead of a list must still be read as a list of one host.
    RodeConfig::getInstance()->setRodeConfig("debug", "hostlist", "http://127.0.0.1:11");
    QCOMPARE(ConsoleStartupSettings::read().hostList, QStringList({"http://127.0.0.1:11"}));
}

void TestConsoleStartup::restartKeepsScaleOption()
{
    // Only the program path is dropped; the scale option and the command after it keep their
    // order.
    QCOMPARE(restartArguments({"/opt/app/Marlot", "-s", "1.5", "GetList"}), QStringList({"-s", "1.5", "GetList"}));
    QCOMPARE(restartArguments({"/opt/app/Marlot"}), QStringList());
}

void TestConsoleStartup::jpegFlagsPerThreadAndWarningsOnly()
{
    TempAppFolder folder;
    resetLogLevel();
    const QtMessageHandler previous = qInstallMessageHandler(messageHandler);

    clearJpegCorrupt();
    setJpegWatch(false);
    // With the watch off, even a matching warning must leave the flag unset.
    qWarning("Corrupt JPEG data: 12 extraneous bytes");
    QVERIFY(!jpegCorrupt());

    setJpegWatch(true);
    // The text matches, but the level is info, so it must not count. The next check shows that the
    // match is also case-sensitive.
    qInfo("Corrupt JPEG data: an info line");
    QVERIFY(!jpegCorrupt());
    qWarning("corrupt jpeg data: other case");
    QVERIFY(!jpegCorrupt());

    // Another decoding thread's broken frame is not this thread's.
    bool otherSawIt = false;
    // The lambda writes to a local by reference, so the result is read only after wait() has
    // reported the thread finished.
    QScopedPointer<QThread> other(QThread::create([&otherSawIt] {
        setJpegWatch(true);
        qWarning("Corrupt JPEG data: premature end");
        otherSawIt = jpegCorrupt();
    }));
    other->start();
    QVERIFY(other->wait(TestWaits::reply));
    QVERIFY(otherSawIt);
    QVERIFY(!jpegCorrupt());

    qWarning("Corrupt JPEG data: premature end of data segment");
    QVERIFY(jpegCorrupt());
    setJpegWatch(false);
    clearJpegCorrupt();
    qInstallMessageHandler(previous);
}

void TestConsoleStartup::logFileKeepsWhatTheLogWrites()
{
    // Whether or not a terminal takes the lines, the file keeps them.
    TempAppFolder folder;
    ConsoleLogFile log;
    qWarning("window link: phone p1's window refused (-3): no storage phone");
    qInfo("a line for level 1 only");
    // The log is stopped before its text is read back.
    log.stop();

    const QByteArray text = log.text();
    QVERIFY2(text.contains("phone p1's window refused (-3)"), text.constData());
    QVERIFY(!text.contains("level 1 only"));
    // The expected bits are 0x6600: read and write for the owner and for the current user. The
    // mask also covers the group and other bits, so access for anyone else would fail the
    // comparison.
    QCOMPARE(int(QFile(log.path()).permissions() & 0x7777), int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                    | QFile::WriteUser));
}

void TestConsoleStartup::styleSheetPathFollowsScale()
{
    QCOMPARE(styleSheetPath(1.0f), QStringLiteral(":/Default_1x/themes/style.css"));
    QCOMPARE(styleSheetPath(1.25f), QStringLiteral(":/Default_1.25x/themes/style.css"));
    QCOMPARE(styleSheetPath(1.5f), QStringLiteral(":/Default_1.5x/themes/style.css"));
    QCOMPARE(styleSheetPath(3.0f), QStringLiteral(":/Default_3x/themes/style.css"));
    // 1.1f is not exactly 1.1 (about 1.10000002), so the path must use a short rounded form;
    // likewise 1.0 and 3.0 appear without decimals.
    QCOMPARE(styleSheetPath(1.1f), QStringLiteral(":/Default_1.1x/themes/style.css"));
}

void TestConsoleStartup::styleSheetStopsAtZeroByte()
{
    TempAppFolder folder;
    QFile sheet(folder.filePath("style.css"));
    QVERIFY(sheet.open(QIODevice::WriteOnly));
    // The explicit length carries the data past the embedded zero, where a plain C string would
    // end. It counts 23 characters, the zero, 23 more and the literal's own terminator, 48 in all.
    sheet.write(QByteArray("QWidget { color: red; }\0QLabel { color: blue; }", 48));
    sheet.close();
    QVERIFY(applyStyleSheetFile(sheet.fileName()));
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: red; }"));
    // A missing file must return false and leave the sheet already applied in place.
    QVERIFY(!applyStyleSheetFile(folder.filePath("missing.css")));
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QWidget { color: red; }"));
    qApp->setStyleSheet(QString());
}

void TestConsoleStartup::gScaleWithoutUseGscale()
{
    TempAppFolder folder;
    gDefinedScale = QStringLiteral("1.5");
    // With use_gscale off, the defined 1.5 is ignored and the scale is 1.0; switching it on and
    // calling loadStyle() again picks up 1.5 in the same process.
    RodeConfig::getInstance()->setRodeConfig("debug", "use_gscale", false);
    loadStyle();
    QCOMPARE(gScale, 1.0);
    RodeConfig::getInstance()->setRodeConfig("debug", "use_gscale", true);
    loadStyle();
    QCOMPARE(gScale, 1.5);
    gDefinedScale.clear();
    gScale = 1.0;
}

// Provides main() and the application object that the qApp style sheet calls depend on.
QTEST_MAIN(TestConsoleStartup)
#include "tst_consolestartup.moc"
