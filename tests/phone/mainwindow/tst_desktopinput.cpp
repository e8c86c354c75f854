#include "bus/MessageCenter.h"
#include "config/ConfigKeys.h"
#include "config/RodeConfig.h"
#include "input/DevInput.h"
#include "input/MoveTouchMgr.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "input/MultiTouchEvent.h"
#include "mainwindow/InputSender.h"
#include "platform/ScanCodes.h"
#include "video/RtcSession.h"

#include "DesktopPointer.h"
#include "TestWaits.h"
#include "WindowInputFixture.h"

#include <QMouseEvent>
#include <QScopeGuard>
#include <QTouchEvent>
#include <QTimer>
#include <QWheelEvent>

// Desktop keys, mouse, wheel and touch frames on the main window, as the lines
// the phone's input channel and the synchronisation ring receive.
class TestDesktopInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void keysBecomeKeyLines_data();
    void keysBecomeKeyLines();
    void ctrlShortcutsSendTheirOwnSequence();
    void keysTheWindowTakesStayOffThePhone();
    void typingGoesAsTextWhilePhoneKeyboardShows();
    void inputOpensWithInitialisation();
    void deactivationLetsGoOfEverything();
    void navigationKeysAndPaste();
    void linesAreMirroredIntoTheRing();
    void noChannelWritesNothing();
    void releaseAllKeysReleasesWhatIsHeld();
    void touchFramesBecomeMulti2Lines();
    void touchOutsideThePictureSendsNothing();
    void touchScreenPointsKeepSourcesOfTheirOwn();
    void longMulti2LineGoesOutWhole();
    void mousePressIsAFinger();
    void dragOutOfThePictureStaysOnItsEdge_data();
    void dragOutOfThePictureStaysOnItsEdge();
    void wheelSwipePastThePictureStaysOnItsEdge();
    void wheelSwipeStartsUnderThePointer_data();
    void wheelSwipeStartsUnderThePointer();
    void pressOffThePictureNeverTouches_data();
    void pressOffThePictureNeverTouches();
    void rockerPastThePictureStaysOnItsEdge();
    void titleBarClicksStayInTheWindow();
    void rightClickIsMapped();
    void ctrlWheelPinches();
    void rotationFollowsTheOrientationLock_data();
    void rotationFollowsTheOrientationLock();

private:
    std::unique_ptr<WindowInputFixture> m_env;
};

namespace {
const QByteArray kBackLines("KBDPR:158:0\nKBDRL:158:0\n");

TouchItem finger(QPointF pos, int slot, int tracking)
{
    TouchItem item;
    item.point.setPos(pos);
    item.slotId = slot;
    item.trackingId = tracking;
    return item;
}

// The points of the press and move lines among lines: each ":x:y" pair of
// fingers that went down or moved.
QList<QPoint> touchedPoints(const QByteArray &lines)
{
    QList<QPoint> points;
    for (const QByteArray &line : lines.split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 2 || fields.first() != "MULTI2")
            continue;
        for (int i = 2; i + 4 < fields.size(); i += 5) {
            if (fields.at(i + 4) != "2")
                points << QPoint(fields.at(i + 2).toInt(), fields.at(i + 3).toInt());
        }
    }
    return points;
}

bool onThePhonesScreen(const QList<QPoint> &points)
{
    for (const QPoint &p : points) {
        if (p.x() < 0 || p.x() > 719 || p.y() < 0 || p.y() > 1279)
            return false;
    }
    return true;
}

// A wheel step as the desktop hands it on: to the widget under the pointer,
// from which it travels up to the window. at: in window coordinates.
void wheelOver(QWidget *window, QPoint at, int delta)
{
    QWidget *under = window->childAt(at) ? window->childAt(at) : window;
    QWheelEvent wheel(under->mapFrom(window, at), window->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Only the desktop's own wheel events travel up to the parents, and
    // sendEvent() would mark it the program's own.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);
}

QTouchEvent::TouchPoint screenTouch(int id, Qt::TouchPointState state, QPointF pos)
{
    QTouchEvent::TouchPoint point(id);
    point.setState(state);
    point.setPos(pos);
    return point;
}
} // namespace

