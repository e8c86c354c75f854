/*
 * Sends made-up enter, leave, mouse and key events to the themed controls and checks the signals,
 * visibility, focus, geometry and painted pixels that result. initTestCase prepares the
 * environment; after that each slot builds its own controls. Some hover checks also move the real
 * cursor, because the controls they cover ignore a leave while it is still inside. The templates
 * run one scenario over several control classes. Cursor and gScale are shared by the whole
 * process, so the slot that changes gScale puts it back.
 */
#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "widgets/AutoHideScrollArea.h"
#include "widgets/AutoHideScrollListView.h"
#include "widgets/AutoHideScrollListWidget.h"
#include "widgets/AutoHideScrollTableView.h"
#include "widgets/AutoHideScrollTableWidget.h"
#include "widgets/NoFocusFrameStyle.h"
#include "widgets/NotAutoHideMenu.h"
#include "widgets/ResizeMenuIconStyle.h"
#include "widgets/RodeCheckBox.h"
#include "widgets/RodeComboBox.h"
#include "widgets/RodeIpAddrEdit.h"
#include "widgets/RodeIpPartLineEdit.h"
#include "widgets/RodeLabel.h"
#include "widgets/RodeLineEdit.h"
#include "widgets/RodePushButton.h"
#include "widgets/RodeRadioButton.h"
#include "widgets/RodeSearchEdit.h"
#include "widgets/RodeSlider.h"
#include "widgets/RodeToolBar.h"
#include "widgets/RodeToolButton.h"
#include "widgets/RotateAnimLabel.h"
#include "widgets/headerProxy.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Enter, a leave with the cursor still inside (into a child), a real leave.
template <typename Control>
QList<bool> hoverSequence()
{
    // The control fills 120 by 40 pixels of a larger window, so its local point (5, 5) is inside
    // it and (200, 100) is outside it but still over the window.
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *control = new Control(&window);
    control->setGeometry(10, 10, 120, 40);
    window.show();
    QSignalSpy spy(control, &Control::sigMouseHoverEnterChanged);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(control, &enter);
    QCursor::setPos(control->mapToGlobal(QPoint(5, 5)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
    QCursor::setPos(control->mapToGlobal(QPoint(200, 100)));
    QApplication::sendEvent(control, &leave);
    QList<bool> out;
    for (const auto &args : spy)
        out << args.at(0).toBool();
    return out;
}

// Takes a view through enter, leave, enter and hide; the vertical bar follows the pointer while
// the horizontal one stays off. A failed check returns from this helper only, so the caller goes
// on to the next class, with the test marked as failed.
template <typename View>
void checkAutoHideScroll()
{
    View view;
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    view.show();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&view, &enter);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Entering again turns the bar on, so the hide below is seen to switch it off without a leave
    // being sent.
    QApplication::sendEvent(&view, &enter);
    view.hide();
    QCOMPARE(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// buttons is the state after the event, so a press passes the left button and a release passes
// none.
void sendControlMouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Gathers the distinct ids of the timers that fire on the watched object. One timer fires many
// times under one id, so a second id means a second timer was running.
class TimerIds : public QObject
{
public:
    QSet<int> ids;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ids.insert(static_cast<QTimerEvent *>(event)->timerId());
        // Returning false lets the event go on to the object, so watching does not stop the
        // animation.
        return false;
    }
};
} // namespace

class TestThemedControls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A signal spy can store only arguments of registered types, so this comes before any spy
        // is made.
        qRegisterMetaType<QEvent *>();
        QVERIFY(WidgetTestEnv::setUp());
    }
    void hoverRule();
    void comboListClosingOutsideEndsHover();
    void autoHideKeepsOwnVisibility();
    void toolButtonEnterLeavePairs();
    void labelClickTolerance();
    void searchEditClearButton();
    void ipPartsMoveFocus();
    void ipTextAndValidity();
    void rotateAnimLabel();
    void autoHideScrollViews();
    void toolBarResume();
    void menuStaysOpen();
    void proxyStyles();
    void headerSortPictures();
};

