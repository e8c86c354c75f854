/*
 * Opens the renewal page in a real window and follows a click through to the price: choosing
 * phones or a duration starts a short timer, the timer sends one query, and the reply comes back
 * as updateTotalPriceText. The catalogue takes another path, from the simulator's router through
 * PaymentManager into rebuildPackageTabs. The account is set up once for the run, while the
 * server, window and page are new for each test. Phones in the device panel are replaced when the
 * list is rebuilt, so the helpers look them up again instead of keeping pointers.
 */
#include "FakeHttpServer.h"
#include "ShopActions.h"
#include "SimulatedConsoleModel.h"
#include "SimulatorRouter.h"
#include "ShopTestAccount.h"
#include "SimulatorTestData.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"
#include "config/DevodGlobals.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shop/CustomSetmealItemWidget.h"
#include "shop/CustomSetmealPanel.h"
#include "shop/DeviceSelectionPanel.h"
#include "shop/PaymentItemWidget.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/PaymentRenewalWidget.h"
#include "shop/SetmealItemWidget.h"

#include <QButtonGroup>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The renewal page over the simulator's demo account and catalogue (Lite
// phones get a tab of their own; Standard and Pro sit under Custom) and its
// price queries against a scripted web API.
class TestRenewalPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tabsCountPhonesPerModel();
    void durationsFollowTheSelection();
    void oneQueryForABurstOfChanges();
    void choiceSurvivesARefresh();
    void openGroupsStayOpenWithNewPrices();
    void firstDurationClickCounts();
    void refreshWalksTheShownModelsDurations();
    void jumpSelectsThePhones();

private:
    void loadCatalogue();
    void chooseLite();
    int phonesOf(const QString &module) const;
    QStringList tabNames() const;
    QList<PaymentItemWidget *> visibleDurations() const;
    ItemInfo *listedPhone(int index) const;
    QStringList checkedDurations() const;

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    SimulatorData m_data;
    // Declared after m_data and therefore destroyed before it.
    std::unique_ptr<SimulatorRouter> m_router;
    std::unique_ptr<QWidget> m_window;
    // Created with m_window as its parent and deleted with it, so the pointer is stale between
    // cleanup and the next init.
    PaymentRenewalWidget *m_page = nullptr;
};

namespace {
// The API version set in init plus the script name. Both the scripted reply and the request counts
// are keyed by this path.
const QString kRenewCalc = QStringLiteral("/v3/calc.php");
} // namespace

void TestRenewalPage::initTestCase()
{
    m_folder = std::make_unique<TempAppFolder>();
    setUpShopTestAccount(this, m_data, m_router);
    // A failed check inside a helper returns from the helper alone, so the failure has to be asked
    // for here. Steps added to this function belong below this test.
    if (QTest::currentTestFailed())
        return;
}

// The order matters: the server must run before its address is known, the address must be set
// before the page can send a query, and the window must be shown before the catalogue loads,
// because tests check isVisible().
void TestRenewalPage::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    // The total is the same for whatever is asked; the tests judge the query by its form fields
    // and not by the price.
    m_server->setReply(kRenewCalc, FakeHttpReply::rawJson(R"({"rc":0,"data":{"total_amount":"30.00"}})"));
    m_window = std::make_unique<QWidget>();
    m_page = new PaymentRenewalWidget(new PaymentMethodWidget(m_window.get()), m_window.get());
    m_page->resize(1100, 700);
    m_window->resize(1100, 700);
    m_window->show();
    loadCatalogue();
}

void TestRenewalPage::cleanup()
{
    // The window goes first and takes the page with it, so no page is left that could query a
    // server already gone.
    m_window.reset();
    m_server.reset();
}

// Fetches the renew catalogue as the demo user and rebuilds the tabs. Without an argument the
// rebuild drops the chosen phones; openGroupsStayOpenWithNewPrices passes true to keep them.
void TestRenewalPage::loadCatalogue()
{
    PaymentManager::getInstance()->parseRenewList(
        m_router->handle(SimulatorTestData::signedRequest("/v3/product.php", "renew", {}, true, "demo-user-token")).body);
    m_page->rebuildPackageTabs();
}

// Lite is the last tab, which tabsCountPhonesPerModel confirms.
void TestRenewalPage::chooseLite()
{
    m_page->setmealButtons().last()->click();
}

// Counts in the phone model and not on the page, so the numbers shown there are checked against an
// independent source.
int TestRenewalPage::phonesOf(const QString &module) const
{
    int count = 0;
    for (const GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        for (const ItemInfo *phone : group->phones)
            count += phone->module == module ? 1 : 0;
    }
    return count;
}

