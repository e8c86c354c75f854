#include "channels/PhoneEventSink.h"
#include "input/MoveTouchMgr.h"
#include "input/MultiTouchManager.h"
#include "keymap_editor/KeyMappingWidget.h"

#include "ModalDialogWatch.h"
#include "TestWaits.h"
#include "WindowInputFixture.h"
#include "XvfbDisplay.h"

#include <QDialog>
#include <QScopeGuard>
#include <QThreadPool>

#include <memory>

namespace {
// Ends after the application object, whose link to it must not break first.
std::unique_ptr<XvfbDisplay> &heldInputServer()
{
    static std::unique_ptr<XvfbDisplay> server;
    return server;
}

bool xdotoolInstalled()
{
    return XvfbDisplay::toolInstalled(QStringLiteral("xdotool"));
}
} // namespace

// The phone window on a private X server, its pointer and keys pressed and
// let go by XTest, so that the X server itself decides where the button's
// and the key's release go once the phone's camera question is up (with no
// window manager the question blocks the window but leaves it the focus).
class TestHeldInputOnX11 : public QObject
{
    Q_OBJECT
public:
    // Before the application object: the program talks to the private server.
    static void initMain();

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pressHeldWhileTheCameraQuestionOpens();
    void mappedKeyHeldWhileTheCameraQuestionOpens();

private:
    MainWindow *window() const { return m_env->window.get(); }
    // Runs xdotool with those arguments on the private server.
    bool xdotool(const QStringList &arguments) { return heldInputServer()->xdotool(arguments); }
    // Opens the camera question as the phone's request does, runs whileUp
    // while it is up and closes it; false when it never came up.
    bool whileCameraQuestionIsUp(const std::function<void()> &whileUp);

    std::unique_ptr<WindowInputFixture> m_env;
};

namespace {
const QByteArray kX11FingerDown("MULTI2:1:0:0:360:640:0\n");
const QByteArray kX11FingerUp("MULTI2:1:0:-1:-1:-1:2\n");
} // namespace

void TestHeldInputOnX11::initMain()
{
    if (!XvfbDisplay::serverInstalled() || !xdotoolInstalled())
        return;
    heldInputServer() = std::make_unique<XvfbDisplay>(QSize(1600, 1200));
    if (!heldInputServer()->isRunning())
        return;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", heldInputServer()->displayName().toLocal8Bit());
}

void TestHeldInputOnX11::initTestCase()
{
    if (!XvfbDisplay::serverInstalled())
        QSKIP("Xvfb is not installed");
    if (!xdotoolInstalled())
        QSKIP("xdotool is not installed");
    QVERIFY2(heldInputServer()->isRunning(), qPrintable(heldInputServer()->errorString()));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestHeldInputOnX11::init()
{
    m_env = std::make_unique<WindowInputFixture>();
    m_env->initialize();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void TestHeldInputOnX11::cleanup()
{
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    m_env.reset();
}

bool TestHeldInputOnX11::whileCameraQuestionIsUp(const std::function<void()> &whileUp)
{
    auto seen = onModalDialog([&whileUp](QDialog *dialog) {
        whileUp();
        dialog->reject();
        return true;
    });
    PhoneEventSink::instance()->requestCameraCapture();
    const bool asked = QTest::qWaitFor([seen] { return *seen; }, TestWaits::reply);
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    return asked;
}

// As a user meets it: the button held on the picture while the
// camera question opens. The finger leaves the phone with the question, the
// button's release sends nothing, and the next click is a whole click.
void TestHeldInputOnX11::pressHeldWhileTheCameraQuestionOpens()
{
    const QPoint at = m_env->contentWidget()->mapToGlobal(QPoint(180, 320));
    const QStringList moveThere{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
    QVERIFY(xdotool(moveThere));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    EXPECT_INPUT(*m_env, kX11FingerDown);

    QByteArray whileAsked;
    bool buttonUp = false;
    const bool asked = whileCameraQuestionIsUp([&] {
        (void)QTest::qWaitFor([this] { return m_env->newInput().endsWith(":2\n"); }, TestWaits::reply);
        whileAsked = m_env->newInput();
        buttonUp = xdotool({QStringLiteral("mouseup"), QStringLiteral("1")})
            && QTest::qWaitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }, TestWaits::reply);
    });
    QVERIFY(asked);
    QVERIFY(buttonUp);
    QCOMPARE(whileAsked, kX11FingerUp);
    m_env->inputMark += whileAsked.size();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));

    QVERIFY(xdotool(moveThere));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_INPUT(*m_env, kX11FingerDown + kX11FingerUp);
}

// A mapped movement key held while the camera question opens: its finger
// leaves the phone, the key's release (the question's now) is no loss, and
// the key walks the finger again afterwards.
void TestHeldInputOnX11::mappedKeyHeldWhileTheCameraQuestionOpens()
{
    const MappedDirectionPad pad(window(), QPointF(180, 320), 60);
    MoveTouchMgr *rocker = MappedDirectionPad::rocker();

    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("w")}));
    QTRY_VERIFY_WITH_TIMEOUT(!MultiTouchManager::getInstance()->idMap().isEmpty() && !rocker->isAdjusting(),
                             TestWaits::reply);

    QByteArray whileAsked;
    bool keyUp = false;
    const bool asked = whileCameraQuestionIsUp([&] {
        (void)QTest::qWaitFor([this] { return m_env->newInput().endsWith(":2\n"); }, TestWaits::reply);
        whileAsked = m_env->newInput();
        // The question blocks the window's input: nothing shows the release
        // came, but a click after it, which comes in the same queue, shows.
        keyUp = xdotool({QStringLiteral("keyup"), QStringLiteral("w")})
            && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")})
            && QTest::qWaitFor([] { return QGuiApplication::mouseButtons() == Qt::LeftButton; }, TestWaits::reply)
            && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")})
            && QTest::qWaitFor([] { return QGuiApplication::mouseButtons() == Qt::NoButton; }, TestWaits::reply);
    });
    QVERIFY(asked);
    QVERIFY(keyUp);
    // The rocker's finger may have walked on before the question came up.
    QVERIFY2(whileAsked.endsWith(":2\n") && whileAsked.count(":2\n") == 1, whileAsked.constData());
    m_env->inputMark += whileAsked.size();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));

    window()->clickBack();
    EXPECT_INPUT(*m_env, "KBDPR:158:0\nKBDRL:158:0\n");
    QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("w")}));
    QTRY_VERIFY_WITH_TIMEOUT(!MultiTouchManager::getInstance()->idMap().isEmpty(), TestWaits::reply);
    QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("w")}));
    QTRY_VERIFY_WITH_TIMEOUT(m_env->newInput().endsWith(":2\n"), TestWaits::reply);
}

QTEST_MAIN(TestHeldInputOnX11)
#include "tst_heldinputonx11.moc"
