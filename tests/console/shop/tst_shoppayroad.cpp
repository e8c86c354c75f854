#include "BusServiceStub.h"
#include "BusSpy.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "SimulatorRouter.h"
#include "SimulatorTestData.h"
#include "ExtrasActions.h"
#include "ShopPayActions.h"

#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shop/CountDownWidget.h"
#include "shop/NewPaymentDialog.h"
#include "shop/PaymentNoNeedDialog.h"
#include "shop/ShopOrderParams.h"
#include "shop/ShopPayDialogs.h"
#include "shop/ShopPayRoad.h"
#include "shell/ServiceResultCodes.h"
#include "web_api/WebApiReply.h"
#include "web_api/RequestSigner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QtTest>

#include <memory>

// The road from the Buy button to the completed order, with the dialogs
// recorded instead of shown, and once whole against the simulator.
class TestShopPayRoad : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void checksBeforeAnOrder();
    void payReplies_data();
    void payReplies();
    void refusedOrdersAreLoggedWithWhatAndWhy_data();
    void refusedOrdersAreLoggedWithWhatAndWhy();
    void onlyAnIntegerZeroCompletes_data();
    void onlyAnIntegerZeroCompletes();
    void completionRefreshesOnceAndTipsLargePurchases_data();
    void completionRefreshesOnceAndTipsLargePurchases();
    void pollingStopsWithoutOrderOrUser();
    void orderOnItsWayShowsItsWait_data();
    void orderOnItsWayShowsItsWait();
    void orderWaitOnScreen();
    void slowServiceStillShowsTheOrder_data();
    void slowServiceStillShowsTheOrder();
    void onlyAnOrderThatNeverLeftWasNotPlaced();
    void slowStatusQueriesStayFewAndStillComplete();
    void hostileAnswersMakeNoOrderUnseen();
    void wholeRoadAgainstTheSimulator();

private:
    // The settings the tests write stay in a folder of their own.
    std::unique_ptr<TempAppFolder> m_folder;
};

namespace {
struct RecordedView : ShopPayView
{
    // Everything the user is told, in order; a box about an order of unknown
    // fate and a late-answer notice are marked as such.
    QStringList tips;
    bool lateShown = false;
    int freeAsked = 0;
    bool confirmFree = false;
    int cloneTips = 0;
    struct Opened
    {
        QString orderNo, payType, code;
        PaymentDetailInfo price;
    };
    QList<Opened> opened;

    void showTip(const QString &text) override { tips << text; }
    bool confirmFreeOrder(const PaymentDetailInfo &) override
    {
        ++freeAsked;
        return confirmFree;
    }
    void openPaymentDialog(ShopPayRoad *, const QString &orderNo, const QString &payType, const QString &code,
                           const PaymentDetailInfo &price) override
    {
        opened.append({orderNo, payType, code, price});
    }
    void showCloneTip() override { ++cloneTips; }
    void showLateAnswer(const QString &text) override
    {
        tips << QStringLiteral("late: ") + text;
        lateShown = true;
    }
    void closeLateAnswer() override { lateShown = false; }
    void showOrderWait() override
    {
        waiting = true;
        ++waitsShown;
    }
    void closeOrderWait() override { waiting = false; }
    // The wait of the order on its way: shown now, and how often it was.
    bool waiting = false;
    int waitsShown = 0;
    void showOrderFateUnknown(const QString &text) override { tips << QStringLiteral("unknown: ") + text; }
};

const QString kFateUnknown = QStringLiteral("unknown: Tips_OrderFateUnknown");
const QString kAnswerLate = QStringLiteral("late: Tips_OrderAnswerLate");

PaymentDetailInfo pricedAt(const QString &total, bool free = false)
{
    PaymentDetailInfo price;
    price.total_amount = total;
    price.is_free = free;
    price.subject = QStringLiteral("Upgrade");
    price.payment.append({QStringLiteral("Upgrade"), total, QStringLiteral("1"), QString(), total});
    return price;
}

// Counts the road's debug lines of status replies: one per reply handled.
class StatusLineCounter
{
public:
    StatusLineCounter()
    {
        s_lines = 0;
        s_oldFilter = QLoggingCategory::installFilter(&StatusLineCounter::filter);
        s_oldHandler = qInstallMessageHandler(&StatusLineCounter::handle);
    }
    ~StatusLineCounter()
    {
        qInstallMessageHandler(s_oldHandler);
        QLoggingCategory::installFilter(s_oldFilter);
    }
    int count() const { return s_lines.loadRelaxed(); }

private:
    static void filter(QLoggingCategory *category)
    {
        if (s_oldFilter)
            s_oldFilter(category);
        if (qstrcmp(category->categoryName(), "default") == 0)
            category->setEnabled(QtDebugMsg, true);
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (text.startsWith(QLatin1String("RequestOrderStatus")))
            s_lines.ref();
        else if (type != QtDebugMsg && s_oldHandler)
            s_oldHandler(type, context, text);
    }
    static inline QAtomicInt s_lines;
    static inline QLoggingCategory::CategoryFilter s_oldFilter = nullptr;
    static inline QtMessageHandler s_oldHandler = nullptr;
};

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
} // namespace