// Gives a tab's label with "*" added when it is checked, so one list comparison covers names,
// counts, order and the current tab.
QStringList TestRenewalPage::tabNames() const
{
    QStringList names;
    for (const SetmealItemWidget *tab : m_page->setmealButtons())
        names << tab->nameLabel()->text() + (tab->isChecked() ? "*" : "");
    return names;
}

QList<PaymentItemWidget *> TestRenewalPage::visibleDurations() const
{
    QList<PaymentItemWidget *> shown;
    for (const PaymentRenewalWidget::DurationRow &row : m_page->durationRows()) {
        for (PaymentItemWidget *button : row.buttons) {
            // isHidden() tells whether the button itself was hidden, whatever the state of its
            // parents; isVisible() would mix the two.
            if (!button->isHidden())
                shown << button;
        }
    }
    return shown;
}

// Counts through the displayed groups in order and gives null past the end. The pointer is good
// until the list is next rebuilt, so tests call this again for each click.
ItemInfo *TestRenewalPage::listedPhone(int index) const
{
    QList<ItemInfo *> listed;
    for (GroupInfo *group : m_page->devicePanel()->displayGroups())
        listed += group->phones;
    return listed.value(index);
}

// Looks at the check marks on screen. With no phone selected this is empty even when the page
// remembers a duration.
QStringList TestRenewalPage::checkedDurations() const
{
    QStringList checked;
    for (PaymentItemWidget *button : visibleDurations()) {
        if (button->isChecked())
            checked << button->option().duration;
    }
    return checked;
}

void TestRenewalPage::tabsCountPhonesPerModel()
{
    // The demo's Standard and Pro come first in the catalogue: Custom is the first tab.
    QCOMPARE(tabNames(), (QStringList{QString("Custom(%1)*").arg(phonesOf("std") + phonesOf("pro")),
                                      QString("Lite phone(%1)").arg(phonesOf("lite"))}));
    // Custom gathers the two models std and pro, one item each, and opens on the first.
    QCOMPARE(m_page->customItems().size(), 2);
    QVERIFY(m_page->customItems().first()->isChecked());
    QVERIFY(m_page->customPanel()->isVisible());
    chooseLite();
    QCOMPARE(m_page->currentPackageType(), QString("lite"));
    QVERIFY(m_page->customPanel()->isHidden());
    int listed = 0;
    for (const GroupInfo *group : m_page->devicePanel()->sourceGroups()) {
        for (const ItemInfo *phone : group->phones) {
            QCOMPARE(phone->module, QString("lite"));
            ++listed;
        }
    }
    // Guards the loop above, which would pass on an empty list, and checks that no lite phone is
    // missing.
    QCOMPARE(listed, phonesOf("lite"));
    // A row per model; only the chosen model's durations show.
    QCOMPARE(m_page->durationRows().size(), 3);
    QCOMPARE(visibleDurations().size(), 3);

    // Going back to Custom shows its panel again with the first item checked.
    m_page->setmealButtons().first()->click();
    QVERIFY(m_page->customPanel()->isVisible());
    QVERIFY(m_page->customItems().first()->isChecked());
    m_page->customItems().at(1)->click();
    // Choosing a custom item switches the device list to that model: the tag of the first group
    // must match the module the item stands for.
    QCOMPARE(m_page->devicePanel()->sourceGroups().first()->tag.toString(),
             m_page->customItems().at(1)->property("module").toString());
}

void TestRenewalPage::durationsFollowTheSelection()
{
    chooseLite();
    // Connected before the first selection, so that no price update is missed.
    QSignalSpy prices(m_page, &PaymentRenewalWidget::updateTotalPriceText);
    // Nothing selected: durations show but none can be checked.
    for (PaymentItemWidget *button : visibleDurations())
        QVERIFY(!button->isCheckable());
    // Without phones there is nothing to order, so the parameters are empty whatever amount is
    // passed.
    QVERIFY(m_page->renewPayParams("1.00").isEmpty());

    m_page->devicePanel()->onchkClickSelectAll();
    const QStringList selected = m_page->devicePanel()->selectedUuids();
    QCOMPARE(selected.size(), phonesOf("lite"));
    // The first duration on sale is chosen (the catalogue's first is sold out).
    QVERIFY(!visibleDurations().first()->isEnabled());
    // The choice is made by the page: no duration was clicked, and button 0 is disabled, so button
    // 1 is taken.
    QCOMPARE(m_page->payItemGroup()->checkedButton(), visibleDurations().at(1));
    // The query waits for a timer and then the network, so the count has to be polled.
    QTRY_COMPARE(m_server->requestCount(kRenewCalc), 1);
    const FakeHttpRequest request = m_server->lastRequest(kRenewCalc);
    QCOMPARE(request.form.value("action").toString(), QString("renew"));
    // Several phones travel as one field, joined with "-".
    QCOMPARE(request.form.value("guestuuid").toString(), selected.join('-'));
    QCOMPARE(request.form.value("productid").toString(), QString("sim-lite"));
    // The request count rises before the reply is back, so the price needs a wait of its own. The
    // isEmpty() test comes first because last() must not be called on an empty list.
    QTRY_VERIFY(!prices.isEmpty() && prices.last().first().value<PaymentDetailInfo>().total_amount == "30.00");

    const QString order = m_page->renewPayParams("30.00");
    QStringList keys;
    for (const QString &pair : order.split('&'))
        keys << pair.section('=', 0, 0);
    // The parameters come in alphabetical order of their keys; the comparison pins both the set
    // and the order.
    QCOMPARE(keys, (QStringList{"accesstoken", "action", "amount", "appid", "channel", "count", "duration", "guestuuid",
                                "paytype", "productid", "system", "trade_type", "username"}));
    QVERIFY(order.contains(QString("&count=%1&").arg(selected.size())));

    // Deselecting everything clears the price and sends nothing more.
    m_page->devicePanel()->onchkClickSelectAll();
    // The same call acts as a toggle: with everything selected it deselects, and an empty price is
    // sent out.
    QTRY_VERIFY(prices.last().first().value<PaymentDetailInfo>().isEmpty());
    QCOMPARE(m_server->requestCount(kRenewCalc), 1);
}

