#include "FakePhoneAgent.h"
#include "StallingListener.h"
#include "TempAppFolder.h"
#include "UploadReports.h"

#include "cloud_files/UploadFileManager.h"
#include "cloud_files/UploadFileThread.h"
#include "cloud_files/UploadProgressRelay.h"
#include "phone_channels/TimerManager.h"
#include "phone_channels/UploadExchange.h"
#include "channels/SharedCyclicInputSyncBuffer.h"
#include "channels/SocketType.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/UserManager.h"
#include "windowlink/SynchronizerManager.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

class UploadFileManagerTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;
    std::unique_ptr<Reports> m_reports;
    const QByteArray m_token = "phone-token";

    void add(const QString &path, int mode = 0, quint16 port = 0)
    {
        UploadFileManager::getInstance()->addUploadTask(QStringLiteral("phone-01"), QStringLiteral("127.0.0.1"),
                                                        port ? port : m_agent->port(), path, mode,
                                                        m_reports->callback(), 0);
    }
    static bool idle()
    {
        return QTest::qWaitFor([] { return !UploadFileManager::getInstance()->isRunning(); }, TestWaits::reply);
    }

private slots:
    void initTestCase()
    {
        UserManager::getInstance()->accesstoken = QString::fromUtf8(m_token);
        UploadExchange::setPollInterval(5);
        TimerManager::getInstance()->setTickInterval(20);
    }

    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        m_agent = std::make_unique<FakePhoneAgent>(m_token);
        m_reports = std::make_unique<Reports>();
    }

    void cleanup()
    {
        QVERIFY(idle());
        m_agent.reset();
        QTest::qWait(50);
        m_reports.reset();
        m_folder.reset();
    }

    void filesRunOneAfterTheOtherWithCounters()
    {
        const QByteArray bytes(10000, 'x');
        FakePhoneAgent::Script script;
        script.payloadWithReply = status('0', "stored");
        script.closeAfterReceived = bytes.size();
        m_agent->setScript(script);
        QSignalSpy counters(UploadFileManager::getInstance(), &UploadFileManager::sigUpdateProcess);
        add(m_folder->writeFile("a.bin", bytes));
        add(m_folder->writeFile("b.bin", bytes));
        add(m_folder->writeFile("c.bin", bytes));
        QCOMPARE(counters.count(), 3);
        QCOMPARE(counters.at(0), (QVariantList { 0, 1 }));
        QCOMPARE(counters.at(2), (QVariantList { 0, 3 }));
        QVERIFY(idle());
        QCOMPARE(m_reports->outcomes(), (QStringList { "stored/0/0", "stored/0/0", "stored/0/0" }));
        QCOMPARE(m_agent->sessionCount(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_agent->session(i).received, bytes);
        // The batch ended (its last finish is taken): the next one counts from zero.
        QCoreApplication::processEvents();
        counters.clear();
        add(m_folder->writeFile("d.bin", bytes));
        QCOMPARE(counters.at(0), (QVariantList { 0, 1 }));
    }

    void emptyFileIsUploaded()
    {
        FakePhoneAgent::Script script;
        script.payloadWithReply = status('0', "ok");
        script.closeAfterReceived = 0;
        m_agent->setScript(script);
        add(m_folder->writeFile("empty.txt", QByteArray()));
        QVERIFY(idle());
        QCOMPARE(m_agent->sessionCount(), 1);
        QCOMPARE(m_reports->outcomes(), QStringList { "ok/0/0" });
    }

    void failuresEndWithOneNegativeReport_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("no connection") << 0 << "/-1/-1";
        QTest::newRow("file gone") << 1 << "/-3/-3";
        QTest::newRow("init refused") << 2 << "/-2/-2";
        QTest::newRow("closed before the reply code") << 3 << "break/0/0";
    }

    void failuresEndWithOneNegativeReport()
    {
        QFETCH(int, failure);
        QFETCH(QString, outcome);
        FakePhoneAgent::Script script;
        if (failure == 2)
            script.statusWord = 5;
        if (failure == 3)
            script.closeAfterReply = FakePhoneAgent::Script::Polite;
        m_agent->setScript(script);
        const QString path = failure == 1 ? m_folder->path() + "/missing.bin" : m_folder->writeFile("f.bin", "abc");
        add(path, 0, failure == 0 ? FakePhoneAgent::refusingPort() : 0);
        QVERIFY(idle());
        QCOMPARE(m_reports->outcomes(), QStringList { outcome });
    }

    // A phone that never takes the connection is given up after 10 s while a
    // phone window leads a synchronisation, else after 50 s, on both roads; the
    // leaders are read when the file is handed over. Counted in the shortened
    // second, whose ticks come late but hardly early.
    void connectTimeOutFollowsTheSyncLeader_data()
    {
        QTest::addColumn<bool>("queue");
        QTest::addColumn<bool>("leads");
        QTest::newRow("queue, a window leads") << true << true;
        QTest::newRow("queue, none leads") << true << false;
        QTest::newRow("pool runnable, a window leads") << false << true;
        QTest::newRow("pool runnable, none leads") << false << false;
    }

    void connectTimeOutFollowsTheSyncLeader()
    {
        QFETCH(bool, queue);
        QFETCH(bool, leads);
        constexpr int Second = 40;
        TimerManager::getInstance()->setTickInterval(Second);
        StallingListener stalling;
        QVERIFY(stalling.port() != 0);
        SynchronizerManager *sync = SynchronizerManager::getInstance();
        const QString leader = QStringLiteral("up%1").arg(QCoreApplication::applicationPid());
        SharedCyclicInputSyncBuffer window;
        if (leads) {
            QVERIFY(window.open(leader));
            QVERIFY(window.startSync(leader));
            sync->startLeader(leader);
            QCOMPARE(sync->leaderUuids(), QStringList { leader });
        }
        const QString path = m_folder->writeFile("far.bin", "abc");
        QElapsedTimer clock;
        clock.start();
        if (queue) {
            add(path, 0, stalling.port());
        } else {
            ThreadPoolManager::getInstance();
            UploadFileService::getInstance()->uploadFile(QStringLiteral("phone-01"), QStringLiteral("127.0.0.1"),
                                                         stalling.port(), path, 0, m_reports->callback(), 0);
        }
        if (leads) {
            sync->stopLeader(leader);
            window.stopSync();
        }
        QVERIFY(QTest::qWaitFor([this] { return !m_reports->outcomes().isEmpty(); }, TestWaits::reply));
        const qint64 elapsed = clock.elapsed();
        TimerManager::getInstance()->setTickInterval(20);
        QCOMPARE(m_reports->outcomes(), QStringList { "/-1/-1" });
        const qint64 shortest = (leads ? 8 : 45) * Second;
        QVERIFY2(elapsed >= shortest, qPrintable(QString::number(elapsed)));
        if (leads)
            QVERIFY2(elapsed < 45 * Second, qPrintable(QString::number(elapsed)));
        if (!queue)
            QVERIFY(ThreadPoolManager::getInstance()->pool(UploadFileSocket)->waitForDone(TestWaits::reply));
    }

    void exitJoinsAWorkerThatWaits()
    {
        FakePhoneAgent::Script script;
        script.answer = FakePhoneAgent::Script::Stall;
        m_agent->setScript(script);
        add(m_folder->writeFile("slow.bin", "abc"));
        add(m_folder->writeFile("queued.bin", "abc"));
        QVERIFY(m_agent->waitForInitPacket(0));
        QElapsedTimer clock;
        clock.start();
        UploadFileManager::getInstance()->shutdown();
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(!UploadFileManager::getInstance()->worker()->isRunning());
        QCOMPARE(m_reports->outcomes().size(), 1);
        QCoreApplication::processEvents();
        QVERIFY(idle());
        QCOMPARE(m_agent->sessionCount(), 1);
    }

    void relayNeverMakesTheReporterWait()
    {
        UploadProgressRelay relay(nullptr);
        QSignalSpy progress(&relay, &UploadProgressRelay::progress);
        QSignalSpy finished(&relay, &UploadProgressRelay::finished);
        const UploadCallback report = relay.callback();
        // Thousands of blocks reported while this thread takes nothing.
        std::thread worker([report] {
            for (qint64 sent = 4096; sent <= 40960000; sent += 4096)
                report("f", QByteArray(), sent, 40960000);
            report("f", "stored", 0, 0);
        });
        worker.join();
        QCOMPARE(progress.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(progress.count(), 1);
        QCOMPARE(progress.at(0).at(1).toLongLong(), qint64(40960000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(1).toByteArray(), QByteArray("stored"));
        // Failures close with an empty result; the relay may die before a late report.
        report("f", QByteArray(), -2, -2);
        QCoreApplication::processEvents();
        QCOMPARE(finished.at(1).at(1).toByteArray(), QByteArray());
    }

    // Reports closer together than the post spacing wait for the next one; the
    // closing report delivers the last of them first.
    void relayDeliversTheLastProgressBeforeTheEnd()
    {
        UploadProgressRelay relay(nullptr);
        QStringList heard;
        connect(&relay, &UploadProgressRelay::progress, this,
                [&](QString, qint64 current, qint64) { heard << QString::number(current); });
        connect(&relay, &UploadProgressRelay::finished, this,
                [&](QString, QByteArray result) { heard << QString::fromLatin1(result); });
        const UploadCallback report = relay.callback();
        report("f", QByteArray(), 1, 3);
        QCoreApplication::processEvents();
        report("f", QByteArray(), 2, 3);
        report("f", QByteArray(), 3, 3);
        report("f", "stored", 0, 0);
        QCoreApplication::processEvents();
        QCOMPARE(heard, (QStringList { "1", "3", "stored" }));
    }

    void callbackOutlivesTheRelay()
    {
        UploadCallback report;
        {
            UploadProgressRelay relay(nullptr);
            report = relay.callback();
            report("f", "hashing", 1, 2);
        }
        report("f", "stored", 0, 0);
        QCoreApplication::processEvents();
    }
};

QTEST_GUILESS_MAIN(UploadFileManagerTest)
#include "tst_uploadfilemanager.moc"
