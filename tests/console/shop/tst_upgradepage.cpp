/*
 * Drives the shop's upgrade page against canned replies: the catalogue comes straight from a
 * SimulatorRouter, while totals and average prices travel over HTTP from a FakeHttpServer.
 * Account, router and app folder last for the whole run; server, window and page are made anew
 * around each test. The manager singletons and host globals outlive a test, so init() sets the
 * host, the order limit and both package lists again. A typical test picks a package with
 * choose(), selects phones in the device panel, then reads the tiles, the order parameters or the
 * requests the server received.
 */
#include "FakeHttpServer.h"
#include "MessageBoxAnswerer.h"
#include "ShopActions.h"
#include "SimulatedConsoleModel.h"
#include "SimulatorRouter.h"
#include "ShopTestAccount.h"
#include "SimulatorTestData.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shop/CustomSetmealPanel.h"
#include "shop/DeviceSelectionPanel.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentManagerWidget.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/PaymentOtherWidget.h"
#include "shop/PaymentUpgradeWidget.h"
#include "shop/SetmealItemWidget.h"
#include "shop/UpgradeItemWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The upgrade page over the simulator's demo account and catalogue, its
// prices from a scripted web API, and the shop page that holds it.
class TestUpgradePage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void packageButtonsAndTileOrder();
    void selectionShowsTargetsAndKeepData();
    void orderParameters();
    void pricesOfTheCurrentChoice();
    void failedTotalIsRetriedThreeTimes();
    void noPhoneToUpgrade();
    void jumpChecksThePhone();

private:
    void loadCatalogue();
    void choose(const QString &packageName);
    QStringList phonesOf(const QString &module, int count) const;

    // Members are destroyed in reverse order, so the window and its page go before the server, and
    // the folder goes last.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    SimulatorData m_data;
    std::unique_ptr<SimulatorRouter> m_router;
    std::unique_ptr<QWidget> m_window;
    // Built with m_window as its parent and not owned here; the pointer dangles once m_window is
    // reset, until the next init().
    PaymentUpgradeWidget *m_page = nullptr;
};

namespace {
const QString kProduct = QStringLiteral("/v3/product.php");
const QString kCalc = QStringLiteral("/v3/calc.php");

// Keeps the order of the tiles. isHidden() asks whether the tile itself was hidden, so a tile
// still counts when only a parent is out of sight.
QStringList tileTypes(const QList<UpgradeItemWidget *> &tiles, bool visibleOnly)
{
    QStringList out;
    for (const UpgradeItemWidget *tile : tiles) {
        if (!visibleOnly || !tile->isHidden())
            out << tile->package().packageType;
    }
    return out;
}

// The cast is unchecked: pass only buttons that are SetmealItemWidgets. The text includes the
// phone count in brackets.
QStringList buttonNames(const QList<QAbstractButton *> &buttons)
{
    QStringList out;
    for (QAbstractButton *button : buttons)
        out << static_cast<SetmealItemWidget *>(button)->nameLabel()->text();
    return out;
}

// The total goes out as a JSON string, so a test can send a word such as "stale" and recognise
// that reply later.
QByteArray priceBody(const QString &total)
{
    return QJsonDocument(QJsonObject{{"rc", 0}, {"data", QJsonObject{{"total_amount", total}}}}).toJson();
}
} // namespace

void TestUpgradePage::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    setUpShopTestAccount(this, m_data, m_router);
    if (QTest::currentTestFailed())
        return;
}

void TestUpgradePage::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    // Each server has its own base URL, so the global host must be set again before the page sends
    // anything.
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    m_server->setReply(kCalc, FakeHttpReply::rawJson(priceBody("25.00")));
    // With an empty package list no tile gets an average price from the server unless a test
    // scripts one.
    m_server->setReply(kProduct, FakeHttpReply::rawJson(R"({"rc":0,"data":{"package":[]}})"));
    // orderParameters() lowers this limit to 1 on the shared singleton; setting it here keeps that
    // out of later tests.
    UserManager::getInstance()->maxPayNew = 50;
    m_window = std::make_unique<QWidget>();
    m_page = new PaymentUpgradeWidget(new PaymentMethodWidget(m_window.get()), m_window.get());
    m_page->resize(1100, 700);
    m_window->resize(1100, 700);
    m_window->show();
    loadCatalogue();
}

void TestUpgradePage::cleanup()
{
    // The page goes first, so it never outlives the server it talks to.
    m_window.reset();
    m_server.reset();
}

