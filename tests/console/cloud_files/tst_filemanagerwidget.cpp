#include "FakePhoneAgent.h"
#include "LocalPhoneList.h"
#include "MessageBoxAnswerer.h"
#include "ModalDialogWatch.h"
#include "ScopedEnvironment.h"
#include "TempAppFolder.h"
#include "UploadReports.h"
#include "WidgetTestEnv.h"

#include "cloud_files/FileManagerWidget.h"
#include "cloud_files/UploadFileManager.h"
#include "phone_channels/TimerManager.h"
#include "phone_channels/UploadExchange.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "widgets/RodeMsgBox.h"
#include "TestWaits.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class FileManagerWidgetTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;

private slots:
    void initTestCase()
    {
        QVERIFY(WidgetTestEnv::setUp());
        m_folder = std::make_unique<TempAppFolder>();
        m_agent = std::make_unique<FakePhoneAgent>("phone-token");
        UserManager::getInstance()->username = "demo";
        UserManager::getInstance()->accesstoken = "phone-token";
        UserManager::getInstance()->userstoragesize = 100;
        UploadExchange::setPollInterval(5);
        TimerManager::getInstance()->setTickInterval(20);
        loadLocalPhones({ { QStringLiteral("storage-01"), m_agent->port() } });
    }

    // A phone that asks every time is asked about every time: only the
    // user's OK queues the file again, never the answer itself.
    void askingPhoneRequeuesOnlyOnTheUsersWord()
    {
        FakePhoneAgent::Script busy;
        busy.statusWord = -1;
        m_agent->setScript(busy);
        FileManagerWidget page(nullptr);
        const QString path = m_folder->path() + "/asked.bin";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("abc");
        file.close();
        MessageBoxAnswerer answers({ MessageBoxAnswerer::press("Btn_OK"), MessageBoxAnswerer::press("Btn_Cancel") });
        page.onUploadFile(path, true);
        QTRY_COMPARE_WITH_TIMEOUT(answers.answered(), 2, TestWaits::reply);
        QTRY_VERIFY_WITH_TIMEOUT(!UploadFileManager::getInstance()->isRunning(), TestWaits::reply);
        QTest::qWait(200);
        QCOMPARE(m_agent->sessionCount(), 2);
        QVERIFY(!page.progressShown());
    }

    void uploadServiceTakesAPathListAndStartsNothingWithoutPaths()
    {
        FileManagerWidget page(nullptr);
        // The window link splits the window's ":::"-joined text into this list.
        QVariant none(QStringList { QString(), QString() });
        QCOMPARE(page.uploadFile(&none).toInt(), 0);
        QCOMPARE(page.uploadFile(nullptr).toInt(), -1);
        QVERIFY(!UploadFileManager::getInstance()->isRunning());
        QCOMPARE(page.getUploadProgress(nullptr).toList(), QVariantList { -1 });
        QCOMPARE(page.cancelUpload(nullptr).toInt(), 0);
    }

    // The upload button's chooser opens in the user's home, not in the
    // program's folder it was started from.
    void uploadChooserOpensInTheHomeFolder()
    {
        QTemporaryDir home;
        ScopedEnvironment environment;
        environment.set("HOME", QFile::encodeName(home.path()));
        QVERIFY(QDir::current() != QDir(home.path()));
        FileManagerWidget page(nullptr);
        QString opened;
        auto look = whenModal([&opened](QWidget *dialog) {
            if (auto *chooser = qobject_cast<QFileDialog *>(dialog))
                opened = chooser->directory().absolutePath();
        });
        page.onbtnClickUploadFile();
        QVERIFY(*look);
        QCOMPARE(opened, QDir(home.path()).absolutePath());
        QVERIFY(!UploadFileManager::getInstance()->isRunning());
    }
};

QTEST_MAIN(FileManagerWidgetTest)
#include "tst_filemanagerwidget.moc"