void TestDesktopInput::init()
{
    m_env = std::make_unique<WindowInputFixture>();
    m_env->initialize();
}

void TestDesktopInput::cleanup()
{
    m_env.reset();
}

void TestDesktopInput::keysBecomeKeyLines_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("scan");
    QTest::addColumn<QByteArray>("lines");
    QTest::newRow("letter") << int(Qt::Key_A) << 30 << QByteArray("KBDPR:30:1\nKBDRL:30:0\n");
    QTest::newRow("digit") << int(Qt::Key_0) << 11 << QByteArray("KBDPR:11:1\nKBDRL:11:0\n");
    QTest::newRow("arrow") << int(Qt::Key_Up) << 328 << QByteArray("KBDPR:103:1\nKBDRL:103:0\n");
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << 0x135 << QByteArray("KBDPR:98:1\nKBDRL:98:0\n");
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 0x11C << QByteArray("KBDPR:28:1\nKBDRL:28:0\n");
    QTest::newRow("right Alt") << int(Qt::Key_Alt) << 0x138 << QByteArray("KBDPR:100:1\nKBDRL:100:0\n");
    QTest::newRow("Shift") << int(Qt::Key_Shift) << 42 << QByteArray("KBDPR:42:1\nKBDRL:42:0\n");
}

void TestDesktopInput::keysBecomeKeyLines()
{
    QFETCH(int, key);
    QFETCH(int, scan);
    QFETCH(QByteArray, lines);
    m_env->sendKey(QEvent::KeyPress, key, scan);
    // Repeats of a held key: presses again, no release in between.
    m_env->sendKey(QEvent::KeyRelease, key, scan, Qt::NoModifier, QString(), true);
    m_env->sendKey(QEvent::KeyPress, key, scan, Qt::NoModifier, QString(), true);
    m_env->sendKey(QEvent::KeyRelease, key, scan);
    const QByteArray press = lines.left(lines.indexOf('\n') + 1);
    EXPECT_INPUT(*m_env, press + press + lines.mid(press.size()));
    QCOMPARE(m_env->window->heldKeyCount(), 0);
}

void TestDesktopInput::ctrlShortcutsSendTheirOwnSequence()
{
    m_env->sendKey(QEvent::KeyPress, Qt::Key_Control, 29, Qt::ControlModifier);
    m_env->sendKey(QEvent::KeyPress, Qt::Key_A, 30, Qt::ControlModifier);
    m_env->sendKey(QEvent::KeyPress, Qt::Key_A, 30, Qt::ControlModifier, QString(), true);
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_A, 30, Qt::ControlModifier);
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_Control, 29);
    EXPECT_INPUT(*m_env, "KBDPR:29:1\nKBDPR:30:1\nKBDRL:30:0\nKBDRL:29:0\n");

    // Right Ctrl with another key: the press is swallowed, the key goes as
    // usual, and a release whose press the phone never had stays home.
    m_env->sendKey(QEvent::KeyPress, Qt::Key_Control, 0x11D, Qt::ControlModifier);
    m_env->sendKey(QEvent::KeyPress, Qt::Key_B, 48, Qt::ControlModifier);
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_B, 48, Qt::ControlModifier);
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_Control, 0x11D);
    EXPECT_INPUT(*m_env, "KBDPR:48:1\nKBDRL:48:0\n");

    // Ctrl let go before the letter: both were pressed on the phone, both go up.
    m_env->sendKey(QEvent::KeyPress, Qt::Key_Control, 29, Qt::ControlModifier);
    m_env->sendKey(QEvent::KeyPress, Qt::Key_C, 46, Qt::ControlModifier);
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_Control, 29);
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_C, 46);
    EXPECT_INPUT(*m_env, "KBDPR:29:1\nKBDPR:46:1\nKBDRL:29:0\nKBDRL:46:0\n");
}

