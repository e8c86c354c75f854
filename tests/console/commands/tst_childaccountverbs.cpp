#include "FakeHttpServer.h"
#include "RecordingCommandPeers.h"
#include "TempAppFolder.h"
#include "commands/ChildAccountVerbs.h"
#include "commands/PhoneCommandHandlers.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "shell/ServiceResultCodes.h"
#include "util/SharedHelpers.h"

#include <QCryptographicHash>
#include <QtTest>

// The child-account verbs: the lists they answer from the console's copy,
// and the signed requests of the four changes with their replies.
namespace {
using Verb = std::function<QString(ChildAccountVerbs &)>;

const QString kSecret = QStringLiteral("test-secret");
const QString kSalt = QStringLiteral("12345678");

QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

ChildAccountInfo child(const QString &username, const QString &ramname, const QString &alias,
                       const QStringList &phones = {})
{
    ChildAccountInfo account;
    account.username = username;
    account.ramname = ramname;
    account.alias = alias;
    account.list = phones;
    return account;
}
} // namespace
Q_DECLARE_METATYPE(Verb)

class TestChildAccountVerbs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void childLoginIsRefused_data();
    void childLoginIsRefused();
    void loggedOutIsRefused_data();
    void loggedOutIsRefused();
    void listChildPadsItsColumns();
    void listChildDevices_data();
    void listChildDevices();
    void changesPostSignedForms_data();
    void changesPostSignedForms();
    void valuesCannotAddFields();
    void changeReplies_data();
    void changeReplies();
    void silentServiceTimesOut();
    void handlersReachTheVerbs();

private:
    QString lastBody() const { return QString::fromUtf8(m_server->lastRequest("/v3/accessctrl.php").body); }

    std::unique_ptr<TempAppFolder> m_app;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<RecordingCommandPeers> m_peers;
    std::unique_ptr<ChildAccountVerbs> m_verbs;
};

void TestChildAccountVerbs::initTestCase()
{
    m_app = std::make_unique<TempAppFolder>();
    RodeConfig::getInstance()->setRodeConfig("security", "sign_secret", kSecret);
    RodeConfig::getInstance()->setRodeConfig("security", "password_salt", kSalt);
}

void TestChildAccountVerbs::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->isListening());
    m_server->setReply("/v3/accessctrl.php", FakeHttpReply::json({ { "rc", 0 } }));
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    m_peers = std::make_unique<RecordingCommandPeers>();
    m_peers->children = { child("alice.kid", "kid", "Kid", { "a", "gone", "b" }),
                          child("alice.helper-with-a-long-name", "hp", "Helper") };
    m_peers->add("a");
    m_peers->add("b");
    m_peers->phones["a"].nametag = QStringLiteral("Phone A");
    m_peers->phones["b"].nametag = QStringLiteral("Phone B");
    m_verbs = std::make_unique<ChildAccountVerbs>(m_peers.get());
}

void TestChildAccountVerbs::cleanup()
{
    m_verbs.reset();
    m_peers.reset();
    m_server.reset();
}

void TestChildAccountVerbs::childLoginIsRefused_data()
{
    QTest::addColumn<Verb>("verb");
    QTest::newRow("ListChild") << Verb([](ChildAccountVerbs &v) { return v.handleListChild(); });
    QTest::newRow("ListChildDevices") << Verb([](ChildAccountVerbs &v) { return v.handleListChildDevices("kid"); });
    QTest::newRow("CreateChild") << Verb([](ChildAccountVerbs &v) { return v.handleCreateChild("new", "cHc="); });
    QTest::newRow("DeleteChild") << Verb([](ChildAccountVerbs &v) { return v.handleDeleteChild("kid"); });
    QTest::newRow("AssignDevice") << Verb([](ChildAccountVerbs &v) { return v.handleAssignDevice("kid", "a"); });
    QTest::newRow("PasswdChild") << Verb([](ChildAccountVerbs &v) { return v.handlePasswdChild("kid", "cHc="); });
}

void TestChildAccountVerbs::childLoginIsRefused()
{
    QFETCH(Verb, verb);
    m_peers->session.isChild = true;
    QCOMPARE(verb(*m_verbs), QString("ERROR: sub account do not support this function."));
    QCOMPARE(m_server->requestCount(), 0);
    QCOMPARE(m_peers->events(), QStringList());
}

void TestChildAccountVerbs::loggedOutIsRefused_data()
{
    childLoginIsRefused_data();
}