// Selecting phones one by one within a single turn must cost one query, not one per click. The
// timer cannot fire between the clicks, as the loop does not return to the event loop.
void TestRenewalPage::oneQueryForABurstOfChanges()
{
    chooseLite();
    QSignalSpy finished(m_page->priceManager(), &QNetworkAccessManager::finished);
    // Each click rebuilds the list: the phones are looked up again each time.
    QStringList uuids;
    for (const GroupInfo *group : m_page->devicePanel()->displayGroups()) {
        for (const ItemInfo *phone : group->phones)
            uuids << phone->guestuuid;
    }
    for (const QString &uuid : qAsConst(uuids)) {
        ItemInfo *listed = nullptr;
        for (GroupInfo *group : m_page->devicePanel()->displayGroups()) {
            for (ItemInfo *phone : group->phones)
                listed = phone->guestuuid == uuid ? phone : listed;
        }
        m_page->devicePanel()->onSelectItem(listed);
    }
    QCOMPARE(m_page->devicePanel()->selectedUuids().size(), uuids.size());
    QTRY_COMPARE(finished.count(), 1);
    // An idle timer means no further query is waiting, which makes the count of one final and not
    // just early.
    QVERIFY(!m_page->priceTimer()->isActive());
    QCOMPARE(m_server->requestCount(kRenewCalc), 1);
}

// A refresh keeps the tab and remembers the duration, though the phones come back unselected.
void TestRenewalPage::choiceSurvivesARefresh()
{
    chooseLite();
    m_page->devicePanel()->onchkClickSelectAll();
    PaymentItemWidget *third = visibleDurations().at(2);
    third->click();
    QVERIFY(third->isChecked());
    // Copied, because the refresh may replace the button it came from.
    const ShopOption chosen = third->option();
    loadCatalogue();
    QCOMPARE(tabNames().last().right(1), QString("*"));
    // The new list brings the phones unselected: the duration shows checked
    // again with the next selection.
    QVERIFY(m_page->devicePanel()->selectedUuids().isEmpty());
    QVERIFY(checkedDurations().isEmpty());
    m_page->devicePanel()->onchkClickSelectAll();
    auto *checked = qobject_cast<PaymentItemWidget *>(m_page->payItemGroup()->checkedButton());
    QVERIFY(checked);
    // Product and duration together identify the option; the button object need not be the same
    // one.
    QCOMPARE(checked->option().productId, chosen.productId);
    QCOMPARE(checked->option().duration, chosen.duration);
}

void TestRenewalPage::openGroupsStayOpenWithNewPrices()
{
    chooseLite();
    DeviceSelectionPanel *panel = m_page->devicePanel();
    QVERIFY(panel->displayGroups().size() >= 3);
    // The first and third group closed (the third, clicked last, current),
    // a phone of the second chosen.
    for (int index : {0, 2})
        panel->onExpandGroup(panel->displayGroups().at(index));
    panel->onSelectItem(panel->displayGroups().at(1)->phones.first());
    const QStringList selected = panel->selectedUuids();
    QCOMPARE(selected.size(), 1);
    // Writes a group as its name, then "+" for open or "-" for closed, then "*" if it is the
    // current one.
    const auto openState = [panel] {
        QStringList state;
        for (const GroupInfo *group : panel->displayGroups())
            state << group->groupname + (group->expanded ? "+" : "-") + (group->highlighted ? "*" : "");
        return state;
    };
    const QStringList opened = openState();
    // Default was closed first, Games was left open, and Office was closed last, which also made
    // it the current group.
    QCOMPARE(opened.mid(0, 3), (QStringList{"Default-", "Games+", "Office-*"}));

    // New prices: the list comes again, with the phones chosen.
    PaymentManager::getInstance()->parseRenewList(
        m_router->handle(SimulatorTestData::signedRequest("/v3/product.php", "renew", {}, true, "demo-user-token")).body);
    // The argument true keeps the chosen phones over the rebuild, unlike loadCatalogue().
    m_page->rebuildPackageTabs(true);
    QCOMPARE(openState(), opened);
    QCOMPARE(panel->selectedUuids(), selected);
    // A plain refresh of the same list keeps them open too.
    loadCatalogue();
    QCOMPARE(openState(), opened);
}

