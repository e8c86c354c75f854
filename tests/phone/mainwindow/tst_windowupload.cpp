/*
 * Drives a real main window against a scripted console and checks the commands it sends and the
 * state of its upload bar. A test sets the console's answers, triggers an upload, a drop or a
 * click, then compares the list of commands asked with the bar's visibility, percent and text. An
 * accepted upload is followed by repeated progress requests until a reply carries a negative rc.
 * The window, the console and the polling interval are set up and torn down around each test, so
 * no test depends on another.
 */
#include "FakeChannelServices.h"
#include "FakeRtcLibrary.h"
#include "MessageBoxAnswerer.h"
#include "PhoneWindowFixture.h"
#include "ScriptedConsole.h"
#include "mainwindow/CheckUploadProgressThread.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/UploadProgressWidget.h"
#include "mainwindow/WindowUpload.h"
#include "startup/ConsoleRequest.h"
#include "util/StartParams.h"
#include "video/RenderWidget.h"
#include "video/RtcSession.h"

#include <QDir>
#include <QMimeData>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <functional>
#include <memory>

// Files from the desktop to the phone: the paths handed to the console, the
// refusals, the progress bar fed by the polling thread, and the cancel that
// pauses the polling. The console is answered in the test.
class TestWindowUpload : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void refusedPaths_data();
    void refusedPaths();
    void uploadIsPolledToTheEnd();
    void consoleRefusal();
    void dropTakesFilesOnly();
    void progressShownOrHidden_data();
    void progressShownOrHidden();
    void progressReplies_data();
    void progressReplies();
    void cancelPausesThePolling();

private:
    MainWindow *window() const { return m_fixture->window.get(); }
    QStringList asked() const { return m_console->asked(); }
    // Set before the upload starts, as the first command may be asked at once. Locals captured by
    // reference in the answer must outlive the requests.
    void answerWith(ScriptedConsole::Answer answer) { m_console->answerWith(std::move(answer)); }

    std::unique_ptr<PhoneWindowFixture> m_fixture;
    std::unique_ptr<FakeRtcLibrary> m_rtc;
    std::unique_ptr<FakeServiceFactory> m_services;
    std::unique_ptr<ScriptedConsole> m_console;
};

namespace {
// Replies travel in the same encoding as start texts: JSON, then base64, which is plain Latin-1.
QString answerOf(const QJsonObject &object)
{
    return QString::fromLatin1(encodeStartText(object));
}

// An rc of 0 accepts an upload or reports progress; -1 refuses the upload or, while polling, ends
// it.
QString progressAnswer(int rc, int value = 0, int total = 0, const QString &text = QString())
{
    return answerOf(QJsonObject{{"rc", rc}, {"value", value}, {"total", total}, {"text", text}});
}
} // namespace

// Qt Test runs this before each data row too, so each row gets a fresh window. The fakes, the
// intervals and the console are in place before the window is built and initialized.
void TestWindowUpload::init()
{
    m_fixture = std::make_unique<PhoneWindowFixture>();
    m_rtc = std::make_unique<FakeRtcLibrary>();
    m_services = std::make_unique<FakeServiceFactory>();
    m_services->installConnected();
    setRtcNoPeerInterval(300000);
    // 20 ms instead of the 1000 ms that cleanup restores, so a wait of 100 ms spans about five
    // polls.
    CheckUploadProgressThread::setPollInterval(20);
    m_console = std::make_unique<ScriptedConsole>();
    m_fixture->window = std::make_unique<MainWindow>(nullptr);
    m_fixture->window->initialize();
    m_fixture->window->show();
}

void TestWindowUpload::cleanup()
{
    // The window goes first, then pool tasks are waited for while the services and the console
    // still exist; a task still running could otherwise reach a destroyed fake.
    m_fixture->window.reset();
    QThreadPool::globalInstance()->waitForDone();
    m_services.reset();
    m_console.reset();
    CheckUploadProgressThread::setPollInterval(1000);
    setRtcNoPeerInterval(kDefaultRtcNoPeerMs);
    m_rtc.reset();
    m_fixture.reset();
}

