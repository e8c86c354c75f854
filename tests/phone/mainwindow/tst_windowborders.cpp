#include "PhoneWindowFixture.h"
#include "TestWaits.h"
#include "config/VMInfo.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowLayout.h"
#include "mainwindow/WindowStates.h"
#include "mainwindow/WindowToolbar.h"
#include "startup/PhoneGlobals.h"
#include "widgets/RodeBaseDialog.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/RodeToolBar.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <memory>

// The phone window's own border, driven as the desktop drives it: pointer
// events through the window system to the window, over whatever lies under
// the band (the picture, the title bar, the toolbar).
class TestWindowBorders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyBorderSizesKeepingTheAspect_data();
    void everyBorderSizesKeepingTheAspect();
    void bordersRefused_data();
    void bordersRefused();
    void panelFollowsABorderDrag();
    void dragHoldsThePointerUntilItEnds();
    void titleBarDoubleClickTogglesMaximized_data();
    void titleBarDoubleClickTogglesMaximized();

private:
    MainWindow *window() const { return m_fixture->window.get(); }
    QWindow *native() const { return window()->windowHandle(); }

    std::unique_ptr<PhoneWindowFixture> m_fixture;
};

namespace {
// 4 pixels at scale 1; a press 3 pixels in from the edge lies in it.
constexpr int kBorderInset = 3;
// The frame: 1 pixel around, title 31 and toolbar 42 at scale 1.
constexpr int kBorderFrame = 2;
constexpr int kBorderTitle = 31;
constexpr int kBorderToolbar = 42;

bool bordersMovesLeft(int code)
{
    return code == HIT_LEFT || code == HIT_TOPLEFT || code == HIT_BOTTOMLEFT;
}
bool bordersMovesTop(int code)
{
    return code == HIT_TOP || code == HIT_TOPLEFT || code == HIT_TOPRIGHT;
}
bool bordersVertical(int code)
{
    return code == HIT_TOP || code == HIT_BOTTOM;
}

// Where a press on that border goes, in the window: the middle of an edge, or
// a corner.
QPoint borderPressPoint(int code, const QSize &size)
{
    const int left = kBorderInset;
    const int right = size.width() - 1 - kBorderInset;
    const int top = kBorderInset;
    const int bottom = size.height() - 1 - kBorderInset;
    switch (code) {
    case HIT_LEFT:
        return {left, size.height() / 2};
    case HIT_RIGHT:
        return {right, size.height() / 2};
    case HIT_TOP:
        return {size.width() / 2, top};
    case HIT_BOTTOM:
        return {size.width() / 2, bottom};
    case HIT_TOPLEFT:
        return {left, top};
    case HIT_TOPRIGHT:
        return {right, top};
    case HIT_BOTTOMLEFT:
        return {left, bottom};
    default:
        return {right, bottom};
    }
}

// The native window the desktop hands a point of the window to (the picture's
// container has one of its own), and the point in it.
struct BorderPointerTarget
{
    QWindow *window = nullptr;
    QPoint at;
};

BorderPointerTarget borderPointerTargetAt(QWidget *window, const QPoint &at)
{
    QWidget *under = window->childAt(at);
    if (!under)
        under = window;
    QWidget *native = under->internalWinId() ? under : under->nativeParentWidget();
    return {native->windowHandle(), native->mapFrom(window, at)};
}

// The pointer shape the desktop shows at a point of the window.
Qt::CursorShape borderPointerAt(QWidget *window, const QPoint &at)
{
    const BorderPointerTarget target = borderPointerTargetAt(window, at);
    QTest::mouseMove(target.window, target.at);
    return target.window->cursor().shape();
}

// Presses at a point of the window, moves the pointer by the travel in steps
// no longer than the band is deep (the window follows, so the pointer stays
// over it), and lets go.
void dragWindowBorder(QWidget *widget, const QPoint &at, const QPoint &travel)
{
    const BorderPointerTarget target = borderPointerTargetAt(widget, at);
    QWindow *window = widget->windowHandle();
    const QPoint pressGlobal = widget->mapToGlobal(at);
    QTest::mouseMove(target.window, target.at);
    QTest::mousePress(target.window, Qt::LeftButton, Qt::NoModifier, target.at);
    const int steps = qMax(1, (qMax(qAbs(travel.x()), qAbs(travel.y())) + kBorderInset - 1) / kBorderInset);
    QPoint global = pressGlobal;
    for (int i = 1; i <= steps; ++i) {
        global = pressGlobal + travel * i / steps;
        QTest::mouseMove(window, window->mapFromGlobal(global));
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(global));
}

// A double click at a point of the window, handed to the native window there.
void doubleClickWindow(QWidget *window, const QPoint &at)
{
    const BorderPointerTarget target = borderPointerTargetAt(window, at);
    QTest::mouseDClick(target.window, Qt::LeftButton, Qt::NoModifier, target.at);
}

// The first point along a row of the window, away from its border band,
// where the widget under it is this one itself and none of its children.
QPoint firstPointOn(QWidget *window, const QWidget *on, const QPoint &from, const QPoint &step)
{
    const QRect inside = window->rect().adjusted(kBorderInset + 1, kBorderInset + 1, -kBorderInset - 1,
                                                 -kBorderInset - 1);
    for (QPoint p = from; inside.contains(p); p += step) {
        if (window->childAt(p) == on)
            return p;
    }
    return {};
}

QString borderGeometryText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

void TestWindowBorders::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    QVERIFY(m_fixture->showWindowWithPicture());
    MainWindow *w = window();
    w->move(200, 120);
    QTRY_COMPARE(native()->position(), QPoint(200, 120));
}