struct RoadFixture
{
    FakeHttpServer server;
    RecordedView view;
    int newPhones = 0;
    int refetches = 0;
    // The shop page's count timer: when it runs out the price is asked again.
    QTimer countTimer;
    int priceQueries = 0;
    int requotes = 0;
    ShopPayRoad road{&view,
                     {[] { return QStringLiteral("ali_pay"); }, [this] { return newPhones; },
                      [this] { ++refetches; }, [this](int ms) { countTimer.start(ms); },
                      [this] { countTimer.stop(); }, [this] { ++requotes; }}};

    RoadFixture()
    {
        gHostAddress = server.baseUrl().toString();
        gHostApiVersion = QStringLiteral("/v3");
        road.setPollInterval(20);
        countTimer.setSingleShot(true);
        QObject::connect(&countTimer, &QTimer::timeout, [this] { ++priceQueries; });
    }
    // An order accepted by the service: its dialog opened, polls running.
    bool placeOrder(const QString &orderNo = QStringLiteral("N1"))
    {
        server.setReply(QStringLiteral("/v3/pay.php"),
                        FakeHttpReply::rawJson(json({{"rc", 0}, {"data", QJsonObject{{"code", "http://127.0.0.1:1/qr"},
                                                                                      {"orderno", orderNo}}}})));
        const int before = view.opened.size();
        if (!road.mayOrder(pricedAt("9.00")))
            return false;
        road.sendPayOrder("action=upgrade&sign=x");
        return QTest::qWaitFor([&] { return view.opened.size() > before; }, TestWaits::reply);
    }
};

void TestShopPayRoad::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    UserManager *user = UserManager::getInstance();
    user->username = QStringLiteral("demo");
    user->usertoken = QStringLiteral("token");
    user->isram = false;
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::showclone, true);
}

void TestShopPayRoad::cleanup()
{
    m_folder.reset();
    UserManager::getInstance()->username.clear();
    UserManager::getInstance()->isram = false;
}

