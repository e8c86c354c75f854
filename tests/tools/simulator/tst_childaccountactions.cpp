/*
 * Drives the actions by which an account manages its child accounts: listing them, lending them
 * phones, making, rekeying and removing them. Signed requests go straight to a router that also
 * has the login actions, so a test can prove a password change by logging in as the child. Changes
 * are read back through the list action and not from the data object. Data and router are built
 * anew for each test, so no test sees the children or phones another one changed.
 */
#include "ChildAccountActions.h"
#include "LoginActions.h"
#include "SimulatorData.h"
#include "SimulatorRouter.h"

#include "login/AccountConventions.h"
#include "web_api/RequestSigner.h"

#include "SimulatorTestData.h"
#include "TempAppFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {
using SimulatorTestData::demoData;
using SimulatorTestData::kSecret;
using SimulatorTestData::replyOf;
} // namespace

class TestChildAccountActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listAndAuthorize();
    void childMadeRekeyedAndRemoved();
    void refusals_data();
    void refusals();

private:
    // With session false the request is made without a login session, which the refusal rows
    // expect to end in kTokenExpired.
    SimulatorReply accessctrl(const QString &action, QStringList fields, bool session = true);
    int childLogin(const QString &ramname, const QString &hash);
    QJsonArray children();

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<SimulatorData> m_data;
    std::unique_ptr<SimulatorRouter> m_router;
    // The guestuuid of each phone in the demo data, group after group, so that tests can lend
    // phones without fixed names.
    QStringList m_phones;
};

// Qt Test runs this before each test function and each data row; if a check here fails, the test
// itself is skipped.
void TestChildAccountActions::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_data = std::make_unique<SimulatorData>();
    QString error;
    QVERIFY2(m_data->load(demoData(), &error), qPrintable(error));
    m_router = std::make_unique<SimulatorRouter>(m_data.get(), kSecret);
    registerChildAccountActions(m_router.get());
    registerLoginActions(m_router.get());
    m_phones.clear();
    for (const SimulatorData::Group &group : m_data->groups()) {
        for (const QJsonObject &phone : group.phones)
            m_phones << phone.value("guestuuid").toString();
    }
    // The lending test takes the phones at 0 and 1 from this list.
    QVERIFY(m_phones.size() >= 2);
}

void TestChildAccountActions::cleanup()
{
    // The router goes first, as it was built on a pointer to the data.
    m_router.reset();
    m_data.reset();
    m_folder.reset();
}

SimulatorReply TestChildAccountActions::accessctrl(const QString &action, QStringList fields, bool session)
{
    return m_router->handle(SimulatorTestData::signedRequest(QStringLiteral("/v3/accessctrl.php"), action, fields,
                                                             session,
                                                             m_data->account().usertoken));
}

// Returns the result code of a login: 0 when let in, -99 when the reply has no numeric code. It
// uses no session or token, because a login is what comes before them.
int TestChildAccountActions::childLogin(const QString &ramname, const QString &hash)
{
    return replyOf(m_router->handle(SimulatorTestData::signedRequest(
                       QStringLiteral("/v3/account.php"), "ramlogin", { "ramname=" + ramname, "password=" + hash },
                       false, QString())))
        .value("rc")
        .toInt(-99);
}

// Asks as the logged-in account. A refused list gives an empty array, so the callers' size checks
// fail instead of reading a wrong reply.
QJsonArray TestChildAccountActions::children()
{
    const QJsonObject reply = replyOf(accessctrl("authList", {}));
    return reply.value("rc").toInt(-99) == 0 ? reply.value("data").toArray() : QJsonArray();
}

void TestChildAccountActions::listAndAuthorize()
{
    QJsonArray list = children();
    QCOMPARE(list.size(), 1);
    QJsonObject helper = list.at(0).toObject();
    QCOMPARE(helper.value("username").toString(), QStringLiteral("demo.helper"));
    QCOMPARE(helper.value("ramname").toString(), QStringLiteral("helper"));
    QCOMPARE(helper.value("alias").toString(), QStringLiteral("helper"));
    QVERIFY(helper.value("ramCtrl").isString());
    // The demo's child starts with two phones, so it can open one at once.
    QCOMPARE(helper.value("list").toArray(), QJsonArray({ "demo0002", "demo0003" }));
    // The list reply never hands out the child's secrets.
    QVERIFY(!helper.contains("password"));
    QVERIFY(!helper.contains("usertoken"));

    // Phones are sent as one text joined with "-". They go in reverse order, second then first, so
    // the comparison below also shows that the order sent is kept.
    const QString phones = m_phones.at(1) + "-" + m_phones.at(0);
    QCOMPARE(replyOf(accessctrl("authorize", { "ramname=demo.helper", "guestuuid=" + phones })).value("rc").toInt(-99),
             0);
    helper = children().at(0).toObject();
    QCOMPARE(helper.value("list").toArray(), QJsonArray({ m_phones.at(1), m_phones.at(0) }));

    // The list sent replaces the child's phones; an empty one takes them all away.
    QCOMPARE(replyOf(accessctrl("authorize", { "ramname=demo.helper", "guestuuid=" })).value("rc").toInt(-99), 0);
    QVERIFY(children().at(0).toObject().value("list").toArray().isEmpty());
}