// The router answers in process, so both lists are parsed when the page is rebuilt and no test has
// to wait for them.
void TestUpgradePage::loadCatalogue()
{
    auto product = [this](const QString &action) {
        return m_router
            ->handle(SimulatorTestData::signedRequest("/v3/product.php", action, {}, true, "demo-user-token"))
            .body;
    };
    PaymentManager::getInstance()->parseBuyNewList(product("buynew"));
    PaymentManager::getInstance()->parseUpgradeList(product("upgrade"));
    m_page->rebuildFromUpgradeList();
}

// Lists unexpired phones of one package in group order, at most count of them. Callers pass 99 to
// mean all; with fewer phones the list is just shorter.
QStringList TestUpgradePage::phonesOf(const QString &module, int count) const
{
    QStringList uuids;
    for (const GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        for (const ItemInfo *phone : group->phones) {
            if (phone->module == module && !phone->isExpired() && uuids.size() < count)
                uuids << phone->guestuuid;
        }
    }
    return uuids;
}

void TestUpgradePage::choose(const QString &packageName)
{
    for (QAbstractButton *button : m_page->packageButtons()) {
        // The label ends in a count, as in "Lite phone(3)", so only its start is compared, and the
        // first match wins.
        if (static_cast<SetmealItemWidget *>(button)->nameLabel()->text().startsWith(packageName)) {
            button->click();
            return;
        }
    }
    // QFAIL marks the test as failed but returns only from this helper; the calling test runs on.
    QFAIL(qPrintable("no package button " + packageName));
}

void TestUpgradePage::packageButtonsAndTileOrder()
{
    // std and pro have their own icons: one Custom button; pro offers no
    // target, so only std gets a custom tile.
    const QStringList names = buttonNames(m_page->packageButtons());
    QCOMPARE(names.size(), 2);
    // The number on the Custom button is that of the unexpired std phones.
    QCOMPARE(names.at(0), QString("Custom(%1)").arg(phonesOf("std", 99).size()));
    QCOMPARE(names.at(1), QString("Lite phone(%1)").arg(phonesOf("lite", 99).size()));
    QCOMPARE(m_page->customTiles().size(), 1);
    QCOMPARE(m_page->customTiles().first()->property("module").toString(), QString("std"));
    QVERIFY(m_page->packageButtons().first()->isChecked());
    QVERIFY(m_page->customPanel()->isVisible());
    // Every package before the ones it may become.
    QCOMPARE(tileTypes(m_page->upgradeItems(), false), (QStringList{"lite", "standard", "pro"}));

    // A new list checks the remembered choice again.
    choose("Lite");
    // Parses the same lists again and rebuilds the page, so the buttons are fetched afresh below.
    loadCatalogue();
    QVERIFY(static_cast<SetmealItemWidget *>(m_page->packageButtons().at(1))->isChecked());
}

void TestUpgradePage::selectionShowsTargetsAndKeepData()
{
    choose("Lite");
    // Until a phone is selected the stack stays on its first page, even with a package chosen.
    QCOMPARE(m_page->contentStack()->currentWidget(), m_page->contentStack()->widget(0));
    m_page->devicePanel()->onchkClickSelectAll();
    QCOMPARE(m_page->contentStack()->currentWidget(), m_page->optionPage());
    QStringList selected = m_page->selectedUuids();
    // Only the page's list is sorted, so the comparison also needs the account's lite phones to
    // stand in ascending uuid order.
    selected.sort();
    QCOMPARE(selected, phonesOf("lite", 99));
    QCOMPARE(tileTypes(m_page->upgradeItems(), true), (QStringList{"standard", "pro"}));

    // lite to std keeps the data ("std-1"), lite to pro clears it ("pro-0").
    auto *standard = m_page->upgradeItems().at(1);
    QVERIFY(standard->isChecked());
    QVERIFY(!m_page->keepDataCheck()->isHidden() && m_page->keepDataCheck()->isChecked());
    QVERIFY(m_page->clearDataWarning()->isHidden());
    // Unticking the box gives up the data, so the warning must appear though the target is still
    // standard.
    m_page->keepDataCheck()->click();
    QVERIFY(!m_page->clearDataWarning()->isHidden());
    m_page->upgradeItems().at(2)->click();
    QVERIFY(m_page->keepDataCheck()->isHidden());
    QVERIFY(!m_page->clearDataWarning()->isHidden());

    // The std phones may only become pro.
    choose("Custom");
    m_page->devicePanel()->onchkClickSelectAll();
    QCOMPARE(tileTypes(m_page->upgradeItems(), true), (QStringList{"pro"}));
    // upgradeItems() includes hidden tiles, so pro keeps index 2 although it is the only one
    // showing.
    QVERIFY(m_page->upgradeItems().at(2)->isChecked());
}