void TestShopPayRoad::checksBeforeAnOrder()
{
    RoadFixture f;
    BusServiceStub services({QStringLiteral("REQUEST_USER_LOGIN")});
    UserManager *user = UserManager::getInstance();

    user->username.clear();
    QVERIFY(!f.road.mayOrder(pricedAt("9.00")));
    QCOMPARE(services.count(QStringLiteral("REQUEST_USER_LOGIN")), 1);
    QVERIFY(f.view.tips.isEmpty());

    user->username = QStringLiteral("demo");
    user->isram = true;
    QVERIFY(!f.road.mayOrder(pricedAt("9.00")));
    QCOMPARE(f.view.tips, QStringList{"Tips_PlsPayInMainAccount"});
    user->isram = false;

    // A free order is placed only once the user confirmed it.
    QVERIFY(!f.road.mayOrder(pricedAt("0.00", true)));
    f.view.confirmFree = true;
    QVERIFY(f.road.mayOrder(pricedAt("0.00", true)));
    QCOMPARE(f.view.freeAsked, 2);

    // While /pay.php is out, Buy does nothing; its answer unlocks it.
    QSignalSpy locks(&f.road, &ShopPayRoad::buyLockChanged);
    f.server.setReply(QStringLiteral("/v3/pay.php"), FakeHttpReply::stalled());
    f.road.sendPayOrder("action=upgrade&sign=x");
    QVERIFY(f.road.isBuyLocked());
    QVERIFY(!f.road.mayOrder(pricedAt("9.00")));
    QCOMPARE(f.view.freeAsked, 2);
    QVERIFY(f.server.waitForRequests(1, TestWaits::reply, QStringLiteral("/v3/pay.php")));
    QCOMPARE(f.server.lastRequest().body, QByteArray("action=upgrade&sign=x"));
    QCOMPARE(f.server.lastRequest().header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    f.server.setReply(QStringLiteral("/v3/pay.php"), FakeHttpReply::empty(200));
    f.server.releaseStalled();
    QTRY_VERIFY(!f.road.isBuyLocked());
    QCOMPARE(locks.size(), 2);
    QVERIFY(f.road.mayOrder(pricedAt("9.00")));
}

void TestShopPayRoad::payReplies_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("code");

    const auto data = [](const QJsonValue &code, const QJsonValue &orderNo) {
        return FakeHttpReply::rawJson(json({{"rc", 0}, {"data", QJsonObject{{"code", code}, {"orderno", orderNo}}}}));
    };
    QTest::newRow("qr code") << data("http://127.0.0.1:1/qr.png", "N7") << QString() << "http://127.0.0.1:1/qr.png";
    QTest::newRow("nothing to pay") << data("", "N7") << QString() << QString();
    QTest::newRow("no order number") << data("http://127.0.0.1:1/qr.png", "") << "Tips_QueryQRCodeFailedPlsChange"
                                     << QString();
    QTest::newRow("order number of the wrong type")
        << data("http://127.0.0.1:1/qr.png", 7) << "Tips_QueryQRCodeFailedPlsChange" << QString();
    // The service got the order: whatever went wrong after, it may have made it.
    QTest::newRow("server error") << FakeHttpReply::empty(500) << kFateUnknown << QString();
    QTest::newRow("empty body") << FakeHttpReply::empty(200) << kFateUnknown << QString();
    QTest::newRow("not json") << FakeHttpReply::text("<html>") << kFateUnknown << QString();
    QTest::newRow("refused") << FakeHttpReply::rawJson(R"({"rc":-1})") << errorCodeText(-1) << QString();
    // The page asks the new price: no order at the old one.
    QTest::newRow("prices changed") << FakeHttpReply::rawJson(R"({"rc":-18})")
                                    << errorCodeText(ShopPayRoad::kPricesChanged) << QString();
    // Refused, whatever else it says.
    QTest::newRow("refused with an order")
        << FakeHttpReply::rawJson(R"({"rc":-1,"data":{"code":"http://127.0.0.1:1/qr.png","orderno":"N7"}})")
        << errorCodeText(-1) << QString();
    QTest::newRow("connection closed") << FakeHttpReply::dropped() << kFateUnknown << QString();
    // Read as rc 0 it would open a dialog for an order never accepted.
    QTest::newRow("no rc") << FakeHttpReply::rawJson(R"({"data":{"code":"x","orderno":"N7"}})")
                           << errorCodeText(WebApiReply::kMissingRc) << QString();
    QTest::newRow("text rc") << FakeHttpReply::rawJson(R"({"rc":"0","data":{"code":"x","orderno":"N7"}})")
                             << errorCodeText(WebApiReply::kMissingRc) << QString();
}

void TestShopPayRoad::payReplies()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(QString, tip);
    QFETCH(QString, code);
    RoadFixture f;
    f.server.setReply(QStringLiteral("/v3/pay.php"), reply);
    QVERIFY(f.road.mayOrder(pricedAt("9.00")));
    f.road.sendPayOrder("action=upgrade&sign=x");
    QTRY_VERIFY(!f.road.isBuyLocked());
    // The network stack sends nothing again on its own: an order goes out once.
    QCOMPARE(f.server.requestCount(QStringLiteral("/v3/pay.php")), 1);
    QVERIFY(!f.countTimer.isActive());
    QCOMPARE(f.requotes, tip == errorCodeText(ShopPayRoad::kPricesChanged) ? 1 : 0);
    if (!tip.isEmpty()) {
        QCOMPARE(f.view.tips, QStringList{tip});
        QVERIFY(f.view.opened.isEmpty());
        QVERIFY(!f.road.isPolling());
        return;
    }
    QVERIFY(f.view.tips.isEmpty());
    QCOMPARE(f.view.opened.size(), 1);
    QCOMPARE(f.view.opened.first().orderNo, QString("N7"));
    QCOMPARE(f.view.opened.first().code, code);
    QCOMPARE(f.view.opened.first().payType, QString("ali_pay"));
    QCOMPARE(f.view.opened.first().price.total_amount, QString("9.00"));
    QVERIFY(f.road.isPolling());
}

void TestShopPayRoad::refusedOrdersAreLoggedWithWhatAndWhy_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<QString>("subject");
    QTest::newRow("renewal of two phones") << QByteArray("action=renew&count=2&guestuuid=s0000000-s0000001&sign=x")
                                           << "the renewal of Phone 1 (s0000000), Phone 2 (s0000001)";
    QTest::newRow("upgrade of a phone the list lost") << QByteArray("action=upgrade&guestuuid=gone01&sign=x")
                                                      << "the upgrade of gone01";
    QTest::newRow("one new phone") << QByteArray("action=buynew&count=1&sign=x") << "1 new phone";
    QTest::newRow("more windows") << QByteArray("action=maxconnect&count=3&sign=x") << "3 more phone windows";
}

// The log names what the refused order was for and why the service refused it.
void TestShopPayRoad::refusedOrdersAreLoggedWithWhatAndWhy()
{
    QFETCH(QByteArray, form);
    QFETCH(QString, subject);
    const QJsonArray phones{SimulatorData::makePhone(0, "std"), SimulatorData::makePhone(1, "std")};
    const QJsonArray groups{QJsonObject{{"groupid", "1"}, {"groupname", "G"}, {"isdefault", "1"}, {"list", phones}}};
    PhoneManager::getInstance()->reloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    QTRY_COMPARE(PhoneManager::getInstance()->phoneCount(), 2);
    RoadFixture f;
    f.server.setReply(QStringLiteral("/v3/pay.php"), FakeHttpReply::rawJson(R"({"rc":-18})"));
    const QString line = QStringLiteral("order refused for %1: %2 (rc -18)").arg(subject, errorCodeText(-18));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(line));
    QVERIFY(f.road.mayOrder(pricedAt("9.00")));
    f.road.sendPayOrder(form);
    QTRY_VERIFY(!f.road.isBuyLocked());
    QCOMPARE(f.view.tips, QStringList{errorCodeText(-18)});
}

