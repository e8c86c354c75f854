/*
 * Loads the demo data, puts a router with the account information action over it, and hands it
 * signed requests directly, with no network between. Each test parses the reply body as JSON and
 * checks the result code first, then the account fields under "data". The one request helper signs
 * with the same secret the routers are built with, so replies differ by token and username alone.
 * The tests also check that the tokens the data holds stay out of the reply.
 */
#include "AccountInfoActions.h"
#include "SimulatorData.h"
#include "SimulatorRouter.h"

#include "web_api/RequestSigner.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

// The account information the phone page refreshes, as the simulator serves it.
class TestAccountInfoActions : public QObject
{
    Q_OBJECT
private slots:
    void servesTheAccountWithoutItsTokens();
    void servesAChildItsOwnInformation();
};

namespace {
const QString kInfoSecret = QStringLiteral("simulator-test-secret");

// The default username is the account's own login; the child test passes "demo.helper" together
// with the child's token.
SimulatorRequest accountRequest(const QString &token, const QString &username = QStringLiteral("demo"))
{
    // Signed the way the page signs it: plain "key=value" texts.
    const QStringList params { "action=getuserinfo", "channel=7c8b0000", "username=" + username,
                               "accesstoken=" + token, "system=windows" };
    SimulatorRequest request;
    request.path = QStringLiteral("/v3/account.php");
    request.form = SimulatorRouter::parseForm(signRequestParams(params, kInfoSecret));
    return request;
}
bool loadDemo(SimulatorData *data)
{
    // SIMULATOR_DATA_DIR has to be a string literal from the build, since it is joined to
    // "/demo.json" at compile time.
    QFile file(QStringLiteral(SIMULATOR_DATA_DIR "/demo.json"));
    QString error;
    return file.open(QIODevice::ReadOnly) && data->load(file.readAll(), &error);
}
} // namespace

void TestAccountInfoActions::servesTheAccountWithoutItsTokens()
{
    // Declared before the router, which is given its address, so it is destroyed after the router.
    SimulatorData data;
    QVERIFY(loadDemo(&data));
    SimulatorRouter router(&data, kInfoSecret);
    registerAccountInfoActions(&router);

    const QJsonObject reply
        = QJsonDocument::fromJson(router.handle(accountRequest("demo-user-token")).body).object();
    // The default of -99 keeps a reply without a numeric "rc" from passing as 0, the success code.
    QCOMPARE(reply.value("rc").toInt(-99), 0);
    const QJsonObject info = reply.value("data").toObject();
    QCOMPARE(info.value("alias").toString(), QStringLiteral("Demo"));
    QCOMPARE(info.value("signalUrl").toString(), data.account().info.value("signalUrl").toString());
    QVERIFY(!info.contains("usertoken"));
    QVERIFY(!info.contains("accesstoken"));

    const QJsonObject stale = QJsonDocument::fromJson(router.handle(accountRequest("stale")).body).object();
    QCOMPARE(stale.value("rc").toInt(), SimulatorRouter::kTokenExpired);
}

void TestAccountInfoActions::servesAChildItsOwnInformation()
{
    SimulatorData data;
    QVERIFY(loadDemo(&data));
    SimulatorRouter router(&data, kInfoSecret);
    registerAccountInfoActions(&router);

    const QJsonObject reply = QJsonDocument::fromJson(
                                  router.handle(accountRequest("demo-helper-user-token", "demo.helper")).body)
                                  .object();
    QCOMPARE(reply.value("rc").toInt(-99), 0);
    const QJsonObject info = reply.value("data").toObject();
    QCOMPARE(info.value("isram").toString(), QStringLiteral("1"));
    QCOMPARE(info.value("alias").toString(), QStringLiteral("helper"));
    // Its phones' video is the account's: the child's windows need its address.
    QVERIFY(!info.value("signalUrl").toString().isEmpty());
    // Together with the check above this rules out two empty addresses that merely equal each
    // other.
    QCOMPARE(info.value("signalUrl").toString(), data.account().info.value("signalUrl").toString());
    QVERIFY(!info.contains("phonenumber"));
    QVERIFY(!info.contains("usertoken"));
    QVERIFY(!info.contains("accesstoken"));
}

QTEST_GUILESS_MAIN(TestAccountInfoActions)
#include "tst_accountinfoactions.moc"