void TestChildAccountActions::childMadeRekeyedAndRemoved()
{
    // Passwords travel as hashes, and the login below must send the same hash that registration
    // stored.
    const QString first = hashAccountPassword("kid-pass-1");
    const QString second = hashAccountPassword("kid-pass-2");
    QCOMPARE(replyOf(accessctrl("registerRam", { "ramname=kid", "rampassword=" + first })).value("rc").toInt(-99), 0);
    QCOMPARE(children().size(), 2);
    const QJsonObject kid = children().at(1).toObject();
    // The child's username is the account's name, a dot and the short name: "kid" becomes
    // "demo.kid". Registering and logging in take the short name, while changing the password,
    // lending and removing take the full one.
    QCOMPARE(kid.value("username").toString(), QStringLiteral("demo.kid"));
    QCOMPARE(kid.value("ramname").toString(), QStringLiteral("kid"));
    QVERIFY(!kid.contains("passwordHash"));
    QCOMPARE(childLogin("kid", first), 0);

    QCOMPARE(replyOf(accessctrl("changeRamPass", { "ramname=demo.kid", "rampassword=" + second })).value("rc").toInt(-99),
             0);
    // The old password must stop working as soon as the new one is set; -4 is the code for a
    // refused login.
    QCOMPARE(childLogin("kid", first), -4);
    QCOMPARE(childLogin("kid", second), 0);

    QCOMPARE(replyOf(accessctrl("removeRam", { "ramname=demo.kid" })).value("rc").toInt(-99), 0);
    QCOMPARE(children().size(), 1);
    // A removed child gets the same code as a wrong password, even with its last valid one.
    QCOMPARE(childLogin("kid", second), -4);
}

// Each row is one request to be refused and its expected code: kTokenExpired when the session is
// missing, kArgumentInvalid when the session is good but a field is not.
void TestChildAccountActions::refusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("session");
    QTest::addColumn<int>("rc");
    QTest::newRow("list without session") << "authList" << QStringList() << false << int(SimulatorRouter::kTokenExpired);
    QTest::newRow("authorize without session")
        << "authorize" << QStringList { "ramname=demo.helper", "guestuuid=" } << false
        << int(SimulatorRouter::kTokenExpired);
    // "helper" is the child's short name; lending asks for "demo.helper", so the child counts as
    // unknown.
    QTest::newRow("unknown child") << "authorize" << QStringList { "ramname=helper", "guestuuid=" } << true
                                   << int(SimulatorRouter::kArgumentInvalid);
    QTest::newRow("unknown phone") << "authorize" << QStringList { "ramname=demo.helper", "guestuuid=nosuchphone" }
                                   << true << int(SimulatorRouter::kArgumentInvalid);
    QTest::newRow("new child without session") << "registerRam" << QStringList { "ramname=kid", "rampassword=x" }
                                               << false << int(SimulatorRouter::kTokenExpired);
    // Here the short name is the right form, and it is refused because the demo child already has
    // it.
    QTest::newRow("new child named as one") << "registerRam" << QStringList { "ramname=helper", "rampassword=x" }
                                            << true << int(SimulatorRouter::kArgumentInvalid);
    // "kid" is a free name, so the empty password is the sole reason for the refusal.
    QTest::newRow("new child without password") << "registerRam" << QStringList { "ramname=kid", "rampassword=" }
                                                << true << int(SimulatorRouter::kArgumentInvalid);
    QTest::newRow("remove by ramname") << "removeRam" << QStringList { "ramname=helper" } << true
                                       << int(SimulatorRouter::kArgumentInvalid);
    QTest::newRow("remove without session") << "removeRam" << QStringList { "ramname=demo.helper" } << false
                                            << int(SimulatorRouter::kTokenExpired);
    QTest::newRow("password of nobody") << "changeRamPass" << QStringList { "ramname=nobody", "rampassword=x" }
                                        << true << int(SimulatorRouter::kArgumentInvalid);
}

void TestChildAccountActions::refusals()
{
    QFETCH(QString, action);
    QFETCH(QStringList, fields);
    QFETCH(bool, session);
    QFETCH(int, rc);
    // Read before the request, to compare with afterwards. children() uses a valid session of its
    // own, so it works in the rows without one too.
    const QJsonArray lent = children().at(0).toObject().value("list").toArray();
    QCOMPARE(replyOf(accessctrl(action, fields, session)).value("rc").toInt(-99), rc);
    // A refusal must also leave no trace: no child added or removed, and the helper's phones as
    // they were, although some rows send an empty phone list.
    QCOMPARE(children().size(), 1);
    QCOMPARE(children().at(0).toObject().value("list").toArray(), lent);
}

QTEST_MAIN(TestChildAccountActions)
#include "tst_childaccountactions.moc"