void TestDesktopInput::keysTheWindowTakesStayOffThePhone()
{
    // Through the window system, as the desktop delivers keys: Esc leaves
    // full screen, and neither its press nor its release reaches the phone.
    MainWindow *window = m_env->window.get();
    window->clickFullscreen();
    QVERIFY(window->isFullSrc());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyPress(window->windowHandle(), Qt::Key_Escape);
    QTest::keyRelease(window->windowHandle(), Qt::Key_Escape);
    QVERIFY(!window->isFullSrc());

    // A key the window leaves alone still goes, its press and its release.
    QTest::keyPress(window->windowHandle(), Qt::Key_Up);
    QTest::keyRelease(window->windowHandle(), Qt::Key_Up);
    EXPECT_INPUT(*m_env, "KBDPR:103:1\nKBDRL:103:0\n");
}

void TestDesktopInput::typingGoesAsTextWhilePhoneKeyboardShows()
{
    PhoneEventSink::instance()->setInputMethodShown(true);
    QEvent shown(PhoneEventSink::eventType(PhoneEventSink::InputMethod));
    QCoreApplication::sendEvent(m_env->window.get(), &shown);
    QVERIFY(m_env->window->phoneInputShown());

    m_env->sendKey(QEvent::KeyPress, Qt::Key_A, 30, Qt::NoModifier, QStringLiteral("a"));
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_A, 30, Qt::NoModifier, QStringLiteral("a"));
    m_env->sendKey(QEvent::KeyPress, Qt::Key_Left, 331);
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_Left, 331);
    EXPECT_CLIPBOARD(*m_env, "a");
    EXPECT_INPUT(*m_env, "KBDPR:105:1\nKBDRL:105:0\n");
    PhoneEventSink::instance()->setInputMethodShown(false);
}

void TestDesktopInput::inputOpensWithInitialisation()
{
    // A second window, as it stands between construction and initialisation.
    m_env->channels->info->windowReady = false;
    MainWindow early(nullptr);
    early.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 30, 0, 0);
    QApplication::sendEvent(&early, &press);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(100, 100), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&early, &click);
    QVERIFY(!early.isInitialized());
    QVERIFY(!early.devInput());
    QCOMPARE(early.heldKeyCount(), 0);

    early.initialize();
    QVERIFY(early.isInitialized());
    QVERIFY(m_env->channels->info->windowReady);
    QVERIFY(early.devInput());
    QCOMPARE(early.devInput()->host(), static_cast<InputHost *>(&early));
    QVERIFY(early.counterTimer()->isActive());
    QCOMPARE(early.counterTimer()->interval(), 100);
    QApplication::sendEvent(&early, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 30, 0, 0);
    QApplication::sendEvent(&early, &release);
    EXPECT_INPUT(*m_env, "KBDPR:30:1\nKBDRL:30:0\n");
}

void TestDesktopInput::deactivationLetsGoOfEverything()
{
    const QPoint at = m_env->inWindow(QPoint(100, 200));
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_env->window.get(), &press);
    m_env->sendKey(QEvent::KeyPress, Qt::Key_B, 48);
    EXPECT_INPUT(*m_env, "MULTI2:1:0:0:200:400:0\nKBDPR:48:1\n");
    QCOMPARE(m_env->window->heldKeyCount(), 1);

    QApplication::setActiveWindow(m_env->window.get());
    QApplication::setActiveWindow(nullptr);
    // The finger is lifted and the key let go on the phone; keys let go
    // elsewhere are forgotten.
    EXPECT_INPUT(*m_env, "MULTI2:1:0:-1:-1:-1:2\nKBDRL:48:0\n");
    QCOMPARE(m_env->keyboard.forgetCalls(), 1);
    QApplication::setActiveWindow(m_env->window.get());
    QCOMPARE(m_env->window->heldKeyCount(), 0);
}

void TestDesktopInput::navigationKeysAndPaste()
{
    m_env->window->clickHome();
    m_env->window->clickRecentapp();
    m_env->window->clickBack();
    sendPasteKeys(false);
    EXPECT_INPUT(*m_env, "KBDPR:172:0\nKBDRL:172:0\nKBDPR:580:0\nKBDRL:580:0\n" + kBackLines
                             + "KBDPR:29:1\nKBDPR:47:1\nKBDRL:47:0\nKBDRL:29:0\n");
}

