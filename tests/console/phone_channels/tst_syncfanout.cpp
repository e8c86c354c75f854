/*
 * Feeds sync records to SyncMultiServiceManager through slotSyncCommand and compares the bytes
 * that arrive at fake phone agents. Input and clipboard entries travel over a long-lived sync
 * channel per follower, while guest and host commands arrive in command sessions of their own.
 * Each test gets new agents, a reloaded phone list and a new status spy, but the managers and
 * worker pools are shared by the whole run, so cleanup has to drain them. A test opens its
 * channels first, then sends records. Where nothing should be sent, it sends a harmless record
 * afterwards and checks that only this one arrived.
 */
#include "FakePhoneAgent.h"
#include "TempAppFolder.h"

#include "phone_channels/SocketService.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/SyncEntries.h"
#include "phone_channels/SyncMultiServiceManager.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"
#include "TestWaits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {
const QByteArray kInputEnd("## INPUT END ##");
const QByteArray kResultEnd("## RESULT END ##\n");
// Ends with the opening quote of the clip argument; the Base64 text, a closing quote and a line
// feed complete the command line.
const QByteArray kClipService("am startservice -a com.android.launcher3_clip_base64 --es clip \"");

// Builds an input entry without the microsecond count that precedes it on the wire. Tests put "0"
// in front for the first entry of a channel and parse the varying count of later ones. The line is
// taken as given, so the caller supplies its line feed.
QByteArray inputEntry(const QByteArray &line)
{
    return "--VINPUT--" + line + kInputEnd;
}
} // namespace

// Two follower phones f1 and f2, each with an agent of its own, and a third,
// f3, on a port where nothing listens.
class SyncFanOutTest : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init and cleanup can rebuild it for each test.
    std::unique_ptr<TempAppFolder> m_folder;
    // Index 0 serves f1 and index 1 serves f2; f3 has no agent.
    std::unique_ptr<FakePhoneAgent> m_agents[2];
    // The shared singleton, not owned here. Channels left in it would carry over into the next
    // test.
    SyncMultiServiceManager *m_sync = nullptr;
    std::unique_ptr<QSignalSpy> m_status;

    FakePhoneAgent &agent(int i) { return *m_agents[i]; }

    // Reads the agents' ports, so the agents must exist before this runs. The port goes into the
    // JSON as a string.
    void loadPhones()
    {
        auto phone = [](const QString &uuid, int port) {
            return QJsonObject { { "guestuuid", uuid }, { "ip", "127.0.0.1" }, { "port", QString::number(port) },
                                 { "nametag", uuid } };
        };
        const QJsonArray list { phone("f1", agent(0).port()), phone("f2", agent(1).port()),
                                phone("f3", FakePhoneAgent::refusingPort()) };
        const QJsonArray groups { QJsonObject { { "groupid", "1" }, { "groupname", "g" }, { "isdefault", "1" },
                                                { "list", list } } };
        PhoneManager::getInstance()->onReloadConfig(QString::fromUtf8(QJsonDocument(groups).toJson()), true);
    }

    // Searches every status recorded since the spy was created or cleared, not the current state.
    // A phone that linked once therefore still counts as connected after its channel is gone, and
    // a test that reconnects the same phone must clear m_status first.
    bool connected(const QString &uuid) const
    {
        for (const QList<QVariant> &args : *m_status) {
            if (args.at(0).toString() == uuid && args.at(2).value<SOCKET_CONNECT_STATUS>() == SocketStatusReplyRead)
                return true;
        }
        return false;
    }

    // Opens the sync channels as the synchroniser does and waits until each
    // has its status reply: entries for a channel still connecting are lost.
    bool addFollowers(const QStringList &uuids)
    {
        // All channels are opened before the first wait, so they link side by side. Each uuid has
        // to be one that loadPhones listed, because the address is read from the phone found.
        for (const QString &uuid : uuids) {
            ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
            if (!m_sync->addSyncDevice(uuid, UserManager::getInstance()->accesstoken, phone->getIp(),
                                       phone->getPort()))
                return false;
        }
        for (const QString &uuid : uuids) {
            if (!QTest::qWaitFor([&] { return connected(uuid); }, TestWaits::channelLinked))
                return false;
        }
        return true;
    }

    // Sessions are numbered in the order the agent saw them. Session 0 is the sync channel only
    // because tests add the followers before sending commands; a channel opened again gets a later
    // number.
    QByteArray syncReceived(int agentIndex, int session = 0) { return agent(agentIndex).session(session).received; }

    // The command sessions an agent has seen: kind and line.
    QList<QPair<quint32, QByteArray>> commands(int agentIndex)
    {
        // Sync channels are skipped, so the size of the list is the number of guest and host
        // commands that reached this phone.
        QList<QPair<quint32, QByteArray>> out;
        for (int i = 0; i < agent(agentIndex).sessionCount(); ++i) {
            const FakePhoneAgent::Session s = agent(agentIndex).session(i);
            if (s.kind == CommandSocket || s.kind == HostCmdSocket)
                out << qMakePair(s.kind, s.received);
        }
        return out;
    }

    static bool poolsIdle()
    {
        for (const char *name : { "syncOp", "guestCommand", "hostCommand" }) {
            // Waiting work counts as well as active work, since a queued command could still open
            // a connection later.
            for (SocketService *worker : SocketServiceManager::pool(QString::fromLatin1(name))->workers()) {
                if (worker->waitingCount() + worker->activeCount() > 0)
                    return false;
            }
        }
        return true;
    }