void TestWindowBorders::cleanup()
{
    gMainWindow = nullptr;
    delete SideDialog::instance();
    m_fixture.reset();
}

void TestWindowBorders::everyBorderSizesKeepingTheAspect_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QPoint>("travel");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<Qt::CursorShape>("pointer");
    QTest::addColumn<bool>("meetsTheFoot");
    QTest::newRow("left, over the picture")
        << int(HIT_LEFT) << QPoint(-30, 0) << false << Qt::SizeHorCursor << false;
    QTest::newRow("right, over the toolbar")
        << int(HIT_RIGHT) << QPoint(30, 5) << false << Qt::SizeHorCursor << false;
    QTest::newRow("top, over the title bar")
        << int(HIT_TOP) << QPoint(0, -30) << false << Qt::SizeVerCursor << false;
    QTest::newRow("bottom, over the picture")
        << int(HIT_BOTTOM) << QPoint(-5, 30) << false << Qt::SizeVerCursor << false;
    QTest::newRow("top-left") << int(HIT_TOPLEFT) << QPoint(-30, -12) << false << Qt::SizeFDiagCursor
                              << false;
    QTest::newRow("top-right") << int(HIT_TOPRIGHT) << QPoint(30, -12) << false << Qt::SizeBDiagCursor
                               << false;
    QTest::newRow("bottom-left") << int(HIT_BOTTOMLEFT) << QPoint(-30, 12) << false << Qt::SizeBDiagCursor
                                 << false;
    QTest::newRow("bottom-right") << int(HIT_BOTTOMRIGHT) << QPoint(30, 12) << false << Qt::SizeFDiagCursor
                                  << false;
    QTest::newRow("left, inward") << int(HIT_LEFT) << QPoint(12, 0) << false << Qt::SizeHorCursor << false;
    QTest::newRow("top, inward") << int(HIT_TOP) << QPoint(0, 21) << false << Qt::SizeVerCursor << false;
    QTest::newRow("right, past the least size")
        << int(HIT_RIGHT) << QPoint(-90, 0) << false << Qt::SizeHorCursor << false;
    QTest::newRow("landscape, right")
        << int(HIT_RIGHT) << QPoint(30, 0) << true << Qt::SizeHorCursor << false;
    QTest::newRow("landscape, bottom")
        << int(HIT_BOTTOM) << QPoint(0, 30) << true << Qt::SizeVerCursor << false;
    // Its height would take it past the screen's foot: it grows until it meets it.
    QTest::newRow("left, up to the screen's foot")
        << int(HIT_LEFT) << QPoint(-150, 0) << false << Qt::SizeHorCursor << true;
}

