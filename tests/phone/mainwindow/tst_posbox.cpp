/*
 * Checks the small box that floats over the phone's picture and shows the mouse position in phone
 * pixels. init() brings up a laid-out window with the box switched on, and the tests then send
 * events to the window or the box, move the window or change the key-mapping cursor.
 * PosBoxEventLog sits on the window as an event filter and records what the box hands over. The
 * box is a top-level widget of its own, so its place is compared in screen coordinates and it has
 * to be moved along with the window.
 */
#include "PhoneWindowFixture.h"
#include "keymap_editor/KeyMappingWidget.h"
#include "keymap_editor/SideDialog.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PosWidget.h"
#include "mainwindow/KeymapToggle.h"
#include "mainwindow/MousePositionBox.h"
#include "video/RenderWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace {

// Notes the mouse and wheel events that reach the window.
class PosBoxEventLog : public QObject
{
public:
    // A copy of the event's fields, since the event itself is gone once it has been delivered. For
    // a wheel event only the type is filled in, and its angle goes to wheelDelta.
    struct Seen
    {
        QEvent::Type type;
        QPoint local;
        QPointF screen;
        Qt::MouseButton button;
    };
    QList<Seen> seen;
    QPoint wheelDelta;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            seen.append({event->type(), mouse->pos(), mouse->screenPos(), mouse->button()});
            break;
        }
        case QEvent::Wheel:
            seen.append({event->type(), QPoint(), QPointF(), Qt::NoButton});
            wheelDelta = static_cast<QWheelEvent *>(event)->angleDelta();
            break;
        default:
            break;
        }
        // Returning false lets the event go on to the window, so the log watches without changing
        // what the window does.
        return false;
    }
};

} // namespace

// The mouse-position box: where it sits, what it shows, the input it hands
// to the window, and the window's move carrying the floating widgets along.
class TestPosBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sitsOverThePictureAndShowsPhonePixels();
    void handsMouseAndWheelToTheWindow();
    void movesWithTheWindow();
    void flatWhileKeyMappingHasTheMouse();

private:
    MainWindow *window() const { return m_fixture->window.get(); }
    QPoint videoTopLeftGlobal() const;

    std::unique_ptr<PhoneWindowFixture> m_fixture;
};

// The window gets its size, is shown and lays out the picture before the box is switched on, so
// the box is placed over the final picture.
void TestPosBox::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    window()->initialize();
    window()->adjustWindowGeometry(1);
    window()->showNormalWindow();
    window()->layoutVideo();
    window()->clickShowMousePos(true);
}

void TestPosBox::cleanup()
{
    m_fixture.reset();
}

// The picture's top-left corner in screen coordinates, comparable with pos() of top-level widgets
// such as the box.
QPoint TestPosBox::videoTopLeftGlobal() const
{
    return window()->renderWidget()->mapToGlobal(QPoint(0, 0));
}

