/*
 * Tests the simulated web service at three depths: by direct calls of its data and router, through
 * the real client service and phone model behind a local HTTP server, and as a separate process.
 * guestRequest() builds signed forms, m_router answers them from m_data, and the tests read the
 * outcome from the reply or from m_data itself. init() makes new data and a new router for each
 * test. cleanup() first empties the phone model, which is global and would carry phones over, and
 * then takes the rest down in reverse.
 */
#include "GuestActions.h"
#include "SimulatorData.h"
#include "SimulatorRouter.h"

#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "storage/DatabaseHelpers.h"
#include "storage/SQLiteCipherDriver.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "web_api/ModifyGuestService.h"
#include "web_api/RequestSigner.h"
#include "web_api/WebApiReply.h"

#include "FakeHttpServer.h"
#include "SimulatorProcess.h"
#include "SimulatorTestData.h"
#include "TempAppFolder.h"
#include "TestWaits.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
using SimulatorTestData::kSecret;
// The version at the start must agree with gHostApiVersion in the end-to-end test, since the fake
// server answers on this path.
const QString kPath = QStringLiteral("/v3/userguest.php");

using SimulatorTestData::demoData;

// The defaults make a request of the main account. The form is signed, written out as a body and
// parsed again, so names and values pass through the same encoding as on the wire.
SimulatorRequest guestRequest(const QString &action, const RequestParams &extra = {},
                              const QString &token = QStringLiteral("demo-user-token"),
                              const QString &username = QStringLiteral("demo"))
{
    RequestParams params{{"accesstoken", token}, {"action", action}, {"channel", "7c8b0000"},
                         {"username", username}, {"system", "windows"}};
    // Added before signing, so the signature covers the extra fields too. A field added afterwards
    // makes the request invalid.
    params.append(extra);
    SimulatorRequest request;
    request.path = kPath;
    request.form = SimulatorRouter::parseForm(signRequestParams(params, kSecret).body);
    return request;
}

using SimulatorTestData::replyOf;
} // namespace

class TestSimulator : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void demoDataLoads();
    void badDataIsRefused();
    void generatedLoad();
    void phoneIdsDifferInTheBytesTheWireCarries_data();
    void phoneIdsDifferInTheBytesTheWireCarries();
    void phoneFieldsFollowPhonesThatMoved();
    void signatureAndSessionChecked();
    void phoneOperationsChangeTheList();
    void childSessionSeesLentPhones();
    void clientAgainstSimulatorEndToEnd();
    void executableServesOnFreePort();
    void definitionsServedAsNewerRelease();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    // The router keeps a pointer to this data, so it is declared after it and must be gone before
    // it.
    std::unique_ptr<SimulatorData> m_data;
    std::unique_ptr<SimulatorRouter> m_router;
};

void TestSimulator::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_data = std::make_unique<SimulatorData>();
    QString error;
    QVERIFY2(m_data->load(demoData(), &error), qPrintable(error));
    m_router = std::make_unique<SimulatorRouter>(m_data.get(), kSecret);
    registerGuestActions(m_router.get());
}

void TestSimulator::cleanup()
{
    PhoneManager::getInstance()->clear();
    // Objects marked for deferred deletion are deleted now, while the router and the data still
    // exist, and not in the middle of the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_router.reset();
    m_data.reset();
    m_folder.reset();
}

void TestSimulator::demoDataLoads()
{
    QCOMPARE(m_data->account().username, QStringLiteral("demo"));
    // Lower bounds only, so phones and groups can be added to the demo data without a change here.
    QVERIFY(m_data->phoneCount() >= 24);
    QVERIFY(m_data->groups().size() >= 3);
    QVERIFY(!m_data->moduleList().isEmpty());
}

