/*
 * Checks the shop's order logic with plain values in and plain values out. Most tests are table
 * driven: a _data function fills the rows, and its namesake fetches one row at a time and compares
 * it with what UpgradeRules or ShopOrderParams returns. All of them run on the state initTestCase
 * sets up once: the English translation, because refusal texts are compared literally, and a name
 * and token in the UserManager singleton, because the parameter texts contain both. The helpers
 * build packages and map model names to types, so no catalogue is needed.
 */
#include "BusSpy.h"
#include "phone_model/UserManager.h"
#include "shop/ShopOrderParams.h"
#include "shop/UpgradeRules.h"
#include "util/SharedHelpers.h"

#include <QTranslator>
#include <QtTest>

// QtTest carries row values in a QVariant, so the type needs this declaration; with it Qt also
// accepts the QList<UpgradePackage> column of upgradeOrder.
Q_DECLARE_METATYPE(UpgradePackage)

// The upgrade page's decisions and both pages' parameter texts and price
// replies, without widgets.
class TestShopOrders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void upgradeOrder_data();
    void upgradeOrder();
    void keepData_data();
    void keepData();
    void targetsLeaveTheOwnModelOut();
    void restore_data();
    void restore();
    void parameterTexts_data();
    void parameterTexts();
    void priceReplies_data();
    void priceReplies();
    void sessionCodesReachTheBus();
    void averagePricesOfWrongTypes();
};

namespace {
// Models name their package type in capitals: "b" belongs to package "B".
QString typeOf(const QString &model)
{
    return model.isEmpty() || model == "unknown" ? QString() : model.toUpper();
}

// The product id follows from the type: package("B", ...) has the id "up-B". An allowUpgrade
// element reads model, dash, flag, so "b-1" is model b with flag 1.
UpgradePackage package(const QString &type, const QStringList &allowUpgrade)
{
    UpgradePackage p;
    p.packageType = type;
    p.productId = "up-" + type;
    p.allowUpgrade = allowUpgrade;
    return p;
}

QStringList types(const QList<UpgradePackage> &packages)
{
    QStringList out;
    for (const UpgradePackage &p : packages)
        out << p.packageType;
    return out;
}
} // namespace

