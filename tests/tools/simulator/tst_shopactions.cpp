/*
 * Feeds the simulator's shop replies to the console's PaymentManager, and checks prices and icons
 * directly in the replies. Requests go to a SimulatorRouter by function call, most of them signed
 * with the test secret; the service pages and the icons are plain GETs. PaymentManager is a
 * singleton that keeps its lists between tests, so a test parses a fresh reply before it reads a
 * list. The data is loaded and the actions are registered anew before each test.
 */
#include "ExtrasActions.h"
#include "ShopActions.h"
#include "ShopCalcActions.h"
#include "SimulatorRouter.h"
#include "SimulatorTestData.h"

#include "shop/PaymentManager.h"

#include <QImage>
#include <QJsonArray>
#include <QtTest>

// The simulated shop catalogue, read back by the console's own catalogue.
class TestShopActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void productListsFitTheAccount();
    void upgradeTargetsAndWindowCounts();
    void payTypesWithoutAction();
    void pricesOfTheShopPages();
    void newPhoneAndRenewalPrices();
    void unsignedShopPages();
    void iconsArePictures();

private:
    // Declared before the router, which keeps a pointer to it and so must be destroyed first.
    SimulatorData m_data;
    std::unique_ptr<SimulatorRouter> m_router;
};

namespace {
// Only a prefix to recognise in the icon addresses: the requests go straight to the router and
// nothing connects to it.
const QString kShopBase = QStringLiteral("http://127.0.0.1:9");

// The token can be swapped to play a session that is no longer valid; the raw body is returned
// because PaymentManager does its own parsing.
QByteArray productReply(SimulatorRouter &router, const QString &action, const QString &token = "demo-user-token")
{
    return router
        .handle(SimulatorTestData::signedRequest("/v3/product.php", action, {}, true, token))
        .body;
}
} // namespace

void TestShopActions::init()
{
    // The data has to be loaded before the shop actions are registered, since registering them
    // also turns the relative icon paths in it into full addresses.
    QString error;
    QVERIFY2(m_data.load(SimulatorTestData::demoData(), &error), qPrintable(error));
    m_router = std::make_unique<SimulatorRouter>(&m_data, SimulatorTestData::kSecret);
    registerShopActions(m_router.get(), &m_data, kShopBase);
    registerShopCalcActions(m_router.get());
    registerExtrasActions(m_router.get(), kShopBase);
}

void TestShopActions::productListsFitTheAccount()
{
    PaymentManager *shop = PaymentManager::getInstance();
    shop->parseBuyNewList(productReply(*m_router, "buynew"));
    const QList<ShopPackage> packages = shop->buyNewPackages();
    // One package is expected for each module in the data, so the demo catalogue can grow without
    // a change here.
    QCOMPARE(packages.size(), m_data.moduleList().size());
    const ShopPackage &first = packages.at(0);
    QCOMPARE(first.modules.at(0).module, QString("std"));
    QVERIFY(!first.cpu.isEmpty() && !first.disk.isEmpty());
    QVERIFY(!first.supportApps.isEmpty());
    QVERIFY(first.supportApps.at(0).icon.startsWith(kShopBase + "/sim/shop/"));
    const QList<ShopOption> options = first.modules.at(0).options;
    QCOMPARE(options.size(), 3);
    // The first option is there to show a disabled choice, so the console's handling of both
    // states is covered by one package.
    QVERIFY(!options.at(0).enabled);
    QVERIFY(options.at(1).enabled && options.at(2).enabled);
    QVERIFY(!options.at(2).markText.isEmpty());
    QCOMPARE(options.at(2).productId, QString("sim-std"));

    // Renewal offers the same number of packages but leaves out the supported apps.
    shop->parseRenewList(productReply(*m_router, "renew"));
    QCOMPARE(shop->renewPackages().size(), packages.size());
    QVERIFY(shop->renewPackages().at(0).supportApps.isEmpty());

    // A stale session gets the session code, and the console empties its list.
    shop->parseBuyNewList(productReply(*m_router, "buynew", "stale"));
    QVERIFY(shop->buyNewPackages().isEmpty());

    // Relative package icons became addresses of the simulator.
    QCOMPARE(m_data.moduleList().at(0).toObject().value("customized_icon").toString(),
             kShopBase + "/sim/shop/std.png");
}

void TestShopActions::upgradeTargetsAndWindowCounts()
{
    PaymentManager *shop = PaymentManager::getInstance();
    shop->parseUpgradeList(productReply(*m_router, "upgrade"));
    // The targets of all packages are gathered into one list, so the checks do not depend on which
    // package allows which upgrade.
    QStringList targets;
    for (const UpgradePackage &package : shop->upgradePackages())
        targets += package.allowUpgrade;
    QVERIFY(targets.contains("pro-1"));
    QVERIFY(targets.contains("lite-0"));

    shop->parseWindowCountList(productReply(*m_router, "maxconnect"));
    QCOMPARE(shop->windowCountModules().size(), 1);
    // The option's type has to survive the parsing: the second option carries 1 and the third 2.
    QCOMPARE(shop->windowCountModules().at(0).options.at(1).type, 1);
    QCOMPARE(shop->windowCountModules().at(0).options.at(2).type, 2);
}

