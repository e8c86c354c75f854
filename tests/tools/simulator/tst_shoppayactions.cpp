/*
 * Sends signed shop requests straight to the router, with no network, and compares the account
 * data before and after. An order made through order() leaves the phones alone and has status 1
 * until it is paid. openPayPage() pays it, and status() then reports 0. The router works on m_data
 * by address, so the tests read the effects of an order there. The last test also registers the
 * price and catalogue handlers, to see how a price rise affects orders.
 */
#include "ShopActions.h"
#include "ShopCalcActions.h"
#include "ShopPayActions.h"
#include "SimulatorRouter.h"
#include "SimulatorTestData.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

// The simulated orders: made, paid through their pay page or by time, and
// what a paid order does to the account.
class TestShopPayActions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test and each data row, so a row starts from demo data loaded
    // anew and can't see what the row before it bought.
    void init();
    void paidOrdersChangeTheAccount_data();
    void paidOrdersChangeTheAccount();
    void ordersPayByTimeOrForFree();
    void refreshGivesANewCode();
    void oldTotalsAndLentRenewalsAreRefused();

private:
    QJsonObject order(const QString &action, const QStringList &fields);
    // Gives the reply's rc: 0 for a complete order, 1 for an unpaid one, or an error code.
    int status(const QString &orderNo);
    void openPayPage(const QString &orderNo);

    // Declared before m_router, which keeps its address: members are destroyed in reverse, so the
    // router goes first.
    SimulatorData m_data;
    std::unique_ptr<SimulatorRouter> m_router;
};

namespace {
// Not contacted here. It only has to come back as the start of the code links.
const QString kBase = QStringLiteral("http://127.0.0.1:9");
const QString kToken = QStringLiteral("demo-user-token");
} // namespace

void TestShopPayActions::init()
{
    QString error;
    QVERIFY2(m_data.load(SimulatorTestData::demoData(), &error), qPrintable(error));
    m_router = std::make_unique<SimulatorRouter>(&m_data, SimulatorTestData::kSecret);
    registerShopPayActions(m_router.get(), kBase, ShopPayOptions());
}

QJsonObject TestShopPayActions::order(const QString &action, const QStringList &fields)
{
    return SimulatorTestData::replyOf(
        m_router->handle(SimulatorTestData::signedRequest("/v3/pay.php", action, fields, true, kToken)));
}

int TestShopPayActions::status(const QString &orderNo)
{
    SimulatorRequest request =
        SimulatorTestData::signedRequest("/v3/payresult.php", QString(), {"orderno=" + orderNo}, true, kToken);
    // A reply without a numeric rc reads as -99, so a broken reply can't pass for 0, a completed
    // order.
    return SimulatorTestData::replyOf(m_router->handle(request)).value("rc").toInt(-99);
}

void TestShopPayActions::openPayPage(const QString &orderNo)
{
    // The pay page is a plain GET without form, token or signature. The order is named by the end
    // of the path.
    SimulatorRequest page;
    page.method = "GET";
    page.path = "/sim/pay/" + orderNo;
    // A failed check leaves only this helper. The calling test runs on, though it is already
    // marked as failed.
    QCOMPARE(m_router->handle(page).status, 200);
}

void TestShopPayActions::paidOrdersChangeTheAccount_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("phonesAdded");
    QTest::addColumn<qint64>("endMovedBy");
    QTest::addColumn<int>("windowsAdded");
    QTest::addColumn<QString>("firstPhoneTag");

    const QStringList pay{"amount=20.00"};
    QTest::newRow("buy new") << "buynew" << (pay + QStringList{"productid=sim-pro", "duration=30", "count=2"}) << 2
                             << qint64(0) << 0 << "STD";
    // End times count in seconds, so 30 days move the end by 30 * 86400 = 2592000. The cast is
    // needed because the column is declared as qint64.
    QTest::newRow("renew") << "renew" << (pay + QStringList{"productid=sim-std", "duration=30", "guestuuid=demo0000"})
                           << 0 << qint64(30 * 86400) << 0 << "STD";
    // For this product the duration picks an option: 30 adds 5 windows, 60 adds 10 and 7 takes 5
    // away. Phones and end times stay as they are.
    QTest::newRow("window count") << "maxconnect" << (pay + QStringList{"productid=sim-window", "duration=30"}) << 0
                                  << qint64(0) << 5 << "STD";
    // Each option is its own change of the window count.
    QTest::newRow("ten windows") << "maxconnect" << (pay + QStringList{"productid=sim-window", "duration=60"}) << 0
                                 << qint64(0) << 10 << "STD";
    QTest::newRow("fewer windows") << "maxconnect" << (pay + QStringList{"productid=sim-window", "duration=7"}) << 0
                                   << qint64(0) << -5 << "STD";
    // The phone changes from STD to PRO and keeps its end time.
    QTest::newRow("upgrade") << "upgrade" << (pay + QStringList{"productid=sim-up-pro", "guestuuid=demo0000"}) << 0
                             << qint64(0) << 0 << "PRO";
}