// Each border and corner sizes the window: the picture keeps the phone's
// aspect and the opposite border stays where it was.
void TestWindowBorders::everyBorderSizesKeepingTheAspect()
{
    QFETCH(int, code);
    QFETCH(QPoint, travel);
    QFETCH(bool, landscape);
    QFETCH(Qt::CursorShape, pointer);
    QFETCH(bool, meetsTheFoot);
    MainWindow *w = window();
    if (landscape) {
        w->clickRotateScreen();
        QTRY_COMPARE(w->windowLayout()->appliedRotation(), 90);
        w->move(200, 120);
        QTRY_COMPARE(native()->position(), QPoint(200, 120));
    }
    const QRect before = w->geometry();
    const QPoint at = borderPressPoint(code, before.size());

    QCOMPARE(borderPointerAt(w, at), pointer);

    dragWindowBorder(w, at, travel);
    const QRect after = w->geometry();
    const QString where = borderGeometryText(before) + QStringLiteral(" -> ") + borderGeometryText(after);

    // The dragged axis follows the pointer, down to the least size and up to
    // the screen's foot.
    const int leastWidth = kBorderToolbar + 162;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    if (meetsTheFoot) {
        QVERIFY2(after.width() > before.width() && after.width() < before.width() - travel.x(),
                 qPrintable(where));
        QVERIFY2(after.bottom() <= screen.bottom() && after.bottom() + 2 > screen.bottom(),
                 qPrintable(where));
    } else if (bordersVertical(code)) {
        const int grown = bordersMovesTop(code) ? -travel.y() : travel.y();
        QVERIFY2(after.height() == before.height() + grown, qPrintable(where));
    } else {
        const int grown = bordersMovesLeft(code) ? -travel.x() : travel.x();
        QVERIFY2(after.width() == qMax(leastWidth, before.width() + grown), qPrintable(where));
    }
    // The picture keeps the phone's aspect: the other side follows, to the
    // pixel it is cut to.
    const double ratio = landscape ? 1280.0 / 720 : 720.0 / 1280;
    const double pictureWidth = after.width() - kBorderFrame - kBorderToolbar;
    const double pictureHeight = after.height() - kBorderFrame - kBorderTitle;
    const double followed = bordersVertical(code) ? pictureWidth : pictureHeight;
    const double aspectKept = bordersVertical(code) ? pictureHeight * ratio : pictureWidth / ratio;
    QVERIFY2(followed <= aspectKept && aspectKept < followed + 1, qPrintable(where));
    QCOMPARE(w->size(), w->minimumSize());
    QCOMPARE(w->size(), w->maximumSize());
    // The opposite border stays.
    if (bordersMovesLeft(code))
        QVERIFY2(after.right() == before.right(), qPrintable(where));
    else
        QVERIFY2(after.left() == before.left(), qPrintable(where));
    if (bordersMovesTop(code))
        QVERIFY2(after.bottom() == before.bottom(), qPrintable(where));
    else
        QVERIFY2(after.top() == before.top(), qPrintable(where));
    // The window system has the same place and size.
    QTRY_COMPARE(native()->geometry(), after);

    // Away from the band the pointer is the arrow again.
    QCOMPARE(borderPointerAt(w, QPoint(after.width() / 2, after.height() / 2)), Qt::ArrowCursor);
}

void TestWindowBorders::bordersRefused_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("fixed size") << QStringLiteral("fixed size");
    QTest::newRow("maximized") << QStringLiteral("maximized");
    QTest::newRow("full screen") << QStringLiteral("full screen");
}

