/*
 * Checks a label that centres text which fits and scrolls text which does not, using two inner
 * labels that follow each other and swap roles. The tests call onAnimeTimeout() themselves instead
 * of waiting for a timer, so the positions can be compared to the pixel.
 */
#include "preview/RevolvingLanternLabel.h"

#include "WidgetTestEnv.h"

#include <QLabel>
#include <QtTest>

class TestRevolvingLanternLabel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(WidgetTestEnv::setUp()); }

    void fittingTextIsCentredAndStill();
    void textExactlyAsWideDoesNotScroll();
    void longTextRunsRoundWithoutAJump();
    void sameTextKeepsTheRunGoing();
    void wideningStopsTheRun();

private:
    // Measures with the inner label's own font; the tests on the exact width are off as soon as
    // this and the label measure differently.
    static int textWidth(const RevolvingLanternLabel &label)
    {
        return QFontMetrics(label.firstLabel()->font()).boundingRect(label.text()).width();
    }
};

void TestRevolvingLanternLabel::fittingTextIsCentredAndStill()
{
    RevolvingLanternLabel label;
    label.show();
    label.resize(300, 20);
    // The return value tells whether the text scrolls.
    QVERIFY(!label.setText(QStringLiteral("Running")));
    QVERIFY(!label.isScrolling());
    QCOMPARE(label.firstLabel()->geometry(), QRect(0, 0, 300, 20));
    QVERIFY(label.firstLabel()->alignment() & Qt::AlignHCenter);
    // The second one waits outside the visible part.
    QCOMPARE(label.secondLabel()->x(), 300);
}

void TestRevolvingLanternLabel::textExactlyAsWideDoesNotScroll()
{
    RevolvingLanternLabel label;
    label.show();
    label.setText(QStringLiteral("Synchronising"));
    // Resizing alone makes the label decide again. Equal width still fits; one pixel less starts
    // the run.
    label.resize(textWidth(label), 20);
    QVERIFY(!label.isScrolling());
    label.resize(textWidth(label) - 1, 20);
    QVERIFY(label.isScrolling());
}

void TestRevolvingLanternLabel::longTextRunsRoundWithoutAJump()
{
    RevolvingLanternLabel label;
    label.show();
    label.resize(40, 20);
    label.setText(QStringLiteral("A script with a rather long name.js"));
    QVERIFY(label.isScrolling());
    QLabel *first = label.firstLabel();
    QLabel *second = label.secondLabel();
    const int run = first->width();
    // Each round is the text plus a gap of 20: for a text 200 wide, the second label starts at
    // 220.
    QCOMPARE(run, textWidth(label) + 20);
    QCOMPARE(second->x(), run);

    // One pixel a step: after 219 steps of 220 the first label is at -219 and the second at 1.
    for (int i = 0; i < run - 1; ++i)
        label.onAnimeTimeout();
    QCOMPARE(first->x(), -(run - 1));
    QCOMPARE(second->x(), 1);
    // The step that brings the second label to 0 swaps the roles and sends the
    // old first one behind it.
    label.onAnimeTimeout();
    QCOMPARE(label.firstLabel(), second);
    QCOMPARE(label.secondLabel(), first);
    QCOMPARE(second->x(), 0);
    QCOMPARE(first->x(), run);
}

void TestRevolvingLanternLabel::sameTextKeepsTheRunGoing()
{
    RevolvingLanternLabel label;
    label.show();
    label.resize(40, 20);
    const QString text = QStringLiteral("A script with a rather long name.js");
    label.setText(text);
    for (int i = 0; i < 15; ++i)
        label.onAnimeTimeout();
    QCOMPARE(label.firstLabel()->x(), -15);
    // Setting an unchanged text must not start over, or a label refreshed regularly would never
    // get far.
    QVERIFY(label.setText(text));
    QCOMPARE(label.firstLabel()->x(), -15);
    QVERIFY(label.isScrolling());
}

void TestRevolvingLanternLabel::wideningStopsTheRun()
{
    RevolvingLanternLabel label;
    label.show();
    label.resize(40, 20);
    label.setText(QStringLiteral("A script with a rather long name.js"));
    label.onAnimeTimeout();
    QVERIFY(label.isScrolling());
    label.resize(1000, 20);
    QVERIFY(!label.isScrolling());
    // The label had moved to -1, so this also shows that the position is put back to 0.
    QCOMPARE(label.firstLabel()->geometry(), QRect(0, 0, 1000, 20));
    QVERIFY(label.firstLabel()->alignment() & Qt::AlignHCenter);
}

QTEST_MAIN(TestRevolvingLanternLabel)
#include "tst_revolvinglanternlabel.moc"
