/*
 * Exercises a frameless dialog base through synthetic mouse events, direct calls and a running
 * event loop: border hit tests, dragging, maximising, sheets, sliding tips, centring, title bar
 * contents, hiding by bus message and stacking. A thin subclass opens base members, so tests can
 * force a state by setting a flag and then read the outcome. Border codes run through many of the
 * tests: 10 left, 11 right, 12 top, 13 top-left, 14 top-right, 15 bottom, 16 bottom-left, 17
 * bottom-right, and 0 for none. The scale and the message centre are global, so they have to be
 * put back between tests.
 */
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "widgets/RodeBaseDialog.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeTitleWidget.h"
#include "widgets/WindowHelpers.h"
#include "FakeWindowStacking.h"
#include "RaiseLog.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QApplication>
#include <QLayout>
#include <QPropertyAnimation>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

namespace {
// Makes base members public, so that a test can set m_fullScreen or m_maximizeEnabled directly,
// without bringing the window into that state, and can look at child widgets.
class Dialog : public RodeBaseDialog
{
public:
    // The margin becomes the layout's contents margin on each side, as doubleClickMaximizeRules
    // checks with the default of 1. Tests that need a thicker frame, or none, pass their own.
    explicit Dialog(QWidget *parent = nullptr, int margin = 1)
        : RodeBaseDialog(parent, QStringLiteral("Dialog"), margin)
    {
    }
    using RodeBaseDialog::m_contentWidget;
    using RodeBaseDialog::m_fullScreen;
    using RodeBaseDialog::m_maskWidget;
    using RodeBaseDialog::m_maximizeEnabled;
    using RodeBaseDialog::m_maximized;
    using RodeBaseDialog::m_tipAnimation;
    using RodeBaseDialog::m_tipLabel;
    using RodeBaseDialog::m_titleItems;
    using RodeBaseDialog::m_titleLabel;
    using RodeBaseDialog::m_titleWidget;
};

// Sends a mouse event at a point given in dialog coordinates.
void sendMouse(QWidget *dialog, QEvent::Type type, QPoint local, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::LeftButton)
{
    // mapToGlobal uses the dialog's place at the moment of the call. The drags here send one move
    // after the press, while the dialog is still at its start, so the local difference equals the
    // screen difference. A second move would be measured from wherever the first one had put the
    // dialog.
    const QPointF screen = dialog->mapToGlobal(local);
    // button is the one that changed and buttons are those held afterwards. That is why moves pass
    // NoButton with the left button held, and releases pass the left button with none held.
    QMouseEvent event(type, local, screen, button, buttons, Qt::NoModifier);
    // sendEvent delivers before it returns, so callers can compare the geometry on the next line
    // without waiting.
    QApplication::sendEvent(dialog, &event);
}

// Calls winHitTest directly with a hover event, so the dialog need not be shown and no press or
// drag state is involved.
int hitAt(RodeBaseDialog &dialog, QPoint local)
{
    QMouseEvent event(QEvent::MouseMove, local, dialog.mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    return dialog.winHitTest(&event);
}

} // namespace

// QTest runs the private slots in the order of declaration and feeds hitTest once for each row of
// hitTest_data.
class TestRodeBaseDialog : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests; if it fails, QTest runs none of them.
    void initTestCase() { QVERIFY(WidgetTestEnv::setUp()); }
    // Runs after each test function, when the dialogs on that function's stack are already
    // destroyed, so the centre is not released under a living local dialog.
    void cleanup() { MessageCenter::release(); }
    void construction();
    void hitTest_data();
    void hitTest();
    void hitTestOffWhenNotResizableOrFullScreen();
    void pressNearEdgeResizesOrMoves();
    void resizeGeometry();
    void doubleClickMaximizeRules();
    void escapeDoesNotCloseButCloseButtonRejects();
    void sheetShowsParentMask();
    void shownDialogComesUpOnTop();
    void tipSameTextIgnoredOtherRestarts();
    void pulledBackOnScreen();
    void centreOnScreenWithoutReference();
    void centreOverReferenceDialog();
    void titleItems();
    void titleBarTopEdgeDrag();
    void titleTextAndIcon();
    void titleElidesToTheRoomItIsGiven();
    void borderPainted();
    void bossKeyHidesAndRestores();
    void staysOnTopThroughStackingSeam();
    void keepsThePlaceTheWindowSystemShows();
};