void TestUpgradePage::orderParameters()
{
    choose("Lite");
    // With no phone selected there is no order, whatever total is passed in.
    QVERIFY(m_page->buildPayParams("1.00").isEmpty());
    const QStringList lite = phonesOf("lite", 2);
    QList<ItemInfo *> copies;
    // All pointers are gathered before the first click, because a click rebuilds the very groups
    // walked here.
    for (GroupInfo *group : m_page->devicePanel()->displayGroups()) {
        for (ItemInfo *phone : group->phones) {
            if (lite.contains(phone->guestuuid))
                copies << phone;
        }
    }
    // Each click rebuilds the display groups; the copies stay.
    for (ItemInfo *phone : copies)
        m_page->devicePanel()->onSelectItem(phone);
    const QStringList selected = m_page->selectedUuids();
    QCOMPARE(selected.size(), 2);
    QString params = m_page->buildPayParams("50.00");
    // For phones a and b this expects "&count=2&guestuuid=a-b&"; the closing ampersand proves that
    // nothing follows the last uuid.
    QVERIFY2(params.contains("&count=2&guestuuid=" + selected.join('-') + "&"), qPrintable(params));
    // Standard keeps the data and sends restore=0; pro clears it and sends restore=1.
    QVERIFY(params.contains("&productid=sim-up-std&restore=0&"));
    m_page->upgradeItems().at(2)->click();
    QVERIFY(m_page->buildPayParams("50.00").contains("&productid=sim-up-pro&restore=1&"));

    UserManager::getInstance()->maxPayNew = 1;
    // Two phones now exceed the limit of 1. The answerer must exist before the call, since the box
    // is answered while buildPayParams() is still running.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press("OK")});
    QVERIFY(m_page->buildPayParams("50.00").isEmpty());
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(answerer.texts(0).contains("One order can upgrade at most 1 phones."));
}

void TestUpgradePage::pricesOfTheCurrentChoice()
{
    // Three cases in one reply: a price as a string, which is shown; a price as a number, which
    // leaves the label blank; and a product without a tile.
    m_server->setReply(kProduct, FakeHttpReply::rawJson(R"({"rc":0,"data":{"package":[
        {"productid":"sim-up-std","avg_price":"12.50","notice":"10% off"},
        {"productid":"sim-up-pro","avg_price":20,"notice":""},
        {"productid":"unknown","avg_price":"1.00"}]}})"));
    // The queued reply serves the first total request only, 1.5 s late; later requests get 25.00
    // at once.
    m_server->queueReply(kCalc, FakeHttpReply::rawJson(priceBody("stale")).delayed(1500));
    m_server->setReply(kCalc, FakeHttpReply::rawJson(priceBody("25.00")));
    QSignalSpy prices(m_page, &PaymentUpgradeWidget::updateTotalPriceText);
    choose("Lite");
    m_page->devicePanel()->onchkClickSelectAll();
    // The first request must have arrived before the choice changes, or the pro request would take
    // the delayed reply.
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kCalc));
    // A newer choice while the first total is on its way.
    m_page->upgradeItems().at(2)->click();
    // Empty price details are emitted too, so this waits until the latest one holds a total.
    QTRY_VERIFY(!prices.isEmpty() && !prices.last().first().value<PaymentDetailInfo>().isEmpty());
    // Longer than the 1500 ms delay, so the outdated reply has had time to come in and be ignored.
    QTest::qWait(2000);
    for (const QList<QVariant> &emitted : prices)
        QVERIFY(emitted.first().value<PaymentDetailInfo>().total_amount != "stale");
    const FakeHttpRequest total = m_server->lastRequest(kCalc);
    QCOMPARE(total.form.value("productid").toString(), QString("sim-up-pro"));
    QCOMPARE(total.form.value("guestuuid").toString(), m_page->selectedUuids().join('-'));

    QTRY_COMPARE(m_page->upgradeItems().at(1)->averagePriceLabel()->text(), QString("12.50"));
    QCOMPARE(m_page->upgradeItems().at(1)->noticeLabel()->text(), QString(" - 10% off"));
    QVERIFY(m_page->upgradeItems().at(2)->averagePriceLabel()->text().isEmpty());
    const FakeHttpRequest single = m_server->lastRequest(kProduct);
    QCOMPARE(single.form.value("action").toString(), QString("upgrade"));
    // One request without a product id covers the average prices of all tiles.
    QVERIFY(!single.form.contains("productid"));

    // A new round blanks the tiles until its reply.
    MessageCenter::defaultCenter()->postModuleMessage("START_CALC_PRICE", nullptr);
    // Checked without returning to the event loop, so no new reply can have filled the labels yet.
    QVERIFY(m_page->upgradeItems().at(1)->averagePriceLabel()->text().isEmpty());
    QVERIFY(m_page->upgradeItems().at(1)->noticeLabel()->text().isEmpty());
}

