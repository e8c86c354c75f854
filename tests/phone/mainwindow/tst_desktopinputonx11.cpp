#include "channels/PhoneEventSink.h"
#include "input/TipsItem.h"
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
#include <QScreen>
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

// Counts one kind of event a widget gets.
class EventCounter : public QObject
{
public:
    EventCounter(QWidget *watched, QEvent::Type type, int *count)
        : m_type(type)
        , m_count(count)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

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
    // What a failed case left held stays out of the next one.
    (void)xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    (void)xdotool({QStringLiteral("keyup"), QStringLiteral("k"), QStringLiteral("w")});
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
    QTest::addColumn<bool>("fullScreen");
    // A direction pad's key held, or a plain key.
    QTest::addColumn<bool>("padHeld");
    QTest::newRow("tip banner, a plain key held") << QStringLiteral("banner") << false << false;
    QTest::newRow("tip banner in full screen") << QStringLiteral("banner") << true << false;
    QTest::newRow("position box, a direction pad's key held") << QStringLiteral("position") << false << true;
    QTest::newRow("position box in full screen") << QStringLiteral("position") << true << false;
}

// The tip banner and the position box are windows of their own over the
// picture: they come up without taking the keyboard, and a click on them is
// a click on the phone, while a key held meanwhile stays held.
void TestDesktopInputOnX11::clickOnTheWindowsOwnBoxLiftsNothing()
{
    QFETCH(QString, box);
    QFETCH(bool, fullScreen);
    QFETCH(bool, padHeld);
    const bool banner = box == QLatin1String("banner");
    if (fullScreen) {
        // The desktop raises a full-screen window over every other one of its
        // layer; the boxes must still be seen and clicked over the picture.
        window()->onToggleFullScreenPressed();
        QTRY_VERIFY(window()->windowHandle()->windowStates() & Qt::WindowFullScreen);
        QTRY_COMPARE(window()->geometry(), window()->screen()->geometry());
    }
    std::unique_ptr<MappedDirectionPad> pad;
    if (padHeld)
        pad = std::make_unique<MappedDirectionPad>(window(), QPointF(180, 320), 60);
    const QString key = padHeld ? QStringLiteral("w") : QStringLiteral("k");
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

    // On the box as the user sees it: the banner's once it has slid in.
    QRect boxArea = shown->rect();
    if (banner) {
        auto *tips = static_cast<TipsWidget *>(shown);
        QTRY_COMPARE(tips->step(), 20);
        boxArea = tips->layoutFor(tips->size(), tips->step()).box;
    }
    int boxPresses = 0;
    EventCounter pressCounter(shown, QEvent::MouseButtonPress, &boxPresses);
    QVERIFY(movePointer(shown->mapToGlobal(boxArea.center())));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE(boxPresses, 1);
    // The click reaches the phone as a finger of its own, down and up: the
    // first one down, or the one after the rocker's. Lifted, it carries the
    // placeholder, full screen too.
    const QByteArray clickUp = QStringLiteral("MULTI2:1:%1:-1:-1:-1:2\n").arg(padHeld ? 1 : 0).toLatin1();
    QTRY_VERIFY(m_env->newInput().contains(clickUp));
    QCOMPARE(QGuiApplication::focusWindow(), window()->windowHandle());
    const QByteArray whileHeld = m_env->newInput();
    if (padHeld)
        QVERIFY2(!desktopInputRockerLifted(whileHeld), whileHeld.constData());
    else
        QVERIFY2(!whileHeld.contains("KBDRL:"), whileHeld.constData());

    QVERIFY(xdotool({QStringLiteral("keyup"), key}));
    if (padHeld)
        QTRY_VERIFY(desktopInputRockerLifted(m_env->newInput()));
    else
        QTRY_COMPARE(m_env->newInput().count("KBDRL:"), 1);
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
