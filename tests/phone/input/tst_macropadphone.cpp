#include "FakeCursorController.h"
#include "FakeGamepadBackend.h"
#include "FakeInputMethodContexts.h"
#include "FakeKeyboardState.h"
#include "FakeSystemPlatform.h"
#include "SimulatedDemoPhones.h"
#include "SimulatedPhoneWindow.h"
#include "TempAppFolder.h"
#include "channels/ClipboardService.h"
#include "input/DIJoystickThread.h"
#include "input/JoystickMgr.h"
#include "input/MacrosTouchMgr.h"
#include "input/OverlaySnapshot.h"
#include "mainwindow/MainWindow.h"
#include "TestWaits.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

// The phone window and a simulated phone in one process: a macro key and a
// virtual gamepad set up as the key-mapping editor does, and their touches
// and text found on the simulated phone.
class TestMacroPadPhone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void macroTouchesAndTypesOnThePhone();
    void macroSwipePastThePictureStaysOnTheScreen();
    void gamepadButtonTapsThePhone();

private:
    // The touch point of the newest "MULTI2:1" press line the phone received.
    QPoint lastPress() const;

    TempAppFolder m_folder;
    FakeSystemPlatform m_platform;
    FakeKeyboardState m_keyboard;
    FakeInputMethodContexts m_imeContexts;
    FakeCursorController m_cursor;
    SimulatedDemoPhones m_phones;
    std::unique_ptr<VMInfo> m_info;
    std::unique_ptr<MainWindow> m_window;
    QString m_uuid;
};

void TestMacroPadPhone::initTestCase()
{
    QVERIFY(m_phones.start(1000));
    const QJsonObject phone = m_phones.data.groups().first().phones.first();
    m_uuid = phone.value(QStringLiteral("guestuuid")).toString();
    m_info = simulatedPhoneInfo(m_phones, m_uuid);

    gVInputService = new VInputService;
    gVInputService->startService();
    gClipboardService = new ClipboardService;
    gClipboardService->startService();
    m_window = showSimulatedPhoneWindow();
    QVERIFY(OverlaySnapshot::geometry().width > 0);
}

void TestMacroPadPhone::cleanupTestCase()
{
    MacrosTouchMgr::getInstance()->clear();
    JoystickMgr::getInstance()->clear();
    m_window.reset();
    DIJoystickThread::getInstance()->stop();
    stopPhoneService(gClipboardService);
    stopInputService();
    ChannelTimings::reset();
    m_phones.video.reset();
    m_phones.agent.reset();
}

QPoint TestMacroPadPhone::lastPress() const
{
    const QList<QByteArray> lines = m_phones.channels.inputLines(m_uuid);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QList<QByteArray> fields = line->split(':');
        if (fields.size() == 7 && fields.at(0) == "MULTI2" && fields.at(6) == "0")
            return QPoint(fields.at(4).toInt(), fields.at(5).toInt());
    }
    return QPoint(-1, -1);
}

void TestMacroPadPhone::macroTouchesAndTypesOnThePhone()
{
    const OverlayGeometry overlay = OverlaySnapshot::geometry();
    // A tap at the middle of the picture in the overlay's own frame, then text.
    MacrosTouchMgr::getInstance()->setMacro(
        Qt::Key_M, QStringLiteral("size %1 %2\ntouch %3 %4\ninput hello from a macro // kept")
                       .arg(overlay.width)
                       .arg(overlay.height)
                       .arg(overlay.width / 2)
                       .arg(overlay.height / 2));
    QVERIFY(MacrosTouchMgr::getInstance()->keyPress(Qt::Key_M, false));
    QTRY_COMPARE_WITH_TIMEOUT(m_phones.channels.screenState(m_uuid).clipboard,
                              QStringLiteral("hello from a macro // kept"), TestWaits::reply);
    // The touch and the text travel on channels of their own: either may land first.
    const auto pressed = [this] {
        const QPoint press = lastPress();
        return qAbs(press.x() - 360) <= 2 && qAbs(press.y() - 640) <= 2;
    };
    QTRY_VERIFY2(pressed(), qPrintable(QStringLiteral("%1,%2").arg(lastPress().x()).arg(lastPress().y())));
    QTRY_VERIFY_WITH_TIMEOUT(m_phones.channels.inputLines(m_uuid).last().endsWith(":2"), TestWaits::reply);
    QTRY_VERIFY(!MacrosTouchMgr::getInstance()->isRunning(Qt::Key_M));
}

// A script whose swipe runs from the middle of the picture to a point half a
// picture left of it: the finger stays on the phone's screen, held at its edge.
void TestMacroPadPhone::macroSwipePastThePictureStaysOnTheScreen()
{
    const OverlayGeometry overlay = OverlaySnapshot::geometry();
    const int before = m_phones.channels.inputLines(m_uuid).size();
    MacrosTouchMgr::getInstance()->setMacro(Qt::Key_N, QStringLiteral("size %1 %2\nswipe %3 %4 %5 %4 100")
                                                           .arg(overlay.width)
                                                           .arg(overlay.height)
                                                           .arg(overlay.width / 2)
                                                           .arg(overlay.height / 2)
                                                           .arg(-overlay.width / 2));
    QVERIFY(MacrosTouchMgr::getInstance()->keyPress(Qt::Key_N, false));
    QTRY_VERIFY_WITH_TIMEOUT(!MacrosTouchMgr::getInstance()->isRunning(Qt::Key_N)
                                 && m_phones.channels.inputLines(m_uuid).last().endsWith(":2"),
                             TestWaits::reply);
    const QList<QByteArray> lines = m_phones.channels.inputLines(m_uuid).mid(before);
    QList<QPoint> moves;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() != 7 || fields.at(0) != "MULTI2" || fields.at(6) == "2")
            continue;
        const QPoint p(fields.at(4).toInt(), fields.at(5).toInt());
        QVERIFY2(p.x() >= 0 && p.x() <= 719 && p.y() >= 0 && p.y() <= 1279, line.constData());
        if (fields.at(6) == "1")
            moves << p;
    }
    // Ten steps, the last five past the picture: all at its left edge, which
    // is the phone's top or bottom edge when the picture is turned.
    QVERIFY(moves.size() >= 10);
    const QPoint held = moves.last();
    QVERIFY2(held.x() == 0 || held.y() == 0 || held.y() == 1279,
             qPrintable(QStringLiteral("%1,%2").arg(held.x()).arg(held.y())));
    QCOMPARE(moves.at(moves.size() - 2), held);
}

void TestMacroPadPhone::gamepadButtonTapsThePhone()
{
    FakeGamepadBackend pad;
    DIJoystickThread thread(&pad);
    thread.setRescanInterval(5);
    JoystickMgr::getInstance()->clear();
    JoystickMgr::getInstance()->setPos(1, QPointF(0.25, 0.75));
    thread.start();
    pad.plug(3, "Generic USB Joystick");
    QTRY_VERIFY(thread.isDeviceOpen());

    GamepadDirectState state;
    state.buttons[0] = 0x80;
    pad.setDirect(state);
    // A quarter across and three quarters down the picture, on the phone too.
    QTRY_VERIFY_WITH_TIMEOUT((lastPress() - QPoint(180, 960)).manhattanLength() <= 4, TestWaits::reply);
    state.buttons[0] = 0;
    pad.setDirect(state);
    QTRY_VERIFY_WITH_TIMEOUT(m_phones.channels.inputLines(m_uuid).last().endsWith(":2"), TestWaits::reply);
    thread.stop();
}

QTEST_MAIN(TestMacroPadPhone)
#include "tst_macropadphone.moc"
