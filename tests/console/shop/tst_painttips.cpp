/*
 * Shows the hint balloons at known points and reads back their geometry, painted pixels, label
 * settings and timers. The mirror balloon and the plain one come from getInstance(), so their
 * state outlives a test function, and the tests here leave them hidden at the end.
 * CustomizeToolTipEx is instead created for a page of its own, once for each look. Time is not
 * waited out: a balloon's end is brought about by firing its timer by hand.
 */
#include "WidgetTestEnv.h"
#include "shop/CustomizeToolTipEx.h"
#include "shop/CustomizeToolTipMirror.h"
#include "util/UiHelpers.h"
#include "widgets/CustomizeToolTip.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

// The painted hint balloons: where they stand, how they wrap, when they go.
class TestPaintTips : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void mirrorStandsAboveThePoint();
    void mirrorWraps();
    void anyPressHidesTheSharedBalloons();
    void secondShowRestartsTheTimer();
    void balloonLooks_data();
    void balloonLooks();
};

namespace {
const QString kLongText = QStringLiteral("A hint long enough that it cannot fit on one line of a narrow balloon");
}

void TestPaintTips::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestPaintTips::mirrorStandsAboveThePoint()
{
    CustomizeToolTipMirror *tip = CustomizeToolTipMirror::getInstance();
    // The width of -1 sets no limit, so the text stays on one line and is centred.
    tip->showTip(400, 300, QStringLiteral("Ten phones at most"), -1);
    QVERIFY(tip->isVisible());
    // The point is the tip of the arrow: the balloon's lower edge lies at y = 300 and its middle
    // at x = 400.
    QCOMPARE(tip->y() + tip->height(), 300);
    QCOMPARE(tip->x() + tip->width() / 2, 400);
    QVERIFY(!tip->textLabel()->wordWrap());
    QCOMPARE(tip->textLabel()->alignment(), Qt::AlignCenter);
    // The arrow's 10 pixels lie below the text.
    QCOMPARE(tip->textLabel()->geometry().bottom() + 1 + 10, tip->height());

    // The body is filled, the corners beside the arrow stay see-through.
    const QImage picture = tip->grab().toImage();
    // rgb() leaves out the alpha value, so colours alone are compared here, while the corner below
    // is judged by its alpha alone.
    QCOMPARE(picture.pixelColor(tip->width() / 2, 5).rgb(), themeColor("t1_color").rgb());
    // Two pixels up from the lower edge is within the arrow's 10 pixel strip, and two from the
    // left is far from the arrow in the middle.
    QCOMPARE(picture.pixelColor(2, tip->height() - 2).alpha(), 0);
    tip->hide();
}

void TestPaintTips::mirrorWraps()
{
    CustomizeToolTipMirror *tip = CustomizeToolTipMirror::getInstance();
    tip->showTip(400, 300, kLongText, -1);
    // The height has to be kept before the second call, because the same balloon is laid out anew
    // there.
    const int oneLine = tip->height();
    tip->showTip(400, 300, kLongText, 180);
    QVERIFY(tip->textLabel()->wordWrap());
    QCOMPARE(tip->textLabel()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(tip->textLabel()->width() <= 180);
    QVERIFY(tip->height() > oneLine);
    tip->hide();
}

void TestPaintTips::anyPressHidesTheSharedBalloons()
{
    QWidget elsewhere;
    elsewhere.show();
    // Two rounds: a press sent to an unrelated window, then a release sent to the mirror balloon
    // itself. Both balloons must go each time.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        CustomizeToolTipMirror::getInstance()->showTip(100, 100, QStringLiteral("Mirror"), -1);
        CustomizeToolTip::getInstance()->showTip(100, 100, QStringLiteral("Below"), -1, Qt::AlignLeft);
        QWidget *targets[] = {&elsewhere, CustomizeToolTipMirror::getInstance()};
        QMouseEvent press(type, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // The comparison serves as the index: 0 (elsewhere) for the press, 1 (the mirror) for the
        // release. sendEvent() delivers at once, so visibility can be checked on the next line.
        QApplication::sendEvent(targets[type == QEvent::MouseButtonRelease], &press);
        QVERIFY(!CustomizeToolTipMirror::getInstance()->isVisible());
        QVERIFY(!CustomizeToolTip::getInstance()->isVisible());
    }
}

void TestPaintTips::secondShowRestartsTheTimer()
{
    CustomizeToolTipMirror *tip = CustomizeToolTipMirror::getInstance();
    tip->showTip(100, 100, QStringLiteral("First"), -1);
    QCOMPARE(tip->hideTimer()->interval(), 5000);
    QVERIFY(tip->hideTimer()->isSingleShot());
    // A coarse timer may be off by 5 % of its interval: wait well past that.
    QTest::qWait(1000);
    const int left = tip->hideTimer()->remainingTime();
    tip->showTip(200, 200, QStringLiteral("Second"), -1);
    // After the wait about 4000 ms are left, and a restart brings that back to about 5000. The
    // margin of 250 is 5 % of 5000, so timer inaccuracy cannot pass for a restart.
    QVERIFY(tip->hideTimer()->remainingTime() > left + 250);
    QCOMPARE(tip->textLabel()->text(), QString("Second"));
    // Emits the timer's signal by name, and the direct call runs the connected slots before it
    // returns, which saves waiting five seconds.
    QMetaObject::invokeMethod(tip->hideTimer(), "timeout", Qt::DirectConnection);
    QVERIFY(!tip->isVisible());
}

void TestPaintTips::balloonLooks_data()
{
    QTest::addColumn<int>("withBorder");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("labelName");
    QTest::addColumn<int>("top"); // of the balloon shown at y = 200
    QTest::newRow("bordered") << 1 << QSize(224, 56) << "payment_tip_with_border" << 200;
    // Without a border the balloon stands above the point: 200 less its height of 60 gives 140.
    // The bordered one hangs below, with its top at 200.
    QTest::newRow("orange") << 0 << QSize(266, 60) << "RodeLabelText_Regular_14_Orange" << 140;
}

void TestPaintTips::balloonLooks()
{
    QFETCH(int, withBorder);
    QFETCH(QSize, size);
    QFETCH(QString, labelName);
    QFETCH(int, top);
    QWidget page;
    page.resize(600, 400);
    auto *tip = new CustomizeToolTipEx(withBorder, &page);
    page.show();
    // The balloon exists before the page is shown, so this proves that showing the page does not
    // bring it up.
    QVERIFY(!tip->isVisible());
    tip->showTip(300, 200, QStringLiteral("Pay within 10 minutes"));
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->size(), size);
    QCOMPARE(tip->textLabel()->objectName(), labelName);
    // Centred on x = 300: the bordered balloon starts at 300 - 112 = 188, the orange one at 300 -
    // 133 = 167.
    QCOMPARE(tip->pos(), QPoint(300 - size.width() / 2, top));
    QCOMPARE(tip->hideTimer()->interval(), 10000);
    const QImage picture = tip->grab().toImage();
    QCOMPARE(picture.pixelColor(5, size.height() / 2).rgb(), themeColor("orange_tip_background_color").rgb());
    // A press elsewhere leaves the page's own balloon alone.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &press);
    QVERIFY(tip->isVisible());
}

QTEST_MAIN(TestPaintTips)
#include "tst_painttips.moc"
