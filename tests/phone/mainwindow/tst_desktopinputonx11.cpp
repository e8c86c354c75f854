#include "channels/PhoneEventSink.h"
#include "input/TipsWidget.h"
#include "mainwindow/MousePositionBox.h"
#include "mainwindow/PosWidget.h"
#include "media/CameraChoiceDialog.h"

#include "BusyWorkers.h"
#include "ModalDialogWatch.h"
#include "TestWaits.h"
#include "WindowInputFixture.h"
#include "XvfbDisplay.h"

#include <QCheckBox>
#include <QDialog>
#include <QThreadPool>
#include <QWindow>

#include <memory>

namespace {
// Ends after the application object, whose link to it must not break first.
std::unique_ptr<XvfbDisplay> &desktopInputServer()
{
    static std::unique_ptr<XvfbDisplay> server;
    return server;
}

bool desktopInputToolsInstalled()
{
    return XvfbDisplay::serverInstalled() && XvfbDisplay::toolInstalled(QStringLiteral("openbox"))
        && XvfbDisplay::toolInstalled(QStringLiteral("xdotool"));
}

QStringList desktopInputLines(const QByteArray &input)
{
    QStringList lines = QString::fromLatin1(input).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The rocker's finger is the first one down: slot 0.
bool desktopInputRockerLifted(const QByteArray &input)
{
    return input.startsWith("MULTI2:1:0:-1:") || input.contains("\nMULTI2:1:0:-1:");
}
} // namespace

// The phone window's keyboard and pointer on a desktop of its own: an X
// server with a window manager, keys and the pointer pressed and let go
// through XTest as a hand does, while the machine may be busy.
class TestDesktopInputOnX11 : public QObject
{
    Q_OBJECT
public:
    // Before the application object: the program talks to the private server.
    static void initMain();

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void heldKeyStaysHeldOnABusyMachine_data();
    void heldKeyStaysHeldOnABusyMachine();
    void clickOnTheWindowsOwnBoxLiftsNothing_data();
    void clickOnTheWindowsOwnBoxLiftsNothing();
    void escapeCallsABorderDragOff();
    void modalDialogEndsABorderDrag();

private:
    MainWindow *window() const { return m_env->window.get(); }
    bool xdotool(const QStringList &arguments) { return desktopInputServer()->xdotool(arguments); }
    bool movePointer(const QPoint &global);
    // Presses the bottom-right corner and moves it in by steps of (3, 4) (the
    // window stands as high as the screen): the press point, or a null point
    // when the window did not follow.
    QPoint startCornerDrag(int steps);

    std::unique_ptr<WindowInputFixture> m_env;
};

void TestDesktopInputOnX11::initMain()
{
    if (!desktopInputToolsInstalled())
        return;
    desktopInputServer() = std::make_unique<XvfbDisplay>(QSize(1600, 1200));
    if (!desktopInputServer()->isRunning() || !desktopInputServer()->startWindowManager())
        return;
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", desktopInputServer()->displayName().toLocal8Bit());
}

void TestDesktopInputOnX11::initTestCase()
{
    if (!desktopInputToolsInstalled())
        QSKIP("Xvfb, openbox or xdotool is not installed");
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
             qPrintable(desktopInputServer() ? desktopInputServer()->errorString() : QStringLiteral("no desktop")));
}

void TestDesktopInputOnX11::init()
{
    m_env = std::make_unique<WindowInputFixture>();
    m_env->initialize();
    window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window()));
}

void TestDesktopInputOnX11::cleanup()
{
    (void)xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QThreadPool::globalInstance()->waitForDone(TestWaits::reply);
    m_env.reset();
}

bool TestDesktopInputOnX11::movePointer(const QPoint &global)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

