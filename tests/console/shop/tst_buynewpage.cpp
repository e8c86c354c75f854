/*
 * Drives the purchase page through its public methods and compares what it shows, signals and
 * sends. The catalogue comes from a direct call to the simulator's router and is parsed into the
 * PaymentManager singleton; updatePayItemList then makes the page rebuild its tiles from there and
 * ask for a price. Price requests go to a scripted local HTTP server, so a test can follow one
 * from the request to the updateTotalPriceText signal. init gives each test a new server, window
 * and page, while the user name and catalogue sit in singletons and are set again each time.
 */
#include "FakeHttpServer.h"
#include "ShopActions.h"
#include "SimulatedConsoleModel.h"
#include "SimulatorRouter.h"
#include "ShopTestAccount.h"
#include "SimulatorTestData.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"
#include "config/DevodGlobals.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shop/CustomSetmealItemWidget.h"
#include "shop/CustomSetmealPanel.h"
#include "shop/PaymentItemWidget.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/PaymentSetmealWidget.h"
#include "shop/SetmealItemWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The buy-new page over the simulator's demo catalogue (Lite has no icon of
// its own; Standard and Pro sit under Custom) and its price queries against a
// scripted web API.
class TestBuyNewPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void packagesAndRestoredChoice();
    void priceQueryAndOrder();
    void olderPriceReplyIsDropped();
    void failedQueriesAreRetriedThreeTimes();
    void loggedOutUsesTheUnsignedQuery();
    void supportedGamesButton_data();
    void supportedGamesButton();

private:
    QByteArray catalogue() const;
    QStringList rowNames() const;
    PaymentDetailInfo lastPrice(const QSignalSpy &spy) const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    SimulatorData m_data;
    std::unique_ptr<SimulatorRouter> m_router;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through the parent link, so the pointer is good from init until cleanup
    // resets the window.
    PaymentSetmealWidget *m_page = nullptr;
};

namespace {
const QString kBuyNewCalc = QStringLiteral("/v3/calc.php");

// The page accepts a price when rc is the number 0, as here; priceQueryAndOrder shows that the
// string "0" is refused. The total itself is sent as a string.
FakeHttpReply buyNewPriced(const QString &total)
{
    return FakeHttpReply::rawJson(
        QJsonDocument(QJsonObject{{"rc", 0}, {"data", QJsonObject{{"total_amount", total}}}}).toJson());
}

// One package of type t with n supported games and one 30-day option.
QByteArray packageWithGames(int games)
{
    // With 0 games the loop adds nothing and support_app is sent as an empty array, not left out.
    // The icon addresses point at the local machine, so no outside server is asked.
    QJsonArray apps;
    for (int i = 0; i < games; ++i)
        apps.append(QJsonObject{{"name", QString("Game %1").arg(i)}, {"icon", QString("http://127.0.0.1:9/g%1.png").arg(i)}});
    const QJsonObject option{{"name", "30 days"}, {"price", "20.00"}, {"duration", "30"}, {"enable", "1"}};
    const QJsonObject package{{"package_type", "t"},
                              {"package_name", "T phone"},
                              {"support_app", apps},
                              {"module_list", QJsonArray{QJsonObject{{"module", "t"},
                                                                     {"productid", "p-t"},
                                                                     {"option", QJsonArray{option}}}}}};
    return QJsonDocument(QJsonObject{{"rc", 0}, {"data", QJsonArray{package}}}).toJson();
}
} // namespace

void TestBuyNewPage::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    setUpShopTestAccount(this, m_data, m_router);
    // A failed check inside the helper leaves the helper and not this function, so the test state
    // is asked here. Steps that need the account belong below this guard.
    if (QTest::currentTestFailed())
        return;
}

void TestBuyNewPage::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    // The server's address differs from test to test, so the global is set before the page can
    // send its first query.
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    m_server->setReply(kBuyNewCalc, buyNewPriced("20.00"));
    // loggedOutUsesTheUnsignedQuery empties the name, so it is filled again before each test.
    UserManager::getInstance()->username = QStringLiteral("demo");
    m_window = std::make_unique<QWidget>();
    m_page = new PaymentSetmealWidget(new PaymentMethodWidget(m_window.get()), m_window.get());
    m_page->resize(1000, 600);
    m_window->resize(1000, 600);
    m_window->show();
    // Puts back the full catalogue after a test that has replaced it. Parsing alone makes the page
    // ask for nothing; each test calls updatePayItemList when it wants the tiles built.
    PaymentManager::getInstance()->parseBuyNewList(catalogue());
}