void TestShopPayRoad::onlyAnIntegerZeroCompletes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("no rc") << QByteArray(R"({"data":{}})");
    QTest::newRow("text rc") << QByteArray(R"({"rc":"0"})");
    QTest::newRow("error object") << QByteArray(R"({"error":{"rc":0}})");
    QTest::newRow("not paid yet") << QByteArray(R"({"rc":1})");
    QTest::newRow("not json") << QByteArray("rc=0");
    QTest::newRow("empty") << QByteArray();
}

void TestShopPayRoad::onlyAnIntegerZeroCompletes()
{
    QFETCH(QByteArray, body);
    RoadFixture f;
    BusSpy bus({QStringLiteral("REFRESH_REMOTE_LIST")});
    f.server.setReply(QStringLiteral("/v3/payresult.php"), FakeHttpReply::rawJson(body));
    QVERIFY(f.placeOrder());
    QVERIFY(f.server.waitForRequests(3, TestWaits::reply, QStringLiteral("/v3/payresult.php")));
    QCoreApplication::processEvents();
    QVERIFY(f.road.isPolling());
    QCOMPARE(bus.count(QStringLiteral("REFRESH_REMOTE_LIST")), 0);

    const FakeHttpRequest poll = f.server.lastRequest(QStringLiteral("/v3/payresult.php"));
    QCOMPARE(poll.form.value("orderno").toString(), QString("N1"));
    QCOMPARE(poll.form.value("username").toString(), QString("demo"));
    QCOMPARE(poll.form.value("accesstoken").toString(), QString("token"));
    QCOMPARE(poll.form.value("system").toString(), QString("windows"));
    QVERIFY(!poll.form.contains("action"));

    f.server.setReply(QStringLiteral("/v3/payresult.php"), FakeHttpReply::rawJson(R"({"rc":0})"));
    QTRY_COMPARE(bus.count(QStringLiteral("REFRESH_REMOTE_LIST")), 1);
    QVERIFY(!f.road.isPolling());
}

void TestShopPayRoad::completionRefreshesOnceAndTipsLargePurchases_data()
{
    QTest::addColumn<int>("newPhones");
    QTest::addColumn<bool>("showClone");
    QTest::addColumn<int>("cloneTips");
    QTest::newRow("five new phones") << 5 << true << 1;
    QTest::newRow("four new phones") << 4 << true << 0;
    QTest::newRow("no new phones") << 0 << true << 0;
    QTest::newRow("tip switched off") << 8 << false << 0;
}