void TestDesktopInput::linesAreMirroredIntoTheRing()
{
    m_env->window->clickHome();
    sendVInput("KBDPR:30:1\n", false);
    QCOMPARE(m_env->ringInput(), QByteArray("VINPUT--KBDPR:172:0\nsynccmd\nVINPUT--KBDRL:172:0\nsynccmd\n"));
    EXPECT_INPUT(*m_env, "KBDPR:172:0\nKBDRL:172:0\nKBDPR:30:1\n");
}

void TestDesktopInput::noChannelWritesNothing()
{
    VInputService *service = gVInputService;
    gVInputService = nullptr;
    m_env->window->clickHome();
    gVInputService = service;
    QCOMPARE(m_env->ringInput(), QByteArray());
    m_env->window->clickBack();
    EXPECT_INPUT(*m_env, kBackLines);
}

void TestDesktopInput::releaseAllKeysReleasesWhatIsHeld()
{
    m_env->window->releaseAllKeys();
    // Left Ctrl down counts for the generic Ctrl key too.
    m_env->keyboard.hold(VkControl, 0x1D);
    m_env->keyboard.hold(VkLControl, 0x1D);
    m_env->keyboard.hold('A', 30);
    m_env->keyboard.hold(VkNumpad0 + 7, 71);
    m_env->keyboard.setNumLock(true);
    m_env->window->releaseAllKeys();
    EXPECT_INPUT(*m_env, "KBDRL:29:0\nKBDRL:97:0\nKBDRL:30:0\nKBDRL:8:0\nKBDRL:29:0\nKBDRL:97:0\n");
}

void TestDesktopInput::touchFramesBecomeMulti2Lines()
{
    MainWindow *window = m_env->window.get();
    QVERIFY(!window->isTouchActive());
    MultiTouchEvent press(MultiTouchEvent::pressType(), {finger({50, 100}, 0, 0), finger({360, 640}, 1, 1)});
    window->sendMultiTouchEvent(&press);
    QVERIFY(window->isTouchActive());
    // Posted frames take the same road; a move past the picture is held at its edge.
    QCoreApplication::postEvent(window, new MultiTouchEvent(MultiTouchEvent::moveType(), {finger({400, 100}, 0, 0)}));
    QCoreApplication::sendPostedEvents(window);
    MultiTouchEvent release(MultiTouchEvent::releaseType(), {finger({-1, -1}, 0, -1)});
    window->sendMultiTouchEvent(&release);
    QVERIFY(!window->isTouchActive());
    window->sendMultiTouchEvent(nullptr);
    MultiTouchEvent empty(MultiTouchEvent::pressType(), {});
    window->sendMultiTouchEvent(empty);
    EXPECT_INPUT(*m_env, "MULTI2:2:0:0:100:200:0:1:1:719:1279:0\nMULTI2:1:0:0:719:200:1\n"
                         "MULTI2:1:0:-1:-1:-1:2\nMULTI2:0\n");

    // Turned a quarter: the picture's top-left corner is the portrait top-right.
    m_env->channels->info->orientation = 90;
    MultiTouchEvent turned(MultiTouchEvent::pressType(), {finger({0, 0}, 0, 0)});
    window->sendMultiTouchEvent(turned);
    EXPECT_INPUT(*m_env, "MULTI2:1:0:0:719:0:0\n");
}

void TestDesktopInput::touchOutsideThePictureSendsNothing()
{
    MainWindow *window = m_env->window.get();
    MultiTouchEvent press(MultiTouchEvent::pressType(),
                          {finger({10, 10}, 0, 0), finger({361, 10}, 1, 1), finger({20, 20}, 2, 2)});
    window->sendMultiTouchEvent(press);
    QVERIFY(!window->isTouchActive());
    window->clickBack();
    EXPECT_INPUT(*m_env, kBackLines);
    QCOMPARE(m_env->ringInput(), "VINPUT--KBDPR:158:0\nsynccmd\nVINPUT--KBDRL:158:0\nsynccmd\n");
}

