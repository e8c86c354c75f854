/*
 * Drives a RevolvingButton by hand and checks what its text label, icon label and index show after
 * each step. Notices go in through setItems, onTimeout plays the rotation tick, and isSliding
 * tells when the animated change is over. The first test stops the button's own timer, so ticks
 * come from the test alone. Later tests cover a list with one notice, an empty list, the white
 * filter, and clicks that land on the label instead of the button.
 */
#include "phone_page/ForwardingLabel.h"
#include "phone_page/RevolvingButton.h"

#include "BusSpy.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The text is a template whose places are filled in another order than the fields stand here.
// item("A", 1) becomes "1|orange|5|black|A": count, second colour, the 5, first colour, name. The
// icon name ends up as the icon label's object name.
RevolvingButton::Item item(const QString &name, int count)
{
    return {
        QStringLiteral("%1|%2|%3|%4|") + name, count, 5, QStringLiteral("black"), QStringLiteral("orange"),
        QStringLiteral("icon_") + name
    };
}
} // namespace

class TestRevolvingButton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(WidgetTestEnv::setUp()); }

    void showsItemsAndSlidesInTurn();
    void singleItemNeverSlides();
    void filterPaintsEveryColourWhite();
    void emptyListClearsTheNotice();
    void labelClicksReachTheButtonButLinksDoNot();
};

void TestRevolvingButton::showsItemsAndSlidesInTurn()
{
    RevolvingButton button(nullptr);
    button.resize(240, 44);
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QVERIFY(button.rotationTimer()->isActive());
    QCOMPARE(button.rotationTimer()->interval(), 5000);
    // The ticks below are the test's own: a slow machine would add the timer's.
    button.rotationTimer()->stop();
    button.setItems({ item("A", 1), item("B", 2), item("C", 3) });
    QCOMPARE(button.textLabel()->text(), QStringLiteral("1|orange|5|black|A"));
    QCOMPARE(button.iconLabel()->objectName(), QStringLiteral("icon_A"));
    QVERIFY(button.minimumWidth() > 0);

    // Lays the button out at once, so that the rectangles saved next are the settled ones and not
    // those from before the text was set.
    button.layout()->activate();
    const QRect home = button.textLabel()->geometry();
    // Where the words start in their label: every notice that slides in
    // shows them as the first one does, as far from the icon.
    const QRect words = button.textLabel()->contentsRect();
    const int frame = button.textLabel()->frameWidth();
    // A is already showing, so the ticks bring B and C and then wrap round to A at index 0.
    const QStringList expected { "B", "C", "A" };
    for (const QString &name : expected) {
        button.onTimeout();
        QVERIFY(button.isSliding());
        QTRY_VERIFY_WITH_TIMEOUT(!button.isSliding(), TestWaits::reply);
        QVERIFY(button.textLabel()->text().endsWith(QLatin1Char('|') + name));
        QCOMPARE(button.iconLabel()->objectName(), QStringLiteral("icon_") + name);
        QCOMPARE(button.textLabel()->geometry(), home);
        QCOMPARE(button.textLabel()->contentsRect(), words);
        QCOMPARE(button.textLabel()->frameWidth(), frame);
        QCOMPARE(button.textLabel()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    }
    QCOMPARE(button.currentIndex(), 0);

    // A tick while a slide still runs completes that slide first.
    button.onTimeout();
    // From index 0 the first tick starts the slide to 1. The second ends that slide and starts the
    // one to 2, so the index is 2 while the button is still sliding.
    button.onTimeout();
    QCOMPARE(button.currentIndex(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!button.isSliding(), TestWaits::reply);
    QVERIFY(button.textLabel()->text().endsWith(QLatin1String("|C")));
    // A slide must leave no second label behind in the button.
    QCOMPARE(button.findChildren<ForwardingLabel *>().size(), 1);

    // A shorter list never reads past its end.
    button.setItems({ item("Z", 9) });
    // The index stood at 2, which a list of one does not have, so setItems has to bring it back to
    // 0.
    QCOMPARE(button.currentIndex(), 0);
    QVERIFY(button.textLabel()->text().endsWith(QLatin1String("|Z")));
}

void TestRevolvingButton::singleItemNeverSlides()
{
    RevolvingButton button(nullptr);
    button.setItems({ item("A", 1) });
    button.onTimeout();
    QVERIFY(!button.isSliding());
    QCOMPARE(button.currentIndex(), 0);
    // The button itself is never shown here, so isVisible() would be false whatever the icon's
    // state. isVisibleTo asks only whether the icon would show together with the button.
    QVERIFY(button.iconLabel()->isVisibleTo(&button));
    QCOMPARE(button.iconLabel()->objectName(), QStringLiteral("icon_A"));
}

void TestRevolvingButton::filterPaintsEveryColourWhite()
{
    RevolvingButton button(nullptr);
    button.setItems({ item("A", 4) });
    button.setButtonProperty("enablefilter", true);
    QVERIFY(button.iconLabel()->property("enablefilter").toBool());
    // The filter property and the text are separate steps: the test has the text rebuilt by
    // onUpdateText before it compares the colours. Both colour places turn white, while the count
    // and the 5 stay.
    button.onUpdateText();
    QCOMPARE(button.textLabel()->text(), QStringLiteral("4|rgb(255, 255, 255)|5|rgb(255, 255, 255)|A"));
    button.setButtonProperty("enablefilter", false);
    button.onUpdateText();
    QCOMPARE(button.textLabel()->text(), QStringLiteral("4|orange|5|black|A"));
}

void TestRevolvingButton::emptyListClearsTheNotice()
{
    RevolvingButton button(nullptr);
    button.setItems({ item("A", 1) });
    const int width = button.minimumWidth();
    button.setItems({});
    QVERIFY(!button.iconLabel()->isVisibleTo(&button));
    QCOMPARE(button.textLabel()->text(), QString());
    // The width found for the last notice is kept when the list empties, so the button does not
    // shrink.
    QCOMPARE(button.minimumWidth(), width);
    button.onTimeout();
    QVERIFY(!button.isSliding());
}

void TestRevolvingButton::labelClicksReachTheButtonButLinksDoNot()
{
    BusSpy bus({ "OPEN_SETTING" });
    RevolvingButton button(nullptr);
    button.resize(240, 44);
    button.setItems({ item("A", 1) });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QSignalSpy clicked(&button, &QPushButton::clicked);
    ForwardingLabel *label = button.textLabel();
    const QPoint inside = label->rect().center();

    QTest::mouseClick(label, Qt::LeftButton, {}, inside);
    QCOMPARE(clicked.count(), 1);

    QTest::mousePress(label, Qt::LeftButton, {}, inside);
    // The signal is sent by hand between press and release, the place where a real link would
    // report itself. The release must then not count as a click: the total stays at the 1 from the
    // plain click above, and one OPEN_SETTING message with payload 2 goes out instead.
    emit label->linkActivated(QStringLiteral("settings"));
    QTest::mouseRelease(label, Qt::LeftButton, {}, inside);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(bus.count("OPEN_SETTING"), 1);
    QCOMPARE(bus.lastPayload("OPEN_SETTING").toInt(), 2);
    // The mark left by the link must be gone after the release, or the next plain click would be
    // taken for a link too. The button must not stay pressed either.
    QVERIFY(!label->property("activateLink").toBool());
    QVERIFY(!button.isDown());
}

QTEST_MAIN(TestRevolvingButton)
#include "tst_revolvingbutton.moc"
