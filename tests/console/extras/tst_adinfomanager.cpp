/*
 * Checks how adverts are fetched, filtered and stored, first on the parser alone and then with a
 * manager talking to a local HTTP server. A query builds its address from the global host
 * settings, the reply goes through parseAdReply(), and the adverts that are not hidden are
 * appended to the list of that query before a signal tells of it. A test therefore points the
 * globals to its own server and prepares the replies before it sends a query. An empty reply is
 * asked for again a limited number of times.
 */
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "extras/AdInfoManager.h"
#include "phone_model/UserManager.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Builds a service reply in which each id becomes one advert; a nonzero rc turns it into a service
// error that still carries data.
QByteArray adsBody(const QStringList &ids, int rc = 0)
{
    QJsonArray data;
    for (const QString &id : ids)
        data.append(QJsonObject{{"id", id}, {"title", "t" + id}, {"imageUrl", "http://x/" + id}, {"directedUrl", "link://0"}});
    return QJsonDocument(QJsonObject{{"rc", rc}, {"data", data}}).toJson(QJsonDocument::Compact);
}

QStringList idsOf(const QList<AdInfo> &ads)
{
    QStringList ids;
    for (const AdInfo &ad : ads)
        ids.append(ad.id);
    return ids;
}
} // namespace

class TestAdInfoManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filtering_data();
    void filtering();
    void replyOutcomes_data();
    void replyOutcomes();
    void retries_data();
    void retries();
    void repliesAppendUntilLogout();
    void requestAddresses();
    void pictureGoesToFirstMatchingList();

private:
    std::unique_ptr<TempAppFolder> m_folder;
};

void TestAdInfoManager::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    // The space and the ampersand have to be encoded in an address. Left as it is, the name would
    // end at the ampersand and "x" would become a field of its own.
    UserManager::getInstance()->username = QStringLiteral("demo user&x");
}

void TestAdInfoManager::cleanup()
{
    m_folder.reset();
}

void TestAdInfoManager::filtering_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty setting") << "" << QStringList{"a", "b"} << QStringList{"a", "b"};
    QTest::newRow("one hidden") << "b" << QStringList{"a", "b", "c"} << QStringList{"a", "c"};
    // Only the outer spaces of the whole setting are removed: "  a,c  " hides a and c.
    QTest::newRow("setting trimmed") << "  a,c  " << QStringList{"a", "b", "c"} << QStringList{"b"};
    // The setting splits into "a" and " b" with its space, which does not match the id "b", so b
    // is still shown.
    QTest::newRow("parts not trimmed") << "a, b" << QStringList{"a", "b"} << QStringList{"b"};
    QTest::newRow("case sensitive") << "A" << QStringList{"a", "A"} << QStringList{"a"};
    QTest::newRow("reply id spaces kept") << "a" << QStringList{" a", "a"} << QStringList{" a"};
    // The gap between the two commas counts as an empty id and hides the advert whose id is empty.
    QTest::newRow("empty part hides empty id") << "a,,b" << QStringList{"", "c"} << QStringList{"c"};
    QTest::newRow("duplicates kept") << "x" << QStringList{"a", "a"} << QStringList{"a", "a"};
}

void TestAdInfoManager::filtering()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, ids);
    QFETCH(QStringList, expected);
    QList<AdInfo> ads;
    // A value the parser would not give by itself, so the 0 checked below must have been written
    // by it.
    int rc = -99;
    QCOMPARE(AdInfoManager::parseAdReply(adsBody(ids), AdInfoManager::notShownIds(setting), &ads, &rc),
             AdInfoManager::Appended);
    QCOMPARE(rc, 0);
    QCOMPARE(idsOf(ads), expected);
}

void TestAdInfoManager::replyOutcomes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("count");
    QTest::newRow("empty body") << QByteArray() << int(AdInfoManager::Retry) << 0;
    // Broken JSON is told apart from an empty body: it is ignored, while the empty body asks for a
    // retry.
    QTest::newRow("broken json") << QByteArray("{\"rc\":") << int(AdInfoManager::Ignored) << 0;
    // The reply holds one advert, but with a nonzero rc nothing may reach the list.
    QTest::newRow("service error") << adsBody({"a"}, -36) << int(AdInfoManager::ServiceError) << 0;
    QTest::newRow("empty data") << adsBody({}) << int(AdInfoManager::Appended) << 0;
    // A missing rc counts as success, and an advert without any keys is still appended.
    QTest::newRow("missing keys") << QByteArray("{\"data\":[{}]}") << int(AdInfoManager::Appended) << 1;
}

