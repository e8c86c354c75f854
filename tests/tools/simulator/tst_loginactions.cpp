/*
 * Sends signed login, SMS and password-reset requests straight into a SimulatorRouter and checks
 * the result codes and account data that come back. No network is involved: call() builds the
 * request, the router answers it and the JSON body is parsed. Each test gets a new router over
 * newly loaded demo data, so a changed password or a sent SMS code does not reach the next test.
 * Within a test the order of calls matters, since the SMS steps depend on what was sent before.
 */
#include "LoginActions.h"
#include "SimulatorData.h"
#include "SimulatorRouter.h"

#include "login/AccountConventions.h"
#include "web_api/RequestSigner.h"

#include "TempAppFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QtTest>

#include <memory>

namespace {
// Shared by the router and by the signing in call(); with two different values the signatures
// would not match.
const QString kLoginSecret = QStringLiteral("login-test-secret");
const QString kLoginNumber = QStringLiteral("13800000000");
} // namespace

// The simulator's login actions as the console's requests reach them.
class TestLoginActions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void passwordLogins_data();
    void passwordLogins();
    void smsCodesAreNeededAndChecked();
    void resetPasswordReplacesTheOldOne();

private:
    // The reply's rc (-99 when there is none) and its data.
    int call(const QString &path, const QStringList &keys, QJsonObject *data = nullptr);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<SimulatorData> m_data;
    std::unique_ptr<SimulatorRouter> m_router;
};

void TestLoginActions::init()
{
    // The folder comes first and the router last, as the router is given a plain pointer to the
    // data and the actions are registered on the router.
    m_folder = std::make_unique<TempAppFolder>();
    m_data = std::make_unique<SimulatorData>();
    QFile file(QStringLiteral(SIMULATOR_DATA_DIR "/demo.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY2(m_data->load(file.readAll(), &error), qPrintable(error));
    m_router = std::make_unique<SimulatorRouter>(m_data.get(), kLoginSecret);
    registerLoginActions(m_router.get());
}

// Takes things down in the reverse order of init(), so the router is gone before the data it
// points to.
void TestLoginActions::cleanup()
{
    m_router.reset();
    m_data.reset();
    m_folder.reset();
}

// Adds the /v3 prefix, signs the fields and passes them through the router's own form parser, as a
// posted form would be. The data object is filled even when the call is refused, which lets
// callers check that it holds no user name.
int TestLoginActions::call(const QString &path, const QStringList &keys, QJsonObject *data)
{
    SimulatorRequest request;
    request.path = QStringLiteral("/v3") + path;
    request.form = SimulatorRouter::parseForm(signRequestParams(keys, kLoginSecret));
    const QJsonObject reply = QJsonDocument::fromJson(m_router->handle(request).body).object();
    if (data)
        *data = reply.value("data").toObject();
    return reply.value("rc").toInt(-99);
}

// Passwords travel as hashes. The rows tell the refusals apart: a wrong password gives -4 and an
// unknown number -34, while an unknown child gives the same -4 as a child with a wrong password.
void TestLoginActions::passwordLogins_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("username");
    const QString demo = hashAccountPassword("demo-pass-1", "30617284");
    const QString child = hashAccountPassword("helper-pass-1", "30617284");
    QTest::newRow("by number") << QStringList{"action=login", "phonenumber=" + kLoginNumber, "password=" + demo} << 0
                               << "demo";
    QTest::newRow("by user name") << QStringList{"action=login", "username=demo", "password=" + demo} << 0 << "demo";
    QTest::newRow("typed password instead of its hash")
        << QStringList{"action=login", "phonenumber=" + kLoginNumber, "password=demo-pass-1"} << -4 << "";
    QTest::newRow("unknown number") << QStringList{"action=login", "phonenumber=13900000000", "password=" + demo}
                                    << -34 << "";
    QTest::newRow("child") << QStringList{"action=ramlogin", "ramname=helper", "password=" + child} << 0
                           << "demo.helper";
    QTest::newRow("child with the main password")
        << QStringList{"action=ramlogin", "ramname=helper", "password=" + demo} << -4 << "";
    QTest::newRow("unknown child") << QStringList{"action=ramlogin", "ramname=nobody", "password=" + child} << -4
                                   << "";
}

void TestLoginActions::passwordLogins()
{
    QFETCH(QStringList, keys);
    QFETCH(int, rc);
    QFETCH(QString, username);
    QJsonObject data;
    // The channel and system fields are added here so that the rows list only what differs between
    // them.
    QCOMPARE(call("/account.php", keys + QStringList{"channel=7c8b0000", "system=windows"}, &data), rc);
    QCOMPARE(data.value("username").toString(), username);
    // A successful login has to bring both tokens; refused rows are checked by their code and
    // empty user name alone.
    if (rc == 0)
        QVERIFY(!data.value("usertoken").toString().isEmpty() && !data.value("accesstoken").toString().isEmpty());
}

void TestLoginActions::smsCodesAreNeededAndChecked()
{
    const QString code = "smscode=" + loginDemoSmsCode();
    // The code itself is right, but none has been sent to this number yet, so the login is refused
    // with -8.
    QCOMPARE(call("/account.php", {"action=smslogin", "phonenumber=" + kLoginNumber, code}), -8);
    // This number has ten digits where the demo number has eleven, and it is refused with -1
    // before an account matters.
    QCOMPARE(call("/sendsms.php", {"phonenumber=1380000000"}), -1);
    // With check=1 a number without an account is refused. Further down the same number without
    // check is accepted.
    QCOMPARE(call("/sendsms.php", {"phonenumber=13900000000", "check=1"}), -34);
    QCOMPARE(call("/sendsms.php", {"phonenumber=" + kLoginNumber, "check=1"}), 0);
    // A wrong code does not use up the one that was sent: the right code still logs in on the next
    // call.
    QCOMPARE(call("/account.php", {"action=smslogin", "phonenumber=" + kLoginNumber, "smscode=111111"}), -8);
    QJsonObject data;
    QCOMPARE(call("/account.php", {"action=smslogin", "phonenumber=" + kLoginNumber, code}, &data), 0);
    QCOMPARE(data.value("username").toString(), QStringLiteral("demo"));
    // A code sent to another number logs nobody in.
    QCOMPARE(call("/sendsms.php", {"phonenumber=13900000000"}), 0);
    QCOMPARE(call("/account.php", {"action=smslogin", "phonenumber=13900000000", code}), -34);
}

void TestLoginActions::resetPasswordReplacesTheOldOne()
{
    const QString code = "smscode=" + loginDemoSmsCode();
    const QString fresh = hashAccountPassword("fresh", "30617284");
    // The same request is sent twice, first without a code having been sent (-8) and then after
    // sendsms (0), so only the sending makes the difference.
    const QStringList reset{"action=forgotpassword", "phonenumber=" + kLoginNumber, code, "password=" + fresh};
    QCOMPARE(call("/account.php", reset), -8);
    QCOMPARE(call("/sendsms.php", {"phonenumber=" + kLoginNumber, "check=1"}), 0);
    QCOMPARE(call("/account.php", reset), 0);
    // Both halves are needed: the old hash must now fail with -4 and the new one must log in.
    QCOMPARE(call("/account.php", {"action=login", "phonenumber=" + kLoginNumber,
                                   "password=" + hashAccountPassword("demo-pass-1", "30617284")}),
             -4);
    QCOMPARE(call("/account.php", {"action=login", "phonenumber=" + kLoginNumber, "password=" + fresh}), 0);
}

QTEST_GUILESS_MAIN(TestLoginActions)
#include "tst_loginactions.moc"