void TestRodeBaseDialog::construction()
{
    Dialog dialog;
    QCOMPARE(dialog.property("isSheet").toBool(), false);
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog.m_titleWidget->objectName(), QString("frame-title-widget"));
    QCOMPARE(dialog.m_titleWidget->height(), 31);
    QCOMPARE(dialog.m_titleLabel->text(), QString("Dialog"));
    QCOMPARE(dialog.m_titleItems.size(), 4);
    QCOMPARE(dialog.getTitleButton(DIALOG_BUTTON_CLOSE)->objectName(), QString("close-button"));
    QCOMPARE(dialog.getTitleButton(DIALOG_BUTTON_MINIMIZE)->objectName(), QString("minimize-button"));
    // Values outside the enumeration have to give null instead of a button: -1, and 4, which
    // equals the number of title items just checked.
    QVERIFY(!dialog.getTitleButton(DIALOG_BUTTON_TYPE(4)));
    QVERIFY(!dialog.getTitleButton(DIALOG_BUTTON_TYPE(-1)));
    QCOMPARE(dialog.getTitleButton(DIALOG_BUTTON_CLOSE)->size(), QSize(31, 31));

    // The scale matters while the dialog is being constructed, so it is put back right after that.
    // A failing QCOMPARE returns from the function at once, and a reset placed after it would be
    // skipped, leaving 1.25 to later tests. The expected height comes from 31 * 1.25.
    gScale = 1.25;
    Dialog scaled;
    gScale = 1.0;
    QCOMPARE(scaled.m_titleWidget->height(), 39); // 38.75 rounded
}

// The points belong to the 400 by 300 dialog made in hitTest, whose last column is 399 and last
// row 299.
void TestRodeBaseDialog::hitTest_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("code");
    QTest::newRow("2 px inside right edge") << QPoint(397, 150) << 11;
    QTest::newRow("left edge") << QPoint(0, 150) << 10;
    // This row and the next pin down the width of the border: x = 3 is the last column that counts
    // as left, x = 4 the first that gives 0.
    QTest::newRow("3 px inside left edge") << QPoint(3, 150) << 10;
    QTest::newRow("4 px inside left edge") << QPoint(4, 150) << 0;
    QTest::newRow("top edge") << QPoint(200, 1) << 12;
    QTest::newRow("bottom edge") << QPoint(200, 299) << 15;
    // A corner point lies in two border bands at once. (1, 1) is both left and top, and must give
    // 13 rather than 10 or 12.
    QTest::newRow("top-left corner") << QPoint(1, 1) << 13;
    QTest::newRow("top-right corner") << QPoint(398, 2) << 14;
    QTest::newRow("bottom-left corner") << QPoint(2, 297) << 16;
    QTest::newRow("bottom-right corner") << QPoint(398, 298) << 17;
    QTest::newRow("middle") << QPoint(200, 150) << 0;
}

void TestRodeBaseDialog::hitTest()
{
    QFETCH(QPoint, point);
    QFETCH(int, code);
    // The default margin of 1 is used here, yet x = 3 still hits the left border, so the band that
    // reacts is wider than the frame.
    Dialog dialog;
    dialog.resize(400, 300);
    // Needed for a border code at all: the next test shows the right edge giving 0 on a dialog
    // where this was not called.
    dialog.setWindowResizeEnabled(true);
    QCOMPARE(hitAt(dialog, point), code);
}

void TestRodeBaseDialog::hitTestOffWhenNotResizableOrFullScreen()
{
    Dialog dialog;
    dialog.resize(400, 300);
    QCOMPARE(hitAt(dialog, QPoint(397, 150)), 0);
    dialog.setWindowResizeEnabled(true);
    // The flag alone is set and the window stays as it is, so the hit test has to go by the flag
    // and not by the real window state.
    dialog.m_fullScreen = true;
    QCOMPARE(hitAt(dialog, QPoint(397, 150)), 0);
    dialog.m_fullScreen = false;
    // Corners win over edges only while they are enabled.
    dialog.setEnableDirection({10, 11, 12, 15});
    // The point lies in both the right and the bottom band. With 17 missing from the list the
    // corner falls back to an edge, and of the two enabled edges the bottom, 15, is chosen before
    // the right, 11.
    QCOMPARE(hitAt(dialog, QPoint(398, 298)), 15);
}

