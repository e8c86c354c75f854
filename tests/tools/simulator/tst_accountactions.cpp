/*
 * Drives the simulator's account actions in process, by handing requests straight to a
 * SimulatorRouter, so no socket is opened. Each test starts from newly loaded demo data that it
 * shares with the router, which lets it check both the JSON reply and what the action left in the
 * account. Provider pages are fetched as plain GET requests, while account actions go as signed
 * forms to /v3/account.php.
 */
#include "AccountActions.h"
#include "SimulatorData.h"
#include "SimulatorRouter.h"

#include "web_api/RequestSigner.h"

#include "SimulatorTestData.h"
#include "TempAppFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

#include <memory>

namespace {
using SimulatorTestData::demoData;
using SimulatorTestData::kSecret;
using SimulatorTestData::replyOf;

// Splits a path such as "/3rd-login-qq.html?code=ab" into the path "/3rd-login-qq.html" and the
// query pair code, ab. The host is there only to make a full URL for QUrl to parse; nothing
// connects to it.
SimulatorRequest page(const QString &pathAndQuery)
{
    const QUrl url(QStringLiteral("http://127.0.0.1") + pathAndQuery);
    SimulatorRequest request;
    request.method = "GET";
    request.path = url.path();
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        request.query.append({item.first, item.second});
    return request;
}
} // namespace

// Qt Test runs init and cleanup around every test function, and around each row of a data-driven
// one, so no test sees changes made by another.
class TestAccountActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void providerPagesHandOutACode();
    void actionsNeedSessionAndCode_data();
    void actionsNeedSessionAndCode();
    void rebindMovesNumberAndDropsLogins();
    void providerLoginRegistersThenLogsIn();
    void bindAndUnbind();
    void destroyEndsTheSession();

private:
    // A signed /account.php request of the demo session with these fields.
    SimulatorReply account(const QString &action, QStringList fields, bool session = true);

    std::unique_ptr<TempAppFolder> m_folder;
    // The router is given a raw pointer to this object, so it must be declared before the router:
    // members are destroyed in reverse order.
    std::unique_ptr<SimulatorData> m_data;
    std::unique_ptr<SimulatorRouter> m_router;
};

void TestAccountActions::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_data = std::make_unique<SimulatorData>();
    QString error;
    QVERIFY2(m_data->load(demoData(), &error), qPrintable(error));
    // Both providers start as bound, so unbinding has something to remove. The flags are the
    // strings "1" and "0", not booleans.
    m_data->account().info.insert("boundqq", "1");
    m_data->account().info.insert("boundwx", "1");
    m_router = std::make_unique<SimulatorRouter>(m_data.get(), kSecret);
    registerAccountActions(m_router.get());
}

// Releases in the reverse order of init, so the router is gone before the data it points to.
void TestAccountActions::cleanup()
{
    m_router.reset();
    m_data.reset();
    m_folder.reset();
}

// The user token is read from the live account at each call, so the request follows whatever token
// the data holds then.
SimulatorReply TestAccountActions::account(const QString &action, QStringList fields, bool session)
{
    return m_router->handle(SimulatorTestData::signedRequest(QStringLiteral("/v3/account.php"), action, fields,
                                                             session,
                                                             m_data->account().usertoken));
}

// Follows a provider login through its pages: the start page refreshes to itself with a code, the
// page with that code refreshes no further, and the exchange page turns the code into an openid
// and a token.
void TestAccountActions::providerPagesHandOutACode()
{
    const SimulatorReply start = m_router->handle(page("/3rd-login-qq.html"));
    QCOMPARE(start.status, 200);
    QVERIFY(start.contentType.startsWith("text/html"));
    // The page is HTML, so the ampersand is expected as "&amp;". Group 2 is the bare code, which
    // the next requests reuse.
    const QRegularExpression refresh(QStringLiteral("url=(/3rd-login-qq\\.html\\?code=([0-9a-f]+)&amp;state=sim)"));
    const auto match = refresh.match(QString::fromUtf8(start.body));
    QVERIFY2(match.hasMatch(), start.body.constData());

    const SimulatorReply back = m_router->handle(page("/3rd-login-qq.html?code=" + match.captured(2)));
    QVERIFY(!back.body.contains("refresh"));

    const QJsonObject exchange = replyOf(m_router->handle(page("/3rd-login-qq2-" + match.captured(2) + ".html")));
    QCOMPARE(exchange.value("openid").toString(), QStringLiteral("sim-qq-openid"));
    // The token ends in the code, which ties the exchange to the code just captured.
    QCOMPARE(exchange.value("access_token").toString(), "sim-qq-token-" + match.captured(2));
    QCOMPARE(m_router->handle(page("/3rd-login-xx.html")).status, 404);
}

void TestAccountActions::actionsNeedSessionAndCode_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("session");
    QTest::addColumn<int>("rc");
    const QStringList rebind{"oldcode=1234", "smscode=5678", "phonenumber=13900000002"};
    QTest::newRow("rebind") << "rebindphone" << rebind << true << 0;
    QTest::newRow("rebind, no session") << "rebindphone" << rebind << false << -36;
    // Differs from the passing row only in oldcode, so -8 comes from that field.
    QTest::newRow("rebind, wrong old code") << "rebindphone"
                                            << QStringList{"oldcode=000000", "smscode=5678", "phonenumber=13900000002"}
                                            << true << -8;
    // Both codes are the accepted ones here, so -1 comes from the three-digit number.
    QTest::newRow("rebind, bad number") << "rebindphone" << QStringList{"oldcode=1234", "smscode=5678", "phonenumber=139"}
                                        << true << -1;
    QTest::newRow("unbind") << "unbindthirdparty" << QStringList{"smscode=1234", "thirdlogintype=qq"} << true << 0;
    QTest::newRow("unbind, no code") << "unbindthirdparty" << QStringList{"smscode=", "thirdlogintype=qq"} << true << -8;
    QTest::newRow("destroy, no session") << "destroyaccount" << QStringList{"smscode=1234"} << false << -36;
}