void TestRenewalPage::firstDurationClickCounts()
{
    chooseLite();
    // The first selection picks the duration 30 by itself, at index 1, because index 0 is sold
    // out.
    m_page->devicePanel()->onSelectItem(listedPhone(0));
    PaymentItemWidget *month = visibleDurations().at(1);
    PaymentItemWidget *year = visibleDurations().at(2);
    QCOMPARE(checkedDurations(), QStringList{"30"});
    QTRY_COMPARE(m_server->requestCount(kRenewCalc), 1);

    // Another phone instead: the duration chosen stays, shown and priced.
    m_page->devicePanel()->onSelectItem(listedPhone(0));
    QVERIFY(checkedDurations().isEmpty());
    m_page->devicePanel()->onSelectItem(listedPhone(1));
    QCOMPARE(checkedDurations(), QStringList{"30"});
    // The duration is the same, but another phone makes it a new query: 2 in all.
    QTRY_COMPARE(m_server->requestCount(kRenewCalc), 2);
    QCOMPARE(m_server->lastRequest(kRenewCalc).form.value("duration").toString(), month->option().duration);

    // The first click on another duration takes it.
    year->click();
    QCOMPARE(checkedDurations(), QStringList{"365"});
    // A changed duration for the same phone is queried as well, as the third request.
    QTRY_COMPARE(m_server->requestCount(kRenewCalc), 3);
    QCOMPARE(m_server->lastRequest(kRenewCalc).form.value("duration").toString(), QString("365"));
    QCOMPARE(m_server->lastRequest(kRenewCalc).form.value("guestuuid").toString(), listedPhone(1)->guestuuid);
    // The order must carry the duration clicked, so that it agrees with the price on show.
    QVERIFY(m_page->renewPayParams("1.00").contains("&duration=365&"));
}

void TestRenewalPage::refreshWalksTheShownModelsDurations()
{
    // Nothing chosen on the shown model: a new list walks its durations and
    // keeps the last; the first phone selected is priced for it.
    chooseLite();
    // The page already has a catalogue from init; this second one arrives while Lite is shown,
    // which is what sets this case apart from the usual default of 30.
    loadCatalogue();
    QVERIFY(checkedDurations().isEmpty());
    m_page->devicePanel()->onSelectItem(listedPhone(0));
    QCOMPARE(checkedDurations(), QStringList{"365"});
    // The number of queries is left open. Once the timer is idle, the last request is the one that
    // counts.
    QTRY_VERIFY(m_server->requestCount(kRenewCalc) >= 1);
    QTRY_VERIFY(!m_page->priceTimer()->isActive());
    QCOMPARE(m_server->lastRequest(kRenewCalc).form.value("duration").toString(), QString("365"));
}

void TestRenewalPage::jumpSelectsThePhones()
{
    QString pro;
    // Takes the first pro phone in the phone model, so the test does not depend on a fixed id.
    for (const GroupInfo *group : PhoneManager::getInstance()->groupList()) {
        for (const ItemInfo *phone : group->phones) {
            if (phone->module == "pro" && pro.isEmpty())
                pro = phone->guestuuid;
        }
    }
    QVERIFY(!pro.isEmpty());
    // The argument is a list whose single element is the list of phone ids, so the ids are one
    // level deeper than they might seem.
    m_page->preselectDevices(QVariant(QVariantList{QStringList{pro}}));
    // One call has to switch three things: the Custom tab, the Pro item under it and the phone in
    // the list.
    QVERIFY(m_page->customButton()->isChecked());
    QCOMPARE(m_page->devicePanel()->selectedUuids(), QStringList{pro});
    QVERIFY(m_page->customItems().at(1)->isChecked());

    // An unknown phone changes nothing.
    m_page->preselectDevices(QVariant(QVariantList{QStringList{"no-such-phone"}}));
    QCOMPARE(m_page->devicePanel()->selectedUuids(), QStringList{pro});
}

// Widgets need a QApplication, which this macro creates; its event loop also drives the price
// timer and the network replies.
QTEST_MAIN(TestRenewalPage)
#include "tst_renewalpage.moc"