void TestShopPayActions::paidOrdersChangeTheAccount()
{
    QFETCH(QString, action);
    QFETCH(QStringList, fields);
    QFETCH(int, phonesAdded);
    QFETCH(qint64, endMovedBy);
    QFETCH(int, windowsAdded);
    QFETCH(QString, firstPhoneTag);
    // The starting values are read first, so the rows state differences and don't depend on the
    // demo data's own numbers.
    const int phones = m_data.phoneCount();
    // The renew and upgrade rows name demo0000, so that must be the first phone of the first
    // group.
    const qint64 end = m_data.groups().first().phones.first().value("endtime").toString().toLongLong();
    const int windows = m_data.account().info.value("maxConnect").toString().toInt();

    const QJsonObject reply = order(action, fields);
    QCOMPARE(reply.value("rc").toInt(-99), 0);
    const QString orderNo = reply.value("data").toObject().value("orderno").toString();
    QVERIFY(reply.value("data").toObject().value("code").toString().startsWith(kBase + "/sim/qr.png"));
    // Asking for the status must not complete an unpaid order, and the phone count checked next
    // must not have moved.
    QCOMPARE(status(orderNo), 1);
    QCOMPARE(m_data.phoneCount(), phones);

    openPayPage(orderNo);
    QCOMPARE(status(orderNo), 0);
    // Asked again, a completed order changes nothing more.
    QCOMPARE(status(orderNo), 0);
    // Counted after the second question: a purchase of two phones applied twice would show four
    // more.
    QCOMPARE(m_data.phoneCount(), phones + phonesAdded);
    const QJsonObject first = m_data.groups().first().phones.first();
    QCOMPARE(first.value("endtime").toString().toLongLong(), end + endMovedBy);
    QCOMPARE(m_data.account().info.value("maxConnect").toString().toInt(), windows + windowsAdded);
    QCOMPARE(first.value("module_tag").toString(), firstPhoneTag);
    // Bought phones go to the end of the first group, and sim-pro makes them PRO while the first
    // phone stays STD.
    if (phonesAdded)
        QCOMPARE(m_data.groups().first().phones.last().value("module_tag").toString(), QString("PRO"));
}

void TestShopPayActions::ordersPayByTimeOrForFree()
{
    ShopPayOptions options;
    options.payDelayMs = 0;
    // A new router takes the place of the one from init(), so only handlers with the zero delay
    // are in it.
    m_router = std::make_unique<SimulatorRouter>(&m_data, SimulatorTestData::kSecret);
    registerShopPayActions(m_router.get(), kBase, options);
    QJsonObject reply = order("maxconnect", {"amount=10", "productid=sim-window", "duration=30"});
    // No pay page is opened: with a delay of 0 the order is paid by the first time it is asked
    // about.
    QCOMPARE(status(reply.value("data").toObject().value("orderno").toString()), 0);

    // Nothing to pay: no code, complete at once.
    init();
    // The call of init() brought back the default options, so it is the zero amount and not the
    // zero delay that completes this order.
    reply = order("maxconnect", {"amount=0", "productid=sim-window", "duration=30"});
    QCOMPARE(reply.value("data").toObject().value("code").toString(), QString());
    QCOMPARE(status(reply.value("data").toObject().value("orderno").toString()), 0);

    // Unknown orders and other accounts' sessions are refused.
    QCOMPARE(status("SIM999999"), int(SimulatorRouter::kArgumentInvalid));
    const QJsonObject foreign = SimulatorTestData::replyOf(m_router->handle(SimulatorTestData::signedRequest(
        "/v3/pay.php", "upgrade", {"amount=1", "productid=sim-up-pro"}, true, "someone-else")));
    QCOMPARE(foreign.value("rc").toInt(-99), int(SimulatorRouter::kTokenExpired));
}

