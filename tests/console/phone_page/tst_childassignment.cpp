/*
 * Drives the assignment of selected phones to a child account, from the page to a fake HTTP server
 * and back, and checks the request, the message boxes and the follow-up fetch of the child list.
 * init() starts a fresh server, signs in to it and loads three phones; makePage() then shows a
 * page, and assignAndWait() assigns and returns once the reply has been handled. The page's
 * authorize request and the child manager's list request share one path, so the server tells them
 * apart by their action. The managers are singletons that outlive each test, so cleanup() has to
 * drain and clear them.
 */
#include "phone_page/DuvurAvoriveWidget.h"

#include "child_accounts/ChildAccountInfo.h"
#include "child_accounts/ChildAccountManager.h"
#include "config/DevodGlobals.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ServiceResultCodes.h"
#include "util/SharedHelpers.h"
#include "web_api/RequestSigner.h"

#include "ConsoleSignIn.h"
#include "FakeHttpServer.h"
#include "MessageBoxAnswerer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const QString kPath = QStringLiteral("/v3/accessctrl.php");

// Phone A is left out on purpose of this list: tests that give it to the child cover a phone the
// child holds but the loaded list does not.
const char kList[] = R"([
 {"groupid":"1","groupname":"Default","isdefault":"1","list":[
  {"guestuuid":"B","nametag":"bee","status":"0","currenttime":"1700000000","endtime":"1800000000"},
  {"guestuuid":"C","nametag":"cee","status":"0","currenttime":"1700000000","endtime":"1800000000"},
  {"guestuuid":"D","nametag":"dee","status":"0","currenttime":"1700000000","endtime":"1800000000"}]}])";

// username and ramname differ so that the request test can tell which one is sent: the form field
// ramname must carry the username, "alice.helper".
ChildAccountInfo child(const QStringList &phones)
{
    ChildAccountInfo account;
    account.username = "alice.helper";
    account.ramname = "helper";
    account.alias = "Helper";
    account.list = phones;
    return account;
}

// A QNetworkAccessManager parents its replies to itself, so this finds them anywhere below the
// owner. A finished reply still counts until it is deleted.
int liveReplies(QObject *owner)
{
    return owner->findChildren<QNetworkReply *>().size();
}
} // namespace

class TestChildAssignment : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestCarriesTheExtendedList_data();
    void requestCarriesTheExtendedList();
    void cancelSendsNothing();
    void replyHandling_data();
    void replyHandling();

private:
    DuvurAvoriveWidget *makePage();
    // Assigns and waits until the page has handled the service's reply.
    bool assignAndWait(const ChildAccountInfo &account);

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<DuvurAvoriveWidget> m_page;
    // The handler reads this and the status when a request arrives, so a test may change both
    // after init() as long as it does so before assigning.
    QByteArray m_authorizeReply;
    int m_authorizeStatus = 200;
};

void TestChildAssignment::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestChildAssignment::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    m_authorizeReply = R"({"rc":0})";
    m_authorizeStatus = 200;
    m_server->setHandler(kPath, [this](const FakeHttpRequest &request) {
        if (request.form.value("action").toString() == QLatin1String("authorize"))
            return FakeHttpReply::rawJson(m_authorizeReply, m_authorizeStatus);
        // Any other action, such as the child-list fetch, gets a successful empty list.
        return FakeHttpReply::rawJson(R"({"rc":0,"data":[]})");
    });
    UserManager *user = signInAlice(*m_server);
    user->isram = false;
    PhoneManager::getInstance()->onReloadConfig(QString::fromLatin1(kList), true);
}

void TestChildAssignment::cleanup()
{
    // Let the child-list requests end before the server goes.
    QTRY_COMPARE_WITH_TIMEOUT(liveReplies(ChildAccountManager::getInstance()), 0, TestWaits::reply);
    // The page goes first, so it is no longer there to react when the phone list is cleared.
    m_page.reset();
    PhoneManager::getInstance()->clear();
    // Runs pending deleteLater() calls now, while the server still exists, instead of leaving them
    // for the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_server.reset();
    m_folder.reset();
}

// The page stays owned by m_page; callers only borrow the pointer. Null means the window was not
// exposed in time, so each caller checks it before use.
DuvurAvoriveWidget *TestChildAssignment::makePage()
{
    m_page = std::make_unique<DuvurAvoriveWidget>(nullptr);
    m_page->resize(1200, 700);
    m_page->show();
    if (!QTest::qWaitForWindowExposed(m_page.get()))
        return nullptr;
    m_page->updateDate();
    return m_page.get();
}

// Returns false if either the request or its reply does not come in time. The assignment can open
// a message box, so a caller that expects one must create its MessageBoxAnswerer beforehand.
bool TestChildAssignment::assignAndWait(const ChildAccountInfo &account)
{
    // Each manager below the page is watched, so the test need not know which one sends. The spies
    // are held by shared pointer because QSignalSpy cannot be copied, and they must be connected
    // before the assignment starts.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QNetworkAccessManager *network : m_page->findChildren<QNetworkAccessManager *>())
        spies << std::make_shared<QSignalSpy>(network, &QNetworkAccessManager::finished);
    // The server's count is cumulative, so the wait is for one more than whatever has already
    // arrived.
    const int before = m_server->requestCount(kPath);
    m_page->assignSelectedToChildAccount(account);
    if (!m_server->waitForRequests(before + 1, TestWaits::reply, kPath))
        return false;
    // The spies follow the page's own slot, so a count means the reply was handled.
    return QTest::qWaitFor(
        [&] {
            int finished = 0;
            for (const auto &spy : spies)
                finished += spy->count();
            return finished > 0;
        },
        TestWaits::reply);
}