void TestShopPayRoad::completionRefreshesOnceAndTipsLargePurchases()
{
    QFETCH(int, newPhones);
    QFETCH(bool, showClone);
    QFETCH(int, cloneTips);
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::showclone, showClone);
    QSemaphore gate;
    RoadFixture f;
    // The server waits for its handlers when it goes.
    const auto openGate = qScopeGuard([&gate] { gate.release(1000); });
    f.newPhones = newPhones;
    BusSpy bus({QStringLiteral("REFRESH_REMOTE_LIST"), QStringLiteral("REFRESH_USER_INFO")});
    BusServiceStub services({QStringLiteral("SELECT_PANEL")});
    QSignalSpy closes(&f.road, &ShopPayRoad::sigCloseQrCodeDialog);
    StatusLineCounter lines;
    // The service answers slower than the road polls: several polls are out
    // at once, and every one of them says paid.
    f.server.setHandler(QStringLiteral("/v3/payresult.php"), [&gate](const FakeHttpRequest &) {
        gate.acquire();
        return FakeHttpReply::rawJson(R"({"rc":0})");
    });
    QVERIFY(f.placeOrder());
    QVERIFY(f.server.waitForRequests(3, TestWaits::reply, QStringLiteral("/v3/payresult.php")));
    gate.release(1000);
    QTRY_VERIFY(lines.count() >= 3);
    QVERIFY(!f.road.isPolling());
    QCOMPARE(closes.size(), 1);
    QCOMPARE(bus.postedNames(), (QStringList{"REFRESH_REMOTE_LIST", "REFRESH_USER_INFO"}));
    QCOMPARE(services.count(QStringLiteral("SELECT_PANEL")), 1);
    QCOMPARE(services.lastPayload(QStringLiteral("SELECT_PANEL")), QVariant(0));
    QCOMPARE(f.refetches, 1);
    QCOMPARE(f.view.cloneTips, cloneTips);

    // A dialog closed by the user stops the polls; an answer already on its way
    // still completes the order.
    gate.acquire(gate.available());
    QVERIFY(f.placeOrder(QStringLiteral("N2")));
    const auto polledN2 = [&f] {
        for (const FakeHttpRequest &poll : f.server.requests(QStringLiteral("/v3/payresult.php"))) {
            if (poll.form.value("orderno").toString() == QLatin1String("N2"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY(polledN2());
    f.road.stopQueryOrder();
    gate.release(1000);
    QTRY_COMPARE(closes.size(), 2);
    QCOMPARE(f.refetches, 2);
}

void TestShopPayRoad::pollingStopsWithoutOrderOrUser()
{
    RoadFixture f;
    f.server.setReply(QStringLiteral("/v3/payresult.php"), FakeHttpReply::rawJson(R"({"rc":1})"));
    QVERIFY(f.placeOrder());
    QVERIFY(f.server.waitForRequests(1, TestWaits::reply, QStringLiteral("/v3/payresult.php")));
    UserManager::getInstance()->username.clear();
    QTRY_VERIFY(!f.road.isPolling());
}

void TestShopPayRoad::orderOnItsWayShowsItsWait_data()
{
    QTest::addColumn<FakeHttpReply>("reply");
    QTest::addColumn<bool>("free");
    QTest::addColumn<QString>("tip");
    const auto accepted = [](const QString &code) {
        return FakeHttpReply::rawJson(json({{"rc", 0}, {"data", QJsonObject{{"code", code}, {"orderno", "W1"}}}}));
    };
    QTest::newRow("paid order") << accepted("http://127.0.0.1:1/qr.png") << false << QString();
    QTest::newRow("free order") << accepted(QString()) << true << QString();
    QTest::newRow("refused") << FakeHttpReply::rawJson(R"({"rc":-1})") << false << errorCodeText(-1);
    QTest::newRow("connection closed") << FakeHttpReply::dropped() << false << kFateUnknown;
    // No answer within the road's own time-out.
    QTest::newRow("time-out") << FakeHttpReply() << false << kFateUnknown;
}

// A paid order shows that it is processed while its request is out, as a
// free one does, and the wait ends with the answer, a failure or the
// time-out, before anything else is shown.
void TestShopPayRoad::orderOnItsWayShowsItsWait()
{
    QFETCH(FakeHttpReply, reply);
    QFETCH(bool, free);
    QFETCH(QString, tip);
    const bool timesOut = QByteArray(QTest::currentDataTag()) == "time-out";
    QSemaphore gate;
    RoadFixture f;
    // The server waits for its handlers when it goes.
    const auto openGate = qScopeGuard([&gate] { gate.release(10); });
    f.road.setPayTimings(TestWaits::batchDone, TestWaits::batchDone,
                         timesOut ? 300 : ShopPayRoad::kPayTimeoutMs);
    f.server.setHandler(QStringLiteral("/v3/pay.php"), [&gate, reply](const FakeHttpRequest &) {
        gate.acquire();
        return reply;
    });
    f.view.confirmFree = true;
    QVERIFY(f.road.mayOrder(pricedAt(free ? "0.00" : "9.00", free)));
    QVERIFY(!f.view.waiting);
    f.road.sendPayOrder("action=buynew&sign=x");
    QVERIFY(f.server.waitForRequests(1, TestWaits::reply, QStringLiteral("/v3/pay.php")));
    QVERIFY(f.view.waiting);
    QVERIFY(f.road.isBuyLocked());

    if (!timesOut)
        gate.release();
    QTRY_VERIFY(!f.road.isBuyLocked());
    QVERIFY(!f.view.waiting);
    QCOMPARE(f.view.waitsShown, 1);
    QCOMPARE(f.view.tips, tip.isEmpty() ? QStringList() : QStringList{tip});
    QCOMPARE(f.view.opened.size(), tip.isEmpty() ? 1 : 0);
}

// On screen: the wait is the processing sheet, over the window while the
// order is out and gone when its payment dialog opens.
void TestShopPayRoad::orderWaitOnScreen()
{
    QSemaphore gate;
    RoadFixture f;
    const auto openGate = qScopeGuard([&gate] { gate.release(10); });
    f.server.setHandler(QStringLiteral("/v3/pay.php"), [&gate](const FakeHttpRequest &) {
        gate.acquire();
        return FakeHttpReply::rawJson(
            json({{"rc", 0}, {"data", QJsonObject{{"code", "http://127.0.0.1:1/qr.png"}, {"orderno", "W2"}}}}));
    });
    QWidget window;
    window.resize(800, 600);
    window.show();
    ShopPayDialogs dialogs(&window, &window);
    ShopPayRoad road(&dialogs, {[] { return QStringLiteral("ali_pay"); }, {}, {}});
    road.setPollInterval(TestWaits::batchDone);
    QVERIFY(road.mayOrder(pricedAt("9.00")));
    road.sendPayOrder("action=buynew&sign=x");
    QPointer<QDialog> wait = dialogs.orderWait();
    QVERIFY(qobject_cast<PaymentNoNeedDialog *>(wait));
    QVERIFY(wait->isVisible());
    QVERIFY(!wait->isModal());
    QVERIFY(!dialogs.openDialog());
    QVERIFY(f.server.waitForRequests(1, TestWaits::reply, QStringLiteral("/v3/pay.php")));

    gate.release();
    QTRY_VERIFY(dialogs.openDialog());
    QVERIFY(qobject_cast<NewPaymentDialog *>(dialogs.openDialog()));
    QTRY_VERIFY(wait.isNull());
    QVERIFY(!dialogs.orderWait());
    dialogs.openDialog()->reject();
}

void TestShopPayRoad::slowServiceStillShowsTheOrder_data()
{
    // The service answers 12, 17 or 70 s after the order went out (the price
    // asked again at 15 s, the user told at 20 s that the answer is late),
    // with those waits shortened: the order is shown whenever its answer
    // comes, as an early one is, and Buy stays disabled until then.
    QTest::addColumn<bool>("afterPriceAgain");
    QTest::addColumn<bool>("afterLate");
    QTest::newRow("after 12 s") << false << false;
    QTest::newRow("after 17 s") << true << false;
    QTest::newRow("after 70 s") << true << true;
}

void TestShopPayRoad::slowServiceStillShowsTheOrder()
{
    QFETCH(bool, afterPriceAgain);
    QFETCH(bool, afterLate);
    constexpr int kShortenedWait = 150;
    QSemaphore gate;
    RoadFixture f;
    // The server waits for its handlers when it goes.
    const auto openGate = qScopeGuard([&gate] { gate.release(10); });
    // A wait the answer comes before never runs out first.
    f.road.setPayTimings(afterPriceAgain ? kShortenedWait : TestWaits::batchDone,
                         afterLate ? 2 * kShortenedWait : TestWaits::batchDone, ShopPayRoad::kPayTimeoutMs);
    f.server.setHandler(QStringLiteral("/v3/pay.php"), [&gate](const FakeHttpRequest &) {
        gate.acquire();
        return FakeHttpReply::rawJson(
            json({{"rc", 0}, {"data", QJsonObject{{"code", "http://127.0.0.1:1/qr"}, {"orderno", "SLOW1"}}}}));
    });
    QVERIFY(f.road.mayOrder(pricedAt("9.00")));
    f.road.sendPayOrder("action=buynew&sign=x");
    QVERIFY(f.server.waitForRequests(1, TestWaits::reply, QStringLiteral("/v3/pay.php")));
    if (afterPriceAgain)
        QTRY_COMPARE(f.priceQueries, 1);
    if (afterLate) {
        QTRY_VERIFY(f.view.lateShown);
        // Told once, however long the answer takes; the price once too.
        QTest::qWait(3 * kShortenedWait);
        QCOMPARE(f.view.tips, QStringList{kAnswerLate});
        QCOMPARE(f.priceQueries, 1);
    }
    QVERIFY(f.road.isBuyLocked());
    QVERIFY(!f.road.mayOrder(pricedAt("9.00")));
    QCOMPARE(f.view.tips, afterLate ? QStringList{kAnswerLate} : QStringList());

    gate.release();
    QTRY_COMPARE(f.view.opened.size(), 1);
    QCOMPARE(f.view.opened.first().orderNo, QString("SLOW1"));
    QVERIFY(!f.view.lateShown);
    // Nothing said that the order was not placed.
    QCOMPARE(f.view.tips, afterLate ? QStringList{kAnswerLate} : QStringList());
    QVERIFY(!f.road.isBuyLocked());
    QVERIFY(f.road.isPolling());
    QVERIFY(!f.countTimer.isActive());
    QCOMPARE(f.priceQueries, afterPriceAgain ? 1 : 0);
    QCOMPARE(f.server.requestCount(QStringLiteral("/v3/pay.php")), 1);

    // Paying it completes it on screen.
    QSignalSpy completed(&f.road, &ShopPayRoad::orderCompleted);
    f.server.setReply(QStringLiteral("/v3/payresult.php"), FakeHttpReply::rawJson(R"({"rc":0})"));
    QTRY_COMPARE(completed.size(), 1);
    QCOMPARE(completed.first().first().toString(), QString("SLOW1"));
}

// Only a request that never reached the service is known to have made no
// order; a lost answer and one cut off by the road's own time-out may belong
// to an order that was made.
void TestShopPayRoad::onlyAnOrderThatNeverLeftWasNotPlaced()
{
    RoadFixture f;
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    gHostAddress = QStringLiteral("http://127.0.0.1:%1").arg(port);
    QVERIFY(f.road.mayOrder(pricedAt("9.00")));
    f.road.sendPayOrder("action=buynew&sign=x");
    QTRY_VERIFY(!f.road.isBuyLocked());
    QCOMPARE(f.view.tips, QStringList{"Tips_QueryQRCodeFailed"});

    gHostAddress = f.server.baseUrl().toString();
    f.view.tips.clear();
    f.road.setPayTimings(TestWaits::batchDone, TestWaits::batchDone, 300);
    f.server.setReply(QStringLiteral("/v3/pay.php"), FakeHttpReply::stalled());
    QVERIFY(f.road.mayOrder(pricedAt("9.00")));
    f.road.sendPayOrder("action=buynew&sign=x");
    QTRY_VERIFY(!f.road.isBuyLocked());
    QCOMPARE(f.view.tips, QStringList{kFateUnknown});
    QVERIFY(f.view.opened.isEmpty());
    f.server.releaseStalled();
}

// Answers that must not end in an order the user never sees, nor in a second
// order made while one is out.
void TestShopPayRoad::hostileAnswersMakeNoOrderUnseen()
{
    RoadFixture f;
    const QString pay = QStringLiteral("/v3/pay.php");
    f.server.setReply(QStringLiteral("/v3/payresult.php"), FakeHttpReply::rawJson(R"({"rc":0})"));
    QVERIFY(f.placeOrder(QStringLiteral("N1")));
    QTRY_VERIFY(!f.road.isPolling());

    // The number of the order just completed, given for a new one: polling
    // it would call the new order paid at once.
    f.server.setReply(pay, FakeHttpReply::rawJson(json({{"rc", 0}, {"data", QJsonObject{{"code", "http://127.0.0.1:1/qr"},
                                                                                     {"orderno", "N1"}}}})));
    QVERIFY(f.road.mayOrder(pricedAt("9.00")));
    f.road.sendPayOrder("action=buynew&sign=x");
    QTRY_VERIFY(!f.road.isBuyLocked());
    QCOMPARE(f.view.tips, QStringList{kFateUnknown});
    QCOMPARE(f.view.opened.size(), 1);
    QVERIFY(!f.road.isPolling());

    // An answer after the request's own time-out: the user is told once that
    // the order may have been made, and the late answer opens nothing.
    f.view.tips.clear();
    f.road.setPayTimings(TestWaits::batchDone, TestWaits::batchDone, 300);
    QSemaphore gate;
    QSemaphore answered;
    f.server.setHandler(pay, [&gate, &answered](const FakeHttpRequest &) {
        gate.acquire();
        answered.release();
        return FakeHttpReply::rawJson(
            json({{"rc", 0}, {"data", QJsonObject{{"code", "http://127.0.0.1:1/qr"}, {"orderno", "LATE1"}}}}));
    });
    // The server waits for its handlers when it goes.
    const auto openGate = qScopeGuard([&gate] { gate.release(10); });
    QVERIFY(f.road.mayOrder(pricedAt("9.00")));
    f.road.sendPayOrder("action=buynew&sign=x");
    QTRY_COMPARE(f.view.tips, QStringList{kFateUnknown});
    QVERIFY(!f.road.isBuyLocked());
    gate.release();
    QVERIFY(answered.tryAcquire(1, TestWaits::reply));
    QTest::qWait(100);
    QCOMPARE(f.view.opened.size(), 1);
    QCOMPARE(f.view.tips.size(), 1);
    QVERIFY(!f.road.isPolling());
    QCOMPARE(f.server.requestCount(pay), 3);
    // Only the completed order was ever polled.
    for (const FakeHttpRequest &poll : f.server.requests(QStringLiteral("/v3/payresult.php")))
        QCOMPARE(poll.form.value("orderno").toString(), QString("N1"));
}

// A service that takes long over the status: the polls do not pile up, a
// query is given up only at the order road's own time-out, and a "paid" that
// comes after the dialog was closed still completes the order.
void TestShopPayRoad::slowStatusQueriesStayFewAndStillComplete()
{
    QSemaphore gate;
    RoadFixture f;
    // The server waits for its handlers when it goes.
    const auto openGate = qScopeGuard([&gate] { gate.release(1000); });
    const QString status = QStringLiteral("/v3/payresult.php");
    f.server.setHandler(status, [&gate](const FakeHttpRequest &) {
        gate.acquire();
        return FakeHttpReply::rawJson(R"({"rc":0})");
    });
    QSignalSpy completed(&f.road, &ShopPayRoad::orderCompleted);
    QVERIFY(f.placeOrder());
    QVERIFY(f.server.waitForRequests(ShopPayRoad::kMaxStatusQueries, TestWaits::reply, status));
    // Ticks every 20 ms: none of them adds a query while these are out.
    QTest::qWait(300);
    QCOMPARE(f.server.requestCount(status), ShopPayRoad::kMaxStatusQueries);

    // The dialog closes; the answers on their way still count.
    f.road.stopQueryOrder();
    gate.release(1000);
    QTRY_COMPARE(completed.size(), 1);
    QCOMPARE(f.server.requestCount(status), ShopPayRoad::kMaxStatusQueries);

    // With the road's time-out shortened, a query held that long is given up
    // and the polls go on.
    gate.acquire(gate.available());
    f.road.setPayTimings(TestWaits::batchDone, TestWaits::batchDone, 300);
    QVERIFY(f.placeOrder(QStringLiteral("N2")));
    QVERIFY(f.server.waitForRequests(2 * ShopPayRoad::kMaxStatusQueries + 1, TestWaits::reply, status));
    QCOMPARE(completed.size(), 1);
}

// Upgrade one phone of the demo account: the order, its QR picture in the
// dialog, the pay page opened as a phone would, and the phone upgraded once
// the dialog has closed.
void TestShopPayRoad::wholeRoadAgainstTheSimulator()
{
    SimulatorData data;
    QString error;
    QVERIFY2(data.load(SimulatorTestData::demoData(), &error), qPrintable(error));
    SimulatorRouter router(&data, requestSignSecret());
    // Goes before the router it calls.
    FakeHttpServer server;
    registerExtrasActions(&router, server.baseUrl().toString());
    registerShopPayActions(&router, server.baseUrl().toString(), ShopPayOptions());
    const auto route = [&router](const FakeHttpRequest &request) {
        SimulatorRequest simulated;
        simulated.method = request.method;
        simulated.path = request.path;
        simulated.form = SimulatorRouter::parseForm(request.body);
        const SimulatorReply reply = router.handle(simulated);
        return FakeHttpReply::text(reply.body, reply.contentType, reply.status);
    };
    for (const char *path : {"/v3/pay.php", "/v3/payresult.php", "/v3/paycharge.php", "/sim/qr.png"})
        server.setHandler(QLatin1String(path), route);
    gHostAddress = server.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    UserManager *user = UserManager::getInstance();
    user->username = data.account().username;
    user->usertoken = data.account().usertoken;

    QWidget window;
    ShopPayDialogs dialogs(&window, &window);
    BusSpy bus({QStringLiteral("REFRESH_REMOTE_LIST")});
    ShopPayRoad road(&dialogs, {[] { return QStringLiteral("wx_pay"); }, {}, {}});
    road.setPollInterval(20);
    const QString uuid = data.groups().first().phones.first().value("guestuuid").toString();
    const QString params = ShopOrderParams::upgradeOrderParams({uuid}, QStringLiteral("sim-up-pro"), "12.50", 0,
                                                               {"wx-app", "wx_pay", "NATIVE"});
    QVERIFY(road.mayOrder(pricedAt("12.50")));
    road.sendPayOrder((params + "&sign=" + requestSignature(params, requestSignSecret())).toUtf8());

    QTRY_VERIFY(dialogs.openDialog());
    QPointer<NewPaymentDialog> dialog = qobject_cast<NewPaymentDialog *>(dialogs.openDialog());
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QTRY_VERIFY(dialog->countDown()->isRunning());
    QVERIFY(!dialog->qrPixmap().isNull());
    QVERIFY(!road.orderNo().isEmpty());
    // The account's payment records show the order placed, unpaid until paid.
    const auto listedPayment = [&router, &data](const QString &orderNo) {
        SimulatorRequest list;
        list.path = QStringLiteral("/v3/getpayment.php");
        list.form = SimulatorRouter::parseForm(signRequestParams(
            {"action=paymentlist", "position=0", "channel=7c8b0000", "system=windows",
             "username=" + data.account().username, "accesstoken=" + data.account().usertoken},
            requestSignSecret()));
        const QJsonArray lines =
            SimulatorTestData::replyOf(router.handle(list)).value("data").toObject().value("list").toArray();
        for (const QJsonValue &line : lines) {
            if (line.toObject().value("orderno").toString() == orderNo)
                return line.toObject().value("paid").toString();
        }
        return QString();
    };
    QCOMPARE(listedPayment(road.orderNo()), QString("Unpaid"));
    // Unpaid, the order keeps the dialog open.
    QVERIFY(server.waitForRequests(3, TestWaits::reply, QStringLiteral("/v3/payresult.php")));
    QVERIFY(dialog->isVisible());

    SimulatorRequest payPage;
    payPage.method = "GET";
    payPage.path = QStringLiteral("/sim/pay/") + road.orderNo();
    QCOMPARE(router.handle(payPage).status, 200);
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(bus.count(QStringLiteral("REFRESH_REMOTE_LIST")), 1);
    QCOMPARE(listedPayment(road.orderNo()), QString("Paid"));
    QVERIFY(!road.isPolling());
    const QJsonObject upgraded = data.groups().first().phones.first();
    QCOMPARE(upgraded.value("module").toString(), QString("pro"));
    QCOMPARE(upgraded.value("module_tag").toString(), QString("PRO"));
}

QTEST_MAIN(TestShopPayRoad)
#include "tst_shoppayroad.moc"
