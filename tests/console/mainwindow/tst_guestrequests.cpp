/*
 * Lets GuestRequests answer an assistance question and ask for a migration, with
 * ModifyGuestService sending the requests to a local server. Each test follows one request
 * through: the call on the GUI thread, the form that reaches the server, and the
 * REFRESH_REMOTE_LIST message that the reply sets off. The service, server, folder and parent
 * window are shared by all tests, so each test first clears the recorded requests.
 */
#include "mainwindow/GuestRequests.h"

#include "BusSpy.h"
#include "FakeHttpServer.h"
#include "MessageBoxAnswerer.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"
#include "bus/MessageCenter.h"
#include "config/DevodGlobals.h"
#include "phone_model/UserManager.h"
#include "web_api/ModifyGuestService.h"
#include "windowlink/ClientManager.h"

#include <QPointer>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {
const QString kGuestRequestsPath = QStringLiteral("/v3/userguest.php");
} // namespace

// The service's answers to a guest's requests come on the service's thread;
// the list refresh that follows each is posted from the GUI thread.
class TestGuestRequests : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void assistanceAnswerRefreshesTheList_data();
    void assistanceAnswerRefreshesTheList();
    void migrationReplyRefreshesTheList();

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<QWidget> m_window;
};

void TestGuestRequests::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    // Every request is answered with rc 0, so the tests cover accepted requests only.
    m_server->setReply(kGuestRequestsPath, FakeHttpReply::json({{"rc", 0}}));
    gHostAddress = m_server->baseUrl().toString();
    gHostApiVersion = QStringLiteral("/v3");
    UserManager::getInstance()->username = QStringLiteral("alice");
    UserManager::getInstance()->usertoken = QStringLiteral("user-token");
    ModifyGuestService::getInstance()->startService();
    m_window = std::make_unique<QWidget>();
}

void TestGuestRequests::cleanupTestCase()
{
    // The QPointer turns null when the service object is deleted. Waiting for that keeps the
    // server and folder in place until the service is really gone.
    QPointer<ModifyGuestService> service = ModifyGuestService::getInstance();
    service->stopService();
    QTRY_VERIFY_WITH_TIMEOUT(!service, TestWaits::reply);
    m_window.reset();
    ClientManager::release();
    m_server.reset();
    m_folder.reset();
}

void TestGuestRequests::assistanceAnswerRefreshesTheList_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("action");
    // The button is given by its translation key and looked up in the MainWindow context, so the
    // rows do not depend on the language.
    QTest::newRow("accepted") << "Btn_OK" << "acceptassistance";
    QTest::newRow("declined") << "Btn_Cancel" << "cancelassistance";
}

void TestGuestRequests::assistanceAnswerRefreshesTheList()
{
    QFETCH(QString, button);
    QFETCH(QString, action);
    // The server still holds the request of the previous row, which would satisfy the wait below
    // at once.
    m_server->clearRequests();
    GuestRequests requests(m_window.get());
    BusSpy bus({"REFRESH_REMOTE_LIST"});
    // Has to be in place before the question is asked: askRemoteAssistance() comes back only after
    // the box was answered, as the count right after it shows.
    MessageBoxAnswerer answerer({MessageBoxAnswerer::press(QCoreApplication::translate("MainWindow", qPrintable(button)))});
    requests.askRemoteAssistance(QStringLiteral("a1"));
    QCOMPARE(answerer.answered(), 1);
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kGuestRequestsPath));
    const FakeHttpRequest request = m_server->lastRequest(kGuestRequestsPath);
    QCOMPARE(request.form.value("action").toString(), action);
    QCOMPARE(request.form.value("guestuuid").toString(), QStringLiteral("a1"));
    // The refresh follows the server's reply, so it can come later than the request seen above.
    QTRY_COMPARE(bus.count("REFRESH_REMOTE_LIST"), 1);
    QVERIFY(bus.postedOnlyFrom("REFRESH_REMOTE_LIST", QThread::currentThread()));
}

void TestGuestRequests::migrationReplyRefreshesTheList()
{
    m_server->clearRequests();
    GuestRequests requests(m_window.get());
    BusSpy bus({"REFRESH_REMOTE_LIST"});
    // No question is asked here, and the action name reaches the server as it was passed in.
    requests.requestMigration(QStringLiteral("outmigration"), QStringLiteral("m1"));
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply, kGuestRequestsPath));
    QCOMPARE(m_server->lastRequest(kGuestRequestsPath).form.value("action").toString(),
             QStringLiteral("outmigration"));
    QTRY_COMPARE(bus.count("REFRESH_REMOTE_LIST"), 1);
    QVERIFY(bus.postedOnlyFrom("REFRESH_REMOTE_LIST", QThread::currentThread()));
}

QTEST_MAIN(TestGuestRequests)
#include "tst_guestrequests.moc"