void TestRodeBaseDialog::pressNearEdgeResizesOrMoves()
{
    // A 4-pixel frame, so that the press 2 pixels inside the edge is on the frame.
    Dialog dialog(nullptr, 4);
    dialog.setWindowResizeEnabled(true);
    dialog.setGeometry(100, 100, 400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Read back after the window is exposed, so that later comparisons start from the geometry the
    // dialog really has.
    const QRect start = dialog.geometry();

    // Hovering with no button held already has to show the resize cursor.
    sendMouse(&dialog, QEvent::MouseMove, QPoint(397, 150), Qt::NoButton, Qt::NoButton);
    QCOMPARE(dialog.cursor().shape(), Qt::SizeHorCursor);
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(397, 150), Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, QPoint(417, 160), Qt::LeftButton, Qt::NoButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(417, 160), Qt::NoButton);
    // The width grows by the 20 pixels moved plus one: 400 + 20 + 1 = 421. The 10 pixels downwards
    // are dropped, because code 11 changes the width alone.
    QCOMPARE(dialog.geometry(), QRect(start.topLeft(), QSize(421, 300)));

    // Without code 11 the same press grabs no border and drags the dialog.
    dialog.setGeometry(start);
    dialog.setEnableDirection({10, 12, 15});
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(397, 150), Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, QPoint(417, 160), Qt::LeftButton, Qt::NoButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(417, 160), Qt::NoButton);
    // Here both parts of the movement count: 397 to 417 and 150 to 160 shift the corner by (20,
    // 10), and the size stays.
    QCOMPARE(dialog.geometry(), QRect(start.topLeft() + QPoint(20, 10), start.size()));

    // A press on the content moves nothing unless body dragging is on.
    dialog.setGeometry(start);
    const QPoint inContent = dialog.m_contentWidget->geometry().center();
    sendMouse(&dialog, QEvent::MouseButtonPress, inContent, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, inContent + QPoint(30, 30), Qt::LeftButton, Qt::NoButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, inContent + QPoint(30, 30), Qt::NoButton);
    QCOMPARE(dialog.geometry(), start);
    dialog.setEnableDragBody(true);
    sendMouse(&dialog, QEvent::MouseButtonPress, inContent, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, inContent + QPoint(30, 30), Qt::LeftButton, Qt::NoButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, inContent + QPoint(30, 30), Qt::NoButton);
    QCOMPARE(dialog.geometry().topLeft(), start.topLeft() + QPoint(30, 30));

    // Full screen: neither moves nor resizes.
    dialog.setGeometry(start);
    // Resizing and body dragging are still switched on from the steps above, so it is the
    // full-screen flag that must hold the dialog still.
    dialog.m_fullScreen = true;
    sendMouse(&dialog, QEvent::MouseButtonPress, QPoint(200, 10), Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, QPoint(260, 70), Qt::LeftButton, Qt::NoButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPoint(260, 70), Qt::NoButton);
    QCOMPARE(dialog.geometry(), start);
}