// A PC touch screen's fingers sit in the store beside the key fingers, never
// under a key's id, and leave it when lifted.
void TestDesktopInput::touchScreenPointsKeepSourcesOfTheirOwn()
{
    MainWindow *window = m_env->window.get();
    DevInput *store = window->devInput();
    QVERIFY(store);
    static QTouchDevice *const screen = QTest::createTouchDevice();
    auto touch = [&](QEvent::Type type, const QList<QTouchEvent::TouchPoint> &points) {
        Qt::TouchPointStates states;
        for (const QTouchEvent::TouchPoint &point : points)
            states |= point.state();
        QTouchEvent event(type, screen, Qt::NoModifier, states, points);
        QApplication::sendEvent(window, &event);
    };
    const int keyA = Qt::Key_A;
    const QList<QPointF> keyFinger{QPointF(10, 20)};
    store->setKeyPoints(keyA, keyFinger);
    store->sendTouches();
    EXPECT_INPUT(*m_env, "MULTI2:1:0:0:20:40:0\n");

    // Touch 0 and touch 65, the id the A key holds its finger under.
    touch(QEvent::TouchBegin, {screenTouch(0, Qt::TouchPointPressed, m_env->inWindow(QPoint(100, 200))),
                               screenTouch(keyA, Qt::TouchPointPressed, m_env->inWindow(QPoint(300, 400)))});
    QCOMPARE(store->keyPoints(kDesktopTouchOffset), QList<QPointF>{QPointF(100, 200)});
    QCOMPARE(store->keyPoints(keyA + kDesktopTouchOffset), QList<QPointF>{QPointF(300, 400)});
    QCOMPARE(store->keyPoints(keyA), keyFinger);
    QVERIFY(!store->hasKeyPoints(0));

    touch(QEvent::TouchUpdate, {screenTouch(0, Qt::TouchPointReleased, m_env->inWindow(QPoint(100, 200))),
                                screenTouch(keyA, Qt::TouchPointMoved, m_env->inWindow(QPoint(310, 400)))});
    QVERIFY(!store->hasKeyPoints(kDesktopTouchOffset));
    QCOMPARE(store->keyPoints(keyA + kDesktopTouchOffset), QList<QPointF>{QPointF(310, 400)});

    touch(QEvent::TouchEnd, {screenTouch(keyA, Qt::TouchPointReleased, m_env->inWindow(QPoint(310, 400)))});
    QVERIFY(!store->hasKeyPoints(keyA + kDesktopTouchOffset));
    // Only the key's finger is still down, on the phone as in the store.
    QCOMPARE(store->keyPoints(keyA), keyFinger);
    QCOMPARE(store->sentPointMap().keys(), QList<int>{keyA});
    EXPECT_INPUT(*m_env, "MULTI2:2:1:1:200:400:0:2:2:600:800:0\nMULTI2:1:2:2:620:800:1\n"
                         "MULTI2:1:1:-1:-1:-1:2\nMULTI2:1:2:-1:-1:-1:2\n");
}

void TestDesktopInput::longMulti2LineGoesOutWhole()
{
    QList<TouchItem> fingers;
    QByteArray expected = "MULTI2:16";
    for (int i = 0; i < 16; ++i) {
        fingers.append(finger({360, 640}, i, 200 + i));
        expected += ":" + QByteArray::number(i) + ":" + QByteArray::number(200 + i) + ":719:1279:0";
    }
    expected += '\n';
    QVERIFY(expected.size() > 256);
    m_env->window->sendMultiTouchEvent(MultiTouchEvent(MultiTouchEvent::pressType(), fingers));
    EXPECT_INPUT(*m_env, expected);
    QCOMPARE(m_env->ringInput(), "VINPUT--" + expected + "synccmd\n");
}