void TestThemedControls::hoverRule()
{
    // Three events, two signals: reporting the leave with the cursor inside would give true,
    // false, false.
    const QList<bool> expected{true, false};
    QCOMPARE(hoverSequence<RodeComboBox>(), expected);
    QCOMPARE(hoverSequence<RodeLineEdit>(), expected);
    QCOMPARE(hoverSequence<RodeCheckBox>(), expected);
    QCOMPARE(hoverSequence<RodeLabel>(), expected);
    QCOMPARE(hoverSequence<RodePushButton>(), expected);
    QCOMPARE(hoverSequence<RodeRadioButton>(), expected);
    QCOMPARE(hoverSequence<RodeSlider>(), expected);
    QCOMPARE(hoverSequence<RodeSearchEdit>(), expected);
}

// hidePopup is called directly, without opening the list, since the outcome hangs on where the
// cursor is at that moment: inside the combo nothing is emitted, outside it a single false.
void TestThemedControls::comboListClosingOutsideEndsHover()
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    auto *combo = new RodeComboBox(&window);
    combo->addItems({"One", "Two"});
    combo->setGeometry(10, 10, 120, 30);
    window.show();
    QSignalSpy spy(combo, &RodeComboBox::sigMouseHoverEnterChanged);
    QCursor::setPos(combo->mapToGlobal(QPoint(5, 5)));
    combo->hidePopup();
    QCOMPARE(spy.count(), 0);
    QCursor::setPos(combo->mapToGlobal(QPoint(250, 150)));
    combo->hidePopup();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
}

// Auto-hide covers the visibility the caller asked for without losing it: a control shows only
// while the caller wants it shown and auto-hide is off. Requests made in between are remembered
// and take effect afterwards.
void TestThemedControls::autoHideKeepsOwnVisibility()
{
    QWidget window;
    auto *label = new RodeLabel("Label", &window);
    auto *button = new RodePushButton("Button", &window);
    auto *tool = new RodeToolButton(&window);
    window.show();
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(button), static_cast<QWidget *>(tool)}) {
        QVERIFY(w->isVisible());
        // QWidget has no setAutoHide, so the class is found by cast; with three types in the list,
        // the last branch can only meet the tool button.
        auto setAutoHide = [w](bool on) {
            if (auto *l = qobject_cast<RodeLabel *>(w))
                l->setAutoHide(on);
            else if (auto *b = qobject_cast<RodePushButton *>(w))
                b->setAutoHide(on);
            else
                qobject_cast<RodeToolButton *>(w)->setAutoHide(on);
        };
        setAutoHide(true);
        QVERIFY(!w->isVisible());
        w->setVisible(true);
        QVERIFY(!w->isVisible());
        setAutoHide(false);
        QVERIFY(w->isVisible());
        // Hidden by its caller while auto-hidden: turning auto-hide off keeps it hidden.
        setAutoHide(true);
        w->hide();
        setAutoHide(false);
        QVERIFY(!w->isVisible());
    }
    QCOMPARE(tool->focusPolicy(), Qt::NoFocus);
}

// Enter and leave are reported as pairs: a second enter without a leave between is swallowed, and
// the leave makes the next enter count again.
void TestThemedControls::toolButtonEnterLeavePairs()
{
    RodeToolButton button;
    QSignalSpy entered(&button, &RodeToolButton::sigMouseEnter);
    QSignalSpy left(&button, &RodeToolButton::sigMouseLeave);
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &enter);
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(entered.count(), 1);
    QApplication::sendEvent(&button, &leave);
    QCOMPARE(left.count(), 1);
    QApplication::sendEvent(&button, &enter);
    QCOMPARE(entered.count(), 2);
}