void TestAccountActions::actionsNeedSessionAndCode()
{
    QFETCH(QString, action);
    QFETCH(QStringList, fields);
    QFETCH(bool, session);
    QFETCH(int, rc);
    QCOMPARE(replyOf(account(action, fields, session)).value("rc").toInt(), rc);
}

// Rebinding with thirdlogintype=wx must clear boundwx alone; boundqq keeps the "1" that init set.
void TestAccountActions::rebindMovesNumberAndDropsLogins()
{
    QCOMPARE(replyOf(account("rebindphone", {"oldcode=1234", "smscode=5678", "phonenumber=13900000002",
                                             "thirdlogintype=wx"}))
                 .value("rc")
                 .toInt(),
             0);
    QCOMPARE(m_data->account().info.value("phonenumber").toString(), QStringLiteral("13900000002"));
    QCOMPARE(m_data->account().info.value("boundwx").toString(), QStringLiteral("0"));
    QCOMPARE(m_data->account().info.value("boundqq").toString(), QStringLiteral("1"));
}

void TestAccountActions::providerLoginRegistersThenLogsIn()
{
    // Undoes the binding from init, so that the first login meets an unknown provider identity.
    m_data->account().info.insert("boundwx", "0");
    const QStringList provider{"thirdlogintype=wx", "accesstoken=sim-wx-token-c1", "openid=sim-wx-openid",
                               "bd_vid="};
    // No number is given, so the call succeeds but reports newaccount "1". None of these logins
    // carries a session, as they come before one exists.
    QJsonObject reply = replyOf(account("thirdpartylogin", provider + QStringList{"phonenumber=", "smscode="}, false));
    QCOMPARE(reply.value("rc").toInt(), 0);
    QCOMPARE(reply.value("newaccount").toString(), QStringLiteral("1"));

    reply = replyOf(
        account("thirdpartylogin", provider + QStringList{"phonenumber=13900000002", "smscode=1234"}, false));
    QCOMPARE(reply.value("rc").toInt(), 0);
    QCOMPARE(reply.value("data").toObject().value("username").toString(), QStringLiteral("demo"));
    QCOMPARE(reply.value("data").toObject().value("usertoken").toString(), m_data->account().usertoken);

    // The same request as the first now gives newaccount "0", which shows that the login with a
    // number bound the provider.
    reply = replyOf(account("thirdpartylogin", provider + QStringList{"phonenumber=", "smscode="}, false));
    QCOMPARE(reply.value("newaccount").toString(), QStringLiteral("0"));

    // A token the exchange page never handed out logs nobody in.
    reply = replyOf(account("thirdpartylogin",
                            {"thirdlogintype=wx", "accesstoken=forged", "openid=sim-wx-openid", "phonenumber=",
                             "smscode="},
                            false));
    QCOMPARE(reply.value("rc").toInt(), -1);
}

// The order matters: qq starts bound, the first unbind succeeds, the second finds nothing bound
// and gives -28, and only then is it bound again.
void TestAccountActions::bindAndUnbind()
{
    const QStringList bind{"thirdlogintype=qq", "thirdaccesstoken=sim-qq-token-c", "openid=sim-qq-openid",
                           "phonenumber=13800000000", "smscode=1234"};
    QCOMPARE(replyOf(account("unbindthirdparty", {"smscode=1234", "thirdlogintype=qq"})).value("rc").toInt(), 0);
    QCOMPARE(replyOf(account("unbindthirdparty", {"smscode=1234", "thirdlogintype=qq"})).value("rc").toInt(), -28);
    QCOMPARE(replyOf(account("bindthirdparty", bind)).value("rc").toInt(), 0);
    QCOMPARE(m_data->account().info.value("boundqq").toString(), QStringLiteral("1"));
    QStringList otherNumber = bind;
    // Index 3 is the phonenumber entry, so this depends on the order of the list above.
    otherNumber[3] = "phonenumber=13900000009";
    QCOMPARE(replyOf(account("bindthirdparty", otherNumber)).value("rc").toInt(), -1);
}

void TestAccountActions::destroyEndsTheSession()
{
    QCOMPARE(replyOf(account("destroyaccount", {"smscode=1234"})).value("rc").toInt(), 0);
    // Built by hand instead of through account(), which would take the token from the data as it
    // stands after the destroy. The user name and token are written out, so the request presents
    // the earlier login and must get -36.
    SimulatorRequest request;
    request.path = QStringLiteral("/v3/account.php");
    request.form = SimulatorRouter::parseForm(signRequestParams(
        QStringList{"action=destroyaccount", "smscode=1234", "username=demo", "accesstoken=demo-user-token"},
        kSecret));
    QCOMPARE(replyOf(m_router->handle(request)).value("rc").toInt(), -36);
}

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestAccountActions)
#include "tst_accountactions.moc"
