/*
 * Sends script files through the upload queue to a fake phone agent on the local machine and
 * checks how each transfer's end is reported. A table row picks one way for an upload to go; the
 * test turns it into a script for the agent and, where timing matters, a wrapper round the upload
 * callback that holds or cancels the transfer at a chosen point. Further tests run an import and a
 * rename command on phone groups loaded as JSON. The managers are process-wide singletons, so
 * cleanup waits for the upload queue to stop and then empties the shared state before the next
 * test.
 */
#include "FakePhoneAgent.h"
#include "TempAppFolder.h"
#include "TestWaits.h"
#include "UploadReports.h"

#include "cloud_files/UploadFileManager.h"
#include "cloud_files/UploadFileThread.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/TimerManager.h"
#include "phone_channels/UploadExchange.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "scripts/ConsoleScriptStorage.h"
#include "scripts/ScriptFilesManager.h"
#include "scripts/ScriptImport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// What the adapter handed on, in order, from whichever thread.
struct UploadEnds
{
    // Guards heard, since a report may arrive on the upload's thread while the test polls all().
    QMutex mutex;
    QStringList heard;

    // The returned function captures this object's address, so the object has to outlive the
    // upload that reports to it.
    TransferCallback callback()
    {
        return [this](const QString &, TransferStatus status, const QByteArray &answer) {
            // Indexed by the numeric value of TransferStatus, so the order here has to match that
            // enum. The answer follows after a space: a done report with an empty answer reads
            // "done " with the space kept.
            static const char *const names[] = { "piece", "done", "refused", "failed" };
            QMutexLocker lock(&mutex);
            heard << QStringLiteral("%1 %2").arg(QLatin1String(names[int(status)]), QString::fromLatin1(answer));
        };
    }
    QStringList all()
    {
        // Hands out a copy made under the lock, so the caller can inspect it while more reports
        // come in.
        QMutexLocker lock(&mutex);
        return heard;
    }
};

// One way for an upload to go. The value decides the agent's script, the file's size or absence,
// the port and the callback wrapper in everyEndOfTheExchangeIsOneEnd.
enum class AgentPlay { Stores, HasIt, TooLarge, Busy, ClosesBeforeReply, ClosesMidFile, RefusesInit, NoAgent,
                       FileGone, CancelWhileHashing, CancelWhileSending };

// The values, port included, are strings. In the rename rows a phone with status "0" and auth "0"
// qualifies; status "1" or "2", or auth "3", rules it out.
QJsonObject scriptStorePhone(const QString &uuid, quint16 port, const QString &status, const QString &auth)
{
    return QJsonObject { { "guestuuid", uuid }, { "ip", "127.0.0.1" }, { "port", QString::number(port) },
                         { "nametag", uuid }, { "status", status }, { "auth", auth } };
}

void loadScriptStoreGroups(const QList<QJsonArray> &phonesPerGroup)
{
    // Group ids count from 1 in list order and the first group is the default one. An empty array
    // still makes a group, just one without phones.
    QJsonArray groups;
    for (int i = 0; i < phonesPerGroup.size(); ++i)
        groups << QJsonObject { { "groupid", QString::number(i + 1) }, { "groupname", QStringLiteral("G%1").arg(i) },
                                { "isdefault", i == 0 ? "1" : "0" }, { "list", phonesPerGroup.at(i) } };
    PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
}

} // namespace

// QtTest keeps table values in QVariant, which needs the enum known as a metatype. The macro has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(AgentPlay)