void TestShopPayActions::refreshGivesANewCode()
{
    // The amount must not be zero, as an order with nothing to pay has no code to renew.
    const QJsonObject made = order("upgrade", {"amount=12.50", "productid=sim-up-pro", "guestuuid=demo0000"});
    const QString orderNo = made.value("data").toObject().value("orderno").toString();
    const QJsonObject refreshed = SimulatorTestData::replyOf(m_router->handle(SimulatorTestData::signedRequest(
        "/v3/paycharge.php", "refreshpayment", {"orderno=" + orderNo}, true, kToken)));
    QCOMPARE(refreshed.value("rc").toInt(-99), 0);
    // The number stays the same, so a client that keeps asking about the order can go on doing so.
    QCOMPARE(refreshed.value("data").toObject().value("orderno").toString(), orderNo);
    QVERIFY(refreshed.value("data").toObject().value("code") != made.value("data").toObject().value("code"));
}

// Once the prices rose, an order at a total asked before is refused and one
// at the total asked now is made; a renewal order of a lent phone never is.
void TestShopPayActions::oldTotalsAndLentRenewalsAreRefused()
{
    const QStringList choice{"productid=sim-pro", "duration=30", "count=2"};
    // Asks for the price anew at each call and returns the text as received, so it can be sent
    // back as the amount without rounding. The price handlers must be registered before the first
    // call.
    const auto total = [this, &choice] {
        const QJsonObject price = SimulatorTestData::replyOf(
            m_router->handle(SimulatorTestData::signedRequest("/v3/calc.php", "buynew", choice, true, kToken)));
        return price.value("data").toObject().value("total_amount").toString();
    };
    registerShopCalcActions(m_router.get());
    const QString before = total();
    // An empty text would read as 0.0 below, and then any new price would pass as a rise.
    QVERIFY(!before.isEmpty());
    SimulatorRequest reprice;
    reprice.method = "GET";
    reprice.path = "/sim/shop/reprice";
    QCOMPARE(m_router->handle(reprice).status, 200);
    const QString after = total();
    QVERIFY(after.toDouble() > before.toDouble());
    // The catalogue reads the new prices too: the 30-day Standard phone of 20.00.
    registerShopActions(m_router.get(), &m_data, kBase);
    const QJsonObject renewals = SimulatorTestData::replyOf(
        m_router->handle(SimulatorTestData::signedRequest("/v3/product.php", "renew", {}, true, kToken)));
    // Collects each match and not just the first, so the comparison also shows that the option is
    // listed once.
    QStringList standard;
    for (const QJsonValue &package : renewals.value("data").toArray()) {
        for (const QJsonValue &module : package.toObject().value("module_list").toArray()) {
            if (module.toObject().value("productid").toString() != "sim-std")
                continue;
            for (const QJsonValue &option : module.toObject().value("option").toArray()) {
                if (option.toObject().value("duration").toString() == "30")
                    standard << option.toObject().value("price").toString();
            }
        }
    }
    // 20.00 raised by a tenth is 22.00.
    QCOMPARE(standard, QStringList{"22.00"});
    QCOMPARE(order("buynew", choice + QStringList{"amount=" + before}).value("rc").toInt(-99),
             int(SimulatorRouter::kPricesChanged));
    QCOMPARE(order("buynew", choice + QStringList{"amount=" + after}).value("rc").toInt(-99), 0);

    const QString lent = m_data.groups().first().phones.first().value("guestuuid").toString();
    // An auth of 3 marks the phone as lent to this account. The call returns false for an unknown
    // id.
    QVERIFY(m_data.setPhoneField(lent, "auth", "3"));
    const QStringList renewal{"productid=sim-std", "duration=30", "guestuuid=" + lent, "amount=1"};
    // The amount of 1 is far from the 22.00 now asked, yet the answer is kNotOwnPhone, so the lent
    // phone decides and not the price.
    QCOMPARE(order("renew", renewal).value("rc").toInt(-99), int(SimulatorRouter::kNotOwnPhone));
}

QTEST_MAIN(TestShopPayActions)
#include "tst_shoppayactions.moc"