void TestUpgradePage::failedTotalIsRetriedThreeTimes()
{
    m_server->setReply(kCalc, FakeHttpReply::empty(500));
    choose("Lite");
    m_page->devicePanel()->onchkClickSelectAll();
    // The first attempt plus three retries makes four; the wait after it leaves time for a fifth
    // to show up.
    QVERIFY(m_server->waitForRequests(4, TestWaits::reply, kCalc));
    QTest::qWait(500);
    QCOMPARE(m_server->requestCount(kCalc), 4);
}

void TestUpgradePage::noPhoneToUpgrade()
{
    QSignalSpy prices(m_page, &PaymentUpgradeWidget::updateTotalPriceText);
    PaymentManager::getInstance()->parseUpgradeList(R"({"rc":0,"data":{"package":[]}})");
    m_page->refreshUpgradeAvailability();
    QCOMPARE(m_page->outerStack()->currentWidget(), m_page->noUpgradePage());
    QVERIFY(m_page->packageButtonArea()->isHidden());
    QVERIFY(m_page->devicePanel()->listPanel()->isHidden());
    // Exactly one emission, with empty details, clears the total when nothing can be upgraded.
    QCOMPARE(prices.count(), 1);
    QVERIFY(prices.first().first().value<PaymentDetailInfo>().isEmpty());
}

void TestUpgradePage::jumpChecksThePhone()
{
    // The page from init() listens to the same message center and would react beside the shop's
    // own page. m_page must not be used from here on.
    m_window.reset();
    const QByteArray upgradeList =
        m_router->handle(SimulatorTestData::signedRequest("/v3/product.php", "upgrade", {}, true, "demo-user-token"))
            .body;
    m_server->setHandler(kProduct, [upgradeList](const FakeHttpRequest &request) {
        // Requests naming phones ask for prices and get no packages; the others get the upgrade
        // list, whatever their action.
        if (request.form.contains("guestuuid"))
            return FakeHttpReply::rawJson(R"({"rc":0,"data":{"package":[]}})");
        return FakeHttpReply::rawJson(upgradeList);
    });
    m_server->setReply("/v3/appauth.php", FakeHttpReply::rawJson(R"({"rc":0,"data":{"paytype":{}}})"));
    PaymentManagerWidget shop(nullptr);
    shop.resize(1100, 760);
    shop.show();
    const QString uuid = phonesOf("lite", 3).last();
    // The first entry picks the page, here 2 for upgrading, and the second lists the phones to
    // select.
    QVariant argument(QVariantList{2, QStringList{uuid}});
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
    QCOMPARE(shop.shownPage(), shop.upgradePage());
    QTRY_COMPARE(shop.upgradePage()->selectedUuids(), QStringList{uuid});
    // The jump may come before the list has loaded, so its argument is kept until the phone can be
    // selected, then dropped.
    QVERIFY(shop.pendingArgument().isEmpty());
    QTRY_COMPARE(shop.priceLabel()->text(), QString("Total: 25.00"));

    // A phone of a package with its own icon is reached under Custom.
    const QString standard = phonesOf("std", 2).last();
    argument = QVariantList{2, QStringList{standard}};
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
    QTRY_COMPARE(shop.upgradePage()->selectedUuids(), QStringList{standard});
    QVERIFY(shop.upgradePage()->customButton()->isChecked());
    QVERIFY(shop.upgradePage()->customPanel()->isVisible());

    // A price from the page not shown changes nothing.
    argument = QVariantList{3};
    // The window-count page's own total never arrives, so a price shown below could only come from
    // the upgrade page.
    m_server->setReply(kCalc, FakeHttpReply::stalled());
    MessageCenter::defaultCenter()->InvokeModuleServiceByMessage("JUMP_TO_PAYMENT", &argument);
    QCOMPARE(shop.shownPage(), shop.windowCountPage());
    PaymentDetailInfo info;
    info.total_amount = "99";
    emit shop.upgradePage()->updateTotalPriceText(info);
    QVERIFY(shop.shownPrice().total_amount.isEmpty());
}

QTEST_MAIN(TestUpgradePage)
#include "tst_upgradepage.moc"
