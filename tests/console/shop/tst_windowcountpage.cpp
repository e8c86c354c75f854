/*
 * Drives the window-count page of the shop against a local fake HTTP server and checks its tiles,
 * price requests, tips and payment parameters. A window, method widget and page are built anew
 * before a test, with the API globals pointed at that test's own server. Option lists are fed
 * straight into PaymentManager as JSON and then drawn by the page, which asks the server for the
 * price of the checked option. Results are read back from the page's signals, from the form fields
 * the server recorded and from the message boxes that were answered.
 */
#include "FakeHttpServer.h"
#include "MessageBoxAnswerer.h"
#include "SimulatorData.h"
#include "TempAppFolder.h"
#include "WidgetTestEnv.h"
#include "config/DevodGlobals.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shop/PaymentItemWidget.h"
#include "shop/PaymentManager.h"
#include "shop/PaymentMethodWidget.h"
#include "shop/PaymentOtherWidget.h"
#include "shop/TipButton.h"
#include "shop/WindowCountGroupWidget.h"
#include "bus/MessageCenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

// The window-count page against a scripted web API.
class TestWindowCountPage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tilesFlowAndTheFirstOptionIsPriced();
    void emptyListPlacesTheHeader();
    void failuresAreResentThreeTimes();
    void olderReplyIsDropped();
    void refusedOrRcLessReplyShowsNoPrice();
    void tipsFollowTheAccount();
    void payParams_data();
    void payParams();

private:
    void loadPhones(int count);
    void buildList(const QJsonArray &options);

    // Lives for the whole run, while the server and window below are replaced for each test.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<QWidget> m_window;
    // Created with m_window as parent, so cleanup() deletes neither this nor m_page itself; both
    // pointers dangle between cleanup() and the next init().
    PaymentMethodWidget *m_method = nullptr;
    PaymentOtherWidget *m_page = nullptr;
};

namespace {
const QString kWindowCalc = QStringLiteral("/v3/calc.php");

// The price is 9.90 whatever the arguments, so tests tell options apart by name, duration and type
// only.
QJsonObject option(const QString &name, const QString &duration, const QString &type)
{
    return QJsonObject{{"name", name}, {"price", "9.90"}, {"duration", duration}, {"description", ""},
                       {"mark_text", ""}, {"enable", "1"}, {"type", type}};
}

QByteArray windowPriceBody(const QString &total)
{
    return QJsonDocument(QJsonObject{{"rc", 0}, {"data", QJsonObject{{"total_amount", total}}}}).toJson();
}

QString form(const FakeHttpRequest &request, const char *key)
{
    return request.form.value(QLatin1String(key)).toString();
}
} // namespace

void TestWindowCountPage::initTestCase()
{
    // QSignalSpy can store a signal argument only if its type is known to the meta-type system;
    // the price checks read it back from the spy.
    qRegisterMetaType<PaymentDetailInfo>();
    QVERIFY(WidgetTestEnv::setUp());
    // Later tests compare English texts, so the translation has to be installed before any page is
    // built. The test object as parent keeps the translator alive for the run.
    auto *english = new QTranslator(this);
    QVERIFY(english->load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(english);
    m_folder = std::make_unique<TempAppFolder>();
    UserManager::getInstance()->username = "alice";
    UserManager::getInstance()->usertoken = "tok";
}

void TestWindowCountPage::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    // Each test has a new server with its own address, so the globals are set again before the
    // page exists.
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    m_window = std::make_unique<QWidget>();
    m_method = new PaymentMethodWidget(m_window.get());
    m_page = new PaymentOtherWidget(m_method, m_window.get());
    m_page->resize(1000, 600);
    // Six phones is the smallest number at which the page lets the window count be changed, so
    // tests start on the allowed side of that limit.
    loadPhones(6);
}

void TestWindowCountPage::cleanup()
{
    // The page goes before the server, so it never outlives the address it sends to.
    m_window.reset();
    m_server.reset();
}

void TestWindowCountPage::loadPhones(int count)
{
    QJsonArray phones;
    for (int i = 0; i < count; ++i)
        phones.append(SimulatorData::makePhone(i, "std"));
    const QJsonArray groups{QJsonObject{{"groupid", "1"}, {"groupname", "G"}, {"isdefault", "1"}, {"list", phones}}};
    PhoneManager::getInstance()->reloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    // Waits because the reload need not be finished when reloadConfig() returns. If count equals
    // the number already loaded, the wait passes at once.
    QTRY_COMPARE(PhoneManager::getInstance()->phoneCount(), count);
}