void TestSimulator::badDataIsRefused()
{
    SimulatorData data;
    QString error;
    // Valid JSON, but an array where an object is expected.
    QVERIFY(!data.load("[1]", &error));
    QVERIFY(!error.isEmpty());
    // The account lacks its token and the file has no groups, both of which the smallest loading
    // file further down does have.
    QVERIFY(!data.load(R"({"account":{"username":"x"}})", &error));
}

void TestSimulator::generatedLoad()
{
    // Replaces the demo phones and does not add to them, so the counts are exact. Spread evenly,
    // 5000 phones in 40 groups make 125 in each.
    m_data->generate(5000, 40);
    QCOMPARE(m_data->phoneCount(), 5000);
    QCOMPARE(m_data->groups().size(), 40);
    const QJsonObject reply = replyOf(m_router->handle(guestRequest("getuserguest")));
    QCOMPARE(reply.value("rc").toInt(-99), 0);
    const QJsonArray groups = reply.value("data").toObject().value("guest_list").toArray();
    QCOMPARE(groups.size(), 40);
    QCOMPARE(groups.at(0).toObject().value("list").toArray().size(), 125);

    // The agents tell phones apart by their ids' first 8 bytes.
    QStringList all;
    for (const SimulatorData::Group &group : m_data->groups()) {
        for (const QJsonObject &phone : group.phones)
            all << phone.value("guestuuid").toString();
    }
    // Makes sure that the ids were really collected, since an empty list has no collisions either.
    QCOMPARE(all.size(), 5000);
    QCOMPARE(SimulatorData::collidingIds(all), QStringList());
}

void TestSimulator::phoneIdsDifferInTheBytesTheWireCarries_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<bool>("loads");
    QTest::newRow("eight bytes each") << QStringList{"demo0000", "demo0001"} << true;
    // An id that meets itself is the same phone and no collision.
    QTest::newRow("same phone listed twice") << QStringList{"demo0000", "demo0000"} << true;
    // Cut to eight bytes, both read sim00000, so the agents could not tell the two phones apart.
    QTest::newRow("longer ids, different tails") << QStringList{"sim00000001", "sim00000002"} << false;
    QTest::newRow("one a prefix of the other") << QStringList{"abcdefgh", "abcdefghX"} << false;
    // The eighth byte differs, 1 against 2, so what follows it does not matter.
    QTest::newRow("differ within eight bytes") << QStringList{"abcdefg1-x", "abcdefg2-x"} << true;
}

void TestSimulator::phoneIdsDifferInTheBytesTheWireCarries()
{
    QFETCH(QStringList, ids);
    QFETCH(bool, loads);
    QJsonArray phones;
    for (const QString &id : ids)
        phones.append(QJsonObject{{"guestuuid", id}, {"nametag", id}});
    // With the account below, this is enough of a file to load, so only the ids decide the result.
    const QJsonObject group{{"groupid", "1"}, {"groupname", "A"}, {"isdefault", "1"}, {"list", phones}};
    const QJsonObject file{{"account", QJsonObject{{"username", "u"}, {"usertoken", "t"}}},
                           {"groups", QJsonArray{group}}};
    SimulatorData data;
    QString error;
    QCOMPARE(data.load(QJsonDocument(file).toJson(), &error), loads);
    // The error text must be empty after a good load and filled after a refused one, so callers
    // may go by either.
    QCOMPARE(error.isEmpty(), loads);
    // Both ids have to be named, or whoever edits the file could not find the pair.
    if (!loads)
        QVERIFY2(error.contains(ids.at(0)) && error.contains(ids.at(1)), qPrintable(error));
}

