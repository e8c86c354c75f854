/*
 * Exercises the single shared tooltip: showTip lays out the text within a maximum width, places
 * the tip and starts its hide timer, and certain events sent to another widget hide it again.
 * Expected sizes are computed from the label's own font metrics, so they follow whatever font is
 * in use. The tip and the global gScale outlive each test, which is why cleanup() hides the one
 * and resets the other.
 */
#include "WidgetTestEnv.h"

#include "config/DevodGlobals.h"
#include "widgets/AppStyle.h"
#include "widgets/CustomizeToolTip.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// Counts what reaches it, to show the tip's filter consumes nothing.
class EventCounter : public QWidget
{
public:
    int seen = 0;
    // The type to count, to be set before sending; events of other types that the widget gets do
    // not disturb the count.
    QEvent::Type last = QEvent::None;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == last)
            ++seen;
        return QWidget::event(event);
    }
};

// Handlers cast an event to the class its type implies, so mouse, focus, wheel, key and paint
// types need real objects of those classes; a bare QEvent would be read past its end. The default
// serves types with no data of their own, here window activation and deactivation.
std::unique_ptr<QEvent> eventOfType(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return std::make_unique<QMouseEvent>(type, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return std::make_unique<QFocusEvent>(type);
    case QEvent::Wheel:
        return std::make_unique<QWheelEvent>(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, 120), Qt::NoButton,
                                             Qt::NoModifier, Qt::NoScrollPhase, false);
    case QEvent::KeyPress:
        return std::make_unique<QKeyEvent>(type, Qt::Key_A, Qt::NoModifier);
    case QEvent::Paint:
        return std::make_unique<QPaintEvent>(QRect(0, 0, 1, 1));
    default:
        return std::make_unique<QEvent>(type);
    }
}
} // namespace

// The one-text painted tip the programs share: its size from the text, the
// kept maximum width, and the events that hide it.
class TestCustomizeToolTip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void sizeFollowsTheWrappedText_data();
    void sizeFollowsTheWrappedText();
    void negativeMaximumKeepsTheLastOne();
    void eventsThatHideIt_data();
    void eventsThatHideIt();
};

void TestCustomizeToolTip::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
}

void TestCustomizeToolTip::cleanup()
{
    CustomizeToolTip::getInstance()->hide();
    gScale = 1.0;
}

void TestCustomizeToolTip::sizeFollowsTheWrappedText_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxWidth");
    const QString longText = QStringLiteral("Select at least one phone before you turn synchronised operation on.");
    // The padding grows with the scale: 12 on each side leaves a text width of 180 - 24 = 156, and
    // at scale 2 it is 360 - 48 = 312.
    QTest::newRow("wraps at 180 - 24") << 1.0 << longText << 180;
    QTest::newRow("wraps at 360 - 48 at scale 2") << 2.0 << longText << 360;
    QTest::newRow("one line when wide enough") << 1.0 << QStringLiteral("Speed") << 99999;
}

void TestCustomizeToolTip::sizeFollowsTheWrappedText()
{
    QFETCH(double, scale);
    QFETCH(QString, text);
    QFETCH(int, maxWidth);
    gScale = scale;
    const int s = int(scale);
    CustomizeToolTip *tip = CustomizeToolTip::getInstance();
    tip->showTip(400, 300, text, maxWidth, Qt::AlignLeft);
    QLabel *label = tip->textLabel();
    const QRect room(0, 0, maxWidth - 24 * s, tip->maximumHeight() - 20 * s);
    const QRect wrapped = label->fontMetrics().boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, text);
    QVERIFY(wrapped.width() <= maxWidth - 24 * s);
    // The two long rows must really wrap, which a height above one line shows; the one-word row
    // has room to spare.
    if (maxWidth < 1000)
        QVERIFY(wrapped.height() > label->fontMetrics().height());
    QCOMPARE(tip->size(), QSize(wrapped.width() + 24 * s, wrapped.height() + 20 * s));
    // Of the 20 units of vertical padding 15 lie above the text, on the arrow's side, and 5 below
    // it; the 24 across are split evenly.
    QCOMPARE(label->geometry(), QRect(QPoint(12 * s, 15 * s), wrapped.size()));
    // The arrow on the top edge's middle points at (x, y).
    QCOMPARE(tip->pos(), QPoint(400 - tip->width() / 2, 300));
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->hideTimer()->interval(), 5000);
    QVERIFY(tip->hideTimer()->isActive());
    const QImage painted = tip->grab().toImage();
    // The corner beside the arrow stays transparent, while the arrow's tip and the middle of the
    // body are fully opaque.
    QCOMPARE(painted.pixelColor(0, 0).alpha(), 0);
    QCOMPARE(painted.pixelColor(tip->width() / 2, 0).alpha(), 255);
    QCOMPARE(painted.pixelColor(tip->width() / 2, tip->height() / 2).alpha(), 255);
}

void TestCustomizeToolTip::negativeMaximumKeepsTheLastOne()
{
    CustomizeToolTip *tip = CustomizeToolTip::getInstance();
    // This call sets a known maximum first, because the shared tip may still carry one from an
    // earlier test. The -1 then leaves 99999 in place, yet the alignment is taken from the new
    // call.
    tip->showTip(10, 10, QStringLiteral("Buy"), 99999, Qt::AlignCenter);
    tip->showTip(10, 10, QStringLiteral("Speed of the synchronised input"), -1, Qt::AlignLeft);
    QCOMPARE(tip->maximumWidth(), 99999);
    QCOMPARE(tip->textLabel()->alignment(), Qt::AlignLeft);
    tip->showTip(10, 10, QStringLiteral("Speed"), 120, Qt::AlignLeft);
    QCOMPARE(tip->maximumWidth(), 120);
}

void TestCustomizeToolTip::eventsThatHideIt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("hides");
    const QList<QEvent::Type> hiding{QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                     QEvent::FocusIn,          QEvent::FocusOut,           QEvent::WindowActivate,
                                     QEvent::WindowDeactivate, QEvent::Wheel};
    for (QEvent::Type type : hiding)
        QTest::addRow("type %d", int(type)) << int(type) << true;
    QTest::newRow("mouse move") << int(QEvent::MouseMove) << false;
    QTest::newRow("key press") << int(QEvent::KeyPress) << false;
    QTest::newRow("paint") << int(QEvent::Paint) << false;
}

void TestCustomizeToolTip::eventsThatHideIt()
{
    QFETCH(int, type);
    QFETCH(bool, hides);
    CustomizeToolTip *tip = CustomizeToolTip::getInstance();
    // The tip has to be showing before the event goes out, or finding it hidden would prove
    // nothing. The event goes to an unrelated widget, so hiding does not depend on the tip being
    // the target.
    tip->showTip(50, 50, QStringLiteral("Hint"), -1, Qt::AlignLeft);
    EventCounter target;
    target.last = QEvent::Type(type);
    const std::unique_ptr<QEvent> event = eventOfType(QEvent::Type(type));
    QApplication::sendEvent(&target, event.get());
    QCOMPARE(tip->isHidden(), hides);
    QCOMPARE(CustomizeToolTip::hidesToolTips(QEvent::Type(type)), hides);
    // The event still reaches whom it was sent to.
    QCOMPARE(target.seen, 1);
}

QTEST_MAIN(TestCustomizeToolTip)
#include "tst_customizetooltip.moc"
