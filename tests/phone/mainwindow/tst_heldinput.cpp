#include "channels/PhoneEventSink.h"
#include "input/MoveTouchMgr.h"
#include "input/MultiTouchManager.h"
#include "keymap_editor/KeyMappingWidget.h"

#include "DesktopPointer.h"
#include "ModalDialogWatch.h"
#include "TestWaits.h"
#include "WindowInputFixture.h"

#include <QDialog>
#include <QMenu>
#include <QScopeGuard>
#include <QThreadPool>
#include <QToolTip>

// What the phone window holds on the phone (a finger under the pressed
// button, a mapped key's finger, a key pressed on the phone) when another
// window takes the desktop's pointer or keyboard: the program's own dialogs,
// menus and panels as much as another program's. Pointer and keys go through
// the window system, as the desktop delivers them.
class TestHeldInput : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pressIsLiftedWhenAnotherWindowTakesOver_data();
    void pressIsLiftedWhenAnotherWindowTakesOver();
    void keyIsLiftedWhenAnotherWindowTakesOver_data();
    void keyIsLiftedWhenAnotherWindowTakesOver();
    void touchScreenFingerIsLifted();
    void tooltipTakesNothing();

private:
    MainWindow *window() const { return m_env->window.get(); }

    std::unique_ptr<WindowInputFixture> m_env;
};

