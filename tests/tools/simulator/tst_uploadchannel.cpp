/*
 * Sends files through the console's UploadFileService to a PhoneAgentServer on loopback and checks
 * what is stored. upload() starts the transfer and waits for the service's thread pool, while an
 * Outcome collects the reports through its callback. One test uploads the same file twice and
 * expects the second pass to send no data, and the other expects a name with backslash path steps
 * to be refused.
 */
#include "agent/PhoneAgentServer.h"
#include "agent/UploadFileChannel.h"

#include "TempAppFolder.h"

#include "channels/SocketType.h"
#include "phone_channels/ThreadPoolManager.h"
#include "phone_channels/UploadFileService.h"
#include "phone_channels/UploadFileServiceRunnable.h"
#include "phone_model/UserManager.h"
#include "TestWaits.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {
struct Outcome
{
    QMutex mutex;
    QList<QByteArray> texts; // all but hashing and progress
    qint64 lastProgress = -1;

    // The callback keeps a pointer to this Outcome, which therefore has to outlive the transfer.
    UploadCallback callback()
    {
        return [this](QString, QByteArray text, qint64 done, qint64 total) {
            QMutexLocker lock(&mutex);
            // Progress comes as an empty text with a total above 0. An empty text with a total of
            // 0 would land in texts and show up in finals().
            if (text.isEmpty() && total > 0)
                lastProgress = done;
            else if (text != "hashing")
                texts << text;
        };
    }
    QList<QByteArray> finals()
    {
        QMutexLocker lock(&mutex);
        return texts;
    }
};

// The "<missing>" text keeps a file that cannot be opened apart from an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

// The simulated phones store what the console's upload service sends them.
class TestUploadChannel : public QObject
{
    Q_OBJECT

private:
    const QString m_uuid = QStringLiteral("VM000001");

    void upload(quint16 port, const QString &path, int mode, Outcome *outcome)
    {
        UploadFileService::getInstance()->uploadFile(m_uuid, QStringLiteral("127.0.0.1"), port, path, mode,
                                                     outcome->callback(), 0);
        QVERIFY(ThreadPoolManager::getInstance()->pool(UploadFileSocket)->waitForDone(TestWaits::reply));
    }

private slots:
    void initTestCase()
    {
        UserManager::getInstance()->accesstoken = QStringLiteral("token");
        UploadFileServiceRunnable::setPollInterval(5);
    }

    void storesTheFileAndSkipsItWhenResumedComplete()
    {
        TempAppFolder folder;
        PhoneAgentServer agent;
        agent.setPasswords({ "token" });
        agent.setPhones({ m_uuid });
        const quint16 port = agent.listen(0);
        QVERIFY(port != 0);

        // 307217 bytes, an odd number, so blocks of any even size leave a partial one at the end.
        QByteArray bytes(300 * 1024 + 17, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(QRandomGenerator::global()->bounded(256));
        const QString path = folder.path() + QStringLiteral("/photo.raw.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing flushes the data, so the service reads the complete file.
        file.close();

        Outcome first;
        upload(port, path, 3, &first);
        QCOMPARE(first.finals(), QList<QByteArray> { "stored" });
        QCOMPARE(fileBytes(UploadFileChannel::storedPath(m_uuid, QStringLiteral("photo.raw.png"))), bytes);

        Outcome again;
        upload(port, path, 3, &again);
        QCOMPARE(again.finals(), QList<QByteArray> { "stored" });
        // Still -1, so no progress was reported: the file was already complete, yet the upload
        // ends with "stored" as before.
        QCOMPARE(again.lastProgress, qint64(-1));
    }

    void refusesANameThatLeavesThePhonesFolder()
    {
        TempAppFolder folder;
        PhoneAgentServer agent;
        agent.setPasswords({ "token" });
        agent.setPhones({ m_uuid });
        const quint16 port = agent.listen(0);
        // Where a backslash is an ordinary file-name character, this creates one file named
        // "..\..\x.txt" inside the folder. The receiving side has to refuse that name.
        const QString path = folder.path() + QStringLiteral("/..\\..\\x.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("payload");
        file.close();

        Outcome outcome;
        upload(port, path, 0, &outcome);
        QCOMPARE(outcome.finals(), QList<QByteArray> { "break" });
        QVERIFY(!QFileInfo::exists(UploadFileChannel::storedPath(m_uuid, QStringLiteral("..\\..\\x.txt"))));
    }
};

QTEST_GUILESS_MAIN(TestUploadChannel)
#include "tst_uploadchannel.moc"
