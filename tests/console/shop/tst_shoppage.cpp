/*
 * Drives the shop page from outside: tests click its widgets, call its slots or send
 * JUMP_TO_PAYMENT, then wait until the requests and replies have gone through. A FakeHttpServer
 * passes the requests to the simulator's router, which answers from m_data; a test that needs
 * failures, held-back replies or orders replaces the answer of one path. initTestCase builds
 * account and router once, init gives each test a new server and page, and cleanup removes the
 * page before the server. Account data, globals and singletons outlive a test, so what a test
 * changes there must be put back or set again by init.
 */
#include "FakeHttpServer.h"
#include "MessageBoxAnswerer.h"
#include "ModalDialogWatch.h"
#include "ShopPayActions.h"
#include "ShopActions.h"
#include "ShopCalcActions.h"
#include "SimulatedConsoleModel.h"
#include "SimulatorRouter.h"
#include "ShopTestAccount.h"
#include "SimulatorTestData.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shop/CustomizeToolTipMirror.h"
#include "shop/DeviceSelectionPanel.h"
#include "shop/PaymentDetailDialog.h"
#include "shop/PaymentItemWidget.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentManagerWidget.h"
#include "shop/PaymentOtherWidget.h"
#include "shop/PaymentRenewalWidget.h"
#include "shop/PaymentSetmealWidget.h"
#include "shop/PaymentUpgradeWidget.h"
#include "shop/UpgradeItemWidget.h"
#include "shop/ShopPayDialogs.h"
#include "shop/ShopPayRoad.h"
#include "widgets/RodeLabel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

// The shop page over the simulator's demo account: which lists it asks for
// and when, its retries, the jump into a page, the count of new phones and
// the supported-games panel, against a web API served from the simulator's
// router.
class TestShopPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listAskedOnceWhileInFlight();
    void loggedOutBuyNewAsksOnlyPayTypes();
    void failedListIsRetriedThreeTimes();
    void payTypeFailuresMoveToTheNextHost();
    void jumpPreselectsOnce();
    void countField();
    void orderBarFollowsTheShownPrice();
    void orderCarriesTheCountShown();
    void countOutOfRangeIsExplained_data();
    void countOutOfRangeIsExplained();
    void missingRenewalPriceIsExplained();
    void gamesReplyFillsItsOwnTable();
    void logoutLeavesOnlyBuyNew();
    void completedOrderAsksOnlyRenewalAndUpgradeListsAgain();
    void changedPricesAtBuyAskTheNewPrice();
    void changedPricesShowOnTheTiles_data();
    void changedPricesShowOnTheTiles();
    void changedPricesShowOnTheUpgradeTiles();

private:
    int productRequests(const QString &action) const;
    FakeHttpReply routed(const FakeHttpRequest &request) const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    // Shared by all tests of the run and read by the server's handlers through the router, so a
    // changed phone or price stays changed until it is set back.
    SimulatorData m_data;
    std::unique_ptr<SimulatorRouter> m_router;
    // Declared last and therefore destroyed first, before the server and router it depends on,
    // should cleanup not have reset it.
    std::unique_ptr<PaymentManagerWidget> m_shop;
};

namespace {
// The log line of an order the service refused for a price change, whatever
// the order was for.
QRegularExpression priceChangeRefusalLine()
{
    // Anchored at both ends but open in the middle, so one expression fits new phones, renewals,
    // window counts and upgrades. Only the reason and rc -18 are fixed.
    return QRegularExpression(QStringLiteral("^order refused for .*: The prices have changed\\..* \\(rc -18\\)$"));
}

// Takes the orders the Buy button makes, at whatever price.
struct ShopPageOrderRecorder : PayOrderSender
{
    // Each entry is one order as the page would send it. An empty list after a press of Buy shows
    // that the page held the order back.
    QList<QByteArray> bodies;
    bool mayOrder(const PaymentDetailInfo &) override { return true; }
    void sendPayOrder(const QByteArray &body) override { bodies << body; }
};

// Reads one value from an order text. The key is matched together with its '=', so "count" cannot
// match a longer key: for "count=3" the first 5 + 1 characters are cut off and "3" is left. Values
// are returned without percent-decoding; a key that is absent gives a null string.
QString shopPageOrderValue(const QByteArray &body, const char *key)
{
    for (const QByteArray &pair : body.split('&')) {
        if (pair.startsWith(QByteArray(key) + '='))
            return QString::fromUtf8(pair.mid(int(qstrlen(key)) + 1));
    }
    return QString();
}

const QString kShopProduct = QStringLiteral("/v3/product.php");
const QString kShopAppAuth = QStringLiteral("/v3/appauth.php");
const QString kShopService = QStringLiteral("/v3/service.php");
} // namespace

void TestShopPage::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    setUpShopTestAccount(this, m_data, m_router);
    // A failed check inside the helper leaves just the helper, so the failure has to be looked up
    // here. Going on could hand the calls below a router that was not built.
    if (QTest::currentTestFailed())
        return;
    registerShopCalcActions(m_router.get());
    registerShopPayActions(m_router.get(), QStringLiteral("http://127.0.0.1:9"), ShopPayOptions());
    RodeConfig::getInstance()->setRodeConfig("security", "sign_secret", SimulatorTestData::kSecret);
}

FakeHttpReply TestShopPage::routed(const FakeHttpRequest &request) const
{
    return routedShopReply(*m_router, request);
}

