/*
 * Checks the tip banner: how a message becomes text and icon items in a box, how the box slides
 * in, stays and hides, and how input that lands on it is passed on. showTips() takes the tip and
 * starts the slide; layoutFor() then gives font, box and items for a window size and slide step,
 * so layout can be tested without waiting. The timing tests hook into the banner's own timers and
 * count ticks. The input test gives the banner a parent that records what arrives.
 */
#include "WidgetTestEnv.h"

#include "input/TipsItem.h"
#include "input/TipsWidget.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest>

namespace {

struct ItemText
{
    QString text;
    bool highlighted;
};

// Records the events the banner posts to its main window.
class EventTarget : public QWidget
{
public:
    QList<QEvent::Type> types;
    QPoint lastLocal;
    QPointF lastScreen;
    int lastKey = 0;

protected:
    // Input events are recorded and end here, so the size of types counts input alone. Others go
    // to QWidget::event(), which the shown window needs to work as usual.
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            types << event->type();
            lastLocal = mouse->pos();
            lastScreen = mouse->screenPos();
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            types << event->type();
            lastKey = static_cast<QKeyEvent *>(event)->key();
            return true;
        case QEvent::Wheel:
            types << event->type();
            return true;
        default:
            return QWidget::event(event);
        }
    }
};

// The banner's slide and hide timers; right after a tip is shown only the
// slide runs. Their ticks are counted, never the time between them.
struct TipsTimers
{
    QTimer *slide = nullptr;
    QTimer *hide = nullptr;
};

// Tells the two timers apart by which one is running, so it must be called right after showTips().
// If both ran or both stood still, the second would overwrite the first and leave the other
// pointer null; the callers check for that.
TipsTimers tipsTimers(TipsWidget &tips)
{
    TipsTimers timers;
    for (QTimer *timer : tips.findChildren<QTimer *>())
        (timer->isActive() ? timers.slide : timers.hide) = timer;
    return timers;
}

} // namespace

class TestTipsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fontFollowsTheWindow_data();
    void fontFollowsTheWindow();
    void itemsSplitAtTheKey_data();
    void itemsSplitAtTheKey();
    void horizontalLayout();
    void iconComesFirst();
    void slidesStaysAndHides();
    void newTipWhileShownRestartsTheSlide();
    void inputGoesToTheMainWindow();
};

void TestTipsWidget::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestTipsWidget::fontFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pixelSize");
    // The rows fit 14 pixels per 720 of the shorter side, with 14 as the least: 1080 * 14 / 720 =
    // 21, while 360 would give 7 and is raised to 14.
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 21;
    QTest::newRow("720 x 1280") << QSize(720, 1280) << 14;
    QTest::newRow("1280 x 720") << QSize(1280, 720) << 14;
    QTest::newRow("small") << QSize(640, 360) << 14;
}

void TestTipsWidget::fontFollowsTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(int, pixelSize);
    TipsWidget tips;
    tips.showTips(QStringLiteral("Hello"), QString(), 4000, QString());
    const TipsWidget::Layout layout = tips.layoutFor(size, 20);
    QCOMPARE(layout.font.pixelSize(), pixelSize);
    const int line = QFontMetrics(layout.font).height();
    QCOMPARE(layout.box.height(), line + 32);
    // At the last step the box's centre line is near 68/720 of the height.
    QCOMPARE(layout.box.top(), int(size.height() * 68 / 720) - (line + 31) / 2);
    // At step 1 the top is a twentieth of its final value, cut to an integer. For a height of 1080
    // and a line height of 25, the final top is 102 - 28 = 74 and the first is 3.
    QCOMPARE(tips.layoutFor(size, 1).box.top(), layout.box.top() / 20);
}

void TestTipsWidget::itemsSplitAtTheKey_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("items");  // "*" marks the framed one

    // The spaces next to the key are dropped, even two of them, while those inside a phrase stay.
    QTest::newRow("between phrases") << "Press  F11 to leave" << "F11" << QStringList{"Press", "*F11", "to leave"};
    QTest::newRow("at the start") << "F11 leaves" << "F11" << QStringList{"*F11", "leaves"};
    // A key that occurs twice is not framed at all; the message stays one plain item, as it does
    // when the key is absent, empty or in another case.
    QTest::newRow("twice") << "F11 or F11" << "F11" << QStringList{"F11 or F11"};
    QTest::newRow("absent") << "Nothing here" << "F11" << QStringList{"Nothing here"};
    QTest::newRow("no key") << "Plain" << "" << QStringList{"Plain"};
    QTest::newRow("other case") << "press f11" << "F11" << QStringList{"press f11"};
}