void TestAdInfoManager::replyOutcomes()
{
    QFETCH(QByteArray, body);
    QFETCH(int, outcome);
    QFETCH(int, count);
    QList<AdInfo> ads;
    int rc = 0;
    QCOMPARE(int(AdInfoManager::parseAdReply(body, {}, &ads, &rc)), outcome);
    QCOMPARE(ads.size(), count);
}

void TestAdInfoManager::retries_data()
{
    QTest::addColumn<QStringList>("replies"); // "drop", "empty", "bad", "good"
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("announced");
    QTest::newRow("good at once") << QStringList{"good"} << 1 << 1;
    QTest::newRow("good after three failures") << QStringList{"drop", "empty", "drop", "good"} << 4 << 1;
    // One request and three retries are the limit. The good fifth reply stays in the queue, so
    // nothing is announced.
    QTest::newRow("four failures give up") << QStringList{"empty", "empty", "empty", "empty", "good"} << 4 << 0;
    QTest::newRow("bad json is not retried") << QStringList{"bad", "good"} << 1 << 0;
    // "none" is a valid reply without adverts; the signal is still sent, so listeners learn that
    // the query is over.
    QTest::newRow("empty data still announced") << QStringList{"none"} << 1 << 1;
}

void TestAdInfoManager::retries()
{
    QFETCH(QStringList, replies);
    QFETCH(int, requests);
    QFETCH(int, announced);
    FakeHttpServer server;
    // The globals outlive this server, so each test that sends requests has to set them again.
    // Host, version and script join to the path /v3/service.php.
    gHostAddress = server.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    const QString path = QStringLiteral("/v3/service.php");
    for (const QString &reply : replies) {
        // A status 500 and a reply with an empty body are both failures worth a retry, and the
        // rows mix them to show that they share one count.
        if (reply == QLatin1String("drop"))
            server.queueReply(path, FakeHttpReply::empty(500));
        else if (reply == QLatin1String("empty"))
            server.queueReply(path, FakeHttpReply::empty());
        else if (reply == QLatin1String("bad"))
            server.queueReply(path, FakeHttpReply::rawJson("{oops"));
        else if (reply == QLatin1String("none"))
            server.queueReply(path, FakeHttpReply::rawJson(adsBody({})));
        else
            server.queueReply(path, FakeHttpReply::rawJson(adsBody({"a", "b"})));
    }

    AdInfoManager manager;
    // The spy has to listen before the query, or the signal of a quick reply could be missed.
    QSignalSpy spy(&manager, &AdInfoManager::queryAdInfoAfterLoginFinished);
    manager.queryBannerAfterLogin();
    QVERIFY(server.waitForRequests(requests, TestWaits::reply));
    // Room for a request that should not come.
    QTest::qWait(300);
    QCOMPARE(server.requestCount(), requests);
    QTRY_COMPARE(spy.count(), announced);
    // Two adverts only if the good reply was really reached: in the row that gives up, the last
    // reply is good but was not fetched.
    QCOMPARE(manager.afterLoginAds().size(), announced && replies.last() == QLatin1String("good") ? 2 : 0);
}