namespace {
const QByteArray kFingerDown("MULTI2:1:0:0:360:640:0\n");
const QByteArray kFingerUp("MULTI2:1:0:-1:-1:-1:2\n");

// The windows that take over while the user holds input on the phone.
enum Takeover {
    // The question the phone's "camera_open" asks, modal.
    CameraQuestion,
    // The title bar's window menu, a popup that grabs pointer and keyboard.
    WindowMenuPopup,
    // A window of the program that comes to the front and takes the keyboard.
    ActivatedWindow,
    // A panel of the program that took no keyboard, pressed on.
    PanelPressedOn,
};

// Opens the takeover window, runs whileUp with it once it is up and closes
// it again; false when it never came up. The panel is the test's, up already.
bool takeOver(MainWindow *window, Takeover kind, QWidget *panel, const std::function<void(QWindow *)> &whileUp)
{
    switch (kind) {
    case CameraQuestion: {
        auto seen = onModalDialog([&whileUp](QDialog *dialog) {
            whileUp(dialog->windowHandle());
            dialog->reject();
            return true;
        });
        // The phone's request reaches the window as the message channel hands it on.
        PhoneEventSink::instance()->requestCameraCapture();
        const bool asked = QTest::qWaitFor([seen] { return *seen; }, TestWaits::reply);
        QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
        return asked;
    }
    case WindowMenuPopup: {
        auto seen = whenMenuOpens([&whileUp](QMenu *menu) {
            whileUp(menu->windowHandle());
            return nullptr;
        });
        window->setMenu();
        return *seen;
    }
    case ActivatedWindow: {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        if (!QTest::qWaitForWindowActive(&other))
            return false;
        whileUp(other.windowHandle());
        return true;
    }
    case PanelPressedOn: {
        if (!panel || !panel->isVisible() || QApplication::activeWindow() != window)
            return false;
        QTest::mousePress(panel->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        whileUp(panel->windowHandle());
        QTest::mouseRelease(panel->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        return true;
    }
    }
    return false;
}

// A panel of the program that shows without taking the keyboard, as the
// toolbar's overflow panel does; the phone window stays in front.
bool showPanelBeside(QWidget *panel, QWidget *window)
{
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->resize(200, 100);
    panel->show();
    // The test platform makes every shown window the active one.
    window->activateWindow();
    return QTest::qWaitForWindowExposed(panel) && QTest::qWaitForWindowActive(window);
}
} // namespace

void TestHeldInput::init()
{
    m_env = std::make_unique<WindowInputFixture>();
    m_env->initialize();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void TestHeldInput::cleanup()
{
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    m_env.reset();
}

void TestHeldInput::pressIsLiftedWhenAnotherWindowTakesOver_data()
{
    QTest::addColumn<int>("kind");
    // The phone's camera question is tst_heldinputonx11's, on an X server.
    QTest::newRow("the window menu") << int(WindowMenuPopup);
    QTest::newRow("a window of the program comes to the front") << int(ActivatedWindow);
}

// The button is down on the picture when another window takes over: the
// finger leaves the phone then, the button's release (which the desktop
// still hands to the window pressed on) sends nothing more, and the next
// click is a whole click.
void TestHeldInput::pressIsLiftedWhenAnotherWindowTakesOver()
{
    QFETCH(int, kind);
    const DesktopPointerTarget picture = desktopPointerAt(m_env->contentWidget(), QPoint(180, 320));
    QVERIFY(picture.window);
    QTest::mousePress(picture.window, Qt::LeftButton, Qt::NoModifier, picture.at);
    EXPECT_INPUT(*m_env, kFingerDown);

    QByteArray whileOver;
    const bool shown = takeOver(window(), Takeover(kind), nullptr, [&](QWindow *) {
        (void)QTest::qWaitFor([this] { return m_env->newInput().endsWith(":2\n"); }, TestWaits::reply);
        whileOver = m_env->newInput();
        QTest::mouseRelease(picture.window, Qt::LeftButton, Qt::NoModifier, picture.at);
    });
    QVERIFY(shown);
    QCOMPARE(whileOver, kFingerUp);
    m_env->inputMark += whileOver.size();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));

    QTest::mousePress(picture.window, Qt::LeftButton, Qt::NoModifier, picture.at);
    QTest::mouseRelease(picture.window, Qt::LeftButton, Qt::NoModifier, picture.at);
    EXPECT_INPUT(*m_env, kFingerDown + kFingerUp);
}

void TestHeldInput::keyIsLiftedWhenAnotherWindowTakesOver_data()
{
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<int>("kind");
    // The direction pad's upward key: its finger walks up from the pad's
    // centre. The pad's key under the camera question is tst_heldinputonx11's.
    QTest::newRow("key pressed on the phone, the camera question") << false << int(CameraQuestion);
    QTest::newRow("mapped movement key, the window menu") << true << int(WindowMenuPopup);
    // The pointer goes to the panel, the keyboard stays with the window.
    QTest::newRow("mapped movement key, a panel pressed on") << true << int(PanelPressedOn);
}

// A key held on the window when another window takes over: what the key
// holds on the phone is let go then, its release (which goes to whichever
// window has the keyboard) sends nothing more, and the key holds anew later.
void TestHeldInput::keyIsLiftedWhenAnotherWindowTakesOver()
{
    QFETCH(bool, mapped);
    QFETCH(int, kind);
    KeyMappingWidget *overlay = window()->keyMappingWidget();
    QVERIFY(overlay);
    overlay->scheme().setKeyMappingEnabled(true);
    MoveTouchMgr *rocker = MappedDirectionPad::rocker();
    std::unique_ptr<MappedDirectionPad> pad;
    if (mapped)
        pad = std::make_unique<MappedDirectionPad>(window(), QPointF(180, 320), 60,
                                                   std::array<Qt::Key, 4>{Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                                                                          Qt::Key_Right});
    QWidget panel(nullptr, Qt::Window | Qt::FramelessWindowHint);
    if (kind == PanelPressedOn)
        QVERIFY(showPanelBeside(&panel, window()));
    const QByteArray letGo = mapped ? QByteArray(":2\n") : QByteArray("KBDRL:103:0\n");
    auto holdKey = [&] {
        QTest::keyPress(window()->windowHandle(), Qt::Key_Up);
        if (mapped)
            QTRY_VERIFY_WITH_TIMEOUT(!MultiTouchManager::getInstance()->idMap().isEmpty() && !rocker->isAdjusting(),
                                     TestWaits::reply);
        else
            EXPECT_INPUT(*m_env, "KBDPR:103:1\n");
    };
    holdKey();
    QVERIFY(!QTest::currentTestFailed());

    QByteArray whileOver;
    const bool shown = takeOver(window(), Takeover(kind), &panel, [&](QWindow *over) {
        (void)QTest::qWaitFor([&] { return m_env->newInput().endsWith(letGo); }, TestWaits::reply);
        whileOver = m_env->newInput();
        QTest::keyRelease(kind == PanelPressedOn ? window()->windowHandle() : over, Qt::Key_Up);
    });
    QVERIFY(shown);
    // The rocker's finger may have walked on before the other window came up.
    QVERIFY2(whileOver.endsWith(letGo) && whileOver.count(letGo) == 1, whileOver.constData());
    m_env->inputMark += whileOver.size();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));

    // Nothing else came meanwhile, and the key holds anew.
    window()->clickBack();
    EXPECT_INPUT(*m_env, "KBDPR:158:0\nKBDRL:158:0\n");
    holdKey();
    QTest::keyRelease(window()->windowHandle(), Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->newInput().endsWith(letGo), TestWaits::reply);
}