void TestSimulator::phoneFieldsFollowPhonesThatMoved()
{
    SimulatorData data;
    data.generate(30, 3);
    const QString id = SimulatorData::phoneId(4);
    // Set once before the move, so that a position remembered for this phone is out of date
    // afterwards.
    QVERIFY(data.setPhoneField(id, "nametag", "before"));
    QVERIFY(data.movePhones({id}, data.groups().at(2).groupid));
    QVERIFY(data.setPhoneField(id, "nametag", "after move"));
    // A moved phone goes to the end of its new group.
    QCOMPARE(data.groups().at(2).phones.last().value("guestuuid").toString(), id);
    QCOMPARE(data.groups().at(2).phones.last().value("nametag").toString(), QStringLiteral("after move"));

    // Changed from outside: the phone in front of it is gone, a new one added.
    data.groups()[2].phones.removeFirst();
    // These edits bypass the data's own methods. The phone has slipped one place forward, and
    // phone 99 was never looked up before, so setPhoneField must find both without having been
    // told.
    data.groups()[0].phones.append(SimulatorData::makePhone(99, "std"));
    QVERIFY(data.setPhoneField(id, "nametag", "after edit"));
    QCOMPARE(data.groups().at(2).phones.last().value("nametag").toString(), QStringLiteral("after edit"));
    QVERIFY(data.setPhoneField(SimulatorData::phoneId(99), "nametag", "new"));
    QCOMPARE(data.groups().at(0).phones.last().value("nametag").toString(), QStringLiteral("new"));
    QVERIFY(!data.setPhoneField("nobody", "nametag", "x"));
    QVERIFY(data.deleteExpired({SimulatorData::phoneId(9)}));
    // A deleted phone must be as unknown as one that never existed, even if its place was
    // remembered.
    QVERIFY(!data.setPhoneField(SimulatorData::phoneId(9), "nametag", "x"));
}

void TestSimulator::signatureAndSessionChecked()
{
    SimulatorRequest tampered = guestRequest("getuserguest");
    // The field comes after the signature was made, so the form no longer matches it.
    tampered.form.append(qMakePair(QStringLiteral("extra"), QStringLiteral("1")));
    QCOMPARE(replyOf(m_router->handle(tampered)).value("rc").toInt(), SimulatorRouter::kSignatureInvalid);

    // The request is well signed in itself, but this router checks it with a different secret.
    SimulatorRouter otherSecret(m_data.get(), "another");
    registerGuestActions(&otherSecret);
    QCOMPARE(replyOf(otherSecret.handle(guestRequest("getuserguest"))).value("rc").toInt(),
             SimulatorRouter::kSignatureInvalid);

    // A good signature is not enough: with a token that belongs to no session the answer is
    // kTokenExpired.
    QCOMPARE(replyOf(m_router->handle(guestRequest("getuserguest", {}, "stale"))).value("rc").toInt(),
             SimulatorRouter::kTokenExpired);
    QCOMPARE(replyOf(m_router->handle(guestRequest("nosuchaction"))).value("rc").toInt(),
             SimulatorRouter::kArgumentInvalid);

    SimulatorRequest elsewhere = guestRequest("getuserguest");
    elsewhere.path = "/v3/nothing.php";
    // An unknown path is an HTTP error, whereas the refusals above are replies that carry an rc.
    QCOMPARE(m_router->handle(elsewhere).status, 404);
}

void TestSimulator::childSessionSeesLentPhones()
{
    const QString uuid = m_data->groups().first().phones.first().value("guestuuid").toString();
    // Sends the request anew at each call, so it shows changes made to the account in between.
    auto childList = [this] {
        return replyOf(m_router->handle(
            guestRequest("getuserguest", {}, "demo-helper-user-token", "demo.helper")));
    };
    // JSON values are copies. The changed child takes effect only when it is put back into the
    // array with replace().
    QJsonObject child = m_data->account().children.first().toObject();
    child.insert("list", QJsonArray{});
    m_data->account().children.replace(0, child);
    QCOMPARE(childList().value("rc").toInt(-99), 0);
    // Nothing lent: only the account's storage group, which a child's phone
    // windows need as the account's do.
    const QJsonArray storage = childList().value("data").toObject().value("guest_list").toArray();
    QCOMPARE(storage.size(), 1);
    QCOMPARE(storage.first().toObject().value("groupid").toString(), QString("-1"));

    // Lending is nothing more than the phone's id in the child's list. The phone itself stays in
    // its group of the main account.
    child.insert("list", QJsonArray{uuid});
    m_data->account().children.replace(0, child);
    const QJsonArray groups = childList().value("data").toObject().value("guest_list").toArray();
    // The lent phones make up the first group and the storage group comes last, the same as when
    // nothing was lent.
    QCOMPARE(groups.size(), 2);
    QCOMPARE(groups.last().toObject(), storage.first().toObject());
    const QJsonArray phones = groups.first().toObject().value("list").toArray();
    QCOMPARE(phones.size(), 1);
    QCOMPARE(phones.first().toObject().value("guestuuid").toString(), uuid);

    // A child's name with the main account's token is no session.
    QCOMPARE(replyOf(m_router->handle(guestRequest("getuserguest", {}, "demo-user-token", "demo.helper")))
                 .value("rc")
                 .toInt(),
             SimulatorRouter::kTokenExpired);
}