void TestAdInfoManager::repliesAppendUntilLogout()
{
    FakeHttpServer server;
    gHostAddress = server.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    server.setReply(QStringLiteral("/v3/service.php"), FakeHttpReply::rawJson(adsBody({"a", "b"})));
    // Hides b, so each reply of a and b adds only a to its list.
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Preference::notshowad, QStringLiteral("b"));

    AdInfoManager manager;
    QSignalSpy banners(&manager, &AdInfoManager::queryAdInfoAfterLoginFinished);
    QSignalSpy products(&manager, &AdInfoManager::queryUpgradeAdInfoAfterLoginFinished);
    QSignalSpy before(&manager, &AdInfoManager::queryAdInfoBeforeLoginFinished);
    manager.queryBannerAfterLogin();
    // The first reply is awaited so that the second one meets a filled list and shows whether it
    // appends or replaces.
    QTRY_COMPARE(banners.count(), 1);
    manager.queryBannerAfterLogin();
    manager.queryProductAd();
    manager.queryBannerBeforeLogin();
    QTRY_COMPARE(banners.count(), 2);
    QTRY_COMPARE(products.count(), 1);
    QTRY_COMPARE(before.count(), 1);
    // Two banner replies with one visible advert each give a twice: replies add up and equal ids
    // are not merged.
    QCOMPARE(idsOf(manager.afterLoginAds()), (QStringList{"a", "a"}));

    // Logging out empties the banner and product lists together; the list from before the login
    // stays.
    manager.clearAfterLoginAds();
    QVERIFY(manager.afterLoginAds().isEmpty());
    QVERIFY(manager.productAds().isEmpty());
    QCOMPARE(idsOf(manager.beforeLoginAds()), QStringList{"a"});
}

void TestAdInfoManager::requestAddresses()
{
    FakeHttpServer server;
    gHostAddress = server.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    server.setReply(QStringLiteral("/v3/service.php"), FakeHttpReply::rawJson(adsBody({})));
    AdInfoManager manager;
    manager.queryBannerBeforeLogin();
    // Waiting after each query fixes the order, so request 0 is the banner and request 1 the
    // product query.
    QVERIFY(server.waitForRequests(1, TestWaits::reply));
    manager.queryProductAd();
    QVERIFY(server.waitForRequests(2, TestWaits::reply));

    const QList<FakeHttpRequest> requests = server.requests();
    QCOMPARE(requests.at(0).method, QByteArray("GET"));
    QCOMPARE(requests.at(0).query.value("action").toString(), QStringLiteral("getBanner"));
    QCOMPARE(requests.at(0).query.value("system").toString(), QStringLiteral("windows"));
    // init() has set a user name, yet the query made before login must not send it.
    QVERIFY(!requests.at(0).query.contains("username"));
    QCOMPARE(requests.at(1).query.value("action").toString(), QStringLiteral("getProductAd"));
    // A user name never changes the address's other fields.
    QCOMPARE(requests.at(1).query.value("username").toString(), QStringLiteral("demo user&x"));
    QCOMPARE(requests.at(1).query.value("system").toString(), QStringLiteral("windows"));
}

void TestAdInfoManager::pictureGoesToFirstMatchingList()
{
    FakeHttpServer server;
    gHostAddress = server.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    // The same id twice in the banner list and again in the product list, so it shows which entry
    // a picture goes to.
    server.setReply(QStringLiteral("/v3/service.php"), FakeHttpReply::rawJson(adsBody({"a", "a"})));
    AdInfoManager manager;
    QSignalSpy banners(&manager, &AdInfoManager::queryAdInfoAfterLoginFinished);
    QSignalSpy products(&manager, &AdInfoManager::queryUpgradeAdInfoAfterLoginFinished);
    manager.queryBannerAfterLogin();
    manager.queryProductAd();
    QTRY_COMPARE(banners.count(), 1);
    QTRY_COMPARE(products.count(), 1);

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // One call fills one entry, the first match in the banner list. The second a there and those
    // among the products stay without a picture.
    manager.setAdPicture(QStringLiteral("a"), QPixmap::fromImage(image));
    QVERIFY(!manager.afterLoginAds().at(0).picture.isNull());
    QVERIFY(manager.afterLoginAds().at(1).picture.isNull());
    QVERIFY(manager.productAds().at(0).picture.isNull());
    QCOMPARE(manager.indexOfProductAd(QStringLiteral("a")), 0);
    // This list was not queried and is empty, so the search gives -1.
    QCOMPARE(manager.indexOfBeforeLoginAd(QStringLiteral("a")), -1);
}

// The picture test uses QPixmap, which needs a GUI application, so the guiless main would not do.
QTEST_MAIN(TestAdInfoManager)
#include "tst_adinfomanager.moc"