// Checks the arithmetic without a window or mouse. The arguments are the horizontal and vertical
// movement, the border code and the starting rectangle. QRect::right() is x + width - 1, so the
// right side of the start is 599 and its bottom 499; the sides opposite the dragged border must
// keep these values.
void TestRodeBaseDialog::resizeGeometry()
{
    Dialog dialog(nullptr, 2);
    dialog.setMinimumSize(200, 150);
    const QRect from(100, 100, 500, 400);
    const QRect left = dialog.caculateWindowRect(10, 0, 10, from);
    // 500 - 10 + 1 = 491: a resize comes out one pixel larger than the plain difference, the same
    // pixel as in the other cases below.
    QCOMPARE(left.width(), 491);
    QCOMPARE(left.right(), from.right());
    // Moving the left side by 1000 would carry it past the right one. The width stops at 200 - 4 +
    // 2 = 198 instead, and the right side stays, so the dialog is not pushed along by the mouse.
    const QRect farLeft = dialog.caculateWindowRect(1000, 0, 10, from);
    QCOMPARE(farLeft.width(), 200 - 4 + 2);
    QCOMPARE(farLeft.right(), from.right());
    const QRect topLeft = dialog.caculateWindowRect(-20, -30, 13, from);
    // The left side goes to 100 - 20 - 1 = 79 and the top to 100 - 30 - 1 = 69. With the bottom
    // right corner fixed at (599, 499), the size becomes 521 by 431.
    QCOMPARE(topLeft, QRect(QPoint(80 - 1, 70 - 1), from.bottomRight()));
    const QRect bottomRight = dialog.caculateWindowRect(5, 7, 17, from);
    // 500 + 5 + 1 = 506 and 400 + 7 + 1 = 408. With code 11 on the next line the 7 is ignored and
    // the height remains 400.
    QCOMPARE(bottomRight, QRect(from.topLeft(), QSize(506, 408)));
    QCOMPARE(dialog.caculateWindowRect(5, 7, 11, from), QRect(from.topLeft(), QSize(506, 400)));
}