void TestShopOrders::initTestCase()
{
    auto *english = new QTranslator(this);
    QVERIFY(english->load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(english);
    UserManager *user = UserManager::getInstance();
    // Both values come back in the expected parameter texts as username=alice and accesstoken=tok;
    // a change here has to be made there too.
    user->username = "alice";
    user->usertoken = "tok";
}

void TestShopOrders::upgradeOrder_data()
{
    QTest::addColumn<QList<UpgradePackage>>("input");
    QTest::addColumn<QStringList>("order");
    // A names models of B and C, and B names one of C: a package comes before those it can be
    // upgraded to.
    QTest::newRow("chain") << QList<UpgradePackage>{package("A", {"b-1", "c-0"}), package("B", {"c-1"}),
                                                     package("C", {})}
                           << QStringList{"A", "B", "C"};
    QTest::newRow("chain given backwards")
        << QList<UpgradePackage>{package("C", {}), package("B", {"c-1"}), package("A", {"b-1", "c-0"})}
        << QStringList{"A", "B", "C"};
    // Without the elements naming their own package one link is left, A to B, so A moves ahead
    // although B was given first.
    QTest::newRow("own model is no target")
        << QList<UpgradePackage>{package("B", {"b-0"}), package("A", {"a-1", "b-1"})} << QStringList{"A", "B"};
    // B and A name each other, so no order suits both and they keep the one given. C names no
    // target and drops from first place to last.
    QTest::newRow("cycle stays in input order in front")
        << QList<UpgradePackage>{package("C", {}), package("B", {"a-1"}), package("A", {"b-1"})}
        << QStringList{"B", "A", "C"};
    QTest::newRow("element without dash still names its model")
        << QList<UpgradePackage>{package("B", {}), package("A", {"b"})} << QStringList{"A", "B"};
    // typeOf gives no type here, so the target matches no package in the list; A still counts as
    // having one and precedes B.
    QTest::newRow("unknown model keeps its package in front")
        << QList<UpgradePackage>{package("B", {}), package("A", {"unknown-1"})} << QStringList{"A", "B"};
    QTest::newRow("empty") << QList<UpgradePackage>{} << QStringList{};
}

void TestShopOrders::upgradeOrder()
{
    QFETCH(QList<UpgradePackage>, input);
    QFETCH(QStringList, order);
    QCOMPARE(types(UpgradeRules::orderUpgradePackages(input, typeOf)), order);
}

void TestShopOrders::keepData_data()
{
    QTest::addColumn<QStringList>("allowUpgrade");
    QTest::addColumn<bool>("keep");
    QTest::newRow("keeps") << QStringList{"m2-1"} << true;
    QTest::newRow("clears") << QStringList{"m2-0"} << false;
    QTest::newRow("not named") << QStringList{"m3-0"} << true;
    // The bare "m2" has no flag to read, so the search goes on to "m2-0", which says clear.
    QTest::newRow("no dash is skipped") << QStringList{"m2", "m2-0"} << false;
    QTest::newRow("first naming element decides") << QStringList{"m2-1", "m2-0"} << true;
    // A flag that is no number works like 0: the data is cleared.
    QTest::newRow("flag not a number") << QStringList{"m2-x"} << false;
    // The part right after the model decides, 1 here; the trailing 0 has no effect.
    QTest::newRow("flag with more parts") << QStringList{"m2-1-0"} << true;
}

void TestShopOrders::keepData()
{
    QFETCH(QStringList, allowUpgrade);
    QFETCH(bool, keep);
    // OTHER stands first and says clear for m2, so a lookup that ignored the phone's own type M1
    // would fail the rows expecting true.
    const QList<UpgradePackage> packages{package("OTHER", {"m2-0"}), package("M1", allowUpgrade)};
    QCOMPARE(UpgradeRules::keepDataAllowed(packages, "M1", "M2", typeOf), keep);
}

void TestShopOrders::targetsLeaveTheOwnModelOut()
{
    // m1 is the phone's own model and drops out, which leaves M2 and M3; m4 stands in the second
    // M1 package and must not appear.
    const QList<UpgradePackage> packages{package("M1", {"m1-0", "m2-1", "m3"}), package("M1", {"m4-1"})};
    // Only the first package of the phone's type counts; a one-part element is a target too.
    QCOMPARE(UpgradeRules::upgradeTargets(packages, "M1", "m1", typeOf), (QStringList{"M2", "M3"}));
    QVERIFY(UpgradeRules::upgradeTargets(packages, "M9", "m9", typeOf).isEmpty());
    QVERIFY(!UpgradeRules::hasOtherTarget({"m1-1", "m1-0"}, "m1"));
    QVERIFY(UpgradeRules::hasOtherTarget({"m1-1", "m2"}, "m1"));
}

// The value 0 takes both a visible box and a tick. A tick in a hidden box has no effect, and the
// value stays 1.
void TestShopOrders::restore_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("restore");
    QTest::newRow("box hidden") << false << true << 1;
    QTest::newRow("shown and ticked") << true << true << 0;
    QTest::newRow("shown and unticked") << true << false << 1;
}

void TestShopOrders::restore()
{
    QFETCH(bool, visible);
    QFETCH(bool, checked);
    QFETCH(int, restore);
    QCOMPARE(UpgradeRules::restoreValue(visible, checked), restore);
}

