/*
 * Checks, row by row, how ping samples become one carrier average, how the best of four carriers
 * is chosen, and how a random phone is drawn. Each _data slot fills the columns that the slot of
 * the same name fetches, and that slot then runs once per row. Samples and draws are literal
 * lists, so the results are exact and need neither a network nor a random generator.
 */
#include "carrier/AutoSelectCarrier.h"
#include "carrier/CarrierEvaluation.h"
#include "phone_model/ItemInfo.h"

#include <QtTest>

#include <memory>

namespace {
QList<int> range(int from, int to)
{
    QList<int> values;
    for (int v = from; v <= to; ++v)
        values << v;
    return values;
}

QList<int> repeated(int value, int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i)
        values << value;
    return values;
}
} // namespace

class TestCarrierEvaluation : public QObject
{
    Q_OBJECT
private slots:
    void average_data();
    void average();
    void preferred_data();
    void preferred();
    void pickPhone_data();
    void pickPhone();
};

void TestCarrierEvaluation::average_data()
{
    QTest::addColumn<QList<int>>("samples");
    QTest::addColumn<int>("average");

    // 1..100: 11..90 remain, (11 + 90) * 40 / 80.
    QTest::newRow("100 samples lose 10 lowest and 10 highest") << range(1, 100) << 50;
    // One sample goes from each end, leaving 2..10: 54 / 9 = 6.
    QTest::newRow("11 samples lose one of each end") << range(1, 11) << 6;
    QTest::newRow("few samples still lose one of each end") << QList<int>{10, 20, 90} << 20;
    QTest::newRow("no answers") << repeated(500, 100) << CarrierEvaluation::NoAverage;
    QTest::newRow("nothing measured") << QList<int>{} << CarrierEvaluation::NoAverage;
    QTest::newRow("one sample is trimmed away") << QList<int>{42} << CarrierEvaluation::NoAverage;
    // 0 ms (too fast to time), 500 and more (unanswered) and failures never count.
    QTest::newRow("out of range dropped before trimming")
        << (QList<int>{0, 500, 501, -1, 900} + repeated(30, 5) + repeated(60, 6)) << 46;
    QTest::newRow("equal extremes trimmed one at a time") << (repeated(7, 11) + QList<int>{7}) << 7;
    // Trimming leaves 2, 3 and 5; 10 / 3 drops its fraction. A plain mean of all five would be 22.
    QTest::newRow("integer mean") << QList<int>{1, 2, 3, 5, 100} << 3;
}

void TestCarrierEvaluation::average()
{
    QFETCH(QList<int>, samples);
    QFETCH(int, average);
    QCOMPARE(CarrierEvaluation::carrierAverage(samples), average);
}

void TestCarrierEvaluation::preferred_data()
{
    QTest::addColumn<QList<int>>("averages"); // -1: nothing measured
    QTest::addColumn<int>("carrier");

    QTest::newRow("tie goes to the lower carrier") << QList<int>{40, 40, 35, 35} << 2;
    QTest::newRow("fastest wins") << QList<int>{30, 20, 25, 50} << 1;
    QTest::newRow("last carrier") << QList<int>{30, 20, 25, 10} << 3;
    QTest::newRow("unmeasured carriers lose") << QList<int>{-1, -1, 480, -1} << 2;
    QTest::newRow("nothing measured keeps carrier 0") << QList<int>{-1, -1, -1, -1} << 0;
}

void TestCarrierEvaluation::preferred()
{
    QFETCH(QList<int>, averages);
    QFETCH(int, carrier);
    QList<int> samples[4];
    // A hundred equal samples keep their value through trimming, so a carrier's average is the
    // number in the row. A negative entry becomes a list of 500s, which count as unanswered and
    // leave no average.
    for (int c = 0; c < 4; ++c)
        samples[c] = averages.at(c) < 0 ? repeated(500, 100) : repeated(averages.at(c), 100);
    QCOMPARE(CarrierEvaluation::preferredCarrier(samples), carrier);
}

void TestCarrierEvaluation::pickPhone_data()
{
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<int>("picked"); // -1: none
    QTest::addColumn<int>("drawsUsed");

    QTest::newRow("first draw normal") << QList<int>{0, 0} << QList<int>{0} << 0 << 1;
    // A draw is scaled to the list: with two phones, 0 gives index 0, whose status 1 is rejected,
    // and 16384 gives index 1.
    QTest::newRow("abnormal draw wasted") << QList<int>{1, 0} << QList<int>{0, 16384} << 1 << 2;
    // The draw 32767 scales to 2, one past the last phone. The search then gives up, although both
    // phones are normal.
    QTest::newRow("draw of n ends the search") << QList<int>{0, 0} << QList<int>{32767} << -1 << 1;
    // Two phones allow four draws. None finds status 0, so the fifth value stays unused.
    QTest::newRow("at most 2n draws") << QList<int>{3, 1} << QList<int>{0, 0, 20000, 20000, 0} << -1 << 4;
    QTest::newRow("no phones") << QList<int>{} << QList<int>{0} << -1 << 0;
}

void TestCarrierEvaluation::pickPhone()
{
    QFETCH(QList<int>, statuses);
    QFETCH(QList<int>, draws);
    QFETCH(int, picked);
    QFETCH(int, drawsUsed);

    // The list passed on holds bare pointers; this vector keeps the items alive until the
    // comparisons are done.
    std::vector<std::unique_ptr<ItemInfo>> owned;
    QList<ItemInfo *> phones;
    for (int status : statuses) {
        owned.push_back(std::make_unique<ItemInfo>());
        owned.back()->status = status;
        phones << owned.back().get();
    }
    int used = 0;
    // The lambda counts every call, even past the end of the row's list, where value() yields 0,
    // so an extra draw shows up in the count.
    ItemInfo *phone = AutoSelectCarrier::pickRandomNormalPhone(phones, [&] { return draws.value(used++, 0); });
    QCOMPARE(phone, picked < 0 ? nullptr : phones.at(picked));
    QCOMPARE(used, drawsUsed);
}

QTEST_GUILESS_MAIN(TestCarrierEvaluation)
#include "tst_carrierevaluation.moc"