QPoint TestDesktopInputOnX11::startCornerDrag(int steps)
{
    MainWindow *w = window();
    const QRect start = w->geometry();
    const QPoint press(start.right() - 2, start.bottom() - 2);
    if (!movePointer(press) || !xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return {};
    for (int i = 1; i <= steps; ++i) {
        if (!movePointer(press - QPoint(3, 4) * i)
            || !QTest::qWaitFor([w, &start, i] { return w->width() == start.width() - 3 * i; }, TestWaits::reply)) {
            qWarning("step %d: %d,%d %dx%d -> %d,%d %dx%d, grabber %p", i, start.x(), start.y(), start.width(),
                     start.height(), w->x(), w->y(), w->width(), w->height(), static_cast<void *>(QWidget::mouseGrabber()));
            return {};
        }
    }
    return press;
}

void TestDesktopInputOnX11::heldKeyStaysHeldOnABusyMachine_data()
{
    QTest::addColumn<bool>("mapped");
    QTest::newRow("a plain key") << false;
    QTest::newRow("a direction pad's key") << true;
}

// A key held for 3 s while the machine is busy: the desktop sends its repeats
// late, yet the phone sees the key go down once and come up once.
void TestDesktopInputOnX11::heldKeyStaysHeldOnABusyMachine()
{
    QFETCH(bool, mapped);
    std::unique_ptr<MappedDirectionPad> pad;
    if (mapped)
        pad = std::make_unique<MappedDirectionPad>(window(), QPointF(180, 320), 60);
    const QString key = mapped ? QStringLiteral("w") : QStringLiteral("k");
    {
        BusyWorkers busy(2);
        QVERIFY(xdotool({QStringLiteral("keydown"), key}));
        QTest::qWait(3000);
        QVERIFY(xdotool({QStringLiteral("keyup"), key}));
    }
    const QByteArray lastLine = mapped ? QByteArray(":2\n") : QByteArray("KBDRL:");
    QTRY_VERIFY(m_env->newInput().contains(lastLine));
    // Nothing else follows the release.
    QTest::qWait(200);
    const QByteArray input = m_env->newInput();
    const QStringList lines = desktopInputLines(input);
    QVERIFY(!lines.isEmpty());
    if (mapped) {
        // Down at the pad, walking, up at the end: once each.
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral(":0$"))).size(), 1);
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral(":2$"))).size(), 1);
        QVERIFY2(lines.first().endsWith(QLatin1String(":0")) && lines.last().endsWith(QLatin1String(":2")),
                 input.constData());
    } else {
        // The presses are the key's first and its repeats, all before its
        // one release.
        const QString code = lines.first().section(QLatin1Char(':'), 1, 1);
        QVERIFY2(lines.size() > 2, input.constData());
        QVERIFY2(lines.last() == QStringLiteral("KBDRL:%1:0").arg(code), input.constData());
        QVERIFY2(lines.filter(QStringLiteral("KBDPR:%1:1").arg(code)).size() == lines.size() - 1, input.constData());
    }
}

void TestDesktopInputOnX11::clickOnTheWindowsOwnBoxLiftsNothing_data()
{
    QTest::addColumn<QString>("box");
    // The click's finger: the first one down, or the one after the rocker's.
    QTest::addColumn<int>("clickSlot");
    QTest::newRow("tip banner, a plain key held") << QStringLiteral("banner") << 0;
    QTest::newRow("position box, a direction pad's key held") << QStringLiteral("position") << 1;
}