void TestBuyNewPage::cleanup()
{
    // The page goes first, and with it the widget that sends the queries, while the server it
    // talks to still exists.
    m_window.reset();
    m_server.reset();
}

QByteArray TestBuyNewPage::catalogue() const
{
    return m_router->handle(SimulatorTestData::signedRequest("/v3/product.php", "buynew", {}, true, "demo-user-token"))
        .body;
}

// Gives one text per top-level tile, with a star when it is checked: "lite*" and "Custom" mean
// that Lite is chosen. Packages under Custom are not in this list but in customItems.
QStringList TestBuyNewPage::rowNames() const
{
    QStringList names;
    for (const SetmealItemWidget *tile : m_page->setmealButtons())
        names << tile->package().packageType + (tile->isChecked() ? "*" : "");
    return names;
}

// Gives a default-built price when no signal has come. An empty result alone therefore does not
// prove that the page cleared its price; tests that need this proof also check the signal count.
PaymentDetailInfo TestBuyNewPage::lastPrice(const QSignalSpy &spy) const
{
    return spy.isEmpty() ? PaymentDetailInfo() : spy.last().first().value<PaymentDetailInfo>();
}

void TestBuyNewPage::packagesAndRestoredChoice()
{
    m_page->updatePayItemList();
    QCOMPARE(rowNames(), (QStringList{"lite*", "Custom"}));
    QCOMPARE(m_page->customItems().size(), 2);
    QCOMPARE(m_page->currentPackageType(), QString("lite"));
    QCOMPARE(m_page->payItems().size(), 3);
    // The first duration on sale is chosen (the catalogue's first is sold out).
    QCOMPARE(m_page->payItemGroup()->checkedButton(), m_page->payItems().at(1));
    QVERIFY(m_page->customPanel()->isHidden());

    // A custom package chosen before is chosen again after a reload, under Custom.
    m_page->setmealButtons().last()->click();
    QVERIFY(m_page->customPanel()->isVisible());
    m_page->customItems().at(1)->click();
    QCOMPARE(m_page->currentPackageType(), QString("pro"));
    // The Custom tile takes over the description of the package picked under it.
    QCOMPARE(m_page->setmealButtons().last()->package().description, m_page->customItems().at(1)->package().description);
    m_page->updatePayItemList();
    QCOMPARE(rowNames(), (QStringList{"lite", "Custom*"}));
    QVERIFY(m_page->customItems().at(1)->isChecked());
    QCOMPARE(m_page->currentPackageType(), QString("pro"));

    // A type that is gone falls back to the first package.
    QByteArray onlyLite = catalogue();
    QJsonObject reply = QJsonDocument::fromJson(onlyLite).object();
    QJsonArray packages = reply.value("data").toArray();
    // Taking out entry 1 removes the chosen pro package, so the type the page remembers no longer
    // matches anything on sale.
    packages.removeAt(1);
    reply.insert("data", packages);
    PaymentManager::getInstance()->parseBuyNewList(QJsonDocument(reply).toJson());
    m_page->updatePayItemList();
    QCOMPARE(m_page->currentPackageType(), QString("lite"));
    QCOMPARE(rowNames().first(), QString("lite*"));

    // An empty list leaves nothing to choose and no price to ask for.
    PaymentManager::getInstance()->parseBuyNewList(R"({"rc":0,"data":[]})");
    m_page->updatePayItemList();
    QVERIFY(m_page->setmealButtons().isEmpty());
    QVERIFY(m_page->payItems().isEmpty());
    QVERIFY(m_page->buyNewPayParams("1.00").isEmpty());
}

