/*
 * Checks the toolbar button's painted tip and its label from the outside, by sending real mouse
 * events and reading back geometry, fonts and timers. The tip tests work on one shared tip frame
 * owned by the message manager, which outlives a test and so is hidden again in the cleanup. The
 * button's timer slot is called directly instead of waiting for the delay, so the cursor must
 * first be put where the slot expects it. Size expectations are computed from the labels' own font
 * metrics, because fonts differ between machines.
 */
#include "WidgetTestEnv.h"

#include "config/DevodGlobals.h"
#include "config/VMInfo.h"
#include "media/CustomizeToolTipEx.h"
#include "media/PopMessageManager.h"
#include "toolbar/TipToolButton.h"
#include "widgets/AppStyle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The toolbar buttons' painted tips: shown after the cursor rests 600 ms,
// beside the toolbar, in the shared tip frame; and labels that fit.
class TestTipButtons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tipAfterRestBesideTheToolbar();
    void movingClickingOrLeavingShowsNothing();
    void tipFrameSizes_data();
    void tipFrameSizes();
    void labelsFitTheButton_data();
    void labelsFitTheButton();

private:
    void moveOver(TipToolButton *button, QPoint at);

    std::unique_ptr<VMInfo> m_info;
};

void TestTipButtons::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    QVERIFY(applyStyleSheetFile(styleSheetPath(1)));
}

void TestTipButtons::init()
{
    // A row of tipFrameSizes() may leave another scale behind, and VMInfo takes the scale when it
    // is made, so the scale has to be set first.
    gScale = 1.0;
    m_info = std::make_unique<VMInfo>("a1b2c3d4", "127.0.0.1", 9000, QString(), gScale);
}

void TestTipButtons::cleanup()
{
    // The shared tip is the same object in the next test, whose checks that nothing is shown would
    // fail on a tip left open here.
    PopMessageManager::instance()->sharedTip()->hide();
    m_info.reset();
    gScale = 1.0;
}

// Places the real cursor and then sends the button a matching move event. Both are needed: the
// event starts the rest timer, and the cursor's own position decides later whether it has rested.
void TestTipButtons::moveOver(TipToolButton *button, QPoint at)
{
    const QPoint global = button->mapToGlobal(at);
    QCursor::setPos(global);
    QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
}

void TestTipButtons::tipAfterRestBesideTheToolbar()
{
    TipToolButton button;
    button.setFixedSize(42, 52);
    button.setTipText(QStringLiteral("Screenshot"), QStringLiteral("Saves the phone's screen."));
    button.move(200, 150);
    button.show();
    CustomizeToolTipEx *tip = PopMessageManager::instance()->sharedTip();

    moveOver(&button, QPoint(10, 12));
    QVERIFY(button.restTimer()->isActive());
    QCOMPARE(button.restTimer()->interval(), 600);
    QVERIFY(button.restTimer()->isSingleShot());
    // Stands in for the timer running out. The cursor still is where moveOver() put it, so the
    // button takes it as resting.
    button.onTimeoutShowTip();
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->titleLabel()->text(), QStringLiteral("Screenshot"));
    QCOMPARE(tip->contentLabel()->text(), QStringLiteral("Saves the phone's screen."));
    // Half the toolbar's width and 5 px right of the button's centre, level with it.
    const QPoint centre = button.mapToGlobal(QPoint(41 / 2, 51 / 2));
    // A button of 42 x 52 has its last pixel at (41, 51), so integer halving gives (20, 25), the
    // same centre QRect::center() would give. The tip's own height is halved to put its middle
    // level with that point.
    QCOMPARE(tip->pos(), QPoint(centre.x() + m_info->toolbarSize / 2 + 5, centre.y() - tip->height() / 2));
    QVERIFY(tip->hideTimer()->isActive());
    QCOMPARE(tip->hideTimer()->interval(), 5000);

    // Any press in the program hides it and still reaches its receiver.
    QPushButton elsewhere;
    elsewhere.show();
    QSignalSpy pressed(&elsewhere, &QPushButton::pressed);
    QTest::mousePress(&elsewhere, Qt::LeftButton);
    QVERIFY(!tip->isVisible());
    QCOMPARE(pressed.count(), 1);
    QTest::mouseRelease(&elsewhere, Qt::LeftButton);
}

void TestTipButtons::movingClickingOrLeavingShowsNothing()
{
    TipToolButton button;
    button.setFixedSize(42, 52);
    button.setTipText(QStringLiteral("Keys"), QString());
    button.show();
    CustomizeToolTipEx *tip = PopMessageManager::instance()->sharedTip();

    // Still moving: the cursor is no longer where the timer was started.
    moveOver(&button, QPoint(5, 5));
    QCursor::setPos(button.mapToGlobal(QPoint(6, 5)));
    // The cursor now stands at (6, 5) while the last move sent to the button was at (5, 5). One
    // pixel of difference is enough to keep the tip away.
    button.onTimeoutShowTip();
    QVERIFY(!tip->isVisible());
    // Each move starts the rest again.
    moveOver(&button, QPoint(6, 5));
    QVERIFY(button.restTimer()->isActive());

    // The move above left the timer running, so the click has something to stop.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(6, 5));
    QVERIFY(!button.restTimer()->isActive());
    // Starts the timer once more after the click stopped it; without this move the check after the
    // leave event would pass without testing anything.
    moveOver(&button, QPoint(7, 5));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    QVERIFY(!button.restTimer()->isActive());

    // A button that never got a tip text stays silent even when the cursor has rested on it.
    TipToolButton mute;
    mute.show();
    moveOver(&mute, QPoint(2, 2));
    mute.onTimeoutShowTip();
    QVERIFY(!tip->isVisible());
}

