/*
 * Checks how NetworkChecker turns a list of adapters into a result: -1 when nothing but loopback
 * is up, otherwise 0 or 1 for the last adapter that is up, wireless or other. The table feeds
 * decide() directly; the other tests go through the shared instance, first with a replaced source
 * and then with the system's own list.
 */
#include "help/NetworkChecker.h"

#include <QtTest>

using Adapter = NetworkChecker::Adapter;
// Lets the list type travel through the data table's columns and QFETCH.
Q_DECLARE_METATYPE(QList<NetworkChecker::Adapter>)

namespace {
Adapter up(QNetworkInterface::InterfaceType type)
{
    return Adapter{type, true};
}
Adapter down(QNetworkInterface::InterfaceType type)
{
    return Adapter{type, false};
}
} // namespace

class TestNetworkChecker : public QObject
{
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
    void asksTheSourceEachTime();
    void systemListIsUsable();
};

void TestNetworkChecker::decide_data()
{
    QTest::addColumn<QList<Adapter>>("adapters");
    QTest::addColumn<int>("result");
    using I = QNetworkInterface;
    QTest::newRow("no list") << QList<Adapter>{} << -1;
    QTest::newRow("loopback only") << QList<Adapter>{up(I::Loopback)} << -1;
    QTest::newRow("nothing up") << QList<Adapter>{down(I::Ethernet), down(I::Wifi), up(I::Loopback)} << -1;
    QTest::newRow("wired") << QList<Adapter>{up(I::Loopback), up(I::Ethernet)} << 1;
    QTest::newRow("wireless") << QList<Adapter>{up(I::Wifi), up(I::Loopback)} << 0;
    // The later adapter wins: Ethernet would give 1, then Wifi gives 0.
    QTest::newRow("both, wireless last") << QList<Adapter>{up(I::Ethernet), up(I::Wifi)} << 0;
    QTest::newRow("both, wired last") << QList<Adapter>{up(I::Wifi), up(I::Ethernet)} << 1;
    // An adapter that is down is passed over, so the earlier Wifi still decides.
    QTest::newRow("last one down") << QList<Adapter>{up(I::Wifi), down(I::Ethernet)} << 0;
    QTest::newRow("tunnel counts as other") << QList<Adapter>{up(I::Wifi), up(I::Virtual)} << 1;
}

void TestNetworkChecker::decide()
{
    QFETCH(QList<Adapter>, adapters);
    QFETCH(int, result);
    QCOMPARE(NetworkChecker::decide(adapters), result);
}

void TestNetworkChecker::asksTheSourceEachTime()
{
    NetworkChecker *checker = NetworkChecker::getInstance();
    QCOMPARE(NetworkChecker::getInstance(), checker);
    QList<Adapter> adapters{up(QNetworkInterface::Wifi)};
    // The source refers to the local list, so the append below is seen without setting it again.
    checker->setAdapterSource([&adapters] { return adapters; });
    QCOMPARE(checker->checkNetworkType(), 0);
    adapters.append(up(QNetworkInterface::Ethernet));
    QCOMPARE(checker->checkNetworkType(), 1);
    // The instance outlives this test; the source must go before the list it refers to does.
    checker->setAdapterSource({});
}

void TestNetworkChecker::systemListIsUsable()
{
    // Any machine has loopback with an IPv4 address; it never decides.
    const QList<Adapter> adapters = NetworkChecker::systemAdapters();
    QVERIFY(std::any_of(adapters.cbegin(), adapters.cend(),
                        [](const Adapter &a) { return a.type == QNetworkInterface::Loopback; }));
    // The machine's adapters are unknown, so just the range of the result can be checked.
    const int result = NetworkChecker::getInstance()->checkNetworkType();
    QVERIFY(result >= -1 && result <= 1);
}

QTEST_GUILESS_MAIN(TestNetworkChecker)
#include "tst_networkchecker.moc"