void TestDesktopInput::mousePressIsAFinger()
{
    const QPoint at = m_env->inWindow(QPoint(100, 200));
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_env->window.get(), &press);
    const QPoint to = m_env->inWindow(QPoint(110, 200));
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_env->window.get(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(m_env->window.get(), &release);
    EXPECT_INPUT(*m_env, "MULTI2:1:0:0:200:400:0\nMULTI2:1:0:0:220:400:1\nMULTI2:1:0:-1:-1:-1:2\n");
}

void TestDesktopInput::dragOutOfThePictureStaysOnItsEdge_data()
{
    QTest::addColumn<QPoint>("out");
    QTest::addColumn<QByteArray>("held");
    // Content-area points past each edge of the 360 × 640 picture, on lines
    // from the press at its middle, and where the finger is held on the phone.
    QTest::newRow("left") << QPoint(-18, 320) << QByteArray("0:640");
    QTest::newRow("right") << QPoint(420, 320) << QByteArray("719:640");
    QTest::newRow("top") << QPoint(180, -25) << QByteArray("360:0");
    QTest::newRow("bottom") << QPoint(180, 700) << QByteArray("360:1279");
    QTest::newRow("past a corner") << QPoint(-30, 680) << QByteArray("0:1279");
}

// A press inside the picture dragged out of it and on, through the window
// system as the desktop delivers it (the button held until the release): the
// finger stays on the phone's screen, held at the edge it left by.
void TestDesktopInput::dragOutOfThePictureStaysOnItsEdge()
{
    QFETCH(QPoint, out);
    QFETCH(QByteArray, held);
    QWidget *content = m_env->contentWidget();
    const QPoint middle(180, 320);
    const DesktopPointerTarget press = desktopPointerAt(content, middle);
    QVERIFY(press.window);
    const auto at = [&](QPoint local) { return desktopPointerAt(content, local).at; };
    QTest::mousePress(press.window, Qt::LeftButton, Qt::NoModifier, press.at);
    QTest::mouseMove(press.window, at((middle + out) / 2));
    QTest::mouseMove(press.window, at(out));
    QTest::mouseMove(press.window, at(out + (out - middle) / 4));
    QTest::mouseRelease(press.window, Qt::LeftButton, Qt::NoModifier, at(out + (out - middle) / 4));
    QTRY_VERIFY_WITH_TIMEOUT(m_env->newInput().endsWith(":2\n"), TestWaits::reply);
    const QByteArray lines = m_env->newInput();
    const QList<QByteArray> sent = lines.split('\n');
    QVERIFY2(sent.size() == 6, lines.constData());
    QCOMPARE(sent.at(0), QByteArray("MULTI2:1:0:0:360:640:0"));
    QVERIFY2(onThePhonesScreen(touchedPoints(lines)), lines.constData());
    QCOMPARE(sent.at(2), "MULTI2:1:0:0:" + held + ":1");
    QCOMPARE(sent.at(3), "MULTI2:1:0:0:" + held + ":1");
    QCOMPARE(sent.at(4), QByteArray("MULTI2:1:0:-1:-1:-1:2"));
}

// A wheel step near the top of the picture swipes a finger a fifth of the
// window's height upwards: past the picture it is held at the top edge.
void TestDesktopInput::wheelSwipePastThePictureStaysOnItsEdge()
{
    const QPoint at = m_env->inWindow(QPoint(180, 20));
    QWheelEvent wheel(at, m_env->window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_env->window.get(), &wheel);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->newInput().endsWith(":2\n"), TestWaits::reply);
    const QByteArray lines = m_env->newInput();
    const QList<QPoint> points = touchedPoints(lines);
    QVERIFY2(points.size() > 2, lines.constData());
    QVERIFY2(onThePhonesScreen(points), lines.constData());
    QCOMPARE(points.last().y(), 0);
}

void TestDesktopInput::wheelSwipeStartsUnderThePointer_data()
{
    QTest::addColumn<bool>("keyHints");
    QTest::newRow("on the picture") << false;
    // The key-mapping overlay shows the keys over the picture and hands the wheel on.
    QTest::newRow("through the key hints") << true;
}