void TestShopPage::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    // Each server has its own address, so this must be set before the page is built below: opening
    // the page already sends requests.
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    // Without further hosts a failing request has nowhere else to go; the host test fills the list
    // itself.
    gHostList.clear();
    UserManager::getInstance()->username = QStringLiteral("demo");
    UserManager::getInstance()->usertoken = m_data.account().usertoken;
    // This is the limit the count tests rely on: 5 is the highest count, 6 is refused, and the
    // note reads "1 to 5 phones per order".
    UserManager::getInstance()->maxPayNew = 5;
    // These three paths answer like the simulator in every test. The service, pay and payresult
    // paths have no handler here; tests that use them install their own.
    for (const QString &path : {kShopProduct, kShopAppAuth, QStringLiteral("/v3/calc.php")})
        m_server->setHandler(path, [this](const FakeHttpRequest &request) { return routed(request); });
    // The shop opens on buy-new and asks for that list only while none is cached.
    PaymentManager::getInstance()->clear();
    m_shop = std::make_unique<PaymentManagerWidget>(nullptr);
    m_shop->resize(1280, 760);
    // isVisible() is false for a child of a window that is not shown, so the visibility checks
    // need the page on screen.
    m_shop->show();
}

void TestShopPage::cleanup()
{
    // The page goes first, so that it sends nothing more to a server that is being taken down.
    m_shop.reset();
    m_server.reset();
    // The server's threads are gone: the prices go back to the catalogue's.
    m_data.account().priceRises = 0;
    gHostList.clear();
}

// Panels share one product path and differ in the form's action: "buynew", "renew" or
// "maxconnect". Counting by path alone would mix their lists.
int TestShopPage::productRequests(const QString &action) const
{
    int count = 0;
    for (const FakeHttpRequest &request : m_server->requests(kShopProduct))
        count += request.form.value("action").toString() == action ? 1 : 0;
    return count;
}

void TestShopPage::listAskedOnceWhileInFlight()
{
    // The shop opens on the buy-new page and fills it.
    QTRY_COMPARE(productRequests("buynew"), 1);
    // The buy-new list must be in before the path is stalled below, or the page would still be
    // waiting for it.
    QTRY_VERIFY(!m_shop->setmealPage()->setmealButtons().isEmpty());
    QCOMPARE(m_shop->outerStack()->currentWidget(), m_shop->pageStack());

    // The opening's pay-type request may reach the server after its list request.
    QTRY_COMPARE(m_server->requestCount(kShopAppAuth), 1);
    m_server->setReply(kShopProduct, FakeHttpReply::stalled());
    const int payTypes = m_server->requestCount(kShopAppAuth);
    // setChecked() emits no clicked signal, so the selections counted below are the two direct
    // calls that follow.
    m_shop->renewalPage()->panelButton->setChecked(true);
    m_shop->onbtnClickSelectPanel(false);
    m_shop->onbtnClickSelectPanel(false);
    QTRY_COMPARE(productRequests("renew"), 1);
    // Each selection asks for the pay types anew, hence + 2, while the second finds the list
    // request still out and sends no other.
    QTRY_COMPARE(m_server->requestCount(kShopAppAuth), payTypes + 2);
    QVERIFY(m_shop->inFlight(PaymentManagerWidget::RenewList));
    QCOMPARE(m_shop->outerStack()->currentWidget(), m_shop->loadingPage());
    QVERIFY(m_shop->countArea()->isHidden());

    // Once the loading time is over the list may be asked for again.
    m_shop->loadingTimer(PaymentManagerWidget::RenewList)->setInterval(0);
    QTRY_VERIFY(!m_shop->inFlight(PaymentManagerWidget::RenewList));
    m_shop->onbtnClickSelectPanel(false);
    QTRY_COMPARE(productRequests("renew"), 2);
    // Lets go of the requests the server still holds before cleanup takes it down.
    m_server->releaseStalled();
}

void TestShopPage::loggedOutBuyNewAsksOnlyPayTypes()
{
    QTRY_COMPARE(productRequests("buynew"), 1);
    // An empty name is what makes the session logged out. With the cache emptied as well, a
    // logged-in page would have reason to ask for the list again.
    UserManager::getInstance()->username.clear();
    PaymentManager::getInstance()->clear();
    const int payTypes = m_server->requestCount(kShopAppAuth);
    QTRY_COMPARE(m_shop->outerStack()->currentWidget(), m_shop->pageStack());
    m_shop->onbtnClickSelectPanel(false);
    QTRY_COMPARE(m_server->requestCount(kShopAppAuth), payTypes + 1);
    // Checked after the pay-type request has arrived, so the selection has been acted on; the 1 is
    // the request made at opening.
    QCOMPARE(productRequests("buynew"), 1);
    QCOMPARE(m_shop->outerStack()->currentWidget(), m_shop->pageStack());
}

void TestShopPage::failedListIsRetriedThreeTimes()
{
    m_server->setReply(kShopProduct, FakeHttpReply::empty(500));
    // One first request and three retries make 4. The count is read again once nothing is in
    // flight, to show that no fifth followed.
    QTRY_COMPARE(productRequests("buynew"), 4);
    QTRY_VERIFY(!m_shop->inFlight(PaymentManagerWidget::BuyNewList));
    QCOMPARE(productRequests("buynew"), 4);
    QCOMPARE(m_shop->outerStack()->currentWidget(), m_shop->loadingPage());
}

