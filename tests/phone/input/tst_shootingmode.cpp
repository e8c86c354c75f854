#include "FakeCursorController.h"
#include "FakeInputMethodContexts.h"
#include "FakeKeyboardState.h"
#include "FakeRelativeMouseSource.h"
#include "FakeSystemPlatform.h"
#include "SimulatedDemoPhones.h"
#include "SimulatedPhoneWindow.h"
#include "TempAppFolder.h"
#include "channels/AbstractSocketItemManager.h"
#include "channels/ChannelTimings.h"
#include "channels/VInputService.h"
#include "config/VMInfo.h"
#include "input/DIJoystickThread.h"
#include "input/DevInput.h"
#include "input/DiMouseThread.h"
#include "input/ShotTouchMgr.h"
#include "mainwindow/MainWindow.h"
#include "startup/PhoneGlobals.h"
#include "TestWaits.h"

#include <QJsonObject>
#include <QPointer>
#include <QtTest>

#include <memory>

// The phone window and a simulated phone in one process: shooting mode set up
// through the managers' setters as the key-mapping editor does, the system
// mouse moved, and the drag found on the simulated phone's screen.
class TestShootingMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mouseMovesDragTheViewOnThePhone();

private:
    TempAppFolder m_folder;
    FakeSystemPlatform m_platform;
    FakeKeyboardState m_keyboard;
    FakeInputMethodContexts m_imeContexts;
    FakeCursorController m_cursor;
    FakeRelativeMouseSource m_mouse;
    SimulatedDemoPhones m_phones;
    std::unique_ptr<VMInfo> m_info;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<DiMouseThread> m_thread;
    QString m_uuid;
};

void TestShootingMode::initTestCase()
{
    QVERIFY(m_phones.start(1000));
    const QJsonObject phone = m_phones.data.groups().first().phones.first();
    m_uuid = phone.value(QStringLiteral("guestuuid")).toString();

    m_info = simulatedPhoneInfo(m_phones, m_uuid);

    gVInputService = new VInputService;
    gVInputService->startService();
    m_window = showSimulatedPhoneWindow();

    m_thread = std::make_unique<DiMouseThread>(&m_mouse);
    m_thread->setOverlayCorner(m_window->overlayGlobalTopLeft());
    m_thread->setInputReady(true);
    m_thread->start();
}

void TestShootingMode::cleanupTestCase()
{
    if (m_thread)
        m_thread->stop();
    ShotTouchMgr::getInstance()->clear();
    m_window.reset();
    DIJoystickThread::getInstance()->stop();
    DIJoystickThread::getInstance()->wait(TestWaits::reply);
    stopInputService();
    ChannelTimings::reset();
    m_phones.video.reset();
    m_phones.agent.reset();
}

void TestShootingMode::mouseMovesDragTheViewOnThePhone()
{
    ShotTouchMgr *shot = ShotTouchMgr::getInstance();
    shot->clear();
    // The aim control as the editor places it: overlay position plus the
    // picture's origin, in window coordinates.
    const QPoint aim = m_window->renderWidget()->mapTo(m_window.get(), QPoint(100, 400));
    shot->setAimKey(Qt::Key_Q, aim, 1, 1);
    QVERIFY(shot->keyPress(Qt::Key_Q, false));
    QVERIFY(shot->isShotMode());
    // The cursor went to the overlay's centre plus 20.
    const QPoint corner = m_window->overlayGlobalTopLeft();
    const QPoint centre = m_cursor.position();
    QCOMPARE(centre - corner,
             QPoint(m_window->overlayWidth() / 2 + 20, m_window->overlayHeight() / 2));

    // The user moves the mouse right in steps of 10 pixels.
    for (int i = 0; i <= 4; ++i)
        m_mouse.emitMove(centre + QPoint(10 * i, 0), i == 0 ? 1 : 10, 0);

    // The simulated phone draws the view finger's path: down at the view
    // centre, then right by 0.6 × 10 window pixels per step, the same in phone
    // pixels each time.
    QList<QPoint> path;
    QTRY_VERIFY_WITH_TIMEOUT((path = m_phones.channels.screenState(m_uuid).trails.value(0)).size() == 5, TestWaits::reply);
    const int step = path.at(1).x() - path.first().x();
    QVERIFY(step > 0);
    for (int i = 1; i < path.size(); ++i) {
        QCOMPARE(path.at(i).y(), path.first().y());
        QVERIFY2(qAbs(path.at(i).x() - path.first().x() - step * i) <= 1, qPrintable(QString::number(i)));
    }

    // Leaving shooting mode lifts the finger on the phone.
    QVERIFY(shot->keyPress(Qt::Key_Q, false));
    QTRY_VERIFY_WITH_TIMEOUT(m_phones.channels.screenState(m_uuid).trails.size() == 1
                                 && m_phones.channels.inputLines(m_uuid).last().endsWith(":2"),
                             TestWaits::reply);
}

QTEST_MAIN(TestShootingMode)
#include "tst_shootingmode.moc"