// Adds the conditions for maximising one at a time: resizing enabled, m_maximizeEnabled set, and
// the double click on the title bar. The dialog must stay as it is until all three hold.
void TestRodeBaseDialog::doubleClickMaximizeRules()
{
    Dialog dialog;
    dialog.setGeometry(100, 100, 400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint onTitle(200, 15);
    sendMouse(&dialog, QEvent::MouseButtonDblClick, onTitle, Qt::LeftButton);
    QVERIFY(!dialog.m_maximized);
    dialog.setWindowResizeEnabled(true);
    sendMouse(&dialog, QEvent::MouseButtonDblClick, onTitle, Qt::LeftButton);
    QVERIFY(!dialog.m_maximized);
    dialog.m_maximizeEnabled = true;
    sendMouse(&dialog, QEvent::MouseButtonDblClick, QPoint(200, 150), Qt::LeftButton);
    QVERIFY(!dialog.m_maximized);
    sendMouse(&dialog, QEvent::MouseButtonDblClick, onTitle, Qt::LeftButton);
    QVERIFY(dialog.m_maximized);
    // isVisibleTo asks about the button relative to the dialog. Restore and maximise take turns,
    // so exactly one of the two is offered in either state.
    QVERIFY(dialog.getTitleButton(DIALOG_BUTTON_RESTORE)->isVisibleTo(&dialog));
    QVERIFY(!dialog.getTitleButton(DIALOG_BUTTON_MAXIMIZE)->isVisibleTo(&dialog));
    // A maximised dialog is not dragged.
    const QRect maximised = dialog.geometry();
    sendMouse(&dialog, QEvent::MouseButtonPress, onTitle, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, onTitle + QPoint(40, 40), Qt::LeftButton, Qt::NoButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, onTitle, Qt::NoButton);
    QCOMPARE(dialog.geometry(), maximised);
    dialog.getTitleButton(DIALOG_BUTTON_RESTORE)->click();
    QVERIFY(!dialog.m_maximized);
    QVERIFY(dialog.getTitleButton(DIALOG_BUTTON_MAXIMIZE)->isVisibleTo(&dialog));

    // Leaving full screen gives back the frame and the title bar.
    dialog.m_fullScreen = true;
    dialog.layout()->setContentsMargins(0, 0, 0, 0);
    dialog.m_titleWidget->hide();
    dialog.setShowNormal();
    QVERIFY(!dialog.isFullSrc());
    QCOMPARE(dialog.layout()->contentsMargins(), QMargins(1, 1, 1, 1));
    QVERIFY(dialog.m_titleWidget->isVisible());
}

void TestRodeBaseDialog::escapeDoesNotCloseButCloseButtonRejects()
{
    Dialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A plain QDialog rejects itself on Escape, and Return can press a default button. Neither key
    // may close this dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    // The spy is created after the key presses, so the single rejection it counts comes from the
    // close button.
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.getTitleButton(DIALOG_BUTTON_CLOSE)->click();
    QCOMPARE(rejected.count(), 1);
    QVERIFY(!dialog.isVisible());
}

void TestRodeBaseDialog::sheetShowsParentMask()
{
    Dialog parent;
    parent.resize(400, 300);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The sheet's parent is a plain widget inside the content area, not the dialog itself, so the
    // sheet has to find the dialog further up the chain of parents. Each object is declared after
    // its parent and so is destroyed first, which keeps Qt from deleting stack objects as
    // children.
    QWidget holder(parent.m_contentWidget);
    Dialog sheet(&holder);
    sheet.setSheetMode();
    QCOMPARE(sheet.property("isSheet").toBool(), true);
    QCOMPARE(sheet.windowModality(), Qt::WindowModal);
    // Sheet mode alone must not darken the parent; the mask follows the showing and hiding of the
    // sheet.
    QVERIFY(!parent.m_maskWidget->isVisible());
    sheet.show();
    QVERIFY(parent.m_maskWidget->isVisible());
    // The mask covers the whole 400 by 300 dialog, title bar and frame included.
    QCOMPARE(parent.m_maskWidget->geometry(), QRect(0, 0, 400, 300));
    sheet.hide();
    QVERIFY(!parent.m_maskWidget->isVisible());
}

// The dialog is made while its owner's window is hidden, as a docked panel made
// early is, and must not come up under the owner shown since.
void TestRodeBaseDialog::shownDialogComesUpOnTop()
{
    QWidget owner;
    owner.resize(400, 300);
    Dialog panel(&owner);
    // winId() forces the native window into being now, before the owner's window is shown, which
    // sets up the order described above.
    panel.winId();
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    RaiseLog log;
    log.watch(&panel, QStringLiteral("panel"));
    panel.show();
    // Each show has to raise the panel once, not just the first one, hence 1 here and 2 after the
    // second show.
    QCOMPARE(log.raised.size(), 1);
    panel.hide();
    panel.show();
    QCOMPARE(log.raised.size(), 2);
}

void TestRodeBaseDialog::tipSameTextIgnoredOtherRestarts()
{
    Dialog dialog;
    dialog.resize(400, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.showTipAnimation("Saved");
    QVERIFY(dialog.m_tipLabel->isVisible());
    QVERIFY(dialog.m_maskWidget->isVisible());
    // Read before the event loop runs again, so the tip is still at its starting place above the
    // top edge. QTRY_COMPARE then runs the loop until the slide has reached 24.
    QCOMPARE(dialog.m_tipLabel->y(), -37);
    QTRY_COMPARE(dialog.m_tipLabel->y(), 24);
    QCOMPARE(dialog.m_tipLabel->x(), (400 - dialog.m_tipLabel->width()) / 2);

    // The same text while it shows changes nothing; another slides in anew.
    dialog.showTipAnimation("Saved");
    // A restart would put the tip back at -37 at once, as the different text does below, so an
    // unchanged 24 proves that the call was ignored.
    QCOMPARE(dialog.m_tipLabel->y(), 24);
    dialog.showTipAnimation("Copied to the clipboard");
    QCOMPARE(dialog.m_tipLabel->text(), QString("Copied to the clipboard"));
    QCOMPARE(dialog.m_tipLabel->y(), -37);
    QCOMPARE(dialog.m_tipAnimation->state(), QAbstractAnimation::Running);
    // The tip hides by itself after its time, and the mask must go with it.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.m_tipLabel->isVisible(), TestWaits::reply);
    QVERIFY(!dialog.m_maskWidget->isVisible());
}

void TestRodeBaseDialog::pulledBackOnScreen()
{
    QScreen *screen = QGuiApplication::screens().first();
    Dialog dialog;
    // 200 of the 300 pixels lie left of the screen. Only the horizontal place is expected to
    // change; the 50 pixels from the top are kept.
    dialog.setGeometry(screen->geometry().x() - 200, screen->geometry().y() + 50, 300, 200);
    dialog.show();
    // The target is the available area, which leaves out panels and taskbars, while the start was
    // measured from the whole screen. The wait allows the correction to come after show() has
    // returned.
    QTRY_COMPARE(dialog.x(), screen->availableGeometry().left());
    QCOMPARE(dialog.y(), screen->geometry().y() + 50);
}

void TestRodeBaseDialog::centreOnScreenWithoutReference()
{
    Dialog dialog;
    dialog.resize(300, 200);
    centerDialog(&dialog, nullptr);
    const QRect area = currentScreen(QPoint(1, 1))->availableGeometry();
    // The centre of a rectangle with an even size is rounded: 300 wide from x = 0 gives 149, not
    // 150. Comparing the centres of two rectangles of the same size rounds both sides alike, where
    // area.center() itself would be off by one.
    QCOMPARE(dialog.geometry().center(), QRect(area.center() - QPoint(150, 100), QSize(300, 200)).center());
    // The test never calls show(), so centerDialog has to do it.
    QVERIFY(dialog.isVisible());

    // Larger than the area: the title bar and its close button stay on the
    // screen (top and right edges on the area's edges).
    Dialog huge;
    huge.resize(area.width() + 100, area.height() + 100);
    centerDialog(&huge, nullptr);
    // The 100 extra pixels in each direction therefore stick out at the left and at the bottom.
    QCOMPARE(huge.geometry().right(), area.right());
    QCOMPARE(huge.geometry().top(), area.top());
}

void TestRodeBaseDialog::centreOverReferenceDialog()
{
    Dialog reference;
    reference.setGeometry(200, 150, 400, 300);
    reference.show();
    // The reference passed in is a child that was never shown, so center() must use the window it
    // belongs to.
    QWidget child(&reference);
    Dialog dialog;
    dialog.resize(100, 60);
    dialog.center(&child);
    // The reference's centre is (399, 299) after rounding; less half of 100 by 60 this gives (349,
    // 269).
    QCOMPARE(dialog.pos(), reference.geometry().center() - QPoint(50, 30));
}

void TestRodeBaseDialog::titleItems()
{
    Dialog dialog;
    QToolButton *minimize = dialog.getTitleButton(DIALOG_BUTTON_MINIMIZE);
    QToolButton *close = dialog.getTitleButton(DIALOG_BUTTON_CLOSE);
    auto *help = new QToolButton;
    dialog.insertItemAfterItem(help, minimize);
    // Minimise is at index 0, so the new button lands at 1.
    QCOMPARE(dialog.m_titleItems.indexOf(help), 1);
    auto *first = new QToolButton;
    // A null reference means the front of the list, which moves the other items along by one.
    dialog.insertItemAfterItem(first, nullptr);
    QCOMPARE(dialog.m_titleItems.first(), first);
    // A null item is ignored: the four standard buttons and the two added ones make 6.
    dialog.insertItemAfterItem(nullptr, close);
    QCOMPARE(dialog.m_titleItems.size(), 6);

    QToolButton stranger;
    auto *outside = new QToolButton;
    // When the reference is not in the title bar, the new button is not listed. It still becomes a
    // visible child of the dialog, which then owns and deletes it.
    dialog.insertItemAfterItem(outside, &stranger);
    QVERIFY(!dialog.m_titleItems.contains(outside));
    QCOMPARE(outside->parentWidget(), &dialog);
    QVERIFY(!outside->isHidden());

    dialog.removeTitleItem(help);
    dialog.removeTitleItem(nullptr);
    QVERIFY(!dialog.m_titleItems.contains(help));
    // Removal takes the button out of the list but does not hide it; a caller that wants it gone
    // has to do that itself.
    QVERIFY(!help->isHidden());
}

void TestRodeBaseDialog::titleBarTopEdgeDrag()
{
    // Without a margin the title bar reaches the dialog's top edge, and presses there go to the
    // bar instead of the frame.
    Dialog dialog(nullptr, 0);
    dialog.setMinimumSize(100, 80);
    dialog.setGeometry(100, 100, 300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A press in the bar's top rows starts a drag only when the bar is draggable.
    QVERIFY(dialog.m_titleWidget->isDragAreaTriggered(QPoint(50, 2)));
    QVERIFY(!dialog.m_titleWidget->isDragAreaTriggered(QPoint(50, 3)));
    QSignalSpy begun(dialog.m_titleWidget, &RodeTitleWidget::sigDragBegin);
    QTest::mousePress(dialog.m_titleWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 1));
    QTest::mouseRelease(dialog.m_titleWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 1));
    QCOMPARE(begun.count(), 0);
    dialog.setWindowResizeEnabled(true);
    QTest::mousePress(dialog.m_titleWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 1));
    QTest::mouseRelease(dialog.m_titleWidget, Qt::LeftButton, Qt::NoModifier, QPoint(50, 1));
    QCOMPARE(begun.count(), 1);

    // Only code 12 moves the top edge; the bottom stays.
    const QRect start = dialog.geometry();
    // The signal carries the border code and the movement. Emitting it by hand tests the dialog's
    // side without a real drag.
    emit dialog.m_titleWidget->sigUpdateDragGeometory(11, 30, 0);
    QCOMPARE(dialog.geometry(), start);
    emit dialog.m_titleWidget->sigUpdateDragGeometory(12, 0, -10);
    // 200 + 10 + 1 = 211, with the same extra pixel as in resizeGeometry.
    QCOMPARE(dialog.geometry().height(), 211);
    QCOMPARE(dialog.geometry().bottom(), start.bottom());
}