void TestShopPage::payTypeFailuresMoveToTheNextHost()
{
    // Answers just the pay types, the one request expected to move here. It lives as long as this
    // function, while the page lives until cleanup, so the address is set back to the first server
    // at the end.
    FakeHttpServer second;
    second.setHandler(kShopAppAuth, [this](const FakeHttpRequest &request) { return routed(request); });
    const QString first = m_server->baseUrl().toString();
    gHostList = QStringList{first, second.baseUrl().toString()};
    m_server->setReply(kShopAppAuth, FakeHttpReply::empty(500));
    m_shop->onbtnClickSelectPanel(false);
    QTRY_COMPARE(second.requestCount(kShopAppAuth), 1);
    QCOMPARE(gHostAddress, second.baseUrl().toString());
    QTRY_VERIFY(!PaymentManager::getInstance()->payTypes().isEmpty());
    gHostAddress = first;
}

void TestShopPage::jumpPreselectsOnce()
{
    QTRY_COMPARE(productRequests("buynew"), 1);
    QString lite;
    for (const GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        for (const ItemInfo *phone : group->phones) {
            if (phone->module == "lite" && lite.isEmpty())
                lite = phone->guestuuid;
        }
    }
    // The first element is the panel number, 1 for renewal, and the second the phones to select
    // there.
    QVariant argument(QVariantList{1, QStringList{lite}});
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
    QCOMPARE(m_shop->shownPage(), m_shop->renewalPage());
    QTRY_COMPARE(m_shop->renewalPage()->devicePanel()->selectedUuids(), QStringList{lite});
    // The phones stay pending until the list has arrived and are then used up; left in place, they
    // would be selected again with the next list.
    QVERIFY(m_shop->pendingArgument().isEmpty());

    // The next renewal list keeps the user's own selection.
    m_shop->renewalPage()->devicePanel()->onchkClickSelectAll();
    m_shop->renewalPage()->devicePanel()->onchkClickSelectAll();
    QVERIFY(m_shop->renewalPage()->devicePanel()->selectedUuids().isEmpty());
    m_shop->onbtnClickSelectPanel(false);
    // One request came from the jump, the second from this selection; its reply must not bring the
    // phone back.
    QTRY_COMPARE(productRequests("renew"), 2);
    QTRY_COMPARE(m_shop->outerStack()->currentWidget(), m_shop->pageStack());
    QVERIFY(m_shop->renewalPage()->devicePanel()->selectedUuids().isEmpty());

    // A jump without phones leaves an earlier pending value alone.
    m_server->setReply(kShopProduct, FakeHttpReply::stalled());
    argument = QVariantList{2, QStringList{lite}};
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
    argument = QVariantList{0};
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
    QCOMPARE(m_shop->shownPage(), m_shop->setmealPage());
    // What is kept is the argument without its leading panel number.
    QCOMPARE(m_shop->pendingArgument(), (QVariantList{QStringList{lite}}));
    m_server->releaseStalled();
}

void TestShopPage::countField()
{
    QLineEdit *field = m_shop->countEdit();
    QCOMPARE(field->text(), QString("1"));
    m_shop->decreaseButton()->click();
    QCOMPARE(field->text(), QString("1"));
    // A press that changes nothing must not start the timer, as that would ask for the same price
    // again.
    QVERIFY(!m_shop->countTimer()->isActive());

    // Four steps from 1 reach 5, the maxPayNew set in init; the fifth press changes nothing and
    // shows the tip.
    for (int i = 0; i < 4; ++i)
        m_shop->increaseButton()->click();
    QCOMPARE(field->text(), QString("5"));
    QVERIFY(m_shop->countTimer()->isActive());
    m_shop->increaseButton()->click();
    QCOMPARE(field->text(), QString("5"));
    QCOMPARE(CustomizeToolTipMirror::getInstance()->textLabel()->text(), QString("At most 5 phones per order"));

    // The page gets the count when the timer runs out.
    m_shop->countTimer()->setInterval(0);
    QTRY_COMPARE(m_shop->setmealPage()->buyCount(), 5);

    // A typed 0 or an empty field asks for nothing; finishing turns empty into 1.
    m_shop->countTimer()->stop();
    field->clear();
    QTest::keyClicks(field, "0");
    QVERIFY(!m_shop->countTimer()->isActive());
    field->clear();
    // Emitted directly, which spares the test a change of focus. The timer has the interval 0 by
    // now, but no event loop runs before the check, so it is still active there.
    emit field->editingFinished();
    QCOMPARE(field->text(), QString("1"));
    QVERIFY(m_shop->countTimer()->isActive());
}