void TestWindowCountPage::buildList(const QJsonArray &options)
{
    // The second module has no options, so each list built here offers one tile that can be priced
    // and one that cannot.
    const QJsonArray modules{
        QJsonObject{{"module", "win"}, {"module_name", "Windows"}, {"productid", "w1"}, {"option", options}},
        QJsonObject{{"module", "none"}, {"module_name", "Empty"}, {"productid", "w2"}, {"option", QJsonArray{}}}};
    PaymentManager::getInstance()->parseWindowCountList(
        QJsonDocument(QJsonObject{{"rc", 0}, {"data", modules}}).toJson());
    // The page draws what PaymentManager holds, so parsing has to come first. With an option in
    // the first module this also sends a price request.
    m_page->buildGroupItems();
}

void TestWindowCountPage::tilesFlowAndTheFirstOptionIsPriced()
{
    m_server->setReply(kWindowCalc, FakeHttpReply::rawJson(windowPriceBody("9.90")));
    // Both spies are set up before buildList(), which starts the request; created later they could
    // miss its signals.
    QSignalSpy prices(m_page, &PaymentOtherWidget::updateTotalPriceText);
    QSignalSpy loading(m_page, &PaymentOtherWidget::prepareQueryTotalPrice);
    m_window->show();
    buildList({option("+5", "30", "1"), option("+10", "30", "1"), option("-5", "90", "2")});

    QCOMPARE(m_page->groupItems().size(), 2);
    QVERIFY(m_page->groupItems().first()->isChecked());
    QCOMPARE(m_page->optionItems().size(), 3);
    QVERIFY(m_page->optionItems().first()->isChecked());
    QTRY_COMPARE(prices.count(), 1);
    QCOMPARE(loading.count(), 1);
    QCOMPARE(prices.first().first().value<PaymentDetailInfo>().total_amount, QString("9.90"));
    const FakeHttpRequest request = m_server->lastRequest(kWindowCalc);
    QCOMPARE(form(request, "action"), QString("maxconnect"));
    QCOMPARE(form(request, "productid"), QString("w1"));
    QCOMPARE(form(request, "duration"), QString("30"));
    // The price is asked for without a count, while the payment parameters checked in payParams()
    // do carry count=1.
    QVERIFY(!request.form.contains("count"));

    // Group tiles are 320 wide: two fit in 1000 - 30, options (319) wrap after three.
    const QList<WindowCountGroupWidget *> groups = m_page->groupItems();
    // Two tiles and the gap take 320 + 16 + 320 = 656, which fits in 970; a third would need 992.
    // At width 600 only 570 is left, so the second tile drops to y = 30 + 50 + 16 = 96.
    QCOMPARE(groups.at(0)->pos(), QPoint(30, 30));
    QCOMPARE(groups.at(1)->pos(), QPoint(30 + 320 + 16, 30));
    m_page->resize(600, 600);
    QTRY_COMPARE(groups.at(1)->pos(), QPoint(30, 30 + 50 + 16));

    // A module without options clears them and asks nothing.
    groups.at(1)->click();
    QVERIFY(m_page->optionItems().isEmpty());
    // Nothing signals that a request was not sent, so the test gives a stray one 200 ms to show
    // up. The count of 1 is the request from the first module.
    QTest::qWait(200);
    QCOMPARE(m_server->requestCount(kWindowCalc), 1);
}

void TestWindowCountPage::emptyListPlacesTheHeader()
{
    m_window->show();
    // Parsed directly, since buildList() adds its two modules even when given no options.
    PaymentManager::getInstance()->parseWindowCountList(R"({"rc":0,"data":[]})");
    m_page->buildGroupItems();
    QVERIFY(m_page->groupItems().isEmpty());
    QCOMPARE(m_page->optionHeader()->pos(), QPoint(30, 52));
}

void TestWindowCountPage::failuresAreResentThreeTimes()
{
    m_server->setReply(kWindowCalc, FakeHttpReply::empty(500));
    QSignalSpy prices(m_page, &PaymentOtherWidget::updateTotalPriceText);
    buildList({option("+5", "30", "1")});
    // Four requests are the first one plus three resends.
    QVERIFY(m_server->waitForRequests(4, TestWaits::reply, kWindowCalc));
    QTRY_COMPARE(m_page->retryCount(), 3);
    // Leaves time for a fifth request, which must not come, and for a price signal, which a failed
    // request must not cause.
    QTest::qWait(300);
    QCOMPARE(m_server->requestCount(kWindowCalc), 4);
    QCOMPARE(prices.count(), 0);

    // A reply with a body starts the count again.
    m_server->setReply(kWindowCalc, FakeHttpReply::rawJson(windowPriceBody("1.00")));
    m_page->requestTotalPrice(1);
    QTRY_COMPARE(prices.count(), 1);
    QCOMPARE(m_page->retryCount(), 0);
}

