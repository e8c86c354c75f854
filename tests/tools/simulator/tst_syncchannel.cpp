/*
 * Tests how input for one phone is passed on to its followers, first the parsing and then the full
 * path. takeSyncEntries() gets a byte stream in pieces and must return whole entries while an
 * unfinished one stays in the buffer. The full path connects the console's SyncMultiServiceManager
 * to two simulated phones behind one PhoneAgentServer, sends a touch and a clipboard text, and
 * reads the result from SimulatedPhoneChannels. It works on process-wide singletons, so it ends by
 * stopping the pool and clearing the phone list.
 */
#include "agent/PhoneAgentServer.h"
#include "agent/PreviewPictureChannel.h"
#include "agent/SimulatedPhoneChannels.h"
#include "agent/SyncCommandChannel.h"

#include "TempAppFolder.h"
#include "TestWaits.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/SyncMultiServiceManager.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const QString kSyncToken = QStringLiteral("sim-access");
const QStringList kFollowers { QStringLiteral("simA0001"), QStringLiteral("simB0002") };
} // namespace

class SyncChannelTest : public QObject
{
    Q_OBJECT

private slots:
    // An entry has the form number--type--text and ends with "## INPUT END ##", so
    // "15--CLIPBOARD--hi" plus the marker gives the type CLIPBOARD and the text "hi".
    void entriesFromTheStream_data()
    {
        QTest::addColumn<QByteArrayList>("reads");
        QTest::addColumn<QByteArrayList>("entries"); // type and text, alternating
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("two back to back")
            << QByteArrayList { "0--VINPUT--KBDPR:29:1\n## INPUT END ##15--CLIPBOARD--hi## INPUT END ##" }
            << QByteArrayList { "VINPUT", "KBDPR:29:1\n", "CLIPBOARD", "hi" } << QByteArray();
        // The first read holds no complete marker, so nothing may be taken from it, and its bytes
        // must still be there when the second read completes the entry.
        QTest::newRow("marker split across reads")
            << QByteArrayList { "0--VINPUT--a\n## INPUT", " END ##" } << QByteArrayList { "VINPUT", "a\n" }
            << QByteArray();
        QTest::newRow("unfinished entry waits")
            << QByteArrayList { "0--VINPUT--a\n## INPUT END ##7--CLIP" } << QByteArrayList { "VINPUT", "a\n" }
            << QByteArray("7--CLIP");
        // Only the first two "--" separate fields; a later one belongs to the text.
        QTest::newRow("text with dashes") << QByteArrayList { "3--CLIPBOARD--a--b## INPUT END ##" }
                                          << QByteArrayList { "CLIPBOARD", "a--b" } << QByteArray();
        // Two bad pieces come first, one with a letter where the number belongs and one with empty
        // fields. Each is dropped up to its own marker, so the good entry behind them still gets
        // through.
        QTest::newRow("not an entry is dropped")
            << QByteArrayList { "x--VINPUT--a## INPUT END ##--## INPUT END ##1--VINPUT--b## INPUT END ##" }
            << QByteArrayList { "VINPUT", "b" } << QByteArray();
    }

    void entriesFromTheStream()
    {
        QFETCH(QByteArrayList, reads);
        QFETCH(QByteArrayList, entries);
        QFETCH(QByteArray, left);
        QByteArray buffer;
        QByteArrayList seen;
        for (const QByteArray &read : reads) {
            // The buffer is kept across reads; takeSyncEntries() removes what it has dealt with
            // and leaves the rest for the next round.
            buffer += read;
            for (const SyncEntry &entry : takeSyncEntries(buffer))
                seen << entry.type << entry.text;
        }
        QCOMPARE(seen, entries);
        QCOMPARE(buffer, left);
    }

    // The console's fan-out against the simulated followers: what run.sh shows.
    void followersApplyTheLeadersInput()
    {
        TempAppFolder folder;
        SimulatedPhoneChannels channels;
        PreviewPictureChannel pictures;
        // Held by pointer so that the test can end the agent at a chosen point, after the sync
        // pool has stopped.
        auto agent = std::make_unique<PhoneAgentServer>();
        agent->setPasswords({ kSyncToken.toUtf8() });
        agent->setPhones(kFollowers);
        channels.install(agent.get());
        pictures.install(agent.get(), {});
        installSyncCommandChannel(agent.get(), &channels, &pictures);
        const quint16 port = agent->listen(0);
        QVERIFY(port > 0);

        QJsonArray list;
        // Both followers share one address and port, so only the guestuuid tells them apart.
        for (const QString &uuid : kFollowers)
            list << QJsonObject { { "guestuuid", uuid }, { "ip", "127.0.0.1" }, { "port", QString::number(port) } };
        const QJsonArray groups { QJsonObject { { "groupid", "1" }, { "isdefault", "1" }, { "list", list } } };
        PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
        UserManager::getInstance()->accesstoken = kSyncToken;
        SocketServiceManager::createPool("syncOp", -50, 16);
        SyncMultiServiceManager *sync = SyncMultiServiceManager::getInstance();
        // Watches before the first device is added, so that no early status change is missed.
        QSignalSpy status(sync, &SyncMultiServiceManager::socketStatusChanged);
        for (const QString &uuid : kFollowers)
            sync->addSyncDevice(uuid, kSyncToken, "127.0.0.1", port);
        // No command is sent until exactly two signals have reported SocketStatusReplyRead, one
        // expected from each follower.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::count_if(status.begin(), status.end(),
                          [](const QList<QVariant> &args) {
                              return args.at(2).value<SOCKET_CONNECT_STATUS>() == SocketStatusReplyRead;
                          })
                == 2,
            TestWaits::channelLinked);

        sync->slotSyncCommand("VINPUT", "MULTI2:1:0:5:110:210:1\n");
        sync->slotSyncCommand("CLIPBOARD", "copied");
        for (const QString &uuid : kFollowers) {
            // The clipboard text was sent last, so only this check waits; the touch sent before it
            // is then compared at once.
            QTRY_COMPARE(channels.clipboard(uuid), QByteArray("copied"));
            // The line is stored without its line end, and the 110:210 in it is the touch point
            // checked next.
            QCOMPARE(channels.inputLines(uuid), QList<QByteArray> { "MULTI2:1:0:5:110:210:1" });
            QCOMPARE(channels.touchPoints(uuid), QList<QPoint> { QPoint(110, 210) });
        }

        sync->removeAllSyncDevices();
        QTRY_VERIFY(sync->syncUuidList().isEmpty());
        SocketServiceManager::stopPool("syncOp");
        agent.reset();
        PhoneManager::getInstance()->clear();
    }
};

QTEST_MAIN(SyncChannelTest)
#include "tst_syncchannel.moc"