// A click survives a drift of one pixel along one axis, as from (10, 10) to (11, 10). One pixel on
// both axes cancels it, even when the release comes back to the pressed point.
void TestThemedControls::labelClickTolerance()
{
    RodeLabel label("Click me");
    label.setGeometry(100, 100, 120, 30);
    label.show();
    QSignalSpy clicks(&label, &RodeLabel::sigClick);

    sendControlMouse(&label, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    sendControlMouse(&label, QEvent::MouseMove, QPoint(11, 10), Qt::LeftButton);
    sendControlMouse(&label, QEvent::MouseButtonRelease, QPoint(11, 10), Qt::NoButton);
    QCOMPARE(clicks.count(), 0); // comes 10 ms later
    QTRY_COMPARE(clicks.count(), 1);

    sendControlMouse(&label, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    sendControlMouse(&label, QEvent::MouseMove, QPoint(11, 11), Qt::LeftButton);
    sendControlMouse(&label, QEvent::MouseButtonRelease, QPoint(10, 10), Qt::NoButton);
    // Waits well past the 10 ms delay, or a late second click would go unnoticed.
    QTest::qWait(50);
    QCOMPARE(clicks.count(), 1);
}

void TestThemedControls::searchEditClearButton()
{
    RodeSearchEdit edit;
    edit.resize(200, 30);
    edit.show();
    QVERIFY(QTest::qWaitForWindowActive(&edit));
    auto *clear = edit.findChild<QPushButton *>("searchedit_clearbutton");
    QVERIFY(clear);
    QCOMPARE(clear->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(!clear->isVisible());
    // In a field of 200 by 30 the 14 pixel button keeps 8 from the right edge (200 - 14 - 8 = 178)
    // and is centred in height ((30 - 14) / 2 = 8).
    QCOMPARE(clear->geometry(), QRect(178, 8, 14, 14));
    edit.setText("pears");
    QVERIFY(clear->isVisible());
    // Focus is dropped first, so having it at the end shows that the click gave it back.
    edit.clearFocus();
    clear->click();
    QCOMPARE(edit.text(), QString());
    QVERIFY(!clear->isVisible());
    QVERIFY(edit.hasFocus());
}

// Focus moves on when a part can take no further digit or a dot is typed. 25 waits, since 255 is
// still possible; 26 moves at once, since 260 is already too large; 7 needs the dot. The last part
// keeps the focus.
void TestThemedControls::ipPartsMoveFocus()
{
    RodeIpAddrEdit field;
    field.resize(240, 30);
    field.show();
    QVERIFY(QTest::qWaitForWindowActive(&field));
    RodeIpPartLineEdit *first = field.getPartEdit(0);
    first->setFocus();
    QTest::keyClicks(first, "25");
    QVERIFY(first->hasFocus());
    QTest::keyClicks(first, "5");
    QVERIFY(field.getPartEdit(1)->hasFocus());
    QTest::keyClicks(field.getPartEdit(1), "26");
    QVERIFY(field.getPartEdit(2)->hasFocus());
    QTest::keyClicks(field.getPartEdit(2), "7.");
    QVERIFY(field.getPartEdit(3)->hasFocus());
    QTest::keyClicks(field.getPartEdit(3), "99");
    QVERIFY(field.getPartEdit(3)->hasFocus());
    QCOMPARE(field.text(), QString("255.26.7.99"));

    // Coming back to a part selects it, so typing replaces the number.
    first->setFocus();
    QCOMPARE(first->selectedText(), QString("255"));
    QTest::keyClicks(first, "1");
    QCOMPARE(field.text(), QString("1.26.7.99"));
    QVERIFY(!field.getPartEdit(4));
    QVERIFY(!field.getPartEdit(-1));
}

void TestThemedControls::ipTextAndValidity()
{
    RodeIpAddrEdit field;
    // Four empty parts joined by dots read as three dots, which is also what a refused text leaves
    // behind.
    QCOMPARE(field.text(), QString("..."));
    QVERIFY(!field.isIpValid());
    QSignalSpy changed(&field, &RodeIpAddrEdit::textChanged);
    field.setText("192.168.1.20");
    QCOMPARE(field.text(), QString("192.168.1.20"));
    QVERIFY(field.isIpValid());
    QCOMPARE(changed.last().at(0).toString(), QString("192.168.1.20"));
    // One part over 255 refuses the whole text, and the earlier address is cleared rather than
    // kept.
    field.setText("10.0.0.300");
    QCOMPARE(field.text(), QString("..."));
    field.setText("10.0.0.1");
    field.getPartEdit(2)->setText(QString());
    QVERIFY(!field.isIpValid());
    field.setText("10.0.0");
    QCOMPARE(field.text(), QString("..."));

    // The style sheet goes to the parts, not to the frame.
    field.setStyleSheet("color: red;");
    QCOMPARE(field.getPartEdit(0)->styleSheet(), QString("color: red;"));
    QCOMPARE(field.QFrame::styleSheet(), QString());
}

void TestThemedControls::rotateAnimLabel()
{
    QPixmap picture(20, 10);
    picture.fill(Qt::blue);
    RotateAnimLabel label(picture);
    QCOMPARE(label.minimumSize(), QSize(20, 10));
    TimerIds timers;
    label.installEventFilter(&timers);
    // The second start must not add a second timer beside the first; the filter counts the ids
    // that fire.
    label.startAnimation(5);
    label.startAnimation(5);
    QTRY_VERIFY(label.angle() >= 90);
    label.stopAnimation();
    QCOMPARE(timers.ids.size(), 1);
    const qreal stopped = label.angle();
    // The angle has to rest on a multiple of 30 degrees, and 30 ms later, six intervals of 5 ms,
    // it must not have moved.
    QCOMPARE(std::fmod(stopped, 30.0), 0.0);
    QTest::qWait(30);
    QCOMPARE(label.angle(), stopped);
    QVERIFY(!label.isAnimating());

    RotateAnimLabel fromResource(QStringLiteral(":/Default_1x/progress.png"));
    QCOMPARE(fromResource.minimumSize(), QSize(48, 48));
    fromResource.resize(24, 24);
    QVERIFY(!fromResource.grab().isNull());
}

void TestThemedControls::autoHideScrollViews()
{
    checkAutoHideScroll<AutoHideScrollArea>();
    checkAutoHideScroll<AutoHideScrollListView>();
    checkAutoHideScroll<AutoHideScrollTableView>();
    checkAutoHideScroll<AutoHideScrollListWidget>();
    checkAutoHideScroll<AutoHideScrollTableWidget>();
}

void TestThemedControls::toolBarResume()
{
    RodeToolBar bar;
    bar.show();
    QSignalSpy resumed(&bar, &RodeToolBar::resumeToolBar);
    auto widthTo = [&bar](int w) {
        bar.resize(w, 30);
        QCoreApplication::processEvents();
    };
    widthTo(200);
    QCOMPARE(resumed.count(), 0);
    widthTo(40); // shrank to within 2 of 39
    QCOMPARE(resumed.count(), 1);
    widthTo(41); // grew
    QCOMPARE(resumed.count(), 1);
    widthTo(38);
    QCOMPARE(resumed.count(), 2);
    widthTo(37); // 2 away is out of range
    QCOMPARE(resumed.count(), 2);

    // The phone window's record decides the width to come back to.
    TempAppFolder folder;
    // The record is not handed to the bar; its existence alone moves the target width. Now 79
    // brings the signal, and 40, which did so before, is too far off.
    VMInfo record("a1b2c3d4", "10.0.0.2", 9000, QString(), 2.0);
    widthTo(200);
    widthTo(79);
    QCOMPARE(resumed.count(), 3);
    widthTo(40);
    QCOMPARE(resumed.count(), 3);
}

// A left release on an entry triggers it and leaves the menu open, so several entries can be
// ticked in a row; Escape still closes it.
void TestThemedControls::menuStaysOpen()
{
    NotAutoHideMenu menu;
    QAction *first = menu.addAction("First");
    first->setCheckable(true);
    menu.addAction("Second");
    menu.popup(QPoint(100, 100));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QSignalSpy triggered(first, &QAction::triggered);
    const QPoint onFirst = menu.actionGeometry(first).center();
    sendControlMouse(&menu, QEvent::MouseButtonRelease, onFirst, Qt::NoButton);
    QCOMPARE(triggered.count(), 1);
    QVERIFY(first->isChecked());
    QVERIFY(menu.isVisible());
    // With an active entry, Return and Enter would have something to trigger; the count staying at
    // 1 shows that both keys are swallowed.
    menu.setActiveAction(first);
    QTest::keyClick(&menu, Qt::Key_Return);
    QTest::keyClick(&menu, Qt::Key_Enter);
    QCOMPARE(triggered.count(), 1);
    QVERIFY(menu.isVisible());
    QTest::keyClick(&menu, Qt::Key_Escape);
    QVERIFY(!menu.isVisible());
}

void TestThemedControls::proxyStyles()
{
    NoFocusFrameStyle style;
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionFocusRect option;
    option.rect = QRect(0, 0, 20, 20);
    option.palette.setColor(QPalette::WindowText, Qt::black);
    style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
    painter.end();
    QImage white(20, 20, QImage::Format_ARGB32);
    white.fill(Qt::white);
    QCOMPARE(image, white);

    ResizeMenuIconStyle menuStyle;
    // The icon size is 35 times gScale, rounded: 1.25 gives 43.75, so 44. The button margin is
    // passed through from the application's style unchanged.
    QCOMPARE(menuStyle.pixelMetric(QStyle::PM_SmallIconSize), 35);
    QCOMPARE(menuStyle.pixelMetric(QStyle::PM_ButtonMargin), QApplication::style()->pixelMetric(QStyle::PM_ButtonMargin));
    gScale = 1.25;
    QCOMPARE(menuStyle.pixelMetric(QStyle::PM_SmallIconSize), 44);
    // gScale is global, so it goes back to 1 for whatever runs next.
    gScale = 1;
}

void TestThemedControls::headerSortPictures()
{
    QTemporaryDir dir;
    auto solid = [&dir](const QString &name, QColor colour) {
        QImage picture(6, 4, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = dir.filePath(name);
        picture.save(path);
        return path;
    };
    headerProxy style;
    style.setArrowImage(solid("up.png", Qt::red), solid("down.png", Qt::green));

    auto paint = [&style](QStyleOptionHeader::SortIndicator indicator) {
        QImage image(120, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionHeader option;
        option.rect = QRect(0, 0, 120, 24);
        option.text = "Name";
        option.fontMetrics = QFontMetrics(QApplication::font());
        option.sortIndicator = indicator;
        style.drawControl(QStyle::CE_HeaderLabel, &option, &painter);
        return image;
    };
    // The picture begins 2 pixels after the width of the text, so column x + 1 lies within its 6
    // pixels, and row 12 crosses it.
    const int x = int(QFontMetrics(QApplication::font()).horizontalAdvance("Name") + 2);
    // SortUp shows the second picture passed to setArrowImage and SortDown the first. Qt's header
    // view uses SortDown for ascending order, so an ascending column gets the up picture.
    QCOMPARE(paint(QStyleOptionHeader::SortUp).pixelColor(x + 1, 12), QColor(Qt::green));
    QCOMPARE(paint(QStyleOptionHeader::SortDown).pixelColor(x + 1, 12), QColor(Qt::red));
    QCOMPARE(paint(QStyleOptionHeader::None).pixelColor(x + 1, 12), QColor(Qt::white));
    QCOMPARE(paint(QStyleOptionHeader::SortUp).pixelColor(x + 1, 5), QColor(Qt::white)); // centred: rows 10-13

    // The picture is the only indicator: the style's own arrow, which it
    // draws at the section's right edge, is left out.
    auto arrow = [](const QStyle *by) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionHeader option;
        option.rect = image.rect();
        option.sortIndicator = QStyleOptionHeader::SortUp;
        option.palette = QApplication::palette();
        by->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, &painter);
        return image;
    };
    QImage blank(16, 16, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    // Shows first that the application's own style does draw an arrow here; otherwise a blank
    // result from headerProxy would prove nothing.
    QVERIFY(arrow(QApplication::style()) != blank);
    QCOMPARE(arrow(&style), blank);
}

// Widgets need a full QApplication, which this macro creates before the slots run.
QTEST_MAIN(TestThemedControls)
#include "tst_themedcontrols.moc"
