/*
 * Runs the child account manager and its dialog against a local fake HTTP server. Each test signs
 * a user in on a new server, then calls fetch(), which sets the reply, asks for the list and waits
 * until the network reply has finished. After that the tests look at the request the server
 * recorded, the records the manager holds and the table the dialog shows. The manager is a
 * singleton whose list outlives a test, so each test first loads the list it needs.
 */
#include "child_accounts/ChildAccountDialog.h"
#include "child_accounts/ChildAccountManager.h"

#include "config/DevodGlobals.h"
#include "phone_model/UserManager.h"
#include "util/SharedHelpers.h"
#include "web_api/RequestSigner.h"

#include "ConsoleSignIn.h"
#include "FakeHttpServer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QHeaderView>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {
// The server stores its reply and looks up the recorded request under this path, so it must match
// the one the manager asks for.
const QString kPath = QStringLiteral("/v3/accessctrl.php");

// Two children: one as the service sends it, one with values of the wrong JSON types.
const char kTwoChildren[] = R"({"rc":0,"data":[
 {"username":"alice.helper","ramname":"helper","alias":"Helper","regdate":"1700000000",
  "ramCtrl":"3","multilogin":"1","avatar":"x.png","list":["u1","u2"]},
 {"username":"alice.x","ramname":"x","alias":7,"ramCtrl":3,"multilogin":"0","list":["u3",4,"",null]}]})";
} // namespace

class TestChildAccountManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listRequestAndRecords();
    void failedRepliesKeepTheList_data();
    void failedRepliesKeepTheList();
    void dialogFollowsTheList();
    void userNamesGetTheRoom();

private:
    // Requests the list with this reply; true once the manager has handled it.
    bool fetch(const FakeHttpReply &reply);

    // Both exist only from init() to cleanup(), so each test, and each data row of a test, gets a
    // new pair.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
};

void TestChildAccountManager::initTestCase()
{
    // If this fails, QtTest runs none of the test functions.
    QVERIFY(WidgetTestEnv::setUp());
}

void TestChildAccountManager::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    // The sign-in takes the server, so the server must exist first. cleanup() takes the two down
    // in the reverse order of their making.
    m_server = std::make_unique<FakeHttpServer>();
    signInAlice(*m_server);
}

void TestChildAccountManager::cleanup()
{
    m_server.reset();
    m_folder.reset();
}

bool TestChildAccountManager::fetch(const FakeHttpReply &reply)
{
    m_server->setReply(kPath, reply);
    ChildAccountManager *manager = ChildAccountManager::getInstance();
    // The network manager is looked up as a child object before the request goes out, so the
    // manager must already have created it by then.
    auto *network = manager->findChild<QNetworkAccessManager *>();
    // The spy is in place before the request, so the finish can't be missed. It starts at zero on
    // each call and counts every reply of this network manager, so no other request may run at the
    // same time.
    QSignalSpy finished(network, &QNetworkAccessManager::finished);
    manager->requestAccountList();
    // Waits for the reply to finish, not for it to succeed: an HTTP error or an unusable body
    // returns true as well. Only a timeout gives false.
    return QTest::qWaitFor([&] { return finished.count() == 1; }, TestWaits::reply);
}

void TestChildAccountManager::listRequestAndRecords()
{
    ChildAccountManager *manager = ChildAccountManager::getInstance();
    QSignalSpy refreshed(manager, &ChildAccountManager::sig_refreshChildAccountList);
    QVERIFY(fetch(FakeHttpReply::rawJson(kTwoChildren)));
    QCOMPARE(refreshed.count(), 1);

    const FakeHttpRequest request = m_server->lastRequest(kPath);
    // The signature is taken out of a copy of the form, so the rest can be compared as a whole and
    // an unexpected extra parameter fails the test.
    QVariantMap form = request.form;
    const QString sign = form.take("sign").toString();
    const QVariantMap expected { { "action", "authList" },
                                 { "channel", getChannel() },
                                 { "username", "alice" },
                                 { "accesstoken", "user-token" },
                                 { "system", "windows" } };
    QCOMPARE(form, expected);
    QStringList params;
    // The map runs in key order, so the pairs are joined as accesstoken, action, channel, system,
    // username. The signature covers these pairs but not itself.
    for (auto it = form.cbegin(); it != form.cend(); ++it)
        params << it.key() + "=" + it.value().toString();
    QCOMPARE(sign, requestSignature(plainParameterText(params), requestSignSecret()));

    const QList<ChildAccountInfo> accounts = manager->accountList();
    QCOMPARE(accounts.size(), 2);
    const ChildAccountInfo &helper = accounts.at(0);
    QCOMPARE(helper.username, QStringLiteral("alice.helper"));
    QCOMPARE(helper.ramname, QStringLiteral("helper"));
    QCOMPARE(helper.alias, QStringLiteral("Helper"));
    QCOMPARE(helper.regdate, QStringLiteral("1700000000"));
    // The service sends numbers and flags as texts: "3" becomes 3 and "1" becomes true.
    QCOMPARE(helper.ramCtrl, 3);
    QVERIFY(helper.multilogin);
    QCOMPARE(helper.list, (QStringList { "u1", "u2" }));
    // Values of another JSON type read as empty text; only phone ids that are texts count.
    const ChildAccountInfo &other = accounts.at(1);
    QCOMPARE(other.alias, QString());
    // The number 3 in this record reads as empty text and so gives 0, unlike the text "3" of the
    // first record.
    QCOMPARE(other.ramCtrl, 0);
    QVERIFY(!other.multilogin);
    // Of "u3", 4, "" and null only the first is kept; an empty text doesn't count as a phone id
    // either.
    QCOMPARE(other.list, QStringList { "u3" });

    // An empty list empties it.
    QVERIFY(fetch(FakeHttpReply::rawJson(R"({"rc":0,"data":[]})")));
    // The spy has counted since the start of the test, so 2 means one more signal for the empty
    // list.
    QCOMPARE(refreshed.count(), 2);
    QVERIFY(manager->accountList().isEmpty());
}