void TestSimulator::phoneOperationsChangeTheList()
{
    // The ids are kept as text because the steps below move phones, after which a position would
    // mean another phone.
    const QString first = m_data->groups().at(0).phones.at(0).value("guestuuid").toString();
    const QString second = m_data->groups().at(0).phones.at(1).value("guestuuid").toString();

    // The space and the ampersand have a meaning of their own in a form, so this name arrives
    // whole only if it is encoded and decoded rightly.
    QCOMPARE(replyOf(m_router->handle(guestRequest("modifynametag", {{"guestuuid", first}, {"nametag", "a b&c"}})))
                 .value("rc").toInt(-99), 0);
    QCOMPARE(m_data->groups().at(0).phones.at(0).value("nametag").toString(), QStringLiteral("a b&c"));

    // Several phones are joined with a hyphen. The position is the number of the first, so the
    // second gets 5 + 1 and is named N6.
    m_router->handle(guestRequest("modifynametag", {{"guestuuid", first + "-" + second}, {"nametag", "N"},
                                                    {"position", "5"}}));
    QCOMPARE(m_data->groups().at(0).phones.at(1).value("nametag").toString(), QStringLiteral("N6"));

    // Parsed with the client's own class, so the reply must have the form the client expects.
    const WebApiReply added =
        WebApiReply::parse(m_router->handle(guestRequest("addgroupname", {{"groupname", "New"}})).body);
    QVERIFY(added.isSuccess());
    // The new id comes as a number here, while requests and the stored groups have ids as text,
    // hence the conversion below.
    QVERIFY(added.dataObject().value("groupid").isDouble());
    const QString newId = QString::number(added.dataObject().value("groupid").toInt());

    m_router->handle(guestRequest("modifygroupname", {{"guestuuid", first}, {"groupid", newId}}));
    // The new group stands last and was empty, so the moved phone is alone in it.
    QCOMPARE(m_data->groups().last().phones.size(), 1);
    QCOMPARE(replyOf(m_router->handle(guestRequest("modifygroupname", {{"guestuuid", first}, {"groupid", "404"}})))
                 .value("rc").toInt(), SimulatorRouter::kArgumentInvalid);

    m_router->handle(guestRequest("grouprename", {{"groupid", newId}, {"groupname", "Renamed"}}));
    QCOMPARE(m_data->groups().last().groupname, QStringLiteral("Renamed"));
    // Counted after the phone has moved out, as deleting its group must bring it back into the
    // first one.
    const int before = m_data->groups().first().phones.size();
    m_router->handle(guestRequest("deletegroupname", {{"groupid", newId}}));
    QCOMPARE(m_data->groups().first().phones.size(), before + 1);

    // A phone lent to the account is its owner's to clone, from or onto.
    QVERIFY(m_data->setPhoneField(second, "auth", "3"));
    for (const RequestParams &clone : {RequestParams{{"guestuuid", second}, {"guestfrom", first}},
                                       RequestParams{{"guestuuid", first}, {"guestfrom", second}}})
        QCOMPARE(replyOf(m_router->handle(guestRequest("clone", clone))).value("rc").toInt(),
                 SimulatorRouter::kNotOwnPhone);
    // With auth back at 0 the same clone is accepted, which shows that the lending alone caused
    // the refusals.
    QVERIFY(m_data->setPhoneField(second, "auth", "0"));
    QCOMPARE(replyOf(m_router->handle(guestRequest("clone", {{"guestuuid", second}, {"guestfrom", first}})))
                 .value("rc").toInt(-99), 0);
}

