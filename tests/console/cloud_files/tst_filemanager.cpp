/*
 * Checks how the file manager turns a phone's text answer into file records, which types a suffix
 * matches, and how an answer gets from a worker to the manager's thread. An answer has one file
 * per line: name, size and time in seconds, separated by ###. The last test goes the whole way:
 * reloadFileInfo() asks the storage phone, played by a scripted local agent, and the parsed answer
 * fills fileInfoList and sends sig_loadCloudFileFinished. The managers are singletons, so what a
 * test leaves in them is still there for the next.
 */
#include "FakePhoneAgent.h"
#include "TempAppFolder.h"

#include "channels/SocketType.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_model/FileManager.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "TestWaits.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <thread>

namespace {
QString describe(const QList<CloudFileInfo> &files)
{
    QStringList out;
    // Times are written in UTC, so the expected texts hold in any time zone. An invalid time gives
    // an empty text.
    for (const CloudFileInfo &f : files)
        out << QStringLiteral("%1|%2|%3").arg(f.name).arg(f.size).arg(f.time.toUTC().toString(Qt::ISODate));
    return out.join(QLatin1Char(';'));
}
} // namespace

class FileManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("files");
        QTest::newRow("two lines in order")
            << QByteArray("b.apk###1024###1700000000\na.png###7###60\n")
            << "b.apk|1024|2023-11-14T22:13:20Z;a.png|7|1970-01-01T00:01:00Z";
        // A line needs at least three fields, or it is dropped; anything after the third is
        // ignored.
        QTest::newRow("two fields skipped, extra fields ignored")
            << QByteArray("short###12\nlong###5###0###x###y") << "long|5|1970-01-01T00:00:00Z";
        QTest::newRow("not numbers read 0") << QByteArray("n###big###soon") << "n|0|1970-01-01T00:00:00Z";
        // Six signs are two separators, so the line has three empty fields and still gives a
        // record.
        QTest::newRow("empty fields kept") << QByteArray("######") << "|0|1970-01-01T00:00:00Z";
        // The length is given because QByteArray would otherwise stop at the zero byte itself and
        // the second line would never reach the parser.
        QTest::newRow("text ends at a zero byte")
            << QByteArray("a###1###1\n\0b###2###2\n", 22) << "a|1|1970-01-01T00:00:01Z";
        QTest::newRow("Latin-1 names") << QByteArray("caf\xe9###3###0") << QString::fromUtf8("café|3|1970-01-01T00:00:00Z");
        QTest::newRow("empty answer") << QByteArray() << QString();
        // 8589934592 is 2 to the power of 33, too large for 32 bits. The time of -1 is the second
        // before 1970.
        QTest::newRow("64-bit size") << QByteArray("v###8589934592###-1") << "v|8589934592|1969-12-31T23:59:59Z";
        QTest::newRow("last second of 9999") << QByteArray("e###1###253402300799") << "e|1|9999-12-31T23:59:59Z";
        // A time out of range loses only the time; name and size are kept. The second line lies
        // just past the limit on the negative side.
        QTest::newRow("times past 9999 are no time")
            << QByteArray("a.apk###1234###9300000000000000\nb###1###-253402300800") << "a.apk|1234|;b|1|";
    }

    void parsesTheAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, files);
        const QList<CloudFileInfo> parsed = FileManager::parseFileList(answer);
        QCOMPARE(describe(parsed), files);
        for (const CloudFileInfo &f : parsed)
            QVERIFY(!f.selected);
    }

    void matchesFileTypes_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QList<int>>("types");
        // Each suffix here matches exactly one of the types 0 to 4, and also 5, which takes every
        // file.
        QTest::newRow("apk") << "apk" << QList<int> { 0, 5 };
        QTest::newRow("xapk") << "xapk" << QList<int> { 0, 5 };
        QTest::newRow("capitals are another suffix") << "APK" << QList<int> { 3, 5 };
        QTest::newRow("png") << "png" << QList<int> { 1, 5 };
        QTest::newRow("exif") << "exif" << QList<int> { 1, 5 };
        QTest::newRow("docx") << "docx" << QList<int> { 2, 5 };
        QTest::newRow("jsp") << "jsp" << QList<int> { 2, 5 };
        QTest::newRow("yc!") << "yc!" << QList<int> { 4, 5 };
        QTest::newRow("mp4") << "mp4" << QList<int> { 3, 5 };
        QTest::newRow("no suffix") << "" << QList<int> { 3, 5 };
    }

    void matchesFileTypes()
    {
        QFETCH(QString, suffix);
        QFETCH(QList<int>, types);
        QList<int> matched;
        // Runs one past the known types on both sides; -1 and 6 must match nothing.
        for (int type = -1; type <= 6; ++type) {
            if (matchFileType(suffix, type))
                matched << type;
        }
        QCOMPARE(matched, types);
    }

    void answerFromAWorkerReplacesTheListOnItsThread()
    {
        FileManager *manager = FileManager::getInstance();
        QSignalSpy spy(manager, &FileManager::sig_loadCloudFileFinished);
        QThread *seenOn = nullptr;
        // A direct connection runs the lambda on the thread that sends the signal, so seenOn shows
        // which one that was.
        connect(manager, &FileManager::sig_loadCloudFileFinished, this,
                [&] { seenOn = QThread::currentThread(); }, Qt::DirectConnection);
        std::thread worker([manager] { manager->applyAnswer("x.apk###1###1\ny.txt###2###2"); });
        worker.join();
        // The worker has ended but nothing has changed yet: the answer waits as an event for the
        // manager's thread, which handles it only when the next line runs the event loop.
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(seenOn, manager->thread());
        QCOMPARE(manager->fileInfoList.size(), 2);

        manager->clearFileInfo();
        // Clearing on the manager's own thread sends its signal at once, without a wait.
        QCOMPARE(spy.count(), 2);
        QVERIFY(manager->fileInfoList.isEmpty());
        // The manager outlives this test, and the lambda refers to the local seenOn, so the
        // connection must go before the function returns.
        disconnect(manager, nullptr, this, nullptr);
    }

    void reloadAsksTheStoragePhone()
    {
        TempAppFolder folder;
        FakePhoneAgent agent("token");
        UserManager::getInstance()->accesstoken = QStringLiteral("token");
        FileManager *manager = FileManager::getInstance();
        QSignalSpy spy(manager, &FileManager::sig_loadCloudFileFinished);

        // No storage phone: no request, no signal.
        manager->reloadFileInfo();
        // Gives a request sent by mistake time to reach the agent before the counts are checked.
        QTest::qWait(50);
        QCOMPARE(agent.sessionCount(), 0);
        QCOMPARE(spy.count(), 0);

        FakePhoneAgent::Script script;
        script.payloadWithReply = "game.apk###2048###1600000000\n";
        script.closeAfterReply = FakePhoneAgent::Script::Polite;
        agent.setScript(script);
        ItemInfo phone;
        phone.guestuuid = QStringLiteral("store-01");
        phone.ip = QStringLiteral("127.0.0.1");
        phone.port = agent.port();
        // The manager gets the address of a local variable, so the pointer is cleared again below,
        // before the phone goes out of scope.
        PhoneManager::getInstance()->storagePhone = &phone;
        manager->reloadFileInfo();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, TestWaits::reply);
        PhoneManager::getInstance()->storagePhone = nullptr;
        QCOMPARE(describe(manager->fileInfoList), QStringLiteral("game.apk|2048|2020-09-13T12:26:40Z"));
        QCOMPARE(agent.session(0).kind, quint32(FileManagerSocket));
        // Waits until the worker has left the pool, so none is still running when the agent and
        // the folder are destroyed.
        QVERIFY(ThreadPoolManager::getInstance()->pool(FileManagerSocket)->waitForDone(TestWaits::reply));
    }
};

// No widgets are used, but the queued answer needs an event loop, so an application object without
// a GUI is enough.
QTEST_GUILESS_MAIN(FileManagerTest)
#include "tst_filemanager.moc"