void TestWindowUpload::refusedPaths_data()
{
    QTest::addColumn<QStringList>("paths");
    // One bad path refuses the whole list: the plain a.apk beside it is not sent either.
    QTest::newRow("dollar") << QStringList{"/tmp/a.apk", "/tmp/$HOME.apk"};
    // Paths are joined with ":::" in the command, so a name containing it would be split into two.
    QTest::newRow("list separator") << QStringList{"/tmp/a:::b.apk"};
}

void TestWindowUpload::refusedPaths()
{
    QFETCH(QStringList, paths);
    MessageBoxAnswerer boxes({MessageBoxAnswerer::press("Btn_OK")});
    window()->upload()->uploadFiles(paths);
    // No waiting here: the refusal box is shown and answered before uploadFiles returns.
    QCOMPARE(boxes.answered(), 1);
    QVERIFY(boxes.texts(0).contains("Tips_CannotContainSpecialCharacher"));
    // Leaves time for a request made late from another thread to show up.
    QTest::qWait(50);
    QVERIFY(asked().isEmpty());
}

void TestWindowUpload::uploadIsPolledToTheEnd()
{
    QList<QString> progress;
    // Nine visible replies at 20 ms keep the bar up for well over 100 ms, long enough for the wait
    // below to catch it.
    for (int i = 0; i < 8; ++i)
        progress << progressAnswer(0, 40, 100, "a.apk");
    progress << progressAnswer(0, 100, 100, "a.apk") << progressAnswer(-1);
    answerWith([&progress](const QString &command) {
        if (command.startsWith("uploadfile"))
            return progressAnswer(0);
        // The last reply is never removed, so an extra poll gets -1 again rather than reading an
        // empty list.
        return progress.size() > 1 ? progress.takeFirst() : progress.first();
    });
    UploadProgressWidget *bar = window()->upload()->uploadProgressWidget();
    QVERIFY(bar && bar->isHidden());
    const QStringList paths{QStringLiteral("/tmp/a.apk"), QStringLiteral("/tmp/b c.txt")};
    window()->upload()->uploadFiles(paths);
    QTRY_VERIFY(!asked().isEmpty());
    // The space in "b c.txt" needs no quoting, as the joined list is sent as base64.
    QCOMPARE(asked().first(), "uploadfile##a1b2c3d4##" + QString::fromLatin1(QByteArray("/tmp/a.apk:::/tmp/b c.txt").toBase64()));
    // 40 % with its text, then 100 % with a text still shows; the end hides it.
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(bar->isHidden());
    const QStringList all = asked();
    QVERIFY(all.count("uploadprogress") >= 3);
    // The end stops the polling.
    QTest::qWait(100);
    QCOMPARE(asked().size(), all.size());
}

void TestWindowUpload::consoleRefusal()
{
    answerWith([](const QString &) { return progressAnswer(-1); });
    MessageBoxAnswerer boxes({MessageBoxAnswerer::press("Btn_OK")});
    window()->upload()->uploadFiles({QStringLiteral("/tmp/a.apk")});
    QTRY_COMPARE(boxes.answered(), 1);
    QVERIFY(boxes.texts(0).contains("Tips_SomeFileIsAlreadyUploading"));
    QTest::qWait(100);
    // Only the refused upload itself was asked: a refusal starts no polling.
    QCOMPARE(asked().size(), 1);
}

void TestWindowUpload::dropTakesFilesOnly()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir("sub"));
    QFile file(folder.filePath("f.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The folder alone must ask nothing; the folder with a file must send the file only. One
    // command in total after both drops proves both.
    for (const QList<QUrl> &urls : {QList<QUrl>{QUrl::fromLocalFile(folder.filePath("sub"))},
                                    QList<QUrl>{QUrl::fromLocalFile(folder.filePath("sub")),
                                                QUrl::fromLocalFile(folder.filePath("f.txt"))}}) {
        QMimeData data;
        data.setUrls(urls);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Handed to the window as the drag manager would; a drop without a
        // drag under way goes nowhere through the application's dispatch.
        static_cast<QObject *>(window())->event(&drop);
    }
    QTRY_COMPARE(asked().size(), 1);
    QCOMPARE(asked().first(), "uploadfile##a1b2c3d4##" + QString::fromLatin1(folder.filePath("f.txt").toUtf8().toBase64()));
}

void TestWindowUpload::progressShownOrHidden_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    QTest::newRow("40 of 100") << 40 << 100 << "a.apk" << true;
    QTest::newRow("100 of 100 with text") << 100 << 100 << "a.apk" << true;
    // 0 of 0 with no text is not taken as finished, unlike 100 of 100 with no text.
    QTest::newRow("nothing to send yet") << 0 << 0 << "" << true;
    QTest::newRow("finished") << 100 << 100 << "" << false;
}

