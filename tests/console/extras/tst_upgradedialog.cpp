/*
 * Runs UpgradeDialog against a local HTTP server and a recording installer launcher, from the
 * update check to the start of the installer. init() builds a fresh folder, server, window and
 * dialog for a test and points the globals gHostAddress and gMainWindow at them; cleanup() takes
 * them down again. Tests that download first set the service's answer with serveUpdate() and the
 * file's own reply, then call download(), which waits for the offer and clicks. The finished
 * download comes back to the window as a DownloadEvent, and the window passes its path on to the
 * dialog.
 */
#include "config/ConfigKeys.h"
#include "config/DevodGlobals.h"
#include "config/RodeConfig.h"
#include "extras/DownloadEvent.h"
#include "extras/UpgradeDialog.h"
#include "shell/ConsoleMainWindow.h"
#include "FakeHttpServer.h"
#include "FakeInstallerLauncher.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "WidgetTestEnv.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
const QByteArray kInstaller = "#!/bin/sh\necho installed\n";

// Gives 32 lower-case hex digits; the upper-case and prefix rows below are derived from that form.
QString upgradeMd5(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The main window's part in the download: completion reaches the dialog.
class FakeMainWindow : public QWidget, public ConsoleMainWindow
{
public:
    // event() relies on this being set, so init() fills it in as soon as the dialog exists and
    // before a download can finish.
    UpgradeDialog *dialog = nullptr;
    QWidget *widget() override { return this; }
    QWidget *loginDialog() override { return nullptr; }
    void moveAndShow(int, int) override {}
    void startLogin() override {}
    void setStayHidden(bool) override {}

protected:
    bool event(QEvent *event) override
    {
        // The cast recognises the event by its class, so no event number is needed; other events
        // go on to QWidget.
        if (auto *done = dynamic_cast<DownloadEvent *>(event)) {
            dialog->onDownloadFinished(done->filePath);
            return true;
        }
        return QWidget::event(event);
    }
};
} // namespace

class TestUpgradeDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void checkReplies_data();
    void checkReplies();
    void testUpgradeSettingSkipsTheService();
    void installsExactlyTheFileWritten_data();
    void installsExactlyTheFileWritten();
    void failedStartKeepsTheConsole();
    void progressAndCancel();

private:
    void serveUpdate(const QString &path, const QString &md5);
    void download();

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<FakeMainWindow> m_window;
    // Built on m_window and not deleted here; cleanup() has to read from it before the window is
    // reset.
    UpgradeDialog *m_dialog = nullptr;
};

void TestUpgradeDialog::initTestCase()
{
    QVERIFY(WidgetTestEnv::setUp());
}

void TestUpgradeDialog::init()
{
    m_folder = std::make_unique<TempAppFolder>();
    m_server = std::make_unique<FakeHttpServer>();
    // The dialog's requests reach the fake server through this global, so it is set again for the
    // server of the current test.
    gHostAddress = m_server->baseUrl().toString();
    m_window = std::make_unique<FakeMainWindow>();
    m_dialog = new UpgradeDialog(m_window.get());
    m_window->dialog = m_dialog;
    gMainWindow = m_window.get();
}

void TestUpgradeDialog::cleanup()
{
    gMainWindow = nullptr;
    // Fetched while the dialog still exists; the folder itself is removed after the window and
    // server are gone.
    const QString folder = m_dialog->downloadFolder();
    m_window.reset();
    m_server.reset();
    // QDir with an empty path means the working directory, so without this check a test that
    // downloaded nothing could delete the folder it runs in.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
    m_folder.reset();
}

void TestUpgradeDialog::serveUpdate(const QString &path, const QString &md5)
{
    // The url is made absolute on the fake server, so the download that follows the offer stays
    // local too.
    m_server->setReply(QStringLiteral("/new_market/service.php"),
                       FakeHttpReply::json({{"rc", 0},
                                            {"data", QVariantMap{{"url", m_server->url(path).toString()},
                                                                 {"md5", md5},
                                                                 {"ver", "1.7.0"},
                                                                 {"info", "notes"}}}}));
}

void TestUpgradeDialog::download()
{
    // The spy has to exist before the check, since the offer can be signalled within
    // checkUpgrade() itself.
    QSignalSpy found(m_dialog, &UpgradeDialog::sigFindUpgrade);
    m_dialog->checkUpgrade();
    // A timeout here leaves just this helper; the calling test goes on and fails at its own
    // checks.
    QTRY_COMPARE_WITH_TIMEOUT(found.count(), 1, TestWaits::reply);
    m_dialog->downloadButton()->click();
}