void TestChildAccountVerbs::loggedOutIsRefused()
{
    // After a log-out the children listed are the last account's, and a
    // change would go out with an empty name and token: nothing is sent.
    QFETCH(Verb, verb);
    m_peers->loggedIn = false;
    m_peers->session = {};
    QCOMPARE(verb(*m_verbs), QString("ERROR: user not login!"));
    QCOMPARE(m_server->requestCount(), 0);
    QCOMPARE(m_peers->events(), QStringList());
}

void TestChildAccountVerbs::listChildPadsItsColumns()
{
    m_peers->children = { child("u1", "a-rather-long-ramname", "First"), child("u2", "r2", "") };
    QCOMPARE(m_verbs->handleListChild(), QString("username    ramname                  alias\n"
                                                 "u1          a-rather-long-ramname    First\n"
                                                 "u2          r2                       \n"));
    m_peers->children.clear();
    QCOMPARE(m_verbs->handleListChild(), QString("username    ramname    alias\n"));
}

void TestChildAccountVerbs::listChildDevices_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reply");
    const QString kids = "uuid\t\tname\na\tPhone A\ngone\t\nb\tPhone B\n";
    QTest::newRow("by ramname") << "kid" << kids;
    QTest::newRow("by username") << "alice.kid" << kids;
    QTest::newRow("no phones") << "hp" << "uuid\t\tname\n";
    QTest::newRow("nobody") << "Kid" << "ERROR: sub account not exist.";
}

void TestChildAccountVerbs::listChildDevices()
{
    QFETCH(QString, name);
    QFETCH(QString, reply);
    QCOMPARE(m_verbs->handleListChildDevices(name), reply);
    QCOMPARE(m_server->requestCount(), 0);
}

void TestChildAccountVerbs::changesPostSignedForms_data()
{
    QTest::addColumn<Verb>("verb");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("reply");

    const QString channel = getChannel();
    const QStringList session { "accesstoken=alice-token", "channel=" + channel, "system=windows",
                                "username=alice" };
    const QString hashed = md5(QStringLiteral("s3cret pass") + kSalt);
    QTest::newRow("create: the name as given, the password hashed")
        << Verb([](ChildAccountVerbs &v) { return v.handleCreateChild("kid", QString::fromLatin1(QStringLiteral("s3cret pass").toUtf8().toBase64())); })
        << session + QStringList { "action=registerRam", "ramname=kid", "rampassword=" + hashed }
        << "SUCCESS: sub account create success.";
    QTest::newRow("create: the password up to a zero byte")
        << Verb([](ChildAccountVerbs &v) { return v.handleCreateChild("kid", QString::fromLatin1(QByteArray("ab\0cd", 5).toBase64())); })
        << session + QStringList { "action=registerRam", "ramname=kid", "rampassword=" + md5("ab" + kSalt) }
        << "SUCCESS: sub account create success.";
    QTest::newRow("create: not base64 hashes what decodes")
        << Verb([](ChildAccountVerbs &v) { return v.handleCreateChild("kid", "!!!"); })
        << session + QStringList { "action=registerRam", "ramname=kid", "rampassword=" + md5(kSalt) }
        << "SUCCESS: sub account create success.";
    QTest::newRow("delete by ramname sends the username")
        << Verb([](ChildAccountVerbs &v) { return v.handleDeleteChild("kid"); })
        << session + QStringList { "action=removeRam", "ramname=alice.kid" }
        << "SUCCESS: sub account delete success.";
    // Each phone once, as every other verb serves it.
    QTest::newRow("assign: the list joined with -, unknown phones too, repeats once")
        << Verb([](ChildAccountVerbs &v) { return v.handleAssignDevice("alice.helper-with-a-long-name", "a;x;;b;a;x"); })
        << session + QStringList { "action=authorize", "ramname=alice.helper-with-a-long-name", "guestuuid=a-x-b" }
        << "SUCCESS: devices assigned success.";
    QTest::newRow("new password")
        << Verb([](ChildAccountVerbs &v) { return v.handlePasswdChild("hp", QString::fromLatin1(QStringLiteral("s3cret pass").toUtf8().toBase64())); })
        << session + QStringList { "action=changeRamPass", "ramname=alice.helper-with-a-long-name", "rampassword=" + hashed }
        << "SUCCESS: sub account password modified success.";
}

void TestChildAccountVerbs::changesPostSignedForms()
{
    QFETCH(Verb, verb);
    QFETCH(QStringList, fields);
    QFETCH(QString, reply);

    QCOMPARE(verb(*m_verbs), reply);
    QCOMPARE(m_server->requestCount(), 1);
    const FakeHttpRequest request = m_server->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/v3/accessctrl.php"));
    QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // Sorted as texts, signed with the secret.
    fields.sort();
    const QString text = fields.join('&');
    QCOMPARE(lastBody(), text + "&sign=" + md5(text + kSecret));
    QCOMPARE(m_peers->events(), QStringList { "refresh children" });
}