void TestShopActions::pricesOfTheShopPages()
{
    // Sends a signed request with the demo token and returns the whole reply, so that a test can
    // read either the code or the data.
    auto reply = [this](const QString &path, const QString &action, const QStringList &fields) {
        return SimulatorTestData::replyOf(m_router->handle(
            SimulatorTestData::signedRequest(path, action, fields, true, "demo-user-token")));
    };
    // The window-count price of one option, without a count.
    QJsonObject price = reply("/v3/calc.php", "maxconnect", {"productid=sim-window", "duration=30"});
    QCOMPARE(price.value("rc").toInt(), 0);
    // Amounts are strings with two decimals and are compared as text, so "10" would not pass.
    QCOMPARE(price.value("data").toObject().value("total_amount").toString(), QString("10.00"));
    // Each option has a price of its own.
    price = reply("/v3/calc.php", "maxconnect", {"productid=sim-window", "duration=60"});
    // 60 days cost 36.00 and not twice the 10.00 of 30 days, so the price must come from the
    // option and not from a sum over days.
    QCOMPARE(price.value("data").toObject().value("total_amount").toString(), QString("36.00"));
    // A product that is not in the catalogue gives -1, not a price of zero.
    QCOMPARE(reply("/v3/calc.php", "maxconnect", {"productid=none", "duration=30"}).value("rc").toInt(), -1);

    // The upgrade total grows with the phones; unknown phones do not count.
    const QString one = reply("/v3/calc.php", "upgrade", {"productid=sim-up-pro", "guestuuid=demo0000"})
                            .value("data").toObject().value("total_amount").toString();
    const QString two =
        reply("/v3/calc.php", "upgrade", {"productid=sim-up-pro", "guestuuid=demo0000-demo0001-nobody"})
            .value("data").toObject().value("total_amount").toString();
    // The second request names three phones, but "nobody" is not one of the account's, so the
    // total is twice the price of one phone and not three times.
    QCOMPARE(two.toDouble(), 2 * one.toDouble());
    // When no known phone is left there is nothing to price, and the request is refused.
    QCOMPARE(reply("/v3/calc.php", "upgrade", {"productid=sim-up-pro", "guestuuid=nobody"}).value("rc").toInt(), -1);

    // With phones the upgrade list carries each package's average price and notice.
    const QJsonArray plain =
        reply("/v3/product.php", "upgrade", {}).value("data").toObject().value("package").toArray();
    // Without phones there is nothing to average over, so the field is absent and not just empty.
    QVERIFY(!plain.first().toObject().contains("avg_price"));
    const QJsonArray priced = reply("/v3/product.php", "upgrade", {"guestuuid=demo0000-demo0001"})
                                  .value("data").toObject().value("package").toArray();
    // Naming phones adds fields to the packages but does not filter the list.
    QCOMPARE(priced.size(), plain.size());
    for (const QJsonValue &package : priced)
        QVERIFY(package.toObject().value("avg_price").toString().toDouble() > 0);
    QVERIFY(!priced.at(1).toObject().value("notice").toString().isEmpty());

    // The demo's upgrades both keep and clear data.
    PaymentManager *shop = PaymentManager::getInstance();
    shop->parseUpgradeList(productReply(*m_router, "upgrade"));
    QStringList targets;
    for (const UpgradePackage &package : shop->upgradePackages())
        targets += package.allowUpgrade;
    // Unlike the targets checked in upgradeTargetsAndWindowCounts(), these two cover both endings,
    // -1 and -0, which stand for the two ways of treating the data.
    QVERIFY(targets.contains("std-1") && targets.contains("pro-0"));
}