void TestUpgradeDialog::checkReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("offered");
    QTest::newRow("offer") << QByteArray(R"({"rc":0,"data":{"url":"http://h/i.sh","md5":"x","ver":"2","info":"n"}})")
                           << true;
    QTest::newRow("empty url") << QByteArray(R"({"rc":0,"data":{"url":""}})") << false;
    QTest::newRow("missing url") << QByteArray(R"({"rc":0,"data":{}})") << false;
    // A usable url comes with the error code, so this row shows that rc alone is enough to refuse
    // the offer.
    QTest::newRow("service error") << QByteArray(R"({"rc":-1,"data":{"url":"http://h/i.sh"}})") << false;
    QTest::newRow("broken") << QByteArray("{") << false;
}

void TestUpgradeDialog::checkReplies()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, offered);
    m_server->setReply(QStringLiteral("/new_market/service.php"), FakeHttpReply::rawJson(body));
    QSignalSpy found(m_dialog, &UpgradeDialog::sigFindUpgrade);
    m_dialog->checkUpgrade();
    // Waiting for the request first makes sure that a missing offer is due to the reply and not to
    // a check that was not sent.
    QVERIFY(m_server->waitForRequests(1, TestWaits::reply));
    const FakeHttpRequest request = m_server->lastRequest();
    QCOMPARE(request.query.value("action").toString(), QStringLiteral("RaVadurUpdate"));
    QCOMPARE(request.query.value("client_version").toString(), QStringLiteral("1.6.7"));
    if (offered) {
        QTRY_COMPARE(found.count(), 1);
        QCOMPARE(m_dialog->titleLabel()->text(), QStringLiteral("2") + UpgradeDialog::tr("Lb_UpdateLog"));
        // isVisibleTo() tells whether the button would show if the dialog did, as the test does
        // not show the dialog.
        QVERIFY(m_dialog->downloadButton()->isVisibleTo(m_dialog));
        QVERIFY(!m_dialog->installButton()->isVisibleTo(m_dialog));
    } else {
        // There is no signal to wait for when nothing is offered, so a late one gets 300 ms to
        // turn up.
        QTest::qWait(300);
        QCOMPARE(found.count(), 0);
    }
}

void TestUpgradeDialog::testUpgradeSettingSkipsTheService()
{
    RodeConfig::getInstance()->setRodeConfig(ConfigKeys::Debug::testupgrade, QStringLiteral("http://h/x.sh"));
    QSignalSpy found(m_dialog, &UpgradeDialog::sigFindUpgrade);
    m_dialog->checkUpgrade();
    // Compared without waiting: with the setting in place the offer has to come within the call,
    // and the server must see no request.
    QCOMPARE(found.count(), 1);
    QCOMPARE(m_dialog->url(), QStringLiteral("http://h/x.sh"));
    QCOMPARE(m_server->requestCount(), 0);
}

void TestUpgradeDialog::installsExactlyTheFileWritten_data()
{
    QTest::addColumn<QString>("md5");
    QTest::addColumn<bool>("starts");
    QTest::newRow("matching digest") << upgradeMd5(kInstaller) << true;
    // Hex digits in either case name the same digest, so the comparison must ignore case.
    QTest::newRow("upper-case digest") << upgradeMd5(kInstaller).toUpper() << true;
    QTest::newRow("other digest") << upgradeMd5("something else") << false;
    // The first 16 of 32 digits match, which a comparison of beginnings would accept.
    QTest::newRow("digest prefix") << upgradeMd5(kInstaller).left(16) << false;
    // An offer without a digest is refused like one with the wrong digest; it does not skip the
    // check.
    QTest::newRow("no digest") << QString() << false;
}