// The swipe's finger goes down where the pointer is, whichever widget under
// it hands the wheel to the window.
void TestDesktopInput::wheelSwipeStartsUnderThePointer()
{
    QFETCH(bool, keyHints);
    MainWindow *window = m_env->window.get();
    // The picture in place of the waiting panel.
    const auto waitingBack = qScopeGuard([] {
        ::firstFrameShown = false;
        gMainWindow = nullptr;
    });
    window->onFirstFrame();
    // The process's phone window, which the overlay hands its input to.
    gMainWindow = window;
    const QPoint at = m_env->inWindow(QPoint(180, 320));
    if (keyHints) {
        KeyMappingWidget *overlay = window->keyMappingWidget();
        QVERIFY(overlay);
        overlay->setMode(2);
        overlay->show();
        QCOMPARE(window->childAt(at), overlay);
    }
    wheelOver(window, at, -120);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->newInput().endsWith(":2\n"), TestWaits::reply);
    const QByteArray lines = m_env->newInput();
    QVERIFY2(lines.startsWith("MULTI2:1:0:0:360:640:0\n"), lines.constData());
}

void TestDesktopInput::pressOffThePictureNeverTouches_data()
{
    QTest::addColumn<int>("wheelDelta");
    // Up, the swipe runs down into the picture; down, up past its edge.
    QTest::newRow("wheel up over the title bar") << 120;
    QTest::newRow("wheel down over the title bar") << -120;
    QTest::newRow("touch screen, from the title bar into the picture") << 0;
}

// A finger that would go down off the picture, on the title bar, never
// reaches the phone: not its press, not its moves, whether they leave the
// picture's edge or cross into the picture.
void TestDesktopInput::pressOffThePictureNeverTouches()
{
    QFETCH(int, wheelDelta);
    MainWindow *window = m_env->window.get();
    const QPoint onTitle(window->width() / 2, m_env->inWindow(QPoint(0, 0)).y() - 10);
    if (wheelDelta != 0) {
        wheelOver(window, onTitle, wheelDelta);
        QVERIFY(MouseTouchMgr::getInstance()->isWheelDragActive());
        QTRY_VERIFY_WITH_TIMEOUT(!MouseTouchMgr::getInstance()->isWheelDragActive(), TestWaits::reply);
    } else {
        static QTouchDevice *const screen = QTest::createTouchDevice();
        auto touch = [window](QEvent::Type type, const QTouchEvent::TouchPoint &point) {
            QTouchEvent event(type, screen, Qt::NoModifier, point.state(), {point});
            QApplication::sendEvent(window, &event);
        };
        touch(QEvent::TouchBegin, screenTouch(0, Qt::TouchPointPressed, onTitle));
        touch(QEvent::TouchUpdate, screenTouch(0, Qt::TouchPointMoved, m_env->inWindow(QPoint(180, 10))));
        touch(QEvent::TouchUpdate, screenTouch(0, Qt::TouchPointMoved, m_env->inWindow(QPoint(180, 200))));
        touch(QEvent::TouchEnd, screenTouch(0, Qt::TouchPointReleased, m_env->inWindow(QPoint(180, 200))));
    }
    QVERIFY(MultiTouchManager::getInstance()->idMap().isEmpty());
    QVERIFY(!window->isTouchActive());
    window->clickBack();
    EXPECT_INPUT(*m_env, kBackLines);
}

// A direction pad the user placed at the picture's left edge: its finger
// walks left past the picture and is held at the edge while the key is down.
void TestDesktopInput::rockerPastThePictureStaysOnItsEdge()
{
    const MappedDirectionPad pad(m_env->window.get(), QPointF(20, 300), 60);
    MoveTouchMgr *rocker = MappedDirectionPad::rocker();
    m_env->sendKey(QEvent::KeyPress, Qt::Key_A, 30, Qt::NoModifier, QStringLiteral("a"));
    QTRY_VERIFY2_WITH_TIMEOUT(!rocker->isAdjusting() && touchedPoints(m_env->newInput()).size() > 4
                                  && touchedPoints(m_env->newInput()).last().x() == 0,
                              m_env->newInput().constData(), TestWaits::reply);
    m_env->sendKey(QEvent::KeyRelease, Qt::Key_A, 30, Qt::NoModifier, QStringLiteral("a"));
    QTRY_VERIFY_WITH_TIMEOUT(m_env->newInput().endsWith(":2\n"), TestWaits::reply);
    const QByteArray lines = m_env->newInput();
    QVERIFY2(onThePhonesScreen(touchedPoints(lines)), lines.constData());
}