void TestBuyNewPage::priceQueryAndOrder()
{
    QSignalSpy prices(m_page, &PaymentSetmealWidget::updateTotalPriceText);
    QSignalSpy loading(m_page, &PaymentSetmealWidget::prepareQueryTotalPrice);
    // No duration yet: the count is kept, nothing is asked.
    m_page->setBuyCount(5);
    // The page still sends one signal, with an empty price.
    QCOMPARE(prices.count(), 1);
    QVERIFY(lastPrice(prices).isEmpty());
    QCOMPARE(m_server->requestCount(kBuyNewCalc), 0);

    m_page->updatePayItemList();
    QTRY_COMPARE(m_server->requestCount(kBuyNewCalc), 1);
    const FakeHttpRequest request = m_server->lastRequest(kBuyNewCalc);
    const QString body = QString::fromUtf8(request.body);
    // Cuts off the signature and keeps the pairs before it. Comparing the key names as a list
    // checks their alphabetical order as well as their presence.
    const QString unsignedPart = body.section("&sign=", 0, 0);
    QCOMPARE(unsignedPart.split('&').size(), 8);
    QStringList keys;
    for (const QString &pair : unsignedPart.split('&'))
        keys << pair.section('=', 0, 0);
    QCOMPARE(keys, (QStringList{"accesstoken", "action", "channel", "count", "duration", "productid", "system",
                                "username"}));
    QCOMPARE(request.form.value("count").toString(), QString("5"));
    QCOMPARE(request.form.value("productid").toString(), QString("sim-lite"));
    // One loading signal for one query: the earlier setBuyCount(5), which asked for nothing, did
    // not announce a query either.
    QCOMPARE(loading.count(), 1);
    QTRY_COMPARE(lastPrice(prices).total_amount, QString("20.00"));

    const QString order = m_page->buyNewPayParams("20.00");
    // The order text uses the same count as the query but leaves the signature out.
    QVERIFY2(order.startsWith("accesstoken=") && order.contains("&action=buynew&amount=20.00&")
                 && order.contains("&count=5&") && !order.contains("sign="),
             qPrintable(order));
    QCOMPARE(order.split('&').size(), 12);

    // Non-JSON and refused replies clear the price.
    m_server->setReply(kBuyNewCalc, FakeHttpReply::text("<html>"));
    m_page->setBuyCount(2);
    QTRY_VERIFY(lastPrice(prices).isEmpty());
    // This reply carries an amount, but its rc is the string "0" and not the number, so the page
    // treats it as refused and 9.00 must not appear.
    m_server->setReply(kBuyNewCalc, FakeHttpReply::rawJson(R"({"rc":"0","data":{"total_amount":"9.00"}})"));
    m_page->setBuyCount(3);
    QTRY_COMPARE(m_server->requestCount(kBuyNewCalc), 3);
    // The four signals are the empty price from setBuyCount(5), then 20.00, the HTML reply and the
    // refused one. The count is needed because the price was already empty after the HTML reply,
    // so the check below could pass before the refused reply is handled.
    QTRY_COMPARE(prices.count(), 4);
    QVERIFY(lastPrice(prices).isEmpty());
}

void TestBuyNewPage::olderPriceReplyIsDropped()
{
    // Counts the replies that reach the network manager, whether or not the page uses them. Set
    // against the price signals, this shows that a reply arrived and was dropped.
    QSignalSpy finished(m_page->priceManager(), &QNetworkAccessManager::finished);
    m_page->updatePayItemList();
    QTRY_COMPARE(finished.count(), 1);
    // The first query has to be finished and forgotten here, or its reply would be mixed up with
    // the two that are compared below.
    finished.clear();
    QSignalSpy prices(m_page, &PaymentSetmealWidget::updateTotalPriceText);
    // The reply for one phone is held back until the one for two has been shown.
    auto gate = std::make_shared<QSemaphore>();
    // The handler holds its own share of the semaphore, so the semaphore stays alive if the test
    // returns early. The wait has a time limit, so a test that stops before release() does not
    // block the server for good.
    m_server->setHandler(kBuyNewCalc, [gate](const FakeHttpRequest &request) {
        if (request.form.value("count").toString() == "1") {
            gate->tryAcquire(1, TestWaits::reply);
            return buyNewPriced("20.00");
        }
        return buyNewPriced("40.00");
    });
    m_page->setBuyCount(1);
    // Request 2 is the one for one phone, after the first query above. Waiting until the server
    // has it makes sure that it really is the older of the two when the count changes.
    QTRY_COMPARE(m_server->requestCount(kBuyNewCalc), 2);
    m_page->setBuyCount(2);
    // The reply for one phone is still held, so the first one to finish is the one for two.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(lastPrice(prices).total_amount, QString("40.00"));
    gate->release();
    QTRY_COMPARE(finished.count(), 2);
    // Both replies have finished, so the 20.00 did arrive; the signal count staying at 1 shows
    // that it was not passed on.
    QCOMPARE(prices.count(), 1);
    QCOMPARE(lastPrice(prices).total_amount, QString("40.00"));
}