// The expected texts list their keys alphabetically: joinSorted brings the price parameters into
// that order, while the order functions return a finished text. The channel is filled in at run
// time from getChannel().
void TestShopOrders::parameterTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    ShopOption option;
    option.productId = "win";
    option.duration = "30";
    const ShopOrderParams::PayFields pay{"app1", "ali_pay", "NATIVE"};
    const QString channel = getChannel();
    QTest::newRow("window-count price, no count")
        << ShopOrderParams::joinSorted(ShopOrderParams::windowCountPriceParams(option))
        << QString("accesstoken=tok&action=maxconnect&channel=%1&duration=30&productid=win&system=windows&username=alice")
               .arg(channel);
    QTest::newRow("window-count order")
        << ShopOrderParams::windowCountOrderParams(option, 1, "9.90", pay)
        << QString("accesstoken=tok&action=maxconnect&amount=9.90&appid=app1&channel=%1&count=1&duration=30&"
                   "paytype=ali_pay&productid=win&system=windows&trade_type=NATIVE&username=alice")
               .arg(channel);
    // With an empty product id the productid key is left out altogether, not sent without a value.
    // The uuids are joined with dashes.
    QTest::newRow("upgrade averages")
        << ShopOrderParams::joinSorted(ShopOrderParams::upgradePriceParams({"u1", "u2"}, QString()))
        << QString("accesstoken=tok&action=upgrade&channel=%1&guestuuid=u1-u2&system=windows&username=alice")
               .arg(channel);
    QTest::newRow("upgrade total")
        << ShopOrderParams::joinSorted(ShopOrderParams::upgradePriceParams({"u1", "u2"}, "up-B"))
        << QString("accesstoken=tok&action=upgrade&channel=%1&guestuuid=u1-u2&productid=up-B&system=windows&"
                   "username=alice")
               .arg(channel);
    // The count is not passed in: it is the number of uuids, 2 here. The 0 is the value
    // restoreValue gives for a ticked box and arrives as restore=0.
    QTest::newRow("upgrade order")
        << ShopOrderParams::upgradeOrderParams({"u1", "u2"}, "up-B", "50.00", 0, pay)
        << QString("accesstoken=tok&action=upgrade&amount=50.00&appid=app1&channel=%1&count=2&guestuuid=u1-u2&"
                   "paytype=ali_pay&productid=up-B&restore=0&system=windows&trade_type=NATIVE&username=alice")
               .arg(channel);
    ShopOption phone;
    phone.productId = "sim-std";
    phone.duration = "30";
    QTest::newRow("buy-new price")
        << ShopOrderParams::joinSorted(ShopOrderParams::buyNewPriceParams(phone, 5))
        << QString("accesstoken=tok&action=buynew&channel=%1&count=5&duration=30&productid=sim-std&system=windows&"
                   "username=alice")
               .arg(channel);
    QTest::newRow("buy-new order")
        << ShopOrderParams::buyNewOrderParams(phone, 2, "40.00", pay)
        << QString("accesstoken=tok&action=buynew&amount=40.00&appid=app1&channel=%1&count=2&duration=30&"
                   "paytype=ali_pay&productid=sim-std&system=windows&trade_type=NATIVE&username=alice")
               .arg(channel);
    ShopOption odd;
    odd.productId = "a&b";
    odd.duration = "30 days";
    // This query has neither name nor token. Encoding turns the & of "a&b" into %26 and the blank
    // into %20, so neither value can break into a new parameter. arg() replaces the
    // lowest-numbered marker, %1, and leaves %20 and %26 alone.
    QTest::newRow("logged-out price query keeps catalogue texts inside their values")
        << ShopOrderParams::buyNewGuestPriceQuery(odd, 3)
        << QString("action=calc_product_package&channel=%1&count=3&duration=30%20days&productid=a%26b&system=windows")
               .arg(QString::fromLatin1(QUrl::toPercentEncoding(channel)));
    QTest::newRow("renew price")
        << ShopOrderParams::joinSorted(ShopOrderParams::renewPriceParams({"u1", "u2"}, phone))
        << QString("accesstoken=tok&action=renew&channel=%1&duration=30&guestuuid=u1-u2&productid=sim-std&"
                   "system=windows&username=alice")
               .arg(channel);
    QTest::newRow("renew order")
        << ShopOrderParams::renewOrderParams({"u1", "u2", "u3"}, phone, "60.00", pay)
        << QString("accesstoken=tok&action=renew&amount=60.00&appid=app1&channel=%1&count=3&duration=30&"
                   "guestuuid=u1-u2-u3&paytype=ali_pay&productid=sim-std&system=windows&trade_type=NATIVE&"
                   "username=alice")
               .arg(channel);
}