void TestRodeBaseDialog::titleTextAndIcon()
{
    Dialog dialog;
    dialog.m_titleLabel->setMaximumWidth(60);
    const QString title = "A title far too long for the label";
    dialog.setTitle(title);
    // 0x2026 is the ellipsis character that ends a shortened title.
    QVERIFY(dialog.m_titleLabel->text().endsWith(QChar(0x2026)));
    QCOMPARE(dialog.m_titleLabel->toolTip(), title);
    // The window system's title is the whole text, from the constructor on.
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(Dialog().windowTitle(), QStringLiteral("Dialog"));

    QPixmap icon(16, 14);
    icon.fill(Qt::red);
    dialog.setFrameIcon(icon, 4);
    // Relies on the icon label being the first QLabel under the title bar, ahead of the title's
    // own label.
    const auto *iconLabel = dialog.m_titleWidget->findChildren<QLabel *>().first();
    // The icon's 16 pixels plus the 4 passed with it.
    QCOMPARE(iconLabel->width(), 20);
    dialog.setFrameIcon(QPixmap(), 4);
    // An empty pixmap does not collapse the label; a width of 10 remains.
    QCOMPARE(iconLabel->width(), 10);
    dialog.setFrameIcon(QStringLiteral(":/Default_1x/logo.png"), 0);
    QCOMPARE(iconLabel->size(), QSize(20, 20));
}