void TestBuyNewPage::failedQueriesAreRetriedThreeTimes()
{
    m_server->setReply(kBuyNewCalc, FakeHttpReply::empty(500));
    QSignalSpy finished(m_page->priceManager(), &QNetworkAccessManager::finished);
    m_page->updatePayItemList();
    // One query and three retries make four replies.
    QTRY_COMPARE(finished.count(), 4);
    QCOMPARE(m_server->requestCount(kBuyNewCalc), 4);

    // A reply with a body starts the count again.
    m_server->setReply(kBuyNewCalc, buyNewPriced("20.00"));
    m_page->setBuyCount(1);
    QTRY_COMPARE(finished.count(), 5);
    m_server->setReply(kBuyNewCalc, FakeHttpReply::empty(500));
    m_page->setBuyCount(1);
    // Four failures, one good reply and four failures make nine. Without the restart after the
    // good reply, the last round would have no retries left and would stop at six.
    QTRY_COMPARE(finished.count(), 9);
    QCOMPARE(m_server->requestCount(kBuyNewCalc), 9);
}

void TestBuyNewPage::loggedOutUsesTheUnsignedQuery()
{
    const QString service = QStringLiteral("/v3/service.php");
    m_server->setReply(service, buyNewPriced("60.00"));
    // An empty user name is what makes the page take the other route: a GET to service.php without
    // a user name, in place of the query to calc.php.
    UserManager::getInstance()->username.clear();
    QSignalSpy prices(m_page, &PaymentSetmealWidget::updateTotalPriceText);
    QSignalSpy loading(m_page, &PaymentSetmealWidget::prepareQueryTotalPrice);
    // Set before a duration exists, so the count is just stored and the first query already
    // carries 3.
    m_page->setBuyCount(3);
    m_page->updatePayItemList();
    QTRY_COMPARE(lastPrice(prices).total_amount, QString("60.00"));
    const FakeHttpRequest request = m_server->lastRequest(service);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.query.value("action").toString(), QString("calc_product_package"));
    QCOMPARE(request.query.value("count").toString(), QString("3"));
    QCOMPARE(request.query.value("productid").toString(), QString("sim-lite"));
    QVERIFY(!request.query.contains("username"));
    QCOMPARE(m_server->requestCount(kBuyNewCalc), 0);
    // The unsigned route brings a price without sending the loading signal first.
    QCOMPARE(loading.count(), 0);
}

void TestBuyNewPage::supportedGamesButton_data()
{
    QTest::addColumn<int>("games");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("opensPanel");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("icons");
    // Without games the button is hidden but keeps its four-cell grid, and the panel stays
    // enabled. One game is the special case: a single cell and a click that opens nothing.
    QTest::newRow("none") << 0 << false << true << 4 << 0;
    QTest::newRow("one: a large icon, no panel") << 1 << true << false << 1 << 1;
    QTest::newRow("two: a grid with empty cells") << 2 << true << true << 4 << 2;
    QTest::newRow("five: the first four") << 5 << true << true << 4 << 4;
}

void TestBuyNewPage::supportedGamesButton()
{
    QFETCH(int, games);
    QFETCH(bool, shown);
    QFETCH(bool, opensPanel);
    QFETCH(int, cells);
    QFETCH(int, icons);
    PaymentManager::getInstance()->parseBuyNewList(packageWithGames(games));
    m_page->updatePayItemList();
    QAbstractButton *button = m_page->gameButton();
    // Uses isHidden, which tells whether the button itself was hidden, whatever the state of its
    // parents.
    QCOMPARE(!button->isHidden(), shown);
    QCOMPARE(m_page->gamePanelEnabled(), opensPanel);
    QCOMPARE(button->layout()->count(), cells);
    // Counts the labels directly on the button. With two games the layout has four entries but two
    // labels, so an empty cell must not be filled with a QLabel of its own.
    QCOMPARE(button->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), icons);
    if (!shown)
        return;
    QSignalSpy opened(m_page, &PaymentSetmealWidget::openGamePanel);
    button->click();
    // The signal is sent while click() runs, so no waiting is needed; with one game the click must
    // stay without effect.
    QCOMPARE(opened.count(), opensPanel ? 1 : 0);
    if (!opened.isEmpty())
        QCOMPARE(opened.first(), (QVariantList{"t", "T phone"}));
}

QTEST_MAIN(TestBuyNewPage)
#include "tst_buynewpage.moc"