void TestWindowCountPage::olderReplyIsDropped()
{
    // Replies are handed out in the order of the requests: the first gets "old" after 1.5 s, the
    // second gets "new" at once.
    m_server->queueReply(kWindowCalc, FakeHttpReply::rawJson(windowPriceBody("old")).delayed(1500));
    m_server->queueReply(kWindowCalc, FakeHttpReply::rawJson(windowPriceBody("new")));
    QSignalSpy prices(m_page, &PaymentOtherWidget::updateTotalPriceText);
    buildList({option("+5", "30", "1"), option("+10", "90", "1")});
    // The first request must have reached the server before the click, or the second could take
    // the delayed reply.
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kWindowCalc));
    m_page->optionItems().at(1)->click();
    QTRY_COMPARE(prices.count(), 1);
    QCOMPARE(prices.first().first().value<PaymentDetailInfo>().total_amount, QString("new"));
    // Longer than the 1500 ms delay, so the old reply has had its chance to arrive and be counted.
    QTest::qWait(2000);
    QCOMPARE(prices.count(), 1);
}

void TestWindowCountPage::refusedOrRcLessReplyShowsNoPrice()
{
    // An amount without rc counts as no price, just like text that is not JSON. Either way the
    // signal is sent with an empty PaymentDetailInfo, unlike the HTTP 500 case, where it stays
    // silent.
    m_server->queueReply(kWindowCalc, FakeHttpReply::rawJson(R"({"data":{"total_amount":"5.00"}})"));
    m_server->queueReply(kWindowCalc, FakeHttpReply::rawJson("not json"));
    QSignalSpy prices(m_page, &PaymentOtherWidget::updateTotalPriceText);
    buildList({option("+5", "30", "1")});
    QTRY_COMPARE(prices.count(), 1);
    QVERIFY(prices.at(0).first().value<PaymentDetailInfo>().isEmpty());
    m_page->requestTotalPrice(1);
    QTRY_COMPARE(prices.count(), 2);
    QVERIFY(prices.at(1).first().value<PaymentDetailInfo>().isEmpty());
}

void TestWindowCountPage::tipsFollowTheAccount()
{
    UserManager *user = UserManager::getInstance();
    user->maxConnect = 12;
    // An end time of 0 means the tip shows the count alone, with no date.
    user->connectEndtime = 0;
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_USERINFO_FINISHED", nullptr);
    // Compared without waiting, so the label has to be updated before postModuleMessage() returns.
    QCOMPARE(m_page->tipsLabel()->text(), QString("Now: 12 windows"));
    // Built in local time, and at noon, so the day shown is well away from either midnight.
    user->connectEndtime = QDateTime(QDate(2024, 3, 5), QTime(12, 0)).toSecsSinceEpoch();
    MessageCenter::defaultCenter()->postModuleMessage("UPDATE_USERINFO_FINISHED", nullptr);
    QCOMPARE(m_page->tipsLabel()->text(), QString("Now: 12 windows until 2024.03.05"));
    QCOMPARE(m_page->helpButton()->tipText(), QString("How many phone windows may be open at once"));
}

void TestWindowCountPage::payParams_data()
{
    // An empty answer stands for a row where no box may appear; ordered tells whether
    // getPayParams() must return text or an empty string.
    QTest::addColumn<int>("phones");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("ordered");
    // With five phones the box only explains the limit, so pressing OK still gives no order.
    QTest::newRow("five phones") << 5 << "1" << "OK" << "The window count can be changed from 6 phones on." << false;
    QTest::newRow("raise confirmed") << 6 << "1" << "OK" << "Raise the number of phone windows open at once?" << true;
    QTest::newRow("lower refused") << 6 << "2" << "Cancel"
                                   << "Lower the number of phone windows open at once? Windows beyond the new "
                                      "number close."
                                   << false;
    // Types 1 and 2 ask before raising or lowering; type 0 goes straight to the parameters.
    QTest::newRow("type 0 asks nothing") << 6 << "0" << QString() << QString() << true;
}

void TestWindowCountPage::payParams()
{
    QFETCH(int, phones);
    QFETCH(QString, type);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(bool, ordered);
    m_server->setReply(kWindowCalc, FakeHttpReply::rawJson(windowPriceBody("9.90")));
    loadPhones(phones);
    buildList({option("+5", "30", type)});
    // Has to be in place before getPayParams(), which shows the box and returns only once it is
    // answered. With no steps, a row expects zero answers.
    MessageBoxAnswerer answerer(answer.isEmpty() ? QList<MessageBoxAnswerer::Step>{}
                                                 : QList<MessageBoxAnswerer::Step>{MessageBoxAnswerer::press(answer)});
    const QString params = m_page->getPayParams("9.90");
    QCOMPARE(answerer.answered(), answer.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(answerer.texts(0).contains(message), qPrintable(answerer.texts(0).join('|')));
    QCOMPARE(!params.isEmpty(), ordered);
    if (ordered) {
        QVERIFY(params.contains("&count=1&"));
        QVERIFY(params.contains("amount=9.90&"));
        QVERIFY(params.contains("action=maxconnect&"));
    }
}

QTEST_MAIN(TestWindowCountPage)
#include "tst_windowcountpage.moc"