// A finger of the PC's touch screen on the picture when another window comes
// to the front: it leaves the phone then, the rest of that touch (which still
// comes to the window it began on) sends nothing, and the next touch does.
void TestHeldInput::touchScreenFingerIsLifted()
{
    static QTouchDevice *const screen = QTest::createTouchDevice();
    const DesktopPointerTarget picture = desktopPointerAt(m_env->contentWidget(), QPoint(180, 320));
    QVERIFY(picture.window);
    QTest::touchEvent(picture.window, screen).press(0, picture.at, picture.window);
    EXPECT_INPUT(*m_env, kFingerDown);

    QByteArray whileOver;
    const bool shown = takeOver(window(), ActivatedWindow, nullptr, [&](QWindow *) {
        (void)QTest::qWaitFor([this] { return m_env->newInput().endsWith(":2\n"); }, TestWaits::reply);
        whileOver = m_env->newInput();
        QTest::touchEvent(picture.window, screen).move(0, picture.at + QPoint(10, 0), picture.window);
        QTest::touchEvent(picture.window, screen).release(0, picture.at + QPoint(10, 0), picture.window);
    });
    QVERIFY(shown);
    QCOMPARE(whileOver, kFingerUp);
    m_env->inputMark += whileOver.size();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));

    window()->clickBack();
    EXPECT_INPUT(*m_env, "KBDPR:158:0\nKBDRL:158:0\n");
    QTest::touchEvent(picture.window, screen).press(0, picture.at, picture.window);
    QTest::touchEvent(picture.window, screen).release(0, picture.at, picture.window);
    EXPECT_INPUT(*m_env, kFingerDown + kFingerUp);
}

// A tip over the window takes neither pointer nor keyboard: the finger stays
// down until the button comes up.
void TestHeldInput::tooltipTakesNothing()
{
    const DesktopPointerTarget picture = desktopPointerAt(m_env->contentWidget(), QPoint(180, 320));
    QVERIFY(picture.window);
    QTest::mousePress(picture.window, Qt::LeftButton, Qt::NoModifier, picture.at);
    EXPECT_INPUT(*m_env, kFingerDown);
    QToolTip::showText(window()->mapToGlobal(QPoint(40, 40)), QStringLiteral("tip"), window());
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), TestWaits::reply);
    window()->clickBack();
    EXPECT_INPUT(*m_env, "KBDPR:158:0\nKBDRL:158:0\n");
    QTest::mouseRelease(picture.window, Qt::LeftButton, Qt::NoModifier, picture.at);
    EXPECT_INPUT(*m_env, kFingerUp);
    QToolTip::hideText();
}

QTEST_MAIN(TestHeldInput)
#include "tst_heldinput.moc"