void TestShopPage::orderBarFollowsTheShownPrice()
{
    ShopPageOrderRecorder orders;
    // The page keeps this pointer and outlives the local recorder, which is why null is set at the
    // end.
    m_shop->setPayOrderSender(&orders);
    QPushButton *buy = m_shop->payButton();
    QPushButton *details = m_shop->detailsButton();
    QCOMPARE(details->objectName(), QString("payment_showdetails"));
    QCOMPARE(details->text(), QString("Details"));
    // A non-empty total means the first price has arrived; before that there is nothing to show or
    // buy.
    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty());
    QVERIFY(buy->isVisible() && buy->isEnabled());
    QVERIFY(details->isVisible());

    // The details are those of the price shown.
    const PaymentDetailInfo shown = m_shop->shownPrice();
    QStringList rows;
    QString total;
    // Set up before the click, because the click does not return until the modal dialog is closed.
    // The callback copies the texts while the dialog is open; column 1 holds the prices.
    const auto seen = whenModal([&rows, &total](QWidget *widget) {
        auto *dialog = qobject_cast<PaymentDetailDialog *>(widget);
        if (!dialog)
            return;
        for (int r = 0; r < dialog->table()->rowCount(); ++r)
            rows << dialog->table()->item(r, 1)->text();
        total = dialog->totalLabel()->toolTip();
    });
    details->click();
    // Tells whether the dialog came up at all; the comparisons below depend on what was read from
    // it.
    QVERIFY(*seen);
    QCOMPARE(rows.size(), shown.payment.size());
    QCOMPARE(rows.value(0), shown.payment.value(0).price);
    QCOMPARE(total, shown.total_amount);

    // While an order is out a new price leaves Buy disabled.
    m_shop->setBuyLock(true);
    QVERIFY(!buy->isEnabled());
    const QString before = m_shop->shownPrice().total_amount;
    m_shop->increaseButton()->click();
    // The total is empty while a price is being asked for, so a changed text alone would be true
    // too early.
    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty() && m_shop->shownPrice().total_amount != before);
    QVERIFY(buy->isVisible());
    QVERIFY(!buy->isEnabled());
    m_shop->setBuyLock(false);
    QVERIFY(buy->isEnabled());

    // No price, no details.
    emit m_shop->setmealPage()->prepareQueryTotalPrice();
    QVERIFY(!buy->isEnabled());
    emit m_shop->setmealPage()->updateTotalPriceText(PaymentDetailInfo());
    QVERIFY(details->isHidden());
    QVERIFY(buy->isHidden());
    m_shop->setPayOrderSender(nullptr);
}

void TestShopPage::orderCarriesTheCountShown()
{
    ShopPageOrderRecorder orders;
    m_shop->setPayOrderSender(&orders);
    QPushButton *buy = m_shop->payButton();
    QLineEdit *field = m_shop->countEdit();
    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty());
    m_shop->increaseButton()->click();
    // The field changes at once, but the page takes the count over when the timer runs out.
    // Waiting for 2 here makes sure the total read next is not the one for a single phone.
    QTRY_COMPARE(m_shop->setmealPage()->buyCount(), 2);
    QTRY_VERIFY(buy->isEnabled());
    const QString forTwo = m_shop->shownPrice().total_amount;

    QVERIFY(m_shop->priceLabel()->isVisible());
    // The label has text in front of the amount, so its end is compared.
    QVERIFY(m_shop->priceLabel()->text().endsWith(forTwo));

    // A count the field refuses leaves nothing to buy, and no total.
    field->selectAll();
    QTest::keyClicks(field, "0");
    QCOMPARE(field->text(), QString("0"));
    QVERIFY(!buy->isEnabled());
    QVERIFY(m_shop->priceLabel()->isHidden());
    QVERIFY(m_shop->detailsButton()->isHidden());
    // Calls the slot directly, past the disabled button: the slot itself has to turn down a count
    // that does not match a price.
    m_shop->onbtnClickPay();
    QVERIFY(orders.bodies.isEmpty());
    // Back at the count priced, its total is back.
    field->selectAll();
    QTest::keyClicks(field, "2");
    // No waiting here: the price for two phones is still held, so the total returns as soon as the
    // field matches it again.
    QVERIFY(m_shop->priceLabel()->isVisible());
    QVERIFY(m_shop->priceLabel()->text().endsWith(forTwo));

    // A count not priced yet neither; its total is on its way, and once
    // priced, the order is for it.
    field->selectAll();
    QTest::keyClicks(field, "3");
    QVERIFY(!buy->isEnabled());
    QVERIFY(m_shop->priceLabel()->isHidden());
    m_shop->onbtnClickPay();
    QVERIFY(orders.bodies.isEmpty());
    QTRY_COMPARE(m_shop->setmealPage()->buyCount(), 3);
    QTRY_VERIFY(buy->isEnabled());
    QVERIFY(m_shop->shownPrice().total_amount != forTwo);
    QVERIFY(m_shop->priceLabel()->isVisible());
    QVERIFY(m_shop->priceLabel()->text().endsWith(m_shop->shownPrice().total_amount));
    buy->click();
    // Count and amount are compared together, so an order for three phones at the price of two
    // would fail.
    QCOMPARE(orders.bodies.size(), 1);
    QCOMPARE(shopPageOrderValue(orders.bodies.first(), "count"), QString("3"));
    QCOMPARE(shopPageOrderValue(orders.bodies.first(), "amount"), m_shop->shownPrice().total_amount);
    m_shop->setPayOrderSender(nullptr);
}

void TestShopPage::countOutOfRangeIsExplained_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("explained");
    QTest::newRow("none") << "0" << true;
    // One more than maxPayNew, which init sets to 5. The last row, exactly 5, shows that the limit
    // itself is allowed.
    QTest::newRow("above the limit") << "6" << true;
    QTest::newRow("nothing") << "" << true;
    QTest::newRow("the limit") << "5" << false;
}