void TestTipButtons::tipFrameSizes_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::newRow("title only") << 1.0 << "Full screen" << QString();
    QTest::newRow("title and content") << 1.0 << "Upload"
                                       << "Sends files from this computer to the phone's storage, one or many at a time.";
    QTest::newRow("scale 2") << 2.0 << "GPS" << "Sets the phone's position on a map.";
}

void TestTipButtons::tipFrameSizes()
{
    QFETCH(double, scale);
    QFETCH(QString, title);
    QFETCH(QString, content);
    gScale = scale;
    CustomizeToolTipEx tip;
    tip.showTip(300, 200, title, content);
    // The scales in the data are whole numbers, so the cast loses nothing and the expected sizes
    // are exact multiples of it.
    const int s = int(scale);
    // The widest a text may get before it wraps: 190 px at scale 1, 380 px at scale 2. The other
    // 50 px per scale step are the frame's share of the width.
    const int room = 240 * s - 50 * s;
    // Measures with the label's own font and alignment. The height of 5000 is far more than the
    // texts need, so just the width limits them.
    auto measured = [room](QLabel *label) {
        return label->fontMetrics().boundingRect(QRect(0, 0, room, 5000), int(label->alignment()) | Qt::TextWordWrap,
                                                 label->text());
    };
    const QRect titleText = measured(tip.titleLabel());
    if (content.isEmpty()) {
        QCOMPARE(tip.size(), QSize(titleText.width() + 50 * s, 44 * s));
        QVERIFY(tip.titleLabel()->alignment() & Qt::AlignVCenter);
        // isVisibleTo() asks about the label's own hidden state, whatever the state of the tip
        // around it.
        QVERIFY(!tip.contentLabel()->isVisibleTo(&tip));
    } else {
        const QRect contentText = measured(tip.contentLabel());
        QVERIFY(contentText.width() <= room);
        // The wider of the two texts sets the width, so a long title over a short content still
        // fits. For the height, a content 30 px high at scale 1 gives 34 + 30 + 10 = 74.
        QCOMPARE(tip.width(), qMax(titleText.width(), contentText.width()) + 50 * s);
        QCOMPARE(tip.height(), 34 * s + contentText.height() + 10 * s);
        QCOMPARE(tip.contentLabel()->geometry(), QRect(QPoint(30 * s, 34 * s), contentText.size()));
    }
    QCOMPARE(tip.titleLabel()->geometry(), QRect(30 * s, 10 * s, 200 * s, 24 * s));
    // The arrow's tip, at the middle of the left edge, points at (x, y).
    QCOMPARE(tip.pos(), QPoint(300, 200 - tip.height() / 2));
    const QImage painted = tip.grab().toImage();
    // The corner lies outside the painted shape and must stay fully transparent, while the middle
    // must have been painted.
    QCOMPARE(painted.pixelColor(0, 0).alpha(), 0);
    QVERIFY(painted.pixelColor(tip.width() / 2, tip.height() / 2).alpha() > 0);
}

void TestTipButtons::labelsFitTheButton_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("broken");
    QTest::newRow("one short word") << "Keys" << false;
    QTest::newRow("two words too wide") << "Full screen" << true;
    QTest::newRow("three words") << "Clean up all" << true;
    // Without a space there is nowhere to break, so this label has to shrink instead.
    QTest::newRow("one word too wide") << "Clipboard" << false;
}

void TestTipButtons::labelsFitTheButton()
{
    QFETCH(QString, text);
    QFETCH(bool, broken);
    QWidget bar;
    auto *button = new TipToolButton(&bar);
    button->setFixedSize(42, 52);
    button->setTipText(text, QString());
    button->setButtonText(text);
    bar.show();
    QCOMPARE(button->buttonText(), text);
    const QStringList lines = button->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), broken ? 2 : 1);
    // Joining with a space restores the text, which shows that the break took the place of a space
    // and that no letter was lost.
    QCOMPARE(lines.join(QLatin1Char(' ')), text);
    QCOMPARE(button->property("lines").toInt(), lines.size());
    // The style sheet's 10 px, unless even the longest line needs less; a
    // line keeps the label's margin on both sides, to the fraction of a pixel.
    QFont sheetFont = button->font();
    // A copy of the button's font set back to 10 px measures what the lines would need before any
    // shrinking.
    sheetFont.setPixelSize(10);
    const QFontMetricsF sheet(sheetFont);
    const double room = button->width() - 2 * TipToolButton::labelMargin();
    double longest = 0;
    for (const QString &line : lines)
        longest = qMax(longest, sheet.horizontalAdvance(line));
    // Compares two conditions, so it fails both when a label that fits is shrunk and when one that
    // does not fit keeps its size.
    QCOMPARE(button->font().pixelSize() < 10, longest > room);
    for (const QString &line : lines)
        QVERIFY2(QFontMetricsF(button->font()).horizontalAdvance(line) <= room, qPrintable(line));
}

QTEST_MAIN(TestTipButtons)
#include "tst_tipbuttons.moc"
