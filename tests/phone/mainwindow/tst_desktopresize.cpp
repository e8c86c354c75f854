#include "PhoneWindowFixture.h"
#include "TestWaits.h"
#include "XvfbDisplay.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowLayout.h"
#include "startup/PhoneGlobals.h"
#include "widgets/RodeBaseDialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <memory>

// The phone window's border on a desktop of its own: an X server with a
// window manager, and the pointer moved through XTest as a hand moves it.
// There the desktop hands a drag to the native window pressed, whatever the
// window's sizing does to that one meanwhile.
class TestDesktopResize : public QObject
{
    Q_OBJECT
public:
    explicit TestDesktopResize(XvfbDisplay *desktop)
        : m_desktop(desktop)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cornerFollowsThePointerStepByStep_data();
    void cornerFollowsThePointerStepByStep();

private:
    MainWindow *window() const { return m_fixture->window.get(); }
    bool movePointer(const QPoint &global);

    XvfbDisplay *m_desktop;
    std::unique_ptr<PhoneWindowFixture> m_fixture;
};

namespace {
bool desktopToolsInstalled()
{
    return XvfbDisplay::serverInstalled() && XvfbDisplay::toolInstalled(QStringLiteral("openbox"))
        && XvfbDisplay::toolInstalled(QStringLiteral("xdotool"));
}

QString desktopGeometryText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

bool TestDesktopResize::movePointer(const QPoint &global)
{
    return m_desktop->xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

void TestDesktopResize::initTestCase()
{
    if (!desktopToolsInstalled())
        QSKIP("Xvfb, openbox or xdotool is not installed");
    QVERIFY2(m_desktop && QGuiApplication::platformName() == QLatin1String("xcb"),
             qPrintable(m_desktop ? m_desktop->errorString() : QStringLiteral("no desktop")));
}

void TestDesktopResize::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    QVERIFY(m_fixture->showWindowWithPicture());
    MainWindow *w = window();
    // In the middle of the screen: room for every corner to go outward.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint place = screen.center() - QPoint(w->width() / 2, w->height() / 2);
    w->move(place);
    QTRY_COMPARE(w->windowHandle()->position(), place);
}

void TestDesktopResize::cleanup()
{
    gMainWindow = nullptr;
    delete SideDialog::instance();
    m_fixture.reset();
}

void TestDesktopResize::cornerFollowsThePointerStepByStep_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QPoint>("step");
    // Over the toolbar's foot, which the toolbar hides and shows again as the
    // window grows.
    QTest::newRow("bottom-right") << int(HIT_BOTTOMRIGHT) << QPoint(3, 4);
    QTest::newRow("bottom-left") << int(HIT_BOTTOMLEFT) << QPoint(-3, 4);
    QTest::newRow("top-right") << int(HIT_TOPRIGHT) << QPoint(3, -4);
    QTest::newRow("top-left") << int(HIT_TOPLEFT) << QPoint(-3, -4);
}

// Pressed on a corner and moved outward in many small steps, the window's
// width follows the pointer's travel at every step (the height follows the
// width), and the opposite corner stays.
void TestDesktopResize::cornerFollowsThePointerStepByStep()
{
    QFETCH(int, code);
    QFETCH(QPoint, step);
    MainWindow *w = window();
    const QRect start = w->geometry();
    const bool left = code == HIT_BOTTOMLEFT || code == HIT_TOPLEFT;
    const bool top = code == HIT_TOPRIGHT || code == HIT_TOPLEFT;
    // Two pixels in from the corner: inside the band.
    const QPoint press(left ? start.left() + 2 : start.right() - 2, top ? start.top() + 2 : start.bottom() - 2);
    QVERIFY(movePointer(press - step));
    QVERIFY(movePointer(press));
    QVERIFY(m_desktop->xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));

    constexpr int kSteps = 40;
    for (int i = 1; i <= kSteps; ++i) {
        const QPoint travel = step * i;
        QVERIFY(movePointer(press + travel));
        const int width = start.width() + (left ? -travel.x() : travel.x());
        QTRY_VERIFY2(w->width() == width,
                     qPrintable(QStringLiteral("step %1: %2 -> %3, the pointer %4,%5 on")
                                    .arg(i)
                                    .arg(desktopGeometryText(start), desktopGeometryText(w->geometry()))
                                    .arg(travel.x())
                                    .arg(travel.y())));
        const QRect now = w->geometry();
        QVERIFY2(left ? now.right() == start.right() : now.left() == start.left(), qPrintable(desktopGeometryText(now)));
        QVERIFY2(top ? now.bottom() == start.bottom() : now.top() == start.top(), qPrintable(desktopGeometryText(now)));
    }
    QVERIFY(m_desktop->xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QVERIFY(w->height() > start.height());
    // Let go, the pointer is the desktop's again.
    QTRY_VERIFY(!QWidget::mouseGrabber());
    // The window system has the same place and size.
    QTRY_COMPARE(w->windowHandle()->geometry(), w->geometry());
}

int main(int argc, char **argv)
{
    // The desktop comes before the application, which opens its display as it
    // starts, and goes after it, also when the run ends through exit().
    static std::unique_ptr<XvfbDisplay> desktop;
    if (desktopToolsInstalled()) {
        desktop = std::make_unique<XvfbDisplay>(QSize(1920, 1080));
        if (desktop->isRunning() && desktop->startWindowManager()) {
            qputenv("QT_QPA_PLATFORM", "xcb");
            qputenv("DISPLAY", desktop->displayName().toLocal8Bit());
        }
    }
    QApplication application(argc, argv);
    TestDesktopResize test(desktop.get());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopresize.moc"