void TestShopPage::countOutOfRangeIsExplained()
{
    QFETCH(QString, typed);
    QFETCH(bool, explained);
    ShopPageOrderRecorder orders;
    m_shop->setPayOrderSender(&orders);
    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty());
    QLineEdit *field = m_shop->countEdit();
    field->selectAll();
    // Removes the selected text as an edit. For the row that types nothing this is the one change,
    // and it alone has to bring up the note.
    field->del();
    QTest::keyClicks(field, typed);
    // The field accepts an out-of-range count as typed; the note explains it, and the text is not
    // corrected.
    QCOMPARE(field->text(), typed);
    QCOMPARE(m_shop->noteLabel()->isVisible(), explained);
    if (explained) {
        QCOMPARE(m_shop->noteLabel()->text(), QString("1 to 5 phones per order"));
        QVERIFY(!m_shop->payButton()->isEnabled());
    }
    // The note is the buy-new page's: the renewal page has no count.
    m_shop->renewalPage()->panelButton->click();
    QVERIFY(m_shop->noteLabel()->isHidden());
    m_shop->setPayOrderSender(nullptr);
}

void TestShopPage::missingRenewalPriceIsExplained()
{
    QStringList lite;
    for (const GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        for (const ItemInfo *phone : group->phones) {
            if (phone->module == "lite")
                lite << phone->guestuuid;
        }
    }
    // The steps below need three: the first is lent, the second is priced alone, and the second
    // with the rest makes a new choice that has to be priced again.
    QVERIFY(lite.size() >= 3);
    // The first is lent to the account, as the service and the device list
    // say: its owner renews it, whatever code the refusal carries.
    ItemInfo *lent = PhoneManager::getInstance()->findItem(lite.first());
    // The service's data and the client's device list are separate copies, so both are marked as
    // lent.
    QVERIFY(m_data.setPhoneField(lite.first(), "auth", "3"));
    lent->auth = 3;
    // A failed check returns early; the guard still puts both copies back, as later tests work
    // with the same account and phones.
    auto restore = qScopeGuard([&] {
        m_data.setPhoneField(lite.first(), "auth", "0");
        lent->auth = 0;
    });
    QTRY_COMPARE(productRequests("buynew"), 1);
    // Announced before the jump that causes it. QtTest fails the test if the line does not appear,
    // so this also checks the code and the name in the log.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("renewal price refused (rc %1): lent to this account by another: %2")
                                        .arg(SimulatorRouter::kNotOwnPhone)
                                        .arg(lent->nametag)));
    QVariant argument(QVariantList{1, QStringList{lite.first()}});
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
    QTRY_VERIFY(m_shop->noteLabel()->isVisible());
    QVERIFY(!lent->nametag.isEmpty());
    QCOMPARE(m_shop->noteLabel()->text(),
             QString("No price for this choice: %1 is lent to this account by another account, and only its owner "
                     "can renew it.")
                 .arg(lent->nametag));
    // The text contains a phone's name, and plain text shows it literally even if it looks like
    // markup.
    QCOMPARE(m_shop->noteLabel()->textFormat(), Qt::PlainText);
    QVERIFY(m_shop->priceLabel()->isHidden());
    QVERIFY(m_shop->detailsButton()->isHidden());

    // A phone of the account's own is priced, and the note goes.
    m_shop->renewalPage()->preselectDevices(QVariant(QVariantList{QStringList{lite.at(1)}}));
    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty());
    QVERIFY(m_shop->noteLabel()->isHidden());

    // No answer after every resend: the busy sign gives way to the note.
    m_server->setReply(QStringLiteral("/v3/calc.php"), FakeHttpReply::empty());
    // Taken before the new choice, so the difference covers this one query and its resends.
    const int asked = m_server->requestCount(QStringLiteral("/v3/calc.php"));
    m_shop->renewalPage()->preselectDevices(QVariant(QVariantList{QVariant(lite.mid(1))}));
    // The note comes after all resends have run out, which takes longer than the macro's default
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT(m_shop->noteLabel()->isVisible(), TestWaits::reply);
    QCOMPARE(m_server->requestCount(QStringLiteral("/v3/calc.php")),
             asked + 1 + PaymentRenewalWidget::kMaxRetries);
    QVERIFY(m_shop->noteLabel()->text().contains("the service did not answer"));
}

void TestShopPage::gamesReplyFillsItsOwnTable()
{
    // The first type's reply is held back until the second's has arrived.
    auto gate = std::make_shared<QSemaphore>();
    m_server->setHandler(kShopService, [this, gate](const FakeHttpRequest &request) {
        const QString type = request.query.value("package_type").toString();
        // Waits with a time limit, so a test that ends before the release does not block the
        // server thread for good.
        if (type == "lite")
            gate->tryAcquire(1, TestWaits::reply);
        SimulatorRequest simulated;
        simulated.path = request.path;
        simulated.query = SimulatorRouter::parseForm(request.rawQuery);
        QJsonObject reply;
        shopServiceReply(m_data, simulated, "http://127.0.0.1:9", &reply);
        QJsonArray games = reply.value("data").toArray();
        // The lite list is made one game shorter, so that the two tables differ in rows, 10
        // against 12, and a reply in the wrong table shows.
        if (type == "lite")
            games.removeLast();
        reply.insert("data", games);
        return FakeHttpReply::rawJson(QJsonDocument(reply).toJson());
    });
    m_shop->onOpenGamePanel("lite", "Lite phone");
    // The lite request must have reached the server before the second panel opens, or the replies
    // would not be out of order.
    QTRY_COMPARE(m_server->requestCount(kShopService), 1);
    m_shop->onOpenGamePanel("pro", "Pro phone");
    QVERIFY(m_shop->gamesPanel()->isVisible());
    QCOMPARE(m_shop->gamesTitle()->text(), QString("Pro phone: supported games"));
    QTRY_COMPARE(m_shop->gameTable("pro")->rowCount(), 12);
    gate->release();
    QTRY_COMPARE(m_shop->gameTable("lite")->rowCount(), 10);
    // The late lite reply fills its own table even though pro is the one open, and leaves the pro
    // rows alone.
    QCOMPARE(m_shop->gameTable("pro")->rowCount(), 12);
    QCOMPARE(m_shop->gameTable("pro")->rowHeight(0), int(18 * gScale));

    // A filled table is shown again without asking.
    m_shop->onOpenGamePanel("pro", "Pro phone");
    // Two requests for three openings: one each for lite and pro, none for showing pro again.
    QCOMPARE(m_server->requestCount(kShopService), 2);
    m_shop->closeGamePanel();
    QTRY_VERIFY(m_shop->gamesMask()->isHidden());
}

