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
const QString kSecret = QStringLiteral("simulator-test-secret");

SimulatorRequest accountRequest(const QString &token, const QString &username = QStringLiteral("demo"))
{
    // Signed the way the page signs it: plain "key=value" texts.
    const QStringList params { "action=getuserinfo", "channel=7c8b0000", "username=" + username,
                               "accesstoken=" + token, "system=windows" };
    SimulatorRequest request;
    request.path = QStringLiteral("/v3/account.php");
    request.form = SimulatorRouter::parseForm(signRequestParams(params, kSecret));
    return request;
}
} // namespace

void TestAccountInfoActions::servesTheAccountWithoutItsTokens()
{
    QFile file(QStringLiteral(SIMULATOR_DATA_DIR "/demo.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    SimulatorData data;
    QString error;
    QVERIFY2(data.load(file.readAll(), &error), qPrintable(error));
    SimulatorRouter router(&data, kSecret);
    registerAccountInfoActions(&router);

    const QJsonObject reply
        = QJsonDocument::fromJson(router.handle(accountRequest("demo-user-token")).body).object();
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
    QFile file(QStringLiteral(SIMULATOR_DATA_DIR "/demo.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    SimulatorData data;
    QString error;
    QVERIFY2(data.load(file.readAll(), &error), qPrintable(error));
    SimulatorRouter router(&data, kSecret);
    registerAccountInfoActions(&router);

    const QJsonObject reply = QJsonDocument::fromJson(
                                  router.handle(accountRequest("demo-helper-user-token", "demo.helper")).body)
                                  .object();
    QCOMPARE(reply.value("rc").toInt(-99), 0);
    const QJsonObject info = reply.value("data").toObject();
    QCOMPARE(info.value("isram").toString(), QStringLiteral("1"));
    QCOMPARE(info.value("alias").toString(), QStringLiteral("helper"));
    QVERIFY(!info.contains("phonenumber"));
    QVERIFY(!info.contains("usertoken"));
    QVERIFY(!info.contains("accesstoken"));
}

QTEST_GUILESS_MAIN(TestAccountInfoActions)
#include "tst_accountinfoactions.moc"
