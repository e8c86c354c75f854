/*
 * Pins down the exact shell text that PhoneCommandTexts builds for installing uploaded files,
 * managing packages and setting properties on a phone. The install check is table driven: a row
 * gives a file name and the three lines expected for it, while the other checks compare literals
 * directly. Nothing is sent to a phone, so a changed blank, quote mark or escape shows up as a
 * plain string difference.
 */
#include "phone_channels/PhoneCommandTexts.h"

#include <QtTest>

class TestPhoneCommandTexts : public QObject
{
    Q_OBJECT
private slots:
    void installLines_data();
    void installLines();
    void packageLines();
    void typedProps();
};

void TestPhoneCommandTexts::installLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("apkFirst");
    QTest::addColumn<QString>("apkSecond");
    QTest::addColumn<QString>("xapk");

    // The blank that ends each prefix belongs to the command; the quoted path is appended straight
    // after it.
    const QString first = "am startservice -n com.pelkor.download/.DownloadService -a "
                          "download.intent.action.PELKOR_INSTALL --es key_path ";
    const QString second = "am startservice -n com.android.download/.DownloadService -a "
                           "download.intent.action.PELKOR_INSTALL --es key_path ";
    const QString xapk = "am start -n com.cyanogenmod.filemanager/.activities.XapkInstallActivity -d ";

    QTest::newRow("ordinary name") << "app.apk" << first + "\"/sdcard/Upload/app.apk\""
                                   << second + "\"/sdcard/Upload/app.apk\""
                                   << xapk + "\"file:////sdcard/Upload/app.apk\" --ez auto true";
    // Inside double quotes a shell takes blanks, apostrophes and parentheses literally, so they
    // pass unchanged and the name stays one argument.
    QTest::newRow("blanks and quote marks stay")
        << "my app's v2 (1).apk" << first + "\"/sdcard/Upload/my app's v2 (1).apk\""
        << second + "\"/sdcard/Upload/my app's v2 (1).apk\""
        << xapk + "\"file:////sdcard/Upload/my app's v2 (1).apk\" --ez auto true";
    // Four characters keep a meaning inside double quotes: the double quote, the dollar sign, the
    // backquote and the backslash. Each gets one backslash, so $(id) turns into \$(id) and reaches
    // the program as a name instead of being run.
    QTest::newRow("shell specials escaped")
        << "a\"$(id)`x`\\.apk" << first + "\"/sdcard/Upload/a\\\"\\$(id)\\`x\\`\\\\.apk\""
        << second + "\"/sdcard/Upload/a\\\"\\$(id)\\`x\\`\\\\.apk\""
        << xapk + "\"file:////sdcard/Upload/a\\\"\\$(id)\\`x\\`\\\\.apk\" --ez auto true";
    // Characters outside Latin are neither escaped nor percent-encoded, not even in the file:
    // address.
    QTest::newRow("non-latin name") << QString::fromUtf8("游戏.xapk")
                                    << first + QString::fromUtf8("\"/sdcard/Upload/游戏.xapk\"")
                                    << second + QString::fromUtf8("\"/sdcard/Upload/游戏.xapk\"")
                                    << xapk
            + QString::fromUtf8("\"file:////sdcard/Upload/游戏.xapk\" --ez auto true");
}

void TestPhoneCommandTexts::installLines()
{
    QFETCH(QString, file);
    QFETCH(QString, apkFirst);
    QFETCH(QString, apkSecond);
    QFETCH(QString, xapk);
    QCOMPARE(PhoneCommandTexts::installApkFirst(file), apkFirst);
    QCOMPARE(PhoneCommandTexts::installApkSecond(file), apkSecond);
    QCOMPARE(PhoneCommandTexts::installXapk(file), xapk);
}

void TestPhoneCommandTexts::packageLines()
{
    QCOMPARE(PhoneCommandTexts::listPackages(), QByteArray("pm list packages -m"));
    // The closing ampersand puts the command in the background, so the shell does not wait for it.
    QCOMPARE(PhoneCommandTexts::uninstallPackage("com.example.game"),
             QString("pm uninstall com.example.game &"));
    QCOMPARE(PhoneCommandTexts::forceStopPackage("com.example.game"),
             QString("am force-stop com.example.game &"));
    QCOMPARE(PhoneCommandTexts::launchPackage("com.example.game"),
             QString("am startservice -n com.android.tools/com.android.tools.ExtraService -a "
                     "com.android.tools_launch --es packageName com.example.game"));
    // A null name leaves the line ending in the blank after packageName, with no placeholder.
    QCOMPARE(PhoneCommandTexts::launchPackage(QString()),
             QString("am startservice -n com.android.tools/com.android.tools.ExtraService -a "
                     "com.android.tools_launch --es packageName "));
}

void TestPhoneCommandTexts::typedProps()
{
    // The argument picks the property name, not its value: 1 gives the sys. name, while 0, -1 and
    // 2 give the ro. name, and the value written is "1" in both cases.
    QCOMPARE(PhoneCommandTexts::killAll(1), QByteArray(R"(setprop "sys.killall" "1")"));
    QCOMPARE(PhoneCommandTexts::killAll(0), QByteArray(R"(setprop "ro.killall" "1")"));
    QCOMPARE(PhoneCommandTexts::killAll(-1), QByteArray(R"(setprop "ro.killall" "1")"));
    QCOMPARE(PhoneCommandTexts::shake(1), QByteArray(R"(setprop "sys.shake" "1")"));
    QCOMPARE(PhoneCommandTexts::shake(2), QByteArray(R"(setprop "ro.shake" "1")"));
}

QTEST_GUILESS_MAIN(TestPhoneCommandTexts)
#include "tst_phonecommandtexts.moc"