void TestShopPage::logoutLeavesOnlyBuyNew()
{
    QTRY_COMPARE(productRequests("buynew"), 1);
    // Leaves the buy-new page first, so the logout has to move the page back as well as hide the
    // three panel buttons.
    m_shop->upgradePage()->panelButton->click();
    QCOMPARE(m_shop->shownPage(), m_shop->upgradePage());
    m_shop->onLogout();
    for (PaymentManagerWidget::Panel panel :
         {PaymentManagerWidget::RenewPanel, PaymentManagerWidget::UpgradePanel, PaymentManagerWidget::WindowCountPanel})
        QVERIFY(m_shop->page(panel)->panelButton->isHidden());
    QCOMPARE(m_shop->shownPage(), m_shop->setmealPage());
    QVERIFY(!m_shop->countArea()->isHidden());
    QVERIFY(!m_shop->isLoggedIn());
}

// A completed order changes the phones the renewal and upgrade lists are
// about; the buy-new panel keeps its list, its choice and its count.
void TestShopPage::completedOrderAsksOnlyRenewalAndUpgradeListsAgain()
{
    ShopPayRoad *road = installShopPayRoad(m_shop.get(), m_shop.get());
    // The result of an order is polled for; 20 ms keeps the test short.
    road->setPollInterval(20);
    QSignalSpy completed(road, &ShopPayRoad::orderCompleted);
    int orders = 0;
    m_server->setHandler(QStringLiteral("/v3/pay.php"), [&orders](const FakeHttpRequest &) {
        // Nothing to pay: the processing dialog, then the completion.
        return FakeHttpReply::rawJson(
            QStringLiteral(R"({"rc":0,"data":{"code":"","orderno":"N%1"}})").arg(++orders).toUtf8());
    });
    m_server->setReply(QStringLiteral("/v3/payresult.php"), FakeHttpReply::rawJson(R"({"rc":0})"));
    // A failed wait inside the lambda leaves just the lambda; the caller notices through its own
    // wait for the completed order.
    const auto buy = [this] {
        QTRY_VERIFY(m_shop->payButton()->isVisible() && m_shop->payButton()->isEnabled());
        m_shop->payButton()->click();
    };

    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty());
    m_shop->increaseButton()->click();
    QTRY_COMPARE(m_shop->setmealPage()->buyCount(), 2);
    QTRY_VERIFY(m_shop->payButton()->isEnabled());
    const PaymentDetailInfo priced = m_shop->shownPrice();
    buy();
    QTRY_COMPARE(completed.size(), 1);
    // Taken right after the completion, so any request it set off on these two paths would show as
    // a difference.
    const int lists = m_server->requestCount(kShopProduct);
    const int payTypes = m_server->requestCount(kShopAppAuth);
    // What a completion asks for goes out at once; nothing did.
    QTest::qWait(200);
    QCOMPARE(m_server->requestCount(kShopProduct), lists);
    QCOMPARE(m_server->requestCount(kShopAppAuth), payTypes);
    QCOMPARE(m_shop->countEdit()->text(), QString("2"));
    QCOMPARE(m_shop->shownPrice().total_amount, priced.total_amount);
    QCOMPARE(m_shop->outerStack()->currentWidget(), m_shop->pageStack());

    // The renewal panel asks for its list again, and for nothing else.
    m_shop->renewalPage()->panelButton->click();
    QTRY_COMPARE(productRequests("renew"), 1);
    QTRY_COMPARE(m_shop->outerStack()->currentWidget(), m_shop->pageStack());
    // A renewal has no price without a phone, and Buy would not become enabled.
    m_shop->renewalPage()->preselectDevices(QVariant(QVariantList{QStringList{"demo0000"}}));
    buy();
    QTRY_COMPARE(completed.size(), 2);
    QTRY_COMPARE(productRequests("renew"), 2);
    // The one added request comes from opening the renewal panel; the completion after it repeats
    // the list but not the pay types.
    QCOMPARE(m_server->requestCount(kShopAppAuth), payTypes + 1);
}