void TestRodeBaseDialog::titleElidesToTheRoomItIsGiven()
{
    Dialog dialog;
    const QString title = QStringLiteral("Redeemed 1");
    dialog.setTitle(title);
    dialog.resize(400, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    RodeLabel *label = dialog.m_titleLabel;
    // Text and width settle once the layout has run in the event loop, so this waits instead of
    // reading at once.
    QTRY_COMPARE(label->text(), title);
    const int whole = label->fontMetrics().horizontalAdvance(title);

    // Squeezed, the title ends in "…" and fits; the cut is never hidden.
    label->setMaximumWidth(whole * 2 / 3);
    QTRY_VERIFY(label->width() <= whole * 2 / 3);
    QVERIFY2(label->text().endsWith(QChar(0x2026)), qPrintable(label->text()));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    // The whole title is kept apart from the shown text. Without that, the room given back below
    // could not bring the lost letters back.
    QCOMPARE(label->fullText(), title);
    QCOMPARE(label->toolTip(), title);

    // Given its room back, it reads whole again.
    label->setMaximumWidth(QWIDGETSIZE_MAX);
    QTRY_COMPARE(label->text(), title);
    QVERIFY(label->width() >= whole);

    // A later plain text is shown as it is, and no longer elided.
    label->setText(QStringLiteral("Plain"));
    label->setMaximumWidth(10);
    QTRY_VERIFY(label->width() <= 10);
    QCOMPARE(label->text(), QStringLiteral("Plain"));
}

void TestRodeBaseDialog::borderPainted()
{
    Dialog dialog(nullptr, 2);
    dialog.resize(200, 120);
    // Asks for the left and top borders alone. The samples sit halfway along each side, away from
    // the corners, where two borders meet.
    dialog.setDrawDirection({10, 12});
    const QImage image = dialog.grab().toImage();
    const QColor border(0x46, 0x6E, 0x8C);
    QCOMPARE(image.pixelColor(0, 60), border);
    // With a margin of 2 the second column belongs to the border as well.
    QCOMPARE(image.pixelColor(1, 60), border);
    QCOMPARE(image.pixelColor(100, 0), border);
    QVERIFY(image.pixelColor(199, 60) != border);
    QVERIFY(image.pixelColor(100, 119) != border);
}

void TestRodeBaseDialog::bossKeyHidesAndRestores()
{
    Dialog shown;
    Dialog hidden;
    shown.setGeometry(120, 130, 300, 200);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    auto *bus = MessageCenter::defaultCenter();
    bus->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr);
    QVERIFY(!shown.isVisible());
    // Moved while hidden on purpose: restoring must bring back the geometry saved at activation,
    // not the one the dialog has now.
    shown.move(0, 0);
    bus->postModuleMessage("BOSS_KEY_RESTORED", nullptr);
    QVERIFY(shown.isVisible());
    // This dialog was not visible when the key was activated, so restoring must not bring it up.
    QVERIFY(!hidden.isVisible());
    QCOMPARE(shown.geometry(), QRect(120, 130, 300, 200));

    // A second activation while hidden remembers "not visible".
    bus->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr);
    bus->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr);
    bus->postModuleMessage("BOSS_KEY_RESTORED", nullptr);
    QVERIFY(!shown.isVisible());

    // A destroyed dialog no longer listens.
    {
        Dialog shortLived;
        shortLived.show();
    }
    QCOMPARE(bus->postModuleMessage("BOSS_KEY_ACTIVATED", nullptr), 0);

    // Without a widget both calls have to do nothing and must not touch the null pointer.
    BossKeyProcessor without(nullptr);
    without.applyBossKey();
    without.restoreBossKey();
}