// The window option "fixed size", the maximized window and full screen keep
// the size: the band shows no resize pointer and a drag there sizes nothing.
void TestWindowBorders::bordersRefused()
{
    QFETCH(QString, state);
    MainWindow *w = window();
    QAction *fixed = w->toolbar()->toolbarAction(QStringLiteral("actionDisableWindowResize"));
    QVERIFY(fixed);
    if (state == QLatin1String("fixed size")) {
        // The window menu's entry.
        fixed->trigger();
        QVERIFY(w->windowStates()->isResizeDisabled());
    } else if (state == QLatin1String("maximized")) {
        w->slotShowMaxRestore();
        QTRY_VERIFY(w->isMaximized() && native()->geometry() == w->geometry());
    } else {
        w->clickFullscreen();
        QTRY_VERIFY(w->isFullSrc() && native()->geometry() == w->geometry());
    }
    const QRect before = w->geometry();
    // Inward, where the pointer stays over the window.
    for (int code : { HIT_LEFT, HIT_BOTTOM, HIT_BOTTOMRIGHT }) {
        const QPoint at = borderPressPoint(code, before.size());
        QVERIFY2(borderPointerAt(w, at) == Qt::ArrowCursor, qPrintable(QString::number(code)));
        dragWindowBorder(w, at, QPoint(code == HIT_LEFT ? 20 : -20, code == HIT_LEFT ? 0 : -20));
        QCOMPARE(w->geometry(), before);
    }

    if (state == QLatin1String("fixed size")) {
        // Taken off again, the option gives the border back.
        fixed->trigger();
        QVERIFY(!w->windowStates()->isResizeDisabled());
        dragWindowBorder(w, borderPressPoint(HIT_BOTTOM, before.size()), QPoint(0, -20));
        QCOMPARE(w->height(), before.height() - 20);
    }
}

// With the key-mapping panel docked beside it, the window still sizes by its
// title-bar border; the panel keeps to its right edge at its height, and on
// the screen: the window stops growing where the panel meets the screen's edge.
void TestWindowBorders::panelFollowsABorderDrag()
{
    MainWindow *w = window();
    gMainWindow = w;
    w->clickKeymap();
    SideDialog *side = SideDialog::instance();
    QTRY_VERIFY(side->isVisible());
    const QRect before = w->geometry();

    dragWindowBorder(w, QPoint(before.width() / 3, kBorderInset), QPoint(0, -30));

    const QRect after = w->geometry();
    QCOMPARE(after.height(), before.height() + 30);
    QCOMPARE(after.bottom(), before.bottom());
    QTRY_COMPARE(side->height(), after.height());
    QCOMPARE(side->y(), after.y());
    QCOMPARE(side->x(), w->frameGeometry().right() - w->toolbar()->shapeToolBar()->width());

    // The panel 10 pixels short of the screen's right edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int reach = side->frameGeometry().right() - w->x();
    w->move(screen.right() - 10 - reach, w->y());
    QTRY_COMPARE(side->frameGeometry().right(), screen.right() - 10);
    const QRect near = w->geometry();
    dragWindowBorder(w, QPoint(near.width() / 3, kBorderInset), QPoint(0, -60));
    const QRect held = w->geometry();
    const QString where = borderGeometryText(near) + QStringLiteral(" -> ") + borderGeometryText(held);
    QVERIFY2(held.height() > near.height() && held.height() < near.height() + 60, qPrintable(where));
    QCOMPARE(held.bottom(), near.bottom());
    QTRY_COMPARE(side->height(), held.height());
    QVERIFY2(side->frameGeometry().right() <= screen.right() && side->frameGeometry().right() >= screen.right() - 1,
             qPrintable(where));
}