// The service refuses an order whose total is no longer its price: the old
// total goes at once and the page asks for the new one.
void TestShopPage::changedPricesAtBuyAskTheNewPrice()
{
    installShopPayRoad(m_shop.get(), m_shop.get());
    m_server->setHandler(QStringLiteral("/v3/pay.php"), [this](const FakeHttpRequest &request) { return routed(request); });
    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty());
    QTRY_VERIFY(m_shop->payButton()->isEnabled());
    const QString before = m_shop->shownPrice().total_amount;
    SimulatorRequest reprice;
    reprice.method = "GET";
    reprice.path = QStringLiteral("/sim/shop/reprice");
    // Goes straight to the router, not through the server, so the page cannot know of the new
    // prices until its order is refused.
    QCOMPARE(m_router->handle(reprice).status, 200);
    const int priced = m_server->requestCount(QStringLiteral("/v3/calc.php"));

    QTest::ignoreMessage(QtWarningMsg, "order refused for 1 new phone: The prices have changed. Please check the "
                                       "order again. (rc -18)");
    // Must exist before the click, since it has to press OK in a box that is opened while the
    // order is handled.
    MessageBoxAnswerer tip({MessageBoxAnswerer::press("OK")});
    m_shop->payButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(tip.answered(), 1, TestWaits::reply);
    QVERIFY(tip.texts(0).contains("The prices have changed. Please check the order again."));
    // Exactly one new price query follows the refusal; more would mean that the page asks
    // repeatedly.
    QTRY_COMPARE(m_server->requestCount(QStringLiteral("/v3/calc.php")), priced + 1);
    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty());
    // Compared as numbers: as texts, "9.90" would come after "10.89".
    QVERIFY(m_shop->shownPrice().total_amount.toDouble() > before.toDouble());
    QVERIFY(m_shop->payButton()->isEnabled());
    // The refused order is not sent again by itself; Buy is enabled, and the next order is up to
    // the user.
    QCOMPARE(m_server->requestCount(QStringLiteral("/v3/pay.php")), 1);
}

void TestShopPage::changedPricesShowOnTheTiles_data()
{
    QTest::addColumn<int>("panel");
    QTest::newRow("new phones") << int(PaymentManagerWidget::BuyNewPanel);
    QTest::newRow("renewal") << int(PaymentManagerWidget::RenewPanel);
    QTest::newRow("windows") << int(PaymentManagerWidget::WindowCountPanel);
}

// After "The prices have changed" the option tiles show the new prices, the
// one chosen stays chosen, and the total is its new price.
void TestShopPage::changedPricesShowOnTheTiles()
{
    QFETCH(int, panel);
    installShopPayRoad(m_shop.get(), m_shop.get());
    m_server->setHandler(QStringLiteral("/v3/pay.php"), [this](const FakeHttpRequest &request) { return routed(request); });
    PaymentPanel *page = m_shop->page(PaymentManagerWidget::Panel(panel));
    // Buy-new is open from the start. The other panels have to be opened, and their lists waited
    // for, before there are tiles.
    if (panel != PaymentManagerWidget::BuyNewPanel) {
        page->panelButton->click();
        QTRY_COMPARE(productRequests(panel == PaymentManagerWidget::RenewPanel ? "renew" : "maxconnect"), 1);
    }
    // The cast gives both sides the same type, which the comparison macro requires.
    QTRY_COMPARE(m_shop->shownPage(), static_cast<QWidget *>(page));
    QTRY_COMPARE(m_shop->outerStack()->currentWidget(), m_shop->pageStack());
    if (panel == PaymentManagerWidget::RenewPanel) {
        // A renewal is priced for the phones chosen.
        m_shop->renewalPage()->preselectDevices(QVariant(QVariantList{QStringList{"demo0000"}}));
        QTRY_COMPARE(m_shop->renewalPage()->devicePanel()->selectedUuids(), QStringList{"demo0000"});
    }
    // Collects the tiles afresh on each call, as a reloaded list may bring others. findChildren()
    // knows nothing of the layout, so they are sorted by row and then by column, which makes "the
    // second" the second one seen.
    const auto shownTiles = [page] {
        QList<PaymentItemWidget *> tiles;
        for (PaymentItemWidget *tile : page->findChildren<PaymentItemWidget *>()) {
            if (tile->isVisibleTo(page) && tile->isEnabled())
                tiles << tile;
        }
        std::sort(tiles.begin(), tiles.end(), [](const PaymentItemWidget *a, const PaymentItemWidget *b) {
            return qMakePair(a->y(), a->x()) < qMakePair(b->y(), b->x());
        });
        return tiles;
    };
    QTRY_VERIFY(shownTiles().size() >= 2);
    // Not the option a page chooses by itself.
    PaymentItemWidget *second = shownTiles().at(1);
    // A copy, because the tile's own option is expected to change its price, and the old one is
    // needed to work out the new.
    const ShopOption chosen = second->option();
    QTest::mouseClick(second, Qt::LeftButton);
    QTRY_VERIFY(second->isChecked());
    QTRY_VERIFY(m_shop->payButton()->isEnabled());
    // With a count of 1 the total equals the price of the tile, which ties the total to this
    // choice.
    QTRY_COMPARE(m_shop->shownPrice().total_amount.toDouble(), chosen.price.toDouble());
    // Old prices by name and duration, the two values that identify an option across the refresh;
    // the price cannot serve, as it is what changes.
    QMap<QString, double> before;
    for (const PaymentItemWidget *tile : shownTiles())
        before.insert(tile->option().name + tile->option().duration, tile->priceLabel()->text().toDouble());

    SimulatorRequest reprice;
    reprice.method = "GET";
    reprice.path = QStringLiteral("/sim/shop/reprice");
    QCOMPARE(m_router->handle(reprice).status, 200);
    QTest::ignoreMessage(QtWarningMsg, priceChangeRefusalLine());
    // A change of the window count is confirmed first.
    const int confirmations = panel == PaymentManagerWidget::WindowCountPanel ? 1 : 0;
    // Two answers are ready, but just the window count uses both. The refusal is the last box, so
    // its index equals the number of confirmations: 1 there, 0 elsewhere.
    MessageBoxAnswerer tip({MessageBoxAnswerer::press("OK"), MessageBoxAnswerer::press("OK")});
    QTest::mouseClick(m_shop->payButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(tip.answered(), confirmations + 1, TestWaits::reply);
    QVERIFY(tip.texts(confirmations).contains("The prices have changed. Please check the order again."));

    // The service's prices rose by a tenth.
    const auto risen = [](double price) { return qRound64(price * 110) / 100.0; };
    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty());
    QCOMPARE(m_shop->outerStack()->currentWidget(), m_shop->pageStack());
    QStringList shown;
    for (const PaymentItemWidget *tile : shownTiles()) {
        const QString key = tile->option().name + tile->option().duration;
        // Gathers the tiles seen so far, so that a failure message shows them and not just the one
        // that is wrong.
        shown << key + QLatin1Char(' ') + tile->priceLabel()->text();
        QVERIFY2(before.contains(key), qPrintable(shown.join(", ")));
        QVERIFY2(qFuzzyCompare(tile->priceLabel()->text().toDouble(), risen(before.value(key))), qPrintable(shown.join(", ")));
    }
    // Each tile found had an old price; equal numbers add that none has gone missing.
    QCOMPARE(shown.size(), before.size());
    int checked = 0;
    for (const PaymentItemWidget *tile : shownTiles()) {
        if (!tile->isChecked())
            continue;
        ++checked;
        QCOMPARE(tile->option().name, chosen.name);
        QCOMPARE(tile->option().duration, chosen.duration);
    }
    // Exactly one tile is checked. Without this count the loop would also pass with no choice left
    // at all.
    QCOMPARE(checked, 1);
    QCOMPARE(m_shop->shownPrice().total_amount.toDouble(), risen(chosen.price.toDouble()));
    QVERIFY(m_shop->payButton()->isEnabled());
}

