/*
 * Checks that GrowingPause hands out pauses that double from the first value up to a limit and
 * then stay there, and that reset() starts the series again.
 */
#include "util/GrowingPause.h"

#include <QtTest>

class TestGrowingPause : public QObject
{
    Q_OBJECT
private slots:
    void pauses_data();
    void pauses();
};

void TestGrowingPause::pauses_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("longest");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("doubles up to the longest") << 1000 << 30000 << QList<int>{1000, 2000, 4000, 8000, 16000, 30000, 30000};
    QTest::newRow("longest not a power of two") << 30 << 100 << QList<int>{30, 60, 100, 100};
    // The limit also holds for the first pause, and a pause is at least 1, even when both values
    // are 0.
    QTest::newRow("first above the longest") << 500 << 200 << QList<int>{200, 200};
    QTest::newRow("no pause asked for") << 0 << 0 << QList<int>{1, 1};
    // Doubling 1 << 30 gives 2147483648, one more than INT_MAX, so the limit has to be applied
    // without computing that int. The parentheses keep the shift apart from the streaming
    // operator.
    QTest::newRow("no overflow near the limit") << (1 << 30) << INT_MAX << QList<int>{1 << 30, INT_MAX, INT_MAX};
}

void TestGrowingPause::pauses()
{
    QFETCH(int, first);
    QFETCH(int, longest);
    QFETCH(QList<int>, expected);
    GrowingPause pause(first, longest);
    QList<int> got;
    for (int i = 0; i < expected.size(); ++i)
        got << pause.next();
    QCOMPARE(got, expected);
    pause.reset();
    QCOMPARE(pause.next(), expected.first());
}

QTEST_GUILESS_MAIN(TestGrowingPause)
#include "tst_growingpause.moc"