// From the press to the release the window holds the pointer, whatever the
// sizing hides under it; hidden mid-drag it lets go.
void TestWindowBorders::dragHoldsThePointerUntilItEnds()
{
    MainWindow *w = window();
    const QPoint at = borderPressPoint(HIT_BOTTOMRIGHT, w->size());
    const BorderPointerTarget target = borderPointerTargetAt(w, at);
    QTest::mouseMove(target.window, target.at);
    QTest::mousePress(target.window, Qt::LeftButton, Qt::NoModifier, target.at);
    QCOMPARE(QWidget::mouseGrabber(), static_cast<QWidget *>(w));
    QTest::mouseRelease(native(), Qt::LeftButton, Qt::NoModifier, native()->mapFromGlobal(w->mapToGlobal(at)));
    QVERIFY(!QWidget::mouseGrabber());

    QTest::mousePress(target.window, Qt::LeftButton, Qt::NoModifier, target.at);
    QCOMPARE(QWidget::mouseGrabber(), static_cast<QWidget *>(w));
    w->hide();
    QVERIFY(!QWidget::mouseGrabber());
}

void TestWindowBorders::titleBarDoubleClickTogglesMaximized_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("toggles");
    QTest::newRow("title bar") << QStringLiteral("normal") << QStringLiteral("title bar") << true;
    QTest::newRow("below the title bar, on the toolbar")
        << QStringLiteral("normal") << QStringLiteral("toolbar") << false;
    QTest::newRow("below the title bar, on the picture")
        << QStringLiteral("normal") << QStringLiteral("picture") << false;
    QTest::newRow("fixed size") << QStringLiteral("fixed size") << QStringLiteral("title bar") << false;
    QTest::newRow("full screen") << QStringLiteral("full screen") << QStringLiteral("title bar") << false;
}

// A double click on the free part of the title bar maximizes the window and
// another one gives it back its place and size; below the title bar, with the
// fixed size and in full screen (no title bar there) it changes nothing.
void TestWindowBorders::titleBarDoubleClickTogglesMaximized()
{
    QFETCH(QString, state);
    QFETCH(QString, where);
    QFETCH(bool, toggles);
    MainWindow *w = window();
    if (state == QLatin1String("fixed size")) {
        w->toolbar()->toolbarAction(QStringLiteral("actionDisableWindowResize"))->trigger();
        QVERIFY(w->windowStates()->isResizeDisabled());
    } else if (state == QLatin1String("full screen")) {
        w->clickFullscreen();
        QTRY_VERIFY(w->isFullSrc() && native()->geometry() == w->geometry());
    }
    const QRect before = w->geometry();
    const auto onTitle = [w] {
        if (!w->titleBar()->isVisible())
            return QPoint(w->width() / 2, kBorderTitle / 2);
        return firstPointOn(w, w->titleBar(), QPoint(kBorderInset + 1, kBorderTitle / 2), QPoint(1, 0));
    };
    QPoint at;
    if (where == QLatin1String("title bar")) {
        at = onTitle();
    } else if (where == QLatin1String("toolbar")) {
        const QWidget *toolbar = w->toolbar()->shapeToolBar();
        at = firstPointOn(w, toolbar, QPoint(toolbar->geometry().center().x(), w->height() - kBorderInset - 2),
                          QPoint(0, -1));
    } else {
        at = QPoint(w->width() / 3, kBorderTitle + 2);
    }
    QVERIFY(!at.isNull());

    doubleClickWindow(w, at);
    if (!toggles) {
        QVERIFY(!w->isFrameMaximized());
        QCOMPARE(w->geometry(), before);
        return;
    }
    QTRY_VERIFY(w->isMaximized() && native()->geometry() == w->geometry());
    QVERIFY(w->isFrameMaximized());
    QVERIFY(w->geometry() != before);

    doubleClickWindow(w, onTitle());
    QVERIFY(!w->isFrameMaximized());
    QTRY_COMPARE(native()->geometry(), before);
    QCOMPARE(w->geometry(), before);
}

QTEST_MAIN(TestWindowBorders)
#include "tst_windowborders.moc"