void TestDesktopInput::titleBarClicksStayInTheWindow()
{
    MainWindow *window = m_env->window.get();
    // The window's icon and the free space of the title bar.
    const int titleY = m_env->inWindow(QPoint(0, 0)).y() - 10;
    for (const QPoint &at : {QPoint(10, titleY), QPoint(window->width() / 2, titleY)}) {
        QWidget *target = window->childAt(at) ? window->childAt(at) : window;
        const QPoint local = target->mapFrom(window, at);
        QMouseEvent press(QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    window->clickBack();
    EXPECT_INPUT(*m_env, kBackLines);
}

void TestDesktopInput::rightClickIsMapped()
{
    const QVariant args = QVariantList{180, 320};
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("RIGHTCLICK_TO_GUEST", &args);
    EXPECT_INPUT(*m_env, "RCLICK:360:640\n");
}

void TestDesktopInput::ctrlWheelPinches()
{
    const QPoint at = m_env->inWindow(QPoint(180, 320));
    QWheelEvent wheel(at, m_env->window->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_env->window.get(), &wheel);
    QVERIFY(m_env->window->devInput()->isZooming());
    // A second turn during the pinch changes nothing.
    QApplication::sendEvent(m_env->window.get(), &wheel);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->newInput().contains(":2\n") && !m_env->window->devInput()->isZooming(), TestWaits::reply);
    const QList<QByteArray> lines = m_env->newInput().split('\n');
    QVERIFY(lines.first().startsWith("MULTI2:2:0:0:"));
    QVERIFY2(lines.first().endsWith(":0"), m_env->newInput().constData());
    int presses = 0;
    for (const QByteArray &line : lines) {
        QVERIFY2(!line.startsWith("WHEEL"), line.constData());
        if (line.endsWith(":0"))
            ++presses;
    }
    QCOMPARE(presses, 1);
}

void TestDesktopInput::rotationFollowsTheOrientationLock_data()
{
    QTest::addColumn<int>("lock");
    QTest::addColumn<int>("quarterTurns");
    QTest::addColumn<int>("degrees");
    QTest::newRow("free") << 0 << 1 << 90;
    QTest::newRow("portrait lock keeps upside down") << 1 << 2 << 180;
    QTest::newRow("portrait lock refuses landscape") << 1 << 3 << 0;
    QTest::newRow("landscape lock") << 2 << 3 << 270;
    QTest::newRow("landscape lock refuses portrait") << 2 << 2 << 0;
    QTest::newRow("unknown lock") << 5 << 1 << 0;
}

void TestDesktopInput::rotationFollowsTheOrientationLock()
{
    QFETCH(int, lock);
    QFETCH(int, quarterTurns);
    QFETCH(int, degrees);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::orientation, lock);
    RotateChangeEvent turned(PhoneEventSink::eventType(PhoneEventSink::Orientation), quarterTurns);
    QVERIFY(QApplication::sendEvent(m_env->window.get(), &turned));
    // The picture turns a moment after the phone reported it.
    QCOMPARE(int(m_env->channels->info->orientation), 0);
    if (degrees != 0) {
        QTRY_COMPARE_WITH_TIMEOUT(int(m_env->channels->info->orientation), degrees, TestWaits::reply);
    } else {
        QTest::qWait(500);
        QCOMPARE(int(m_env->channels->info->orientation), 0);
    }
}

QTEST_MAIN(TestDesktopInput)
#include "tst_desktopinput.moc"