void TestTipsWidget::itemsSplitAtTheKey()
{
    QFETCH(QString, message);
    QFETCH(QString, key);
    QFETCH(QStringList, items);
    TipsWidget tips;
    tips.showTips(message, key, 4000, QString());
    const TipsWidget::Layout layout = tips.layoutFor(QSize(1920, 1080), 20);
    QStringList seen;
    for (const auto &item : layout.items) {
        auto *text = dynamic_cast<TipsTextItem *>(item.get());
        QVERIFY(text);
        seen << (text->highlighted() ? "*" : "") + text->text();
        // The frame reaches 6 pixels past the text on each side, which accounts for the 12 extra
        // pixels of the key's width in horizontalLayout().
        if (text->highlighted())
            QCOMPARE(text->frameRect(), text->textRect().adjusted(-6, -6, 6, 6));
        else
            QVERIFY(text->frameRect().isNull());
    }
    QCOMPARE(seen, items);
}

void TestTipsWidget::horizontalLayout()
{
    TipsWidget tips;
    tips.showTips(QStringLiteral("Press F11 to leave"), QStringLiteral("F11"), 4000, QString());
    const TipsWidget::Layout layout = tips.layoutFor(QSize(1920, 1080), 20);
    QCOMPARE(int(layout.items.size()), 3);
    const QFontMetrics metrics(layout.font);
    const int widths[] = {metrics.horizontalAdvance("Press"), metrics.horizontalAdvance("F11") + 12,
                          metrics.horizontalAdvance("to leave")};
    // p walks along the box from a 25 pixel margin, with 10 pixels between items, and offsetX is
    // an item's centre measured from the box's left edge. With widths 40, 36 and 60 the centres
    // are 45, 93 and 151, and p ends at 181.
    int p = 25;
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(layout.items[size_t(i)]->width(), widths[i]);
        if (i)
            p += 10;
        QCOMPARE(layout.items[size_t(i)]->offsetX, int(p + widths[i] * 0.5));
        p += widths[i];
    }
    // 25 pixels free at the left, 26 at the right.
    QCOMPARE(layout.box.width(), p + 26);
    // 960 is half of 1920. The width is p + 26 but p + 25 is halved, since QRect's right edge is
    // left + width - 1. With p = 181, left is 960 - 103 = 857, right is 1063, and their mean is
    // 960 again.
    QCOMPARE(layout.box.left(), 960 - (p + 25) / 2);
    QCOMPARE(layout.items[0]->x, layout.box.left() + layout.items[0]->offsetX);
    QCOMPARE(layout.items[1]->y, (layout.box.top() * 2 + metrics.height() + 31) / 2);
}

void TestTipsWidget::iconComesFirst()
{
    TipsWidget tips;
    tips.showTips(QStringLiteral("Saved"), QString(), 4000, QStringLiteral(":/Default_1x/msg_info.png"));
    TipsWidget::Layout layout = tips.layoutFor(QSize(1280, 720), 20);
    QCOMPARE(int(layout.items.size()), 2);
    QVERIFY(dynamic_cast<TipsIconItem *>(layout.items[0].get()));
    QCOMPARE(layout.items[0]->width(), QPixmap(":/Default_1x/msg_info.png").scaledToHeight(QFontMetrics(layout.font).height() + 10).width());
    // A picture that cannot be loaded gives no icon item; the text stands alone.
    tips.showTips(QStringLiteral("Saved"), QString(), 4000, QStringLiteral(":/no/such.png"));
    layout = tips.layoutFor(QSize(1280, 720), 20);
    QCOMPARE(int(layout.items.size()), 1);
}