// The script library's uploads through the console's real upload queue and
// exchange, against a phone agent playing each way an upload can end.
class TestScriptUpload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The same token is given to each FakePhoneAgent in init, so console and agent agree on
        // it.
        UserManager::getInstance()->accesstoken = QString::fromUtf8(m_token);
        UploadExchange::setPollInterval(5);
        TimerManager::getInstance()->setTickInterval(20);
    }

    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        m_agent = std::make_unique<FakePhoneAgent>(m_token);
    }

    void cleanup()
    {
        // The upload thread may still be using the agent's connection or the file, so it has to
        // stop before either is taken away below.
        QVERIFY(QTest::qWaitFor([] { return !UploadFileManager::getInstance()->isRunning(); }, TestWaits::reply));
        ScriptFilesManager::getInstance()->setStorage(nullptr);
        PhoneManager::getInstance()->clear();
        m_agent.reset();
        m_folder.reset();
    }

    void everyEndOfTheExchangeIsOneEnd_data()
    {
        // The second column is the complete list of reports expected, in the "status answer" form
        // that UploadEnds writes.
        QTest::addColumn<AgentPlay>("play");
        QTest::addColumn<QString>("end");
        QTest::newRow("stored, closed without a word") << AgentPlay::Stores << "done ";
        QTest::newRow("phone has it") << AgentPlay::HasIt << "done stored";
        QTest::newRow("too large") << AgentPlay::TooLarge << "failed large";
        // The one row that ends as refused; the other unsuccessful rows end as failed.
        QTest::newRow("busy") << AgentPlay::Busy << "refused query";
        QTest::newRow("closed before the reply") << AgentPlay::ClosesBeforeReply << "failed break";
        QTest::newRow("closed mid-file") << AgentPlay::ClosesMidFile << "failed break";
        QTest::newRow("init refused") << AgentPlay::RefusesInit << "failed no answer";
        QTest::newRow("no connection") << AgentPlay::NoAgent << "failed no connection";
        QTest::newRow("file gone") << AgentPlay::FileGone << "failed unreadable";
        QTest::newRow("cancelled while hashing") << AgentPlay::CancelWhileHashing << "failed cancelled";
        QTest::newRow("cancelled while sending") << AgentPlay::CancelWhileSending << "failed cancelled";
    }

    void everyEndOfTheExchangeIsOneEnd()
    {
        QFETCH(AgentPlay, play);
        QFETCH(QString, end);
        // The three plays that step in part-way get 1 << 20 = 1048576 bytes, which leaves room for
        // progress reports between start and end. The others make do with 10000.
        const QByteArray bytes(play == AgentPlay::CancelWhileHashing || play == AgentPlay::CancelWhileSending
                                       || play == AgentPlay::ClosesMidFile
                                   ? 1 << 20
                                   : 10000,
                               's');
        FakePhoneAgent::Script script;
        // These defaults are the Stores play: the agent answers '0' and closes once the whole file
        // is in. The branches below change only what differs.
        script.payloadWithReply = status('0');
        script.closeAfterReceived = bytes.size();
        if (play == AgentPlay::HasIt) {
            script.payloadWithReply = status('1', "stored");
            script.closeAfterReply = FakePhoneAgent::Script::Polite;
        } else if (play == AgentPlay::TooLarge) {
            script.payloadWithReply = status('2');
        } else if (play == AgentPlay::Busy) {
            script.statusWord = -1;
            script.payloadWithReply.clear();
        } else if (play == AgentPlay::ClosesBeforeReply) {
            script.payloadWithReply.clear();
            script.closeAfterReply = FakePhoneAgent::Script::Polite;
        } else if (play == AgentPlay::ClosesMidFile) {
            // Closes after 8192 of the 1048576 bytes. The callback wrapper below waits at this
            // same count.
            script.closeAfterReceived = 8192;
        } else if (play == AgentPlay::RefusesInit) {
            script.statusWord = 5;
        }
        m_agent->setScript(script);
        // For FileGone the path is only named and no file is written there.
        const QString path = play == AgentPlay::FileGone ? m_folder->filePath("gone.mir")
                                                         : m_folder->writeFile("a.mir", bytes);

        UploadEnds ends;
        const UploadCallback adapter = ConsoleScriptStorage::uploadEnds(ends.callback());
        UploadCallback callback = adapter;
        if (play == AgentPlay::ClosesMidFile) {
            // Socket buffers would swallow the whole file before the close is
            // seen: the sender waits at the block the agent closes on.
            FakePhoneAgent *agent = m_agent.get();
            UploadEnds *heard = &ends;
            const qint64 closeAt = script.closeAfterReceived;
            callback = [adapter, agent, heard, closeAt](QString file, QByteArray stage, qint64 current, qint64 total) {
                adapter(file, stage, current, total);
                // An empty stage marks progress in sending. Only the report at exactly closeAt
                // blocks, so the sender has to report at that count for this play to work.
                if (!stage.isEmpty() || current != closeAt)
                    return;
                agent->waitForEnded(0, TestWaits::reply);
                // Waits until the broken connection has been heard as an end. The deadline lets
                // the callback return even if no end comes.
                QDeadlineTimer deadline(TestWaits::reply);
                while (heard->all().isEmpty() && !deadline.hasExpired())
                    QThread::msleep(5);
            };
        } else if (play == AgentPlay::CancelWhileHashing || play == AgentPlay::CancelWhileSending) {
            // Sending reports carry an empty stage, hashing ones the word "hashing"; comparing
            // with this value picks the phase in which to cancel.
            const QByteArray cancelAt = play == AgentPlay::CancelWhileHashing ? "hashing" : "";
            callback = [adapter, cancelAt](QString file, QByteArray stage, qint64 current, qint64 total) {
                adapter(file, stage, current, total);
                // Reports at 0 and at the total are passed over, so the cancel falls inside the
                // phase and not on its edge.
                if (stage == cancelAt && current > 0 && current < total)
                    UploadFileManager::getInstance()->worker()->setCancelled();
            };
        }
        UploadFileManager::getInstance()->addUploadTask(
            QStringLiteral("phone-01"), QStringLiteral("127.0.0.1"),
            play == AgentPlay::NoAgent ? FakePhoneAgent::refusingPort() : m_agent->port(), path, 1, callback,
            ConsoleScriptStorage::kScriptKind);
        QTRY_VERIFY(!ends.all().isEmpty());
        // Waiting for the queue to stop before comparing gives a second, late end time to show up
        // in the list.
        QVERIFY(QTest::qWaitFor([] { return !UploadFileManager::getInstance()->isRunning(); }, TestWaits::reply));
        // These three plays stop before any of the file is sent, so no agent session is waited
        // for.
        if (play != AgentPlay::NoAgent && play != AgentPlay::FileGone && play != AgentPlay::CancelWhileHashing)
            QVERIFY(m_agent->waitForEnded(0));
        // The whole list is compared: a second end, or a piece passed on, fails just as a wrong
        // end does.
        QCOMPARE(ends.all(), QStringList { end });
        if (play == AgentPlay::Stores)
            QCOMPARE(m_agent->session(0).received, bytes);
    }

    // A refused file is named as soon as the phone refuses it, not after the
    // import's idle time-out, and each ended file reloads the list.
    void importNamesARefusedFileAtOnce()
    {
        loadScriptStoreGroups({ QJsonArray { scriptStorePhone("store-1", m_agent->port(), "0", "0") } });
        ScriptFilesManager::getInstance()->setStorage(std::make_shared<ConsoleScriptStorage>());
        FakePhoneAgent::Script script;
        // The same answer that the "too large" row expects to end as failed.
        script.payloadWithReply = status('2');
        m_agent->setScript(script);

        ScriptImport import;
        // The spy is attached before start so that a quick finish is not missed.
        QSignalSpy finished(&import, &ScriptImport::finished);
        QVERIFY(import.start({ m_folder->writeFile("a.mir", "100--VINPUT--KBDPR:30:1\n") }));
        // This bounded wait is what tests "at once": a finish that came only after a longer idle
        // time-out would fail here.
        QVERIFY(finished.wait(TestWaits::reply));
        QCOMPARE(import.failed(), QStringList { "a.mir" });
        QVERIFY(import.succeeded().isEmpty());
    }

    // The rename goes to the first phone in group order that runs and is not
    // borrowed, wherever it sits in its group; the agent is that phone, the
    // others refuse connections.
    void renameReachesTheFirstPhoneThatQualifies_data()
    {
        // Port 1 stands for the agent's (made per case), 2 for one that refuses.
        const quint16 agent = 1;
        const quint16 none = 2;
        // Each row lists its groups in order; sent says whether hostCommand should find a phone at
        // all.
        QTest::addColumn<QList<QJsonArray>>("groups");
        QTest::addColumn<bool>("sent");
        QTest::newRow("borrowed phone first") << QList<QJsonArray> {
            { scriptStorePhone("b1", none, "0", "3"), scriptStorePhone("n2", agent, "0", "0") }
        } << true;
        QTest::newRow("phone in maintenance first") << QList<QJsonArray> {
            { scriptStorePhone("m1", none, "2", "0"), scriptStorePhone("n2", agent, "0", "0") },
            { scriptStorePhone("n3", none, "0", "0") }
        } << true;
        // The empty group in the middle checks that the search goes on past a group with no
        // phones.
        QTest::newRow("next group") << QList<QJsonArray> {
            { scriptStorePhone("b1", none, "0", "3") }, {}, { scriptStorePhone("n3", agent, "0", "0") }
        } << true;
        QTest::newRow("none qualifies") << QList<QJsonArray> {
            { scriptStorePhone("b1", none, "0", "3"), scriptStorePhone("m2", none, "1", "0") }
        } << false;
    }

    void renameReachesTheFirstPhoneThatQualifies()
    {
        QFETCH(QList<QJsonArray>, groups);
        QFETCH(bool, sent);
        // The console sends host commands through this pool.
        SocketServiceManager::createPool(QStringLiteral("hostCommand"), 0, 64)
            ->setCountdownInterval(TestWaits::channelLinked / 30);
        // Stops the pool on every way out, including the early return and a failed check, so the
        // next row can create it again.
        const auto stopPool = qScopeGuard([] { SocketServiceManager::stopPool(QStringLiteral("hostCommand")); });
        for (QJsonArray &group : groups) {
            for (int i = 0; i < group.size(); ++i) {
                QJsonObject phone = group.at(i).toObject();
                // Swaps the placeholder for a real port: "1" becomes the agent's, anything else
                // one that refuses.
                phone["port"] = QString::number(phone.value("port").toString() == "1" ? m_agent->port()
                                                                                     : FakePhoneAgent::refusingPort());
                // toObject() gave a copy, so the changed phone has to be put back into the array.
                group[i] = phone;
            }
        }
        loadScriptStoreGroups(groups);
        ConsoleScriptStorage storage;
        const QByteArray line = "rename_script old.mir new.mir";
        // The return value tells whether a phone was found to send to, so the row without one
        // expects false and has nothing more to check.
        QCOMPARE(storage.hostCommand(line, nullptr, false), sent);
        if (!sent)
            return;
        // One byte more than the line, for the newline that ends the command on the wire.
        QVERIFY(m_agent->waitForReceived(0, line.size() + 1));
        QCOMPARE(m_agent->session(0).received, line + "\n");
        QCOMPARE(m_agent->sessionCount(), 1);
    }

private:
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<FakePhoneAgent> m_agent;
    const QByteArray m_token = "phone-token";
};

// No widgets are used, so a QCoreApplication with its event loop is enough. The .moc include is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestScriptUpload)
#include "tst_scriptupload.moc"