void TestShopActions::newPhoneAndRenewalPrices()
{
    // Folds a reply into one string, the total on success and otherwise the code, so a single
    // comparison covers both: "40.00" is a price and "-1" a refusal.
    auto total = [this](const QString &action, const QStringList &fields, const QString &token = "demo-user-token") {
        const QJsonObject reply = SimulatorTestData::replyOf(
            m_router->handle(SimulatorTestData::signedRequest("/v3/calc.php", action, fields, true, token)));
        return reply.value("rc").toInt() == 0 ? reply.value("data").toObject().value("total_amount").toString()
                                              : QString::number(reply.value("rc").toInt());
    };
    // The catalogue's 30-day Standard phone costs 20.00; Lite 40.00.
    QCOMPARE(total("buynew", {"productid=sim-std", "duration=30", "count=2"}), QString("40.00"));
    // A count of zero is refused and does not come back as a total of 0.00.
    QCOMPARE(total("buynew", {"productid=sim-std", "duration=30", "count=0"}), QString("-1"));
    // The duration has to be one the catalogue offers; 31 days are not rounded to the 30-day
    // option.
    QCOMPARE(total("buynew", {"productid=sim-std", "duration=31", "count=1"}), QString("-1"));
    // The order is the valid one from above with a count of 1, so the -36 can only come from the
    // stale session.
    QCOMPARE(total("buynew", {"productid=sim-std", "duration=30", "count=1"}, "stale"), QString("-36"));
    // The unknown phone is dropped and the two known ones are priced: 2 x 40.00 = 80.00.
    QCOMPARE(total("renew", {"productid=sim-lite", "duration=30", "guestuuid=demo0000-demo0001-nobody"}),
             QString("80.00"));
    QCOMPARE(total("renew", {"productid=sim-lite", "duration=30", "guestuuid=nobody"}), QString("-1"));
    // A phone lent to the account is renewed by its owner, alone or among the account's own.
    QVERIFY(m_data.setPhoneField("demo0001", "auth", "3"));
    const QString notOwn = QString::number(SimulatorRouter::kNotOwnPhone);
    QCOMPARE(total("renew", {"productid=sim-lite", "duration=30", "guestuuid=demo0001"}), notOwn);
    // A lent phone makes the whole order fail, where an unknown one is merely left out; the caller
    // never gets a total for part of the phones.
    QCOMPARE(total("renew", {"productid=sim-lite", "duration=30", "guestuuid=demo0000-demo0001"}), notOwn);
    // The account's own phone can still be renewed alone, so the refusal belongs to the order and
    // not to the account.
    QCOMPARE(total("renew", {"productid=sim-lite", "duration=30", "guestuuid=demo0000"}), QString("40.00"));
}

void TestShopActions::unsignedShopPages()
{
    // The fields come from the address instead of a posted form, and neither a signature nor a
    // token is added.
    auto page = [this](const QString &query) {
        SimulatorRequest request;
        request.method = "GET";
        request.path = "/v3/service.php";
        request.query = SimulatorRouter::parseForm(query.toUtf8());
        return SimulatorTestData::replyOf(m_router->handle(request));
    };
    const QJsonObject price = page("action=calc_product_package&channel=c&count=3&duration=30&productid=sim-pro&system=windows");
    QCOMPARE(price.value("rc").toInt(), 0);
    // Three phones at 30.00 each make 90.00, so the count is applied on this page as well.
    QCOMPARE(price.value("data").toObject().value("total_amount").toString(), QString("90.00"));
    QCOMPARE(page("action=calc_product_package&count=3&duration=30&productid=none").value("rc").toInt(), -1);

    const QJsonArray games = page("action=get_support_app&channel=c&package_type=lite&system=windows").value("data").toArray();
    QCOMPARE(games.size(), 6);
    for (const QJsonValue &game : games) {
        QVERIFY(!game.toObject().value("name").toString().isEmpty());
        QVERIFY(game.toObject().value("icon").toString().startsWith(kShopBase + "/sim/shop/game"));
    }
    // An unknown package type gives an empty list, so the page can show no games without handling
    // an error.
    QVERIFY(page("action=get_support_app&package_type=none").value("data").toArray().isEmpty());
}

void TestShopActions::payTypesWithoutAction()
{
    SimulatorRequest request;
    request.path = QStringLiteral("/v3/appauth.php");
    // No action is sent, so the path alone has to select the handler. The fields are still signed.
    request.form = SimulatorRouter::parseForm(
        signRequestParams(QStringList{"channel=7c8b0000", "system=windows"}, SimulatorTestData::kSecret));
    PaymentManager *shop = PaymentManager::getInstance();
    shop->parsePaymentInfo(m_router->handle(request).body);
    const QMap<QString, PayTypeInfo> types = shop->payTypes();
    // QMap returns its keys sorted, so this comparison does not depend on the order of the types
    // in the reply.
    QCOMPARE(types.keys(), QStringList({"ali_pay", "h5_pay", "wx_pay"}));
    QVERIFY(types["wx_pay"].disabled);
    QVERIFY(types["ali_pay"].checked);

    // A wrong signature is refused before the table.
    request.form = SimulatorRouter::parseForm(signRequestParams(QStringList{"channel=1"}, QStringLiteral("other")));
    // The request differs from the accepted one in its secret, and the signature code shows that
    // it was turned away before any payment types were looked up.
    QCOMPARE(SimulatorTestData::replyOf(m_router->handle(request)).value("rc").toInt(),
             SimulatorRouter::kSignatureInvalid);
}

void TestShopActions::iconsArePictures()
{
    SimulatorRequest request;
    request.method = "GET";
    // One package icon and one game icon, as both kinds are served under the same path.
    for (const QString &name : {"std", "game3"}) {
        request.path = "/sim/shop/" + name + ".png";
        const SimulatorReply reply = m_router->handle(request);
        QCOMPARE(reply.contentType, QByteArray("image/png"));
        // Decoding the body shows that it really is a picture, which the content type alone would
        // not.
        QVERIFY(!QImage::fromData(reply.body).isNull());
    }
    // A name without an icon gets a 404 and not some default picture.
    request.path = "/sim/shop/unknown.png";
    QCOMPARE(m_router->handle(request).status, 404);
}

QTEST_MAIN(TestShopActions)
#include "tst_shopactions.moc"