void TestTipsWidget::slidesStaysAndHides()
{
    QWidget window;
    window.resize(800, 450);
    TipsWidget tips(&window);
    tips.resize(800, 450);
    tips.showTips(QStringLiteral("Hi"), QString(), 300, QString());
    // window is never shown, so the banner can only be visible as a window of its own.
    QVERIFY(tips.isVisible());
    QCOMPARE(tips.step(), 1);
    const TipsTimers timers = tipsTimers(tips);
    QVERIFY(timers.slide && timers.hide);
    QList<int> slid;
    bool showingThroughout = true;
    // Qt calls slots in the order they were connected, and the banner's own slot came first. So
    // step() here is the value after the tick, and the first one seen is 2, not 1.
    connect(timers.slide, &QTimer::timeout, &tips, [&] {
        slid << tips.step();
        showingThroughout &= tips.isShowingTip();
    });
    bool hidden = false;
    connect(timers.hide, &QTimer::timeout, &tips, [&] { hidden = true; });
    QTRY_VERIFY(hidden);
    // Nineteen steps in, then one more tick starts the stay at the last step.
    QList<int> expected;
    for (int step = 2; step <= 20; ++step)
        expected << step;
    expected << 20;
    QCOMPARE(slid, expected);
    QVERIFY(showingThroughout);
    QVERIFY(!tips.isVisible());
    // The step is back at its first value, so the next tip slides in from the start.
    QCOMPARE(tips.step(), 1);
    QVERIFY(!tips.isShowingTip());
}

void TestTipsWidget::newTipWhileShownRestartsTheSlide()
{
    TipsWidget tips;
    tips.resize(800, 450);
    tips.showTips(QStringLiteral("One"), QString(), 5000, QString());
    const TipsTimers timers = tipsTimers(tips);
    QVERIFY(timers.slide && timers.hide);
    // A new tip during the stay starts again; one while sliding keeps the
    // step. Both are given from the slide's own ticks.
    struct Seen
    {
        int stepAfterTwo = 0;
        bool hideStoppedByTwo = false;
        int stepAfterThree = 0;
    } seen;
    connect(timers.slide, &QTimer::timeout, &tips, [&] {
        // An active hide timer marks the tick that begins the first tip's stay. A zero in seen
        // means not reached yet, which works because steps start at 1.
        if (!seen.stepAfterTwo && timers.hide->isActive()) {
            tips.showTips(QStringLiteral("Two"), QString(), 5000, QString());
            seen.stepAfterTwo = tips.step();
            seen.hideStoppedByTwo = !timers.hide->isActive() && tips.isVisible();
        } else if (seen.stepAfterTwo && !seen.stepAfterThree && tips.step() == 5) {
            tips.showTips(QStringLiteral("Three"), QString(), 5000, QString());
            seen.stepAfterThree = tips.step();
        }
    });
    QTRY_VERIFY(seen.stepAfterThree);
    QCOMPARE(seen.stepAfterTwo, 1);
    QVERIFY(seen.hideStoppedByTwo);
    QCOMPARE(seen.stepAfterThree, 5);
    QCOMPARE(tips.lastMessage(), QStringLiteral("Three"));
}

void TestTipsWidget::inputGoesToTheMainWindow()
{
    EventTarget window;
    window.setGeometry(100, 100, 800, 450);
    window.show();
    TipsWidget tips(&window);
    tips.setGeometry(110, 120, 780, 410);
    tips.showTips(QStringLiteral("Hi"), QString(), 5000, QString());
    QVERIFY(QTest::qWaitForWindowExposed(&tips));

    const QPoint local(40, 30);
    QMouseEvent press(QEvent::MouseButtonPress, local, tips.mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&tips, &press);
    QVERIFY(press.isAccepted());
    // The banner posts the event instead of sending it, so nothing arrives before QTRY_COMPARE
    // runs the event loop.
    QVERIFY(window.types.isEmpty());
    QTRY_COMPARE(window.types.size(), 1);
    QCOMPARE(window.types.at(0), QEvent::MouseButtonPress);
    // The local position is converted by way of the screen: with the geometries as set, (40, 30)
    // on the banner is (150, 150) on screen and (50, 50) in the window.
    QCOMPARE(window.lastLocal, window.mapFromGlobal(tips.mapToGlobal(local)));
    QCOMPARE(window.lastScreen, QPointF(tips.mapToGlobal(local)));

    // Tab is the telling key here, as QWidget::event() would otherwise use it to move the focus.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QVERIFY(QCoreApplication::sendEvent(&tips, &tab));
    QTRY_COMPARE(window.types.size(), 2);
    QCOMPARE(window.lastKey, int(Qt::Key_Tab));
}

QTEST_MAIN(TestTipsWidget)
#include "tst_tipswidget.moc"