void TestPosBox::sitsOverThePictureAndShowsPhonePixels()
{
    PosWidget *box = window()->positionBox()->posWidget();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // For a top-level widget pos() is in screen coordinates, which the comparison of positions
    // below depends on.
    QVERIFY(box->isWindow());
    QCOMPARE(box->width(), 64);
    QVERIFY(box->height() > 0);
    // At the picture's top-left corner, shifted right by the frame's margin.
    QCOMPARE(box->pos(), videoTopLeftGlobal() + QPoint(window()->frameMargin(), 0));

    // The picture is 180 x 320 for the phone's 720 x 1280: its centre is (360, 640).
    const QPoint centre = window()->renderWidget()->mapTo(window(), QPoint(90, 160));
    QMouseEvent move(QEvent::MouseMove, centre, window()->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent() delivers before it returns, so the position can be compared at once. The scale
    // is 720 / 180 = 4, which turns (90, 160) into (360, 640).
    QApplication::sendEvent(window(), &move);
    QCOMPARE(box->position(), QPoint(360, 640));

    // Outside the picture the box keeps the last point.
    const QPoint outside = window()->renderWidget()->mapTo(window(), QPoint(-5, 400));
    // The point is left of the picture and below its 320 rows. Scaled without a check it would
    // read (-20, 1600).
    QMouseEvent away(QEvent::MouseMove, outside, window()->mapToGlobal(outside), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window(), &away);
    QCOMPARE(box->position(), QPoint(360, 640));

    window()->clickShowMousePos(false);
    QVERIFY(box->isHidden());
}

// Sends a press, a release and a wheel turn to the box and expects them at the window in the same
// order, with positions converted for the window.
void TestPosBox::handsMouseAndWheelToTheWindow()
{
    PosWidget *box = window()->positionBox()->posWidget();
    PosBoxEventLog log;
    window()->installEventFilter(&log);

    const QPoint inBox(10, 7);
    const QPoint global = box->mapToGlobal(inBox);
    QMouseEvent press(QEvent::MouseButtonPress, inBox, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QVERIFY(press.isAccepted());
    QMouseEvent release(QEvent::MouseButtonRelease, inBox, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(box, &release);
    QWheelEvent wheel(QPointF(inBox), QPointF(global), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    // Handed over by posting: nothing reached the window yet.
    QVERIFY(log.seen.isEmpty());

    // The wait runs the event loop, which delivers the posted events.
    QTRY_COMPARE(log.seen.size(), 3);
    QCOMPARE(log.seen.at(0).type, QEvent::MouseButtonPress);
    // The local point must be worked out anew from the screen point; passing on the box's own (10,
    // 7) would make the window act on the wrong spot.
    QCOMPARE(log.seen.at(0).local, window()->mapFromGlobal(global));
    QCOMPARE(log.seen.at(0).screen, QPointF(global));
    QCOMPARE(log.seen.at(0).button, Qt::LeftButton);
    QCOMPARE(log.seen.at(1).type, QEvent::MouseButtonRelease);
    QCOMPARE(log.seen.at(2).type, QEvent::Wheel);
    // The angle has to survive the handover: 120 is one usual wheel notch, in eighths of a degree.
    QCOMPARE(log.wheelDelta, QPoint(0, 120));
    window()->removeEventFilter(&log);
}

void TestPosBox::movesWithTheWindow()
{
    PosWidget *box = window()->positionBox()->posWidget();
    SideDialog *side = SideDialog::instance();
    // Taken before the move, so the test asks for an unchanged distance and not for a fixed place.
    const QPoint boxOffset = box->pos() - window()->pos();

    window()->move(window()->pos() + QPoint(37, 23));
    // Waits because the move may reach the floating widgets only through the event loop.
    QTRY_COMPARE(box->pos() - window()->pos(), boxOffset);
    QCOMPARE(box->pos(), videoTopLeftGlobal() + QPoint(window()->frameMargin(), 0));
    // The side dialog starts on the window's last pixel column, width minus one, so the two
    // overlap by one pixel and leave no gap.
    QCOMPARE(side->pos(), window()->mapToGlobal(QPoint(window()->width() - 1, 0)));
    // The overlay keeps lying over the picture.
    KeyMappingWidget *overlay = window()->keyMappingWidget();
    QCOMPARE(overlay->mapToGlobal(QPoint(0, 0)), videoTopLeftGlobal());
}

// A blank cursor stands for key mapping holding the mouse. The box then shrinks to height 0 so
// that it covers none of the picture, and an arrow cursor gives it its height back.
// placePosWidget() is called after each change to apply the new state.
void TestPosBox::flatWhileKeyMappingHasTheMouse()
{
    PosWidget *box = window()->positionBox()->posWidget();
    window()->keymapToggle()->setKeyMappingCursor(QCursor(Qt::BlankCursor));
    window()->positionBox()->placePosWidget();
    QCOMPARE(box->height(), 0);
    window()->keymapToggle()->setKeyMappingCursor(QCursor(Qt::ArrowCursor));
    window()->positionBox()->placePosWidget();
    QVERIFY(box->height() > 0);
}

QTEST_MAIN(TestPosBox)
#include "tst_posbox.moc"