// The tip banner and the position box are windows of their own over the
// picture: they come up without taking the keyboard, and a click on them is
// a click on the phone, while a key held meanwhile stays held.
void TestDesktopInputOnX11::clickOnTheWindowsOwnBoxLiftsNothing()
{
    QFETCH(QString, box);
    QFETCH(int, clickSlot);
    const bool banner = box == QLatin1String("banner");
    std::unique_ptr<MappedDirectionPad> pad;
    if (!banner)
        pad = std::make_unique<MappedDirectionPad>(window(), QPointF(180, 320), 60);
    const QString key = banner ? QStringLiteral("k") : QStringLiteral("w");
    QVERIFY(xdotool({QStringLiteral("keydown"), key}));
    QTRY_VERIFY(!m_env->newInput().isEmpty());

    QWidget *shown = nullptr;
    if (banner) {
        window()->showTip(QStringLiteral("Tips_CameraOpened"), QString(), 15000, QString());
        shown = window()->tipsWidget();
    } else {
        window()->clickShowMousePos(true);
        shown = window()->positionBox()->posWidget();
    }
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QTRY_VERIFY(QGuiApplication::focusWindow() == window()->windowHandle());

    const QPoint at = shown->mapToGlobal(shown->rect().center());
    QVERIFY(movePointer(at));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    // The click reaches the phone as a finger of its own, down and up.
    const QByteArray clickUp = QStringLiteral("MULTI2:1:%1:-1:").arg(clickSlot).toLatin1();
    QTRY_VERIFY(m_env->newInput().contains(clickUp));
    QCOMPARE(QGuiApplication::focusWindow(), window()->windowHandle());
    const QByteArray whileHeld = m_env->newInput();
    if (banner)
        QVERIFY2(!whileHeld.contains("KBDRL:"), whileHeld.constData());
    else
        QVERIFY2(!desktopInputRockerLifted(whileHeld), whileHeld.constData());

    QVERIFY(xdotool({QStringLiteral("keyup"), key}));
    if (banner)
        QTRY_COMPARE(m_env->newInput().count("KBDRL:"), 1);
    else
        QTRY_VERIFY(desktopInputRockerLifted(m_env->newInput()));
}

// Esc during a border drag calls it off: the window is back as it was, the
// pointer is the desktop's again, and the phone got nothing of it.
void TestDesktopInputOnX11::escapeCallsABorderDragOff()
{
    MainWindow *w = window();
    const QRect start = w->geometry();
    const QPoint press = startCornerDrag(8);
    QVERIFY(!press.isNull());
    QCOMPARE(QWidget::mouseGrabber(), static_cast<QWidget *>(w));

    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_COMPARE(w->geometry(), start);
    QTRY_VERIFY(!QWidget::mouseGrabber());
    // The button still held moves nothing, and its release over the window
    // ends nothing.
    QVERIFY(movePointer(press + QPoint(40, 50)));
    QVERIFY(movePointer(start.center()));
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
    QCOMPARE(w->geometry(), start);
    QTRY_COMPARE(w->windowHandle()->geometry(), start);

    w->clickBack();
    EXPECT_INPUT(*m_env, "KBDPR:158:0\nKBDRL:158:0\n");
}

// A modal dialog that comes up during a border drag ends it and lets the
// pointer go: the dialog takes the clicks.
void TestDesktopInputOnX11::modalDialogEndsABorderDrag()
{
    MainWindow *w = window();
    const QPoint press = startCornerDrag(4);
    QVERIFY(!press.isNull());
    const QRect dragged = w->geometry();

    bool grabLetGo = false;
    bool clicked = false;
    auto seen = onModalDialog([&](QDialog *dialog) {
        auto *question = qobject_cast<CameraChoiceDialog *>(dialog);
        if (!question)
            return false;
        grabLetGo = QTest::qWaitFor([] { return !QWidget::mouseGrabber(); }, TestWaits::reply);
        QCheckBox *remember = question->rememberBox();
        const bool before = remember->isChecked();
        if (QTest::qWaitForWindowExposed(dialog) && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")})
            && movePointer(remember->mapToGlobal(QPoint(remember->height() / 2, remember->height() / 2)))
            && xdotool({QStringLiteral("click"), QStringLiteral("1")}))
            clicked = QTest::qWaitFor([remember, before] { return remember->isChecked() != before; },
                                      TestWaits::reply);
        dialog->reject();
        return true;
    });
    PhoneEventSink::instance()->requestCameraCapture();
    QTRY_VERIFY(*seen);
    QVERIFY(grabLetGo);
    QVERIFY(clicked);
    // Ended where it was.
    QCOMPARE(w->geometry(), dragged);
}

QTEST_MAIN(TestDesktopInputOnX11)
#include "tst_desktopinputonx11.moc"