void TestChildAccountManager::failedRepliesKeepTheList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    // Each row breaks one condition: rc must be present, a number and 0, data must be an array,
    // and the body must be JSON. The last body would empty the list if it were accepted, so only
    // its status 500 keeps the records.
    QTest::newRow("service error") << QByteArray(R"({"rc":-6,"data":[]})") << 200;
    QTest::newRow("rc missing") << QByteArray(R"({"data":[]})") << 200;
    QTest::newRow("rc as text") << QByteArray(R"({"rc":"0","data":[]})") << 200;
    QTest::newRow("no list") << QByteArray(R"({"rc":0,"data":{}})") << 200;
    QTest::newRow("not JSON") << QByteArray("<html/>") << 200;
    QTest::newRow("HTTP error") << QByteArray(R"({"rc":0,"data":[]})") << 500;
}

void TestChildAccountManager::failedRepliesKeepTheList()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    ChildAccountManager *manager = ChildAccountManager::getInstance();
    QVERIFY(fetch(FakeHttpReply::rawJson(kTwoChildren)));
    // Created after the first load, so the signal of that load isn't counted.
    QSignalSpy refreshed(manager, &ChildAccountManager::sig_refreshChildAccountList);
    QVERIFY(fetch(FakeHttpReply::rawJson(body, status)));
    QCOMPARE(refreshed.count(), 0);
    QCOMPARE(manager->accountList().size(), 2);
}

void TestChildAccountManager::dialogFollowsTheList()
{
    QVERIFY(fetch(FakeHttpReply::rawJson(kTwoChildren)));
    // The list arrived before the dialog was made, so these rows come from the records the manager
    // already holds. The next fetch changes the table while the dialog is open.
    ChildAccountDialog dialog(nullptr);
    QTableWidget *table = dialog.accountTable();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Helper"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("alice.helper"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("2"));
    // The second record has four entries in its list but only one usable phone id.
    QCOMPARE(table->item(1, 2)->text(), QStringLiteral("1"));

    QVERIFY(fetch(FakeHttpReply::rawJson(
        R"({"rc":0,"data":[{"username":"alice.new","ramname":"new","alias":"New","list":[]}]})")));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("New"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("0"));
}

void TestChildAccountManager::userNamesGetTheRoom()
{
    const QString name = QStringLiteral("alice.helper.for.the.night.shift");
    QVERIFY(fetch(FakeHttpReply::rawJson(
        QStringLiteral(R"({"rc":0,"data":[{"username":"%1","ramname":"n","alias":"Night","list":["a","b"]}]})")
            .arg(name)
            .toUtf8())));
    ChildAccountDialog dialog(nullptr);
    dialog.show();
    // The column widths are read only after the window is on screen, when the table has been laid
    // out at its real size.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTableWidget *table = dialog.accountTable();
    QHeaderView *header = table->horizontalHeader();
    // The whole name fits its cell; the count's column takes less.
    const int nameRoom = header->sectionSize(1);
    QVERIFY2(table->fontMetrics().horizontalAdvance(name) < nameRoom, qPrintable(QString::number(nameRoom)));
    QVERIFY(header->sectionSize(2) < nameRoom);
}

// The dialog needs a QApplication, which this main creates. The moc file is included below because
// the test class is declared in a source file.
QTEST_MAIN(TestChildAccountManager)
#include "tst_childaccountmanager.moc"