void TestUpgradeDialog::installsExactlyTheFileWritten()
{
    QFETCH(QString, md5);
    QFETCH(bool, starts);
    FakeInstallerLauncher launcher;
    // The offered address redirects: the file written has the target's name.
    serveUpdate(QStringLiteral("/get/client-setup.sh"), md5);
    m_server->setReply(QStringLiteral("/get/client-setup.sh"),
                       FakeHttpReply::redirect(QStringLiteral("/files/setup-1.7.0.sh")));
    m_server->setReply(QStringLiteral("/files/setup-1.7.0.sh"), FakeHttpReply::text(kInstaller));
    QSignalSpy closing(m_dialog, &UpgradeDialog::sigCloseApp);
    download();

    if (starts) {
        QTRY_COMPARE_WITH_TIMEOUT(closing.count(), 1, TestWaits::reply);
        QCOMPARE(launcher.starts().size(), 1);
        const FakeInstallerLauncher::Start start = launcher.starts().first();
        // The name comes from the address after the redirect, setup-1.7.0.sh, and not from the
        // offered client-setup.sh.
        QCOMPARE(start.filePath, QDir(m_dialog->downloadFolder()).filePath(QStringLiteral("setup-1.7.0.sh")));
        QCOMPARE(start.arguments, QStringList{"-a"});
        QCOMPARE(start.workingFolder, m_dialog->downloadFolder());
        QVERIFY(m_dialog->downloadFolder().startsWith(QDir::tempPath()));
    } else {
        // The mismatch text marks the end of the refused download, so the checks below run once
        // the outcome is settled.
        QTRY_COMPARE_WITH_TIMEOUT(m_dialog->statusLabel()->text(), UpgradeDialog::tr("Lb_InstallerDigestMismatch"),
                                  TestWaits::reply);
        QVERIFY(launcher.starts().isEmpty());
        QCOMPARE(closing.count(), 0);
        QVERIFY(m_dialog->downloadButton()->isVisibleTo(m_dialog));
        // The refused file must be gone from the disk as well, not merely left unstarted.
        QVERIFY(!QFile::exists(QDir(m_dialog->downloadFolder()).filePath(QStringLiteral("setup-1.7.0.sh"))));
    }
}

void TestUpgradeDialog::failedStartKeepsTheConsole()
{
    FakeInstallerLauncher launcher(false);
    serveUpdate(QStringLiteral("/setup.sh"), upgradeMd5(kInstaller));
    m_server->setReply(QStringLiteral("/setup.sh"), FakeHttpReply::text(kInstaller));
    QSignalSpy closing(m_dialog, &UpgradeDialog::sigCloseApp);
    download();
    // The launcher counts attempts, so a start that fails still makes this 1.
    QTRY_COMPARE_WITH_TIMEOUT(launcher.starts().size(), 1, TestWaits::reply);
    QCOMPARE(m_dialog->statusLabel()->text(), UpgradeDialog::tr("Lb_InstallerStartFailed"));
    QCOMPARE(closing.count(), 0);
    QVERIFY(m_dialog->installButton()->isEnabled());

    // The second attempt is checked right after the click, with no wait for a download: it has to
    // use the file already fetched. The failed and the successful start together make 2.
    launcher.setStarts(true);
    m_dialog->installButton()->click();
    QCOMPARE(closing.count(), 1);
    QCOMPARE(launcher.starts().size(), 2);
}

void TestUpgradeDialog::progressAndCancel()
{
    FakeInstallerLauncher launcher;
    serveUpdate(QStringLiteral("/big.sh"), upgradeMd5(kInstaller));
    // The reply is held back so that the download stays open while progress is fed in by hand.
    m_server->setReply(QStringLiteral("/big.sh"), FakeHttpReply::stalled());
    download();
    QVERIFY(m_dialog->cancelButton()->isVisibleTo(m_dialog));
    QVERIFY(m_dialog->progressBar()->isVisibleTo(m_dialog));

    // 50 of 200 bytes is 25 percent, shown in both the bar and the text.
    m_dialog->onDownloadProgress(50, 200);
    QCOMPARE(m_dialog->progressBar()->value(), 25);
    QCOMPARE(m_dialog->statusLabel()->text(), UpgradeDialog::tr("Lb_DownInstallerProgress").arg(25));
    // A total of 0 gives no percentage to work out, so the bar stays at the 25 from the call
    // before.
    m_dialog->onDownloadProgress(80, 0);
    QCOMPARE(m_dialog->progressBar()->value(), 25);

    // The first request is the update check and the second the file, so cancelling now hits a
    // transfer under way.
    QVERIFY(m_server->waitForRequests(2, TestWaits::reply));
    m_dialog->cancelButton()->click();
    QVERIFY(m_dialog->downloadButton()->isVisibleTo(m_dialog));
    QVERIFY(!m_dialog->progressBar()->isVisibleTo(m_dialog));
    // The server answers after the cancel; the late reply must neither start the installer nor
    // change the buttons back.
    m_server->releaseStalled();
    QTest::qWait(300);
    QVERIFY(launcher.starts().isEmpty());
    QVERIFY(m_dialog->downloadButton()->isVisibleTo(m_dialog));
}

QTEST_MAIN(TestUpgradeDialog)
#include "tst_upgradedialog.moc"