void TestChildAssignment::requestCarriesTheExtendedList_data()
{
    QTest::addColumn<QStringList>("childPhones");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("confirmation");
    QTest::addColumn<QString>("guestuuid");
    // The child has A and B, and B and C are selected. B is already there, so only C is appended
    // and the field reads "A-B-C".
    QTest::newRow("child's phones first, then the new ones") << QStringList { "A", "B" } << QStringList { "B", "C" }
                                                             << true << "A-B-C";
    // With nothing selected no confirmation appears, yet the request still goes out with an empty
    // guestuuid.
    QTest::newRow("nothing at all") << QStringList() << QStringList() << false << "";
    QTest::newRow("only the selection") << QStringList() << QStringList { "D" } << true << "D";
}

void TestChildAssignment::requestCarriesTheExtendedList()
{
    QFETCH(QStringList, childPhones);
    QFETCH(QStringList, selected);
    QFETCH(bool, confirmation);
    QFETCH(QString, guestuuid);
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    // The result of findItem() is used unchecked, so the selected ids must come from kList.
    for (const QString &uuid : selected)
        PhoneManager::getInstance()->findItem(uuid)->setSelected(true, false);

    MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_OK") });
    QVERIFY(assignAndWait(child(childPhones)));
    QCOMPARE(boxes.answered(), confirmation ? 1 : 0);
    if (confirmation)
        QVERIFY(boxes.texts(0).contains("Tips_AreYouSureToAssignPhoneToTheChild"));

    const FakeHttpRequest request = m_server->lastRequest(kPath);
    QCOMPARE(request.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // The signature is taken out and checked on its own; the remaining fields are compared as a
    // whole map, so an extra field fails as surely as a missing one.
    QVariantMap form = request.form;
    const QString sign = form.take("sign").toString();
    const QVariantMap expected { { "action", "authorize" },      { "channel", getChannel() },
                                 { "ramname", "alice.helper" },  { "guestuuid", guestuuid },
                                 { "username", "alice" },        { "accesstoken", "user-token" },
                                 { "system", "windows" } };
    QCOMPARE(form, expected);
    // QVariantMap iterates in key order, so the list starts with "accesstoken=user-token", then
    // "action=authorize". The expected signature comes from the application's own helpers, so this
    // checks which fields are signed, not the algorithm.
    QStringList params;
    for (auto it = form.cbegin(); it != form.cend(); ++it)
        params << it.key() + "=" + it.value().toString();
    QCOMPARE(sign, requestSignature(plainParameterText(params), requestSignSecret()));
}

void TestChildAssignment::cancelSendsNothing()
{
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    PhoneManager::getInstance()->findItem("C")->setSelected(true, false);
    MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_Cancel") });
    page->assignSelectedToChildAccount(child({ "A" }));
    QCOMPARE(boxes.answered(), 1);
    // A request would leave a reply object below the page as soon as it was sent, so this needs no
    // wait.
    QCOMPARE(liveReplies(page), 0);
}

void TestChildAssignment::replyHandling_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    // Zero means no box is expected; any other value is the code whose text the box must show.
    QTest::addColumn<int>("boxRc");
    QTest::addColumn<bool>("refetch");
    QTest::newRow("success") << QByteArray(R"({"rc":0})") << 200 << 0 << true;
    QTest::newRow("service error") << QByteArray(R"({"rc":-6})") << 200 << -6 << true;
    QTest::newRow("rc missing counts as success") << QByteArray(R"({"data":{}})") << 200 << 0 << true;
    QTest::newRow("not JSON") << QByteArray("<html/>") << 200 << 0 << false;
    QTest::newRow("empty body") << QByteArray() << 200 << 0 << false;
    // The body carries the same -6 as the service error, but with status 500 it must neither open
    // a box nor cause a refetch.
    QTest::newRow("network error") << QByteArray(R"({"rc":-6})") << 500 << 0 << false;
}

void TestChildAssignment::replyHandling()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(int, boxRc);
    QFETCH(bool, refetch);
    m_authorizeReply = reply;
    m_authorizeStatus = status;
    DuvurAvoriveWidget *page = makePage();
    QVERIFY(page);
    ChildAccountManager *children = ChildAccountManager::getInstance();
    // Starting from zero ties any reply found later to this assignment.
    QCOMPARE(liveReplies(children), 0);

    MessageBoxAnswerer boxes({ MessageBoxAnswerer::press("Btn_OK") });
    // No phones and no selection means no confirmation, so the only box that can be counted is the
    // error box.
    QVERIFY(assignAndWait(child({})));
    QCOMPARE(boxes.answered(), boxRc != 0 ? 1 : 0);
    if (boxRc != 0)
        QVERIFY(boxes.texts(0).contains(errorCodeText(boxRc)));
    // The child list is asked for again exactly when the reply was understood.
    QCOMPARE(liveReplies(children), refetch ? 1 : 0);
    if (refetch) {
        // init() runs for every data row and makes a new server, so the total is exact: one
        // authorize plus one authList.
        QVERIFY(m_server->waitForRequests(2, TestWaits::reply, kPath));
        QCOMPARE(m_server->lastRequest(kPath).form.value("action").toString(), QStringLiteral("authList"));
    }
}

// The page is a widget, so this needs the main that creates a QApplication.
QTEST_MAIN(TestChildAssignment)
#include "tst_childassignment.moc"
