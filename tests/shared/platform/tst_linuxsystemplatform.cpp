/*
 * Checks that the platform layer lists Qt's screens as its monitors, keeps the DPI awareness level
 * it was given, and that the display scale is found by the same handle. That handle is the QScreen
 * pointer cast to MonitorHandle, so it means something only while the screen exists. The tests
 * need a GUI application with at least one screen.
 */
#include "platform/LinuxSystemPlatform.h"
#include "util/DisplayScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class TestLinuxSystemPlatform : public QObject
{
    Q_OBJECT
private slots:
    void monitorsAreQtScreens();
    void awarenessLevels();
    void scaleMapKeyedByScreen();
};

void TestLinuxSystemPlatform::monitorsAreQtScreens()
{
    LinuxSystemPlatform platform;
    const QList<MonitorRecord> monitors = platform.monitors();
    QCOMPARE(monitors.size(), QGuiApplication::screens().size());
    QVERIFY(!monitors.isEmpty());
    QScreen *primary = QGuiApplication::screens().first();
    QCOMPARE(monitors.first().handle, reinterpret_cast<MonitorHandle>(primary));
    QCOMPARE(monitors.first().logicalWidth, primary->geometry().width());
    QVERIFY(monitors.first().physicalWidth > 0);

    int height = 0;
    QVERIFY(platform.primaryAvailableHeight(&height));
    QCOMPARE(height, QGuiApplication::primaryScreen()->availableGeometry().height());
    QVERIFY(platform.logicalDpiX() > 0);
}

void TestLinuxSystemPlatform::awarenessLevels()
{
    LinuxSystemPlatform platform;
    QVERIFY(platform.setProcessDpiAwareness(2));
    QCOMPARE(platform.dpiAwareness(), 2);
    QVERIFY(platform.setProcessDpiAwareness(0));
    // A refused level leaves the last accepted one in force: after 0, the attempt with 3 still
    // reads back 0.
    QVERIFY(!platform.setProcessDpiAwareness(3));
    QCOMPARE(platform.dpiAwareness(), 0);
}

void TestLinuxSystemPlatform::scaleMapKeyedByScreen()
{
    checkScreenDpi();
    QScreen *primary = QGuiApplication::primaryScreen();
    QCOMPARE(getScreenScaleByGetDeviceCaps(reinterpret_cast<MonitorHandle>(primary)),
             float(primary->devicePixelRatio()));
}

QTEST_MAIN(TestLinuxSystemPlatform)
#include "tst_linuxsystemplatform.moc"