void TestWindowUpload::progressShownOrHidden()
{
    QFETCH(int, value);
    QFETCH(int, total);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    UploadProgressWidget *bar = window()->upload()->uploadProgressWidget();
    // Shows the bar first, so that the "finished" row tests hiding and not a bar that never
    // appeared.
    window()->upload()->onUploadProgress(40, 100, "first");
    QVERIFY(bar->isVisible());
    window()->upload()->onUploadProgress(value, total, text);
    QCOMPARE(bar->isVisible(), shown);
    QCOMPARE(bar->percent(), value);
    if (shown) {
        QCOMPARE(bar->text(), text);
        // The fill stops one pixel short: a 400 pixel track at 40 gives 159. At 0 the sum is -1,
        // hence the clamp.
        QCOMPARE(bar->chunk()->width(), qMax(0, bar->track()->width() * value / 100 - 1));
        // At the window's bottom, over the picture.
        QCOMPARE(bar->geometry().bottom(), window()->renderWidget()->parentWidget()->mapTo(window(), QPoint(0, 0)).y()
                                               + window()->renderWidget()->parentWidget()->height() - 1);
    }
}

void TestWindowUpload::progressReplies_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("total");
    QTest::newRow("progress") << progressAnswer(0, 40, 100, "a") << true << 40 << 100;
    // Strings are not converted to numbers: "40" reads as 0, while the numeric total survives and
    // the reply still counts as answered.
    QTest::newRow("wrong types read 0") << answerOf({{"rc", "0"}, {"value", "40"}, {"total", 100}}) << true << 0 << 100;
    QTest::newRow("empty") << QString() << false << 0 << 0;
    QTest::newRow("not base64") << QStringLiteral("@@@") << false << 0 << 0;
    // Valid base64 that decodes to plain text, so it is the JSON step that fails.
    QTest::newRow("not JSON") << QString::fromLatin1(QByteArray("hello").toBase64()) << false << 0 << 0;
}

void TestWindowUpload::progressReplies()
{
    QFETCH(QString, answer);
    QFETCH(bool, answered);
    QFETCH(int, value);
    QFETCH(int, total);
    const UploadProgress progress = readUploadProgress(answer);
    QCOMPARE(progress.answered, answered);
    QCOMPARE(progress.value, value);
    QCOMPARE(progress.total, total);
}

void TestWindowUpload::cancelPausesThePolling()
{
    // Starts at zero, so the cancel's answer blocks until the release below and holds the window
    // in its cancelling state.
    QSemaphore cancelDone;
    answerWith([&cancelDone](const QString &command) {
        if (command.startsWith("canceluploadfile")) {
            cancelDone.acquire();
            return QString();
        }
        return progressAnswer(0, 10, 100, "a.apk");
    });
    window()->upload()->uploadFiles({QStringLiteral("/tmp/a.apk")});
    QTRY_VERIFY(asked().count("uploadprogress") >= 2);
    window()->upload()->uploadProgressWidget()->cancelButton()->click();
    QTRY_VERIFY(asked().contains("canceluploadfile##a1b2c3d4"));
    QTRY_VERIFY(uploadCancelling);
    // Counted only once the flag is up, since polls before that are legitimate.
    const int before = asked().count("uploadprogress");
    // Over seven intervals: polling that went on would exceed the one request allowed for.
    QTest::qWait(150);
    // At most the request already on its way when the cancel began.
    QVERIFY(asked().count("uploadprogress") <= before + 1);
    cancelDone.release();
    QTRY_VERIFY(!uploadCancelling);
    // Beyond the one request allowed for above, so this can only be met by polling that has
    // resumed.
    QTRY_VERIFY(asked().count("uploadprogress") > before + 1);
}

QTEST_MAIN(TestWindowUpload)
#include "tst_windowupload.moc"