private slots:
    // Runs once for the whole class. The token must equal the one the agents are built with in
    // init, and the pool names must match those poolsIdle looks up.
    void initTestCase()
    {
        UserManager::getInstance()->accesstoken = QStringLiteral("phone-token");
        gSendThroughPools = true;
        // A connect's 30 countdown ticks add up to a link's deadline: a status
        // the test holds back, or a loaded agent's, is not retried on a second
        // session.
        for (const char *name : { "syncOp", "guestCommand", "hostCommand" })
            SocketServiceManager::createPool(QString::fromLatin1(name), -50, 16)
                ->setCountdownInterval(TestWaits::channelLinked / 30);
    }

    // The order matters: the agents come before loadPhones, which needs their ports, and the spy
    // is attached before a test opens its first channel, so no status is missed.
    void init()
    {
        m_folder = std::make_unique<TempAppFolder>();
        for (auto &a : m_agents)
            a = std::make_unique<FakePhoneAgent>("phone-token");
        m_sync = SyncMultiServiceManager::getInstance();
        m_status = std::make_unique<QSignalSpy>(m_sync, &SyncMultiServiceManager::socketStatusChanged);
        loadPhones();
    }

    void cleanup()
    {
        // The next test starts without channels, and their last reports have
        // reached this thread.
        m_sync->removeAllSyncDevices();
        // The list may empty only after the removal call has returned, so it is polled while
        // events keep running.
        QTRY_VERIFY(m_sync->syncUuidList().isEmpty());
        QCoreApplication::processEvents();
        m_status.reset();
        for (auto &a : m_agents)
            a.reset();
        // No command of this test may reach an agent of the next one that
        // happens to listen on the same port.
        QTRY_VERIFY_WITH_TIMEOUT(poolsIdle(), TestWaits::reply);
        // Cleared only once the pools are idle, so no queued command is still working when the
        // phone list goes away.
        PhoneManager::getInstance()->clear();
        m_folder.reset();
    }

    void entryBytesReachEveryFollower_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("input line with its line feed") << "VINPUT" << "KBDPR:29:1\n" << inputEntry("KBDPR:29:1\n");
        QTest::newRow("input line without") << "VINPUT" << "KBDPR:29:1" << inputEntry("KBDPR:29:1\n");
        // If both line feeds were dropped before one is added, "a" and a single line feed would
        // arrive; the entry must still hold two.
        QTest::newRow("only one line feed dropped") << "VINPUT" << "a\n\n" << inputEntry("a\n\n");
        QTest::newRow("clipboard as it is") << "CLIPBOARD" << "abc" << QByteArray("--CLIPBOARD--abc" + kInputEnd);
        QTest::newRow("clipboard keeps its line feed")
            << "CLIPBOARD" << "abc\n" << QByteArray("--CLIPBOARD--abc\n" + kInputEnd);
        QTest::newRow("separator inside a text stays one entry")
            << "CLIPBOARD" << "a##split##b" << QByteArray("--CLIPBOARD--a##split##b" + kInputEnd);
        // Both literals need explicit lengths, as a C string would stop at the zero byte. The 16
        // is 13 bytes of "--CLIPBOARD--" plus the three of the text.
        QTest::newRow("zero byte inside a text")
            << "CLIPBOARD" << QString::fromUtf8("a\0b", 3) << QByteArray("--CLIPBOARD--a\0b", 16) + kInputEnd;
        // The wire holds "a### INPUT END ##". The first full match of the marker starts at the
        // second hash, so the text is still read back as "a#".
        QTest::newRow("text ending in a hash") << "CLIPBOARD" << "a#" << QByteArray("--CLIPBOARD--a#" + kInputEnd);
        QTest::newRow("UTF-8") << "CLIPBOARD" << QString::fromUtf8("h\xc3\xa9 \xe4\xbd\xa0")
                               << QByteArray("--CLIPBOARD--h\xc3\xa9 \xe4\xbd\xa0" + kInputEnd);
    }

    void entryBytesReachEveryFollower()
    {
        QFETCH(QString, type);
        QFETCH(QString, command);
        QFETCH(QByteArray, entry);
        QVERIFY(addFollowers({ "f1", "f2" }));
        m_sync->slotSyncCommand(type, command);
        // The first entry on a channel has the time count 0, which makes the whole wire content
        // predictable.
        const QByteArray wire = "0" + entry;
        for (int i : { 0, 1 }) {
            QVERIFY(agent(i).waitForReceived(0, wire.size()));
            QCOMPARE(agent(i).session(0).kind, quint32(SyncCommandSocket));
            QCOMPARE(syncReceived(i), wire);
        }
    }

    // The follower reads up to the first end marker: a text holding one would
    // end its entry early and have the rest read as input.
    void textsHoldingTheEndMarkerAreNotSent_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("command");
        QTest::newRow("clipboard with the marker and forged input")
            << "CLIPBOARD" << "x## INPUT END ##0--VINPUT--KBDPR:29:1\n";
        // The text has no full marker, but the one appended to it completes it: "x## INPUT END "
        // followed by "## INPUT END ##" matches right after the x. The entry would end there and
        // leave " INPUT END ##" to be read as the next one.
        QTest::newRow("clipboard ending in most of the marker") << "CLIPBOARD" << "x## INPUT END ";
        QTest::newRow("input line with the marker") << "VINPUT" << "a## INPUT END ##b";
    }

    void textsHoldingTheEndMarkerAreNotSent()
    {
        QFETCH(QString, type);
        QFETCH(QString, command);
        QVERIFY(addFollowers({ "f1" }));
        m_sync->slotSyncCommand(type, command);
        // Entries keep their order, so a refused text that was sent after all would stand in front
        // of this one. The expected leading "0" also shows that the refused text did not start the
        // channel's time base.
        m_sync->slotSyncCommand("VINPUT", "ok");
        const QByteArray wire = "0" + inputEntry("ok\n");
        QVERIFY(agent(0).waitForReceived(0, wire.size()));
        QCOMPARE(syncReceived(0), wire);
    }

    void entriesKeepOrderAndTimeBase()
    {
        QVERIFY(addFollowers({ "f1" }));
        m_sync->slotSyncCommand("VINPUT", "first");
        QTest::qWait(5);
        m_sync->slotSyncCommand("CLIPBOARD", "second");
        // Neither this record nor the lower-case type below may leave bytes on the channel.
        // Anything extra would land between the entries, where the checks below expect only
        // digits.
        m_sync->slotSyncCommand("OPENAPP", "x");
        m_sync->slotSyncCommand("vinput", "ignored");
        m_sync->slotSyncCommand("VINPUT", "third");
        const QByteArray first = "0" + inputEntry("first\n");
        const QByteArray second = "--CLIPBOARD--second" + kInputEnd;
        const QByteArray third = inputEntry("third\n");
        // The third entry is the last one sent, so once it has arrived the others must be there
        // too.
        QTRY_VERIFY(syncReceived(0).endsWith(third));
        const QByteArray wire = syncReceived(0);
        QVERIFY2(wire.startsWith(first), wire.constData());
        // Each later entry starts with the microseconds since the first.
        const QByteArray rest = wire.mid(first.size());
        const int at = rest.indexOf(second);
        QVERIFY(at > 0);
        // The 5 ms wait gives at least 5000 microseconds. toLongLong returns 0 for text that is
        // not a plain number, so a stray entry in front of the second one fails here as well.
        QVERIFY(rest.left(at).toLongLong() >= 5000);
        const QByteArray tail = rest.mid(at + second.size());
        // What remains without the third entry is its own count. It is measured from the first
        // entry, not from the second, and so cannot be smaller than the second's.
        QVERIFY(tail.chopped(third.size()).toLongLong() >= rest.left(at).toLongLong());
    }

    void followerNotYetConnectedMissesEntries()
    {
        FakePhoneAgent::Script stall;
        stall.answer = FakePhoneAgent::Script::Stall;
        // The script is set before the channel opens, so that the agent accepts the connection but
        // holds back its status reply.
        agent(0).setScript(stall);
        ItemInfo *f1 = PhoneManager::getInstance()->findItem("f1");
        // Added directly, because addFollowers would wait for the status that is being held back.
        m_sync->addSyncDevice("f1", "phone-token", f1->getIp(), f1->getPort());
        QVERIFY(agent(0).waitForInitPacket(0));
        QVERIFY(addFollowers({ "f2" }));

        m_sync->slotSyncCommand("VINPUT", "missed");
        // Once f2 has bytes, the entry has been handed out while f1 was still connecting. Only
        // then may f1's status be released; otherwise f1 could link in time to receive it.
        QVERIFY(agent(1).waitForReceived(0, 1));
        agent(0).replyStatus(0, 0);
        QTRY_VERIFY(connected("f1"));
        m_sync->slotSyncCommand("VINPUT", "seen");
        // The count is 0 although f2 already had an entry: each channel counts from its own first
        // entry.
        const QByteArray wire = "0" + inputEntry("seen\n");
        QVERIFY(agent(0).waitForReceived(0, wire.size()));
        QCOMPARE(syncReceived(0), wire);
    }

    void followersComeAndGo()
    {
        QVERIFY(addFollowers({ "f1" }));
        // Adding a phone that already has a channel succeeds without opening a second one, which
        // the session count below confirms.
        QVERIFY(m_sync->addSyncDevice("f1", "phone-token", "127.0.0.1", agent(0).port()));
        QVERIFY(addFollowers({ "f2" }));
        QCOMPARE(agent(0).sessionCount(), 1);
        QStringList uuids = m_sync->syncUuidList();
        uuids.sort();
        QCOMPARE(uuids, QStringList({ "f1", "f2" }));

        QVERIFY(m_sync->removeSyncDevice("f1"));
        QVERIFY(agent(0).waitForEnded(0));
        QTRY_COMPARE(m_sync->syncUuidList(), QStringList { "f2" });
        m_sync->slotSyncCommand("VINPUT", "a");
        // The arrival at f2 shows that the entry went out, so the empty data of f1 means it was
        // left out and not merely late.
        QVERIFY(agent(1).waitForReceived(0, 1));
        QCOMPARE(syncReceived(0), QByteArray());

        m_sync->removeAllSyncDevices();
        QVERIFY(agent(1).waitForEnded(0));
        QTRY_VERIFY(m_sync->syncUuidList().isEmpty());

        // A new channel starts a new time base.
        m_status->clear();
        QVERIFY(addFollowers({ "f1" }));
        m_sync->slotSyncCommand("VINPUT", "b");
        const QByteArray wire = "0" + inputEntry("b\n");
        // Session 1, because the same agent still lists the ended first channel as session 0.
        QVERIFY(agent(0).waitForReceived(1, wire.size()));
        QCOMPARE(syncReceived(0, 1), wire);
    }

    void brokenFollowerIsReported_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("closeLater");
        QTest::newRow("refused") << "f3" << false;
        QTest::newRow("closed by the phone") << "f1" << true;
    }

    void brokenFollowerIsReported()
    {
        QFETCH(QString, uuid);
        QFETCH(bool, closeLater);
        // Attached before the channel opens, so that an early refusal is recorded too.
        QSignalSpy broken(m_sync, &SyncMultiServiceManager::syncBroken);
        ItemInfo *phone = PhoneManager::getInstance()->findItem(uuid);
        m_sync->addSyncDevice(uuid, "phone-token", phone->getIp(), phone->getPort());
        if (closeLater) {
            QTRY_VERIFY_WITH_TIMEOUT(connected(uuid), TestWaits::reply);
            // Closes a session of agent 0, so a row with closeLater set must name f1.
            agent(0).closeSession(0, true);
        }
        QTRY_COMPARE_WITH_TIMEOUT(broken.count(), 1, TestWaits::reply);
        QCOMPARE(broken.at(0).at(0).toString(), uuid);
        QTRY_VERIFY(!m_sync->syncUuidList().contains(uuid));
    }

    void commandsMirroredOnFollowers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("kind"); // 0: not mirrored
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("guest line gets its line feed")
            << "GUESTCMD" << "input tap 1 2" << int(CommandSocket) << QByteArray("input tap 1 2\n");
        QTest::newRow("guest line keeps its one line feed")
            << "GUESTCMD" << "am start x\n" << int(CommandSocket) << QByteArray("am start x\n");
        QTest::newRow("host line") << "HOSTCMD" << "reboot" << int(HostCmdSocket) << QByteArray("reboot\n");
        QTest::newRow("volume down") << "VOLUMECHANGE" << "down" << int(CommandSocket)
                                     << QByteArray("sendevent /dev/input/event0 1 114 1; sendevent /dev/input/event0 "
                                                   "0 0 0; sendevent /dev/input/event0 1 114 0; sendevent "
                                                   "/dev/input/event0 0 0 0\n");
        QTest::newRow("volume up") << "VOLUMECHANGE" << "up" << int(CommandSocket)
                                   << QByteArray("sendevent /dev/input/event0 1 115 1; sendevent /dev/input/event0 "
                                                 "0 0 0; sendevent /dev/input/event0 1 115 0; sendevent "
                                                 "/dev/input/event0 0 0 0\n");
        // An unknown word still produces a command, consisting of the line feed alone.
        QTest::newRow("other volume word") << "VOLUMECHANGE" << "mute" << int(CommandSocket) << QByteArray("\n");
        QTest::newRow("leader query stays") << "GUESTCMD" << "getprop ro.serialno" << 0 << QByteArray();
        QTest::newRow("host query stays") << "HOSTCMD" << "x set_scale 2" << 0 << QByteArray();
        QTest::newRow("script query stays") << "GUESTCMD" << "query_running_script" << 0 << QByteArray();
        QTest::newRow("type in other case") << "GuestCmd" << "ls" << 0 << QByteArray();
        QTest::newRow("app records") << "CLOSEAPP" << "com.x" << 0 << QByteArray();
    }

    void commandsMirroredOnFollowers()
    {
        QFETCH(QString, type);
        QFETCH(QString, command);
        QFETCH(int, kind);
        QFETCH(QByteArray, line);
        QVERIFY(addFollowers({ "f1", "f2" }));
        m_sync->slotSyncCommand(type, command);
        if (kind == 0) {
            // The same pool would have taken the record's line first.
            m_sync->slotSyncCommand("GUESTCMD", "echo next");
            kind = CommandSocket;
            line = "echo next\n";
        }
        for (int i : { 0, 1 }) {
            QTRY_COMPARE(commands(i).size(), 1);
            // The session can be listed before its line has arrived, so the content is polled
            // separately from the count.
            QTRY_COMPARE(commands(i).first().second, line);
            QCOMPARE(int(commands(i).first().first), kind);
        }
    }

    void clipboardPastedOnOneFollower_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("text"); // empty: nothing pasted
        QTest::newRow("text") << "f1#$$#hello\n" << QByteArray("hello");
        // Only the first separator splits the phone from the text; later ones belong to the text.
        QTest::newRow("separator inside the text") << "f1#$$#a#$$#b" << QByteArray("a#$$#b");
        QTest::newRow("no separator") << "f1 hello" << QByteArray();
        QTest::newRow("empty text") << "f1#$$#\n" << QByteArray();
        QTest::newRow("unknown phone") << "zz#$$#hello" << QByteArray();
        QTest::newRow("too long for a command line") << "f1#$$#" + QString(3022, 'x') << QByteArray();
    }

    void clipboardPastedOnOneFollower()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, text);
        QVERIFY(addFollowers({ "f1", "f2" }));
        m_sync->slotSyncCommand("CLIPBOARDSINGLE", command);
        // A refused record must leave no trace, so a valid one follows and has to be the only
        // command f1 receives.
        if (text.isEmpty()) {
            m_sync->slotSyncCommand("CLIPBOARDSINGLE", "f1#$$#next");
            text = "next";
        }
        QTRY_COMPARE(commands(0).size(), 1);
        // For "hello" the quoted argument is "aGVsbG8=". The trailing line feed of the record is
        // not part of the pasted text.
        QTRY_COMPARE(commands(0).first().second, kClipService + text.toBase64() + "\"\n");
        // No key may go out before the clipboard command is answered, or the phone could paste its
        // previous clipboard content.
        QCOMPARE(syncReceived(0), QByteArray());
        // The command session was opened after the sync channel, so it is the agent's last one.
        // The end marker completes its reply and releases the key lines.
        agent(0).sendPayload(agent(0).sessionCount() - 1, kResultEnd);

        // After the reply: Ctrl+V on f1 only, each key line in an entry of its own.
        QByteArray keys;
        // Each key line already ends in a line feed and gets another, so the entry expected for
        // the first key is "KBDPR:29:1" with two line feeds.
        for (const char *keyLine : { "KBDPR:29:1\n", "KBDPR:47:1\n", "KBDRL:47:0\n", "KBDRL:29:0\n" })
            keys += inputEntry(keyLine + QByteArray("\n"));
        QTRY_VERIFY(syncReceived(0).count(kInputEnd) == 4);
        const QByteArray wire = syncReceived(0);
        // Without the microsecond counts that lead the entries.
        QByteArray plain;
        int from = 0;
        for (int n = 0; n < 4; ++n) {
            // Each round takes the digits between the previous entry's end and the next
            // "--VINPUT--" as the count, then keeps the entry up to and including its marker.
            const int dashes = wire.indexOf("--VINPUT--", from);
            const int end = wire.indexOf(kInputEnd, dashes) + kInputEnd.size();
            // Also catches a missing prefix, for which indexOf returns -1.
            QVERIFY(dashes >= from);
            bool digits = false;
            wire.mid(from, dashes - from).toLongLong(&digits);
            // An empty count fails too, since toLongLong reports failure on an empty string.
            QVERIFY(digits);
            plain += wire.mid(dashes, end - dashes);
            from = end;
        }
        QCOMPARE(plain, keys);
        QCOMPARE(syncReceived(1), QByteArray());
        QCOMPARE(commands(1).size(), 0);
    }

    void clipboardCommandFitsACommandLine()
    {
        // 65 fixed characters plus Base64; with its line feed and a zero the
        // line fits 4096 bytes.
        const QString longest = SyncEntries::clipboardServiceCommand(QString(3021, 'x'));
        // Base64 turns 3021 bytes into 1007 groups of four, 4028 characters. With the 65 fixed
        // ones that is 4093, and 4095 with the line feed and the zero.
        QVERIFY(!longest.isEmpty());
        QVERIFY(longest.size() + 2 <= 4096);
        // One more byte starts another group: 4032 + 65 = 4097, over the limit even before the
        // line feed. The 1511 two-byte characters below come to the same 3022 bytes.
        QVERIFY(SyncEntries::clipboardServiceCommand(QString(3022, 'x')).isEmpty());
        // Counted in UTF-8 bytes, not characters.
        QVERIFY(SyncEntries::clipboardServiceCommand(QString(1511, QChar(0x00e9))).isEmpty());
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(SyncFanOutTest)
#include "tst_syncfanout.moc"