void TestRodeBaseDialog::staysOnTopThroughStackingSeam()
{
    Dialog dialog;
    {
        // The fake stands in for the window system while it is in scope. Once it is destroyed the
        // window-hint implementation is used again, which the second half relies on.
        FakeWindowStacking fake;
        QVERIFY(!dialog.isStaysOnTop());
        dialog.setStaysOnTop(true);
        QVERIFY(dialog.isStaysOnTop());
        dialog.setStaysOnTop(false);
        QVERIFY(!dialog.isStaysOnTop());
        activateWidget(&dialog);
        QCOMPARE(fake.broughtToFront, QList<QWidget *>{&dialog});
    }

    // The window-hint implementation keeps place and visibility.
    dialog.setGeometry(150, 160, 300, 200);
    dialog.show();
    // In Qt, changing window flags hides a visible widget, so the implementation has to show it
    // again and put it back at its place.
    dialog.setStaysOnTop(true);
    QVERIFY(dialog.isStaysOnTop());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.geometry(), QRect(150, 160, 300, 200));
}

void TestRodeBaseDialog::keepsThePlaceTheWindowSystemShows()
{
    FakeWindowStacking fake;
    Dialog dialog;
    dialog.setGeometry(150, 160, 300, 200);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.geometry(), QRect(150, 160, 300, 200));

    // The window system reports a place other than where it shows the
    // window (a window manager just after mapping it): Qt is set right, so
    // a resize keeps the window where it is and its dialogs centre on it.
    fake.shown.insert(&dialog, QPoint(400, 300));
    // Qt now believes the window is at (0, 0) while the fake reports (400, 300), and the dialog
    // has to adopt the reported place by itself.
    dialog.windowHandle()->setPosition(0, 0);
    QTRY_COMPARE(dialog.geometry().topLeft(), QPoint(400, 300));
    dialog.setFixedSize(300, 420);
    QCOMPARE(dialog.geometry(), QRect(400, 300, 300, 420));
    Dialog inner(&dialog);
    inner.resize(100, 100);
    inner.center(&dialog);
    // Halves of the sizes are rounded, so the two centres may differ by a pixel in each direction.
    QVERIFY((inner.geometry().center() - dialog.geometry().center()).manhattanLength() <= 2);
}

// Generates a main() that creates the QApplication and runs the class. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestRodeBaseDialog)
#include "tst_rodebasedialog.moc"