void TestSimulator::clientAgainstSimulatorEndToEnd()
{
    // The client signs with the secret from its settings, so it must be the one the router checks
    // with.
    RodeConfig::getInstance()->setRodeConfig("security", "sign_secret", kSecret);
    FakeHttpServer server;
    // Joins the HTTP server to the router: the body is parsed into a form, and both the reply's
    // text and its status are passed back.
    server.setHandler(kPath, [this](const FakeHttpRequest &request) {
        SimulatorRequest simulated;
        simulated.path = request.path;
        simulated.form = SimulatorRouter::parseForm(request.body);
        const SimulatorReply reply = m_router->handle(simulated);
        return FakeHttpReply::rawJson(reply.body, reply.status);
    });
    gHostAddress = server.baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    // The client takes its session from this global object. If either value differed from the
    // account's, the requests would be refused as expired.
    UserManager::getInstance()->username = m_data->account().username;
    UserManager::getInstance()->usertoken = m_data->account().usertoken;

    // The service deletes itself after it has been stopped, and the QPointer turning null is how
    // the end of the test notices.
    QPointer<ModifyGuestService> service = new ModifyGuestService;
    service->startService();
    // One full refresh as the client makes it: ask, parse, and hand both lists to the phone model.
    // The callback writes to locals of this lambda, which is why it waits for done before it
    // returns.
    auto load = [&] {
        QByteArray body;
        bool done = false;
        service->requestOnce("getuserguest", "", "", "", [&](const QByteArray &data) {
            body = data;
            done = true;
        });
        QTRY_VERIFY(done);
        const WebApiReply reply = WebApiReply::parse(body);
        QVERIFY(reply.isSuccess());
        const QJsonObject data = reply.dataObject();
        PhoneManager::getInstance()->reloadPackage(QString::fromUtf8(QJsonDocument(data.value("module_list").toArray()).toJson()));
        PhoneManager::getInstance()->reloadConfig(QString::fromUtf8(QJsonDocument(data.value("guest_list").toArray()).toJson()), false);
    };
    load();
    PhoneManager *model = PhoneManager::getInstance();
    QCOMPARE(model->phoneCount() + 1, m_data->phoneCount()); // the storage phone is held apart
    QVERIFY(model->storagePhone);

    GroupInfo *firstGroup = model->groupList().first();
    ItemInfo *phone = firstGroup->phones.first();
    bool renamed = false;
    // The return value only says that the request was taken. Whether the rename worked is known
    // when the callback has run.
    QVERIFY(service->addRequest("modifynametag", phone->guestuuid, "nametag", "Renamed phone",
                                [&](const QByteArray &data) { renamed = WebApiReply::parse(data).isSuccess(); }));
    QTRY_VERIFY(renamed);
    load();
    // Pointers are compared here and in the next check. A reload has to keep the same group and
    // phone objects and change only their values, as pointers taken before it are used after it.
    QCOMPARE(model->groupList().first(), firstGroup);
    QCOMPARE(firstGroup->phones.first(), phone);
    QCOMPARE(phone->nametag, QStringLiteral("Renamed phone"));

    // A request signed with another secret is refused with the service's code.
    RodeConfig::getInstance()->setRodeConfig("security", "sign_secret", "wrong");
    // From here the client signs with a secret the router does not know.
    QByteArray refused;
    service->requestOnce("getuserguest", "", "", "", [&](const QByteArray &data) { refused = data; });
    QTRY_VERIFY(!refused.isEmpty());
    // The number is written out because it is all the client gets to see. The router's signature
    // code has to stay at -6.
    QCOMPARE(WebApiReply::parse(refused).rc(), -6);

    service->stopService();
    // Waits until the service is really gone, so that it does not live on into cleanup() or the
    // next test.
    QTRY_VERIFY(!service);
}