void TestShopOrders::parameterTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void TestShopOrders::priceReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("total");
    // Why there is no price, as the order bar shows it.
    QTest::addColumn<QString>("refusal");
    const auto priced = int(ShopOrderParams::PriceReply::Priced);
    const auto refused = int(ShopOrderParams::PriceReply::Refused);
    const auto notJson = int(ShopOrderParams::PriceReply::NotJson);
    const QString unknown = "No price for this choice. Something went wrong. Please try again later.";
    QTest::newRow("priced") << QByteArray(R"({"rc":0,"data":{"total_amount":"25.00"}})") << priced << "25.00" << "";
    // rc alone makes the reply count as priced, but an amount that is no text is not taken over,
    // so the total stays empty.
    QTest::newRow("amount as number") << QByteArray(R"({"rc":0,"data":{"total_amount":25}})") << priced << ""
                                      << "";
    // A missing rc must not pass for 0, which is what toInt() returns by default for a missing
    // value. The same holds for the text "0" in the next row.
    QTest::newRow("rc missing") << QByteArray(R"({"data":{"total_amount":"25.00"}})") << refused << "" << unknown;
    QTest::newRow("rc as text") << QByteArray(R"({"rc":"0","data":{"total_amount":"25.00"}})") << refused << ""
                                << unknown;
    QTest::newRow("rc not 0") << QByteArray(R"({"rc":-1,"data":{"total_amount":"25.00"}})") << refused << ""
                              << "No price for this choice. The request was not accepted: a value is missing, "
                                 "invalid or already in use.";
    // The main window tells of an ended login itself.
    QTest::newRow("login ended") << QByteArray(R"({"rc":-36})") << refused << "" << "";
    QTest::newRow("not JSON") << QByteArray("<html>") << notJson << "" << unknown;
    // This is valid JSON, but an array has no rc to read, so it is classed with texts that are no
    // JSON.
    QTest::newRow("array") << QByteArray("[1]") << notJson << "" << unknown;
}

void TestShopOrders::priceReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, total);
    QFETCH(QString, refusal);
    PaymentDetailInfo info;
    QCOMPARE(int(ShopOrderParams::readPriceReply(body, &info)), kind);
    QCOMPARE(info.total_amount, total);
    QCOMPARE(info.refusal, refusal);
}

void TestShopOrders::sessionCodesReachTheBus()
{
    BusSpy bus({"REQUEST_USER_LOGOUT"});
    PaymentDetailInfo info;
    ShopOrderParams::readPriceReply(R"({"rc":-4})", &info);
    // A reply without rc is refused too, yet asks for no logout: the one message counted below
    // comes from rc -4.
    ShopOrderParams::readPriceReply(R"({"data":{}})", &info);
    QCOMPARE(bus.count("REQUEST_USER_LOGOUT"), 1);
}

void TestShopOrders::averagePricesOfWrongTypes()
{
    const QJsonValue data = QJsonDocument::fromJson(R"({"package":[
        {"productid":"up-A","avg_price":"12.50","notice":"off"},
        {"productid":7,"avg_price":12.5,"notice":null}, "odd"]})")
                                .object();
    const QList<ShopOrderParams::AveragePrice> prices = ShopOrderParams::readAveragePrices(data);
    // No element is dropped, not even the one that is no object; the wrongly typed fields of the
    // second come out as empty texts.
    QCOMPARE(prices.size(), 3);
    QCOMPARE(prices.at(0).avgPrice, QString("12.50"));
    QCOMPARE(prices.at(0).notice, QString("off"));
    QVERIFY(prices.at(1).productId.isEmpty() && prices.at(1).avgPrice.isEmpty() && prices.at(1).notice.isEmpty());
    QVERIFY(ShopOrderParams::readAveragePrices(QJsonValue(3)).isEmpty());
}

QTEST_MAIN(TestShopOrders)
#include "tst_shoporders.moc"