void TestChildAccountVerbs::valuesCannotAddFields()
{
    const QString name = QStringLiteral("a&b=c+d%e");
    QCOMPARE(m_verbs->handleCreateChild(name, "cHc="), QString("SUCCESS: sub account create success."));
    const FakeHttpRequest request = m_server->lastRequest();
    QCOMPARE(request.form.value("ramname").toString(), name);
    QCOMPARE(request.form.size(), 8);
    QVERIFY(lastBody().contains("&ramname=a%26b%3Dc%2Bd%25e&"));
    // Signed as typed, as the service reads it back.
    QStringList raw { "accesstoken=alice-token", "action=registerRam", "channel=" + getChannel(),
                      "ramname=" + name, "rampassword=" + md5("pw" + kSalt), "system=windows",
                      "username=alice" };
    raw.sort();
    QCOMPARE(request.form.value("sign").toString(), md5(raw.join('&') + kSecret));
}

void TestChildAccountVerbs::changeReplies_data()
{
    QTest::addColumn<FakeHttpReply>("answer");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("refreshed");

    QTest::newRow("rc 0") << FakeHttpReply::json({ { "rc", 0 }, { "data", QVariantMap() } })
                          << "SUCCESS: sub account delete success." << true;
    // Marked as a refusal: the service's text alone read as a success to a script.
    QTest::newRow("service code") << FakeHttpReply::json({ { "rc", -6 } }) << "ERROR: " + errorCodeText(-6)
                                  << false;
    QTest::newRow("rc missing") << FakeHttpReply::json({ { "data", 1 } }) << "ERROR: network request failed."
                                << false;
    QTest::newRow("rc a text") << FakeHttpReply::rawJson(R"({"rc":"0"})") << "ERROR: network request failed."
                               << false;
    QTest::newRow("not JSON") << FakeHttpReply::text("<html>") << "ERROR: network request failed." << false;
    QTest::newRow("empty") << FakeHttpReply::empty() << "ERROR: network request failed." << false;
    QTest::newRow("server error") << FakeHttpReply::json({ { "rc", 0 } }, 500)
                                  << "ERROR: network request failed." << false;
}

void TestChildAccountVerbs::changeReplies()
{
    QFETCH(FakeHttpReply, answer);
    QFETCH(QString, reply);
    QFETCH(bool, refreshed);

    m_server->setReply("/v3/accessctrl.php", answer);
    QCOMPARE(m_verbs->handleDeleteChild("hp"), reply);
    QCOMPARE(m_peers->events().contains("refresh children"), refreshed);

    QCOMPARE(m_verbs->handleDeleteChild("nobody"), QString("ERROR: sub account not exist."));
    QCOMPARE(m_verbs->handleAssignDevice("nobody", "a"), QString("ERROR: sub account not exist."));
    QCOMPARE(m_verbs->handlePasswdChild("nobody", "cHc="), QString("ERROR: sub account not exist."));
    // A list of no phone would take every phone from the child.
    QCOMPARE(m_verbs->handleAssignDevice("hp", ";;"), QString("ERROR: -i/--uuid is needed."));
    QCOMPARE(m_server->requestCount(), 1);
}

void TestChildAccountVerbs::silentServiceTimesOut()
{
    QCOMPARE(ChildAccountVerbs::kRequestTimeoutMs, 30000);
    m_server->setReply("/v3/accessctrl.php", FakeHttpReply::stalled());
    m_verbs->setRequestTimeoutMs(300);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(m_verbs->handleCreateChild("kid", "cHc="), QString("ERROR: network request failed."));
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(m_peers->events(), QStringList());
}

void TestChildAccountVerbs::handlersReachTheVerbs()
{
    PhoneCommandHandlers handlers(m_peers.get());
    QCOMPARE(handlers.handleListChildDevices("kid"), m_verbs->handleListChildDevices("kid"));
    QCOMPARE(handlers.handleListChild(), m_verbs->handleListChild());
    QCOMPARE(handlers.handleAssignDevice("kid", "a"), QString("SUCCESS: devices assigned success."));
    QCOMPARE(m_server->requestCount(), 1);
}

QTEST_GUILESS_MAIN(TestChildAccountVerbs)
#include "tst_childaccountverbs.moc"