void TestSimulator::executableServesOnFreePort()
{
    SimulatorProcess simulator;
    // The process gets the secret that the request below is signed with. Its port is not fixed, so
    // the address is asked from it afterwards.
    QVERIFY2(simulator.start({"--phones", "300", "--groups", "3", "--secret", kSecret}), qPrintable(simulator.output()));
    QCOMPARE(simulator.phoneCount(), 300);

    // Neither channel nor system is sent, so the service must accept a form without them as long
    // as the signature fits.
    RequestParams params{{"accesstoken", "demo-user-token"}, {"action", "getuserguest"}, {"username", "demo"}};
    auto manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(QUrl(simulator.webAddress() + QStringLiteral("/v3/userguest.php")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setTransferTimeout(5000);
    QNetworkReply *reply = manager->post(request, signRequestParams(params, kSecret).body);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), TestWaits::reply);
    const WebApiReply parsed = WebApiReply::parse(reply->readAll());
    // The reply belongs to the manager, so it is deleted before the manager is.
    delete reply;
    QVERIFY(parsed.isSuccess());
    // The 300 phones were asked for in 3 groups, and the options must have reached the generated
    // data.
    QCOMPARE(parsed.dataObject().value("guest_list").toArray().size(), 3);

    // The providers' pages are unsigned GETs.
    QNetworkRequest page(QUrl(simulator.webAddress() + QStringLiteral("/3rd-login-wx.html")));
    page.setTransferTimeout(5000);
    reply = manager->get(page);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), TestWaits::reply);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    // The page has to link back to itself with a code, which is how a finished login is told.
    QVERIFY(reply->readAll().contains("/3rd-login-wx.html?code="));
    delete reply;
    manager.reset();
}

void TestSimulator::definitionsServedAsNewerRelease()
{
    SimulatorProcess simulator;
    QVERIFY2(simulator.start({"--definitions-major", "3"}), qPrintable(simulator.output()));
    auto manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(QUrl(simulator.webAddress() + QStringLiteral("/sim/RaVadurDef.db")));
    request.setTransferTimeout(5000);
    QNetworkReply *reply = manager->get(request);
    QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), TestWaits::reply);
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QTemporaryDir folder;
    // SQLite opens a database by its path, so the download is written to a file first.
    const QString path = folder.filePath(QStringLiteral("RaVadurDef.db"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reply->readAll());
    // Closing writes out what is still buffered. Otherwise the database could be opened with its
    // end missing.
    file.close();
    delete reply;
    manager.reset();

    QStringList versions;
    {
        // The database and the query live in this block because both must be gone before
        // removeDatabase(), or Qt warns that the connection is still in use. The connection takes
        // over the driver.
        QSqlDatabase db = QSqlDatabase::addDatabase(new SQLiteCipherDriver, QStringLiteral("served"));
        db.setDatabaseName(path);
        // The file is encrypted, so the password has to be set before open().
        db.setPassword(getDatabasePassword());
        QVERIFY(db.open());
        QSqlQuery query(db);
        // With distinct, one row in the result means that all key mappings have the same version,
        // and none kept an older one.
        QVERIFY(query.exec(QStringLiteral("select distinct version from keymappings;")));
        while (query.next())
            versions << query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("served"));
    // A major number of 3 is written as the text 3.0.
    QCOMPARE(versions, QStringList { QStringLiteral("3.0") });
}

QTEST_GUILESS_MAIN(TestSimulator)
#include "tst_simulator.moc"
