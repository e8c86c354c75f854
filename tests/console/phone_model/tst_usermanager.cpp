/*
 * Checks how the shared UserManager instance turns JSON account replies into typed fields, and
 * which fields a refresh or a logout leaves alone. Replies go in through storeAccountInfo(), whose
 * second argument decides whether the credentials and isram are taken from the reply, or through
 * storeMaxPayNew(). Since all tests work on the same instance, values carry over from one to the
 * next. init() therefore resets just the three fields that some tests rely on without setting them
 * first.
 */
#include "phone_model/UserManager.h"

#include <QJsonDocument>
#include <QtTest>

namespace {
// Text that does not parse, or whose top level is not an object, gives an empty object and no
// error, so a typo in a literal behaves like a reply without fields.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestUserManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void loginReplyFillsEveryField();
    void refreshKeepsCredentials();
    void emptyAliasTakesUserName();
    void ramCtrlKeptWhenAbsentOrNull();
    void maxPayNewOnlyWhenNumeric();
    void numbersSentAsJsonNumbersReadAsZero();
    void logoutKeepsAccountData();
};

void TestUserManager::init()
{
    UserManager *user = UserManager::getInstance();
    // The user name is the fallback for an empty alias. The values -1 and 50 differ from whatever
    // the tests send, so a kept value can be told from a parsed one.
    user->username = "alice";
    user->ramCtrl = -1;
    user->maxPayNew = 50;
}

void TestUserManager::loginReplyFillsEveryField()
{
    UserManager *user = UserManager::getInstance();
    // The values are sent as strings, numbers and flags included. A flag need not be "1" to count
    // as set: boundqq is "2" and must read true, while boundwx is "0" and must read false.
    user->storeAccountInfo(object(R"({"accesstoken":"chan","usertoken":"tok","userstoragesize":"2048",
        "storageEndtime":"1800000000","alias":"Al","phonenumber":"138","email":"a@b","iconurl":"i",
        "signalUrl":"ws://s","isram":"1","maxConnect":"8","connectEndtime":"1900000000","boundqq":"2",
        "boundwx":"0","newWan":"1","defaultWan":"3","multilogin":"1","ramCtrl":"3"})"),
                           true);
    QCOMPARE(user->accesstoken, QStringLiteral("chan"));
    QCOMPARE(user->usertoken, QStringLiteral("tok"));
    QCOMPARE(user->userstoragesize, 2048);
    QCOMPARE(user->storageEndtime, Q_INT64_C(1800000000));
    QCOMPARE(user->alias, QStringLiteral("Al"));
    QCOMPARE(user->signalUrl, QStringLiteral("ws://s"));
    QVERIFY(user->isram);
    QCOMPARE(user->maxConnect, 8);
    QCOMPARE(user->connectEndtime, Q_INT64_C(1900000000));
    QVERIFY(user->boundqq);
    QVERIFY(!user->boundwx);
    QVERIFY(user->newWan);
    QCOMPARE(user->defaultWan, 3);
    QVERIFY(user->multilogin);
    QCOMPARE(user->ramCtrl, 3);
}

void TestUserManager::refreshKeepsCredentials()
{
    UserManager *user = UserManager::getInstance();
    user->usertoken = "keep";
    user->accesstoken = "keep2";
    // The opposite of the "1" in the reply, so a value still false shows that isram was skipped.
    // maxConnect becoming 4 shows that the rest of the same reply was applied.
    user->isram = false;
    user->storeAccountInfo(object(R"({"usertoken":"new","accesstoken":"new2","isram":"1","maxConnect":"4"})"),
                           false);
    QCOMPARE(user->usertoken, QStringLiteral("keep"));
    QCOMPARE(user->accesstoken, QStringLiteral("keep2"));
    QVERIFY(!user->isram);
    QCOMPARE(user->maxConnect, 4);
}

void TestUserManager::emptyAliasTakesUserName()
{
    UserManager *user = UserManager::getInstance();
    user->storeAccountInfo(object(R"({"alias":""})"), false);
    QCOMPARE(user->alias, QStringLiteral("alice"));
}

void TestUserManager::ramCtrlKeptWhenAbsentOrNull()
{
    UserManager *user = UserManager::getInstance();
    // The order matters: both -1 checks must run before the last reply, which overwrites the value
    // with 0.
    user->storeAccountInfo(object("{}"), false);
    QCOMPARE(user->ramCtrl, -1);
    user->storeAccountInfo(object(R"({"ramCtrl":null})"), false);
    QCOMPARE(user->ramCtrl, -1);
    // Present but not a string: read as empty text, so 0.
    user->storeAccountInfo(object(R"({"ramCtrl":5})"), false);
    QCOMPARE(user->ramCtrl, 0);
}

void TestUserManager::maxPayNewOnlyWhenNumeric()
{
    UserManager *user = UserManager::getInstance();
    // None of these replaces 50, not even the bare JSON number 80; only the string "80" further
    // down does.
    for (const char *json : {R"({"maxPayNew":"many"})", R"({"maxPayNew":""})", "{}", R"({"maxPayNew":80})"}) {
        user->storeMaxPayNew(object(json));
        QCOMPARE(user->maxPayNew, 50);
    }
    user->storeMaxPayNew(object(R"({"maxPayNew":"80"})"));
    QCOMPARE(user->maxPayNew, 80);
}

void TestUserManager::numbersSentAsJsonNumbersReadAsZero()
{
    UserManager *user = UserManager::getInstance();
    user->storeAccountInfo(object(R"({"maxConnect":9,"boundqq":1})"), false);
    QCOMPARE(user->maxConnect, 0);
    QVERIFY(!user->boundqq);
}

void TestUserManager::logoutKeepsAccountData()
{
    UserManager *user = UserManager::getInstance();
    user->storeAccountInfo(object(R"({"usertoken":"t","accesstoken":"a","alias":"x","isram":"1","maxConnect":"5"})"),
                           true);
    // Empties the four texts but leaves isram and maxConnect as the login reply just set them.
    user->clearCredentials();
    QVERIFY(user->username.isEmpty());
    QVERIFY(user->usertoken.isEmpty());
    QVERIFY(user->accesstoken.isEmpty());
    QVERIFY(user->alias.isEmpty());
    QVERIFY(user->isram);
    QCOMPARE(user->maxConnect, 5);
}

QTEST_GUILESS_MAIN(TestUserManager)
#include "tst_usermanager.moc"