// The upgrade tiles show the average price the service gives per package:
// after "The prices have changed" they show the new one.
void TestShopPage::changedPricesShowOnTheUpgradeTiles()
{
    installShopPayRoad(m_shop.get(), m_shop.get());
    m_server->setHandler(QStringLiteral("/v3/pay.php"), [this](const FakeHttpRequest &request) { return routed(request); });
    // The jump opens the panel and selects the phone in one go; averages and a total need a
    // selected phone.
    QVariant jump(QVariantList{int(PaymentManagerWidget::UpgradePanel), QStringList{"demo0000"}});
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &jump);
    PaymentUpgradeWidget *page = m_shop->upgradePage();
    QTRY_COMPARE(page->selectedUuids(), QStringList{"demo0000"});
    const auto shownTiles = [page] {
        QList<UpgradeItemWidget *> tiles;
        for (UpgradeItemWidget *tile : page->upgradeItems()) {
            if (tile->isVisibleTo(page))
                tiles << tile;
        }
        return tiles;
    };
    // The tiles can be there before their average prices, and an empty text would be recorded
    // below as an old price of 0.
    QTRY_VERIFY(!shownTiles().isEmpty() && !shownTiles().first()->averagePriceLabel()->text().isEmpty());
    QTRY_VERIFY(m_shop->payButton()->isEnabled());
    QMap<QString, double> before;
    for (const UpgradeItemWidget *tile : shownTiles())
        before.insert(tile->package().productId, tile->averagePriceLabel()->text().toDouble());

    SimulatorRequest reprice;
    reprice.method = "GET";
    reprice.path = QStringLiteral("/sim/shop/reprice");
    QCOMPARE(m_router->handle(reprice).status, 200);
    // The line names what the order was for, so the expression that leaves this part open is used.
    QTest::ignoreMessage(QtWarningMsg, priceChangeRefusalLine());
    MessageBoxAnswerer tip({MessageBoxAnswerer::press("OK")});
    QTest::mouseClick(m_shop->payButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(tip.answered(), 1, TestWaits::reply);
    QVERIFY(tip.texts(0).contains("The prices have changed. Please check the order again."));

    const auto risen = [](double price) { return qRound64(price * 110) / 100.0; };
    for (const UpgradeItemWidget *tile : shownTiles()) {
        const double expected = risen(before.value(tile->package().productId));
        // Waits for each tile, since the new averages arrive in a reply of their own after the box
        // is closed. On failure the message names the product and the price it shows.
        QTRY_VERIFY2(qFuzzyCompare(tile->averagePriceLabel()->text().toDouble(), expected),
                     qPrintable(tile->package().productId + QLatin1Char(' ') + tile->averagePriceLabel()->text()));
    }
    QTRY_VERIFY(!m_shop->shownPrice().total_amount.isEmpty());
    QVERIFY(m_shop->payButton()->isEnabled());
}

QTEST_MAIN(TestShopPage)
#include "tst_shoppage.moc"
