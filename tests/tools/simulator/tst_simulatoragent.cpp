#include "SimulatorData.h"
#include "SimulatorTestData.h"
#include "TempAppFolder.h"
#include "agent/AgentReplies.h"
#include "agent/PhoneAgentServer.h"
#include "agent/PhoneScreenRenderer.h"
#include "agent/SimulatedPhones.h"
#include "agent/SimulatorAgentSetup.h"

#include "carrier/AutoSelectCarrier.h"
#include "phone_channels/ChannelRequestRunnable.h"
#include "phone_channels/CommandSending.h"
#include "phone_channels/ConfigService.h"
#include "phone_channels/SocketServiceManager.h"
#include "phone_channels/TimerManager.h"
#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "phone_model/UserManager.h"
#include "shell/ConsoleGlobals.h"
#include "shell/ConsolePhoneModelPeers.h"
#include "TestWaits.h"

#include <QMutex>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QDateTime>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {
// The phone window's volume key line: press and release on the first input device.
QByteArray guestKeyLine(int code)
{
    // Type 1 is a key event, its last number 1 for press and 0 for release; each is followed by a
    // 0 0 0 event that closes the report. arg() fills both %1 places at once, so code 115 yields
    // "1 115 1" and "1 115 0".
    return QStringLiteral("sendevent /dev/input/event0 1 %1 1; sendevent /dev/input/event0 0 0 0; "
                          "sendevent /dev/input/event0 1 %1 0; sendevent /dev/input/event0 0 0 0")
        .arg(code)
        .toLatin1();
}
// Only the command road of the console's peers; no carrier tests, no pushes.
class CommandPeers : public ConsolePhoneModelPeers
{
public:
    void retestCarrier() override {}
    void pushFeatures() override {}
};
} // namespace

// The simulated phones answer the shell lines and settings requests of the
// programs in the forms the programs read, over the real channels, and the
// demo phones give every branch of those readers something to take.
class SimulatorAgentTest : public QObject
{
    Q_OBJECT

private:
    // Declared first, so it is built before the other members and destroyed after them.
    TempAppFolder m_folder;
    // The server gets a pointer to this data, so it has to stay declared before m_agent, which is
    // then destroyed first.
    SimulatorData m_data;
    SimulatedPhones m_phones; // what the agents were started with
    // Before the agent, which logs until it is gone.
    QMutex m_logMutex;
    // Guarded by m_logMutex. An entry is the phone, the road and the line, such as "demo0007 host
    // change_plugins 3".
    QStringList m_log;
    std::unique_ptr<PhoneAgentServer> m_agent;
    // The port the server really listens on, 0 until initTestCase has started it.
    quint16 m_port = 0;
    // Filled by the first threshold row that runs and reused by the later rows.
    QList<int> m_versions;

    // Sends one command to a phone and waits for its reply. pooled picks the way it is sent, host
    // picks the host command or the guest shell. The list is locked on both sides because the
    // callback may run on another thread than the waiting test.
    QByteArray run(bool pooled, bool host, const QString &uuid, const QByteArray &command)
    {
        // A global switch that keeps its value after the call, so it is set anew for each command.
        gSendThroughPools = pooled;
        QMutex mutex;
        QList<QByteArray> replies;
        auto callback = [&](QByteArray reply) {
            QMutexLocker lock(&mutex);
            replies << reply;
        };
        (host ? sendHostCommand : sendGuestCommand)(uuid.toUtf8().constData(), "127.0.0.1", m_port,
                                                    command.constData(), false, callback);
        // qWaitFor keeps processing events while it polls, so replies that depend on this thread's
        // event loop can still arrive.
        const bool arrived = QTest::qWaitFor([&] {
            QMutexLocker lock(&mutex);
            return !replies.isEmpty();
        }, TestWaits::reply);
        // An empty reply is a valid answer, as for sendevent, so a timeout needs a text of its own
        // to be told apart from it.
        return arrived ? replies.first() : QByteArray("<none>");
    }

    // Through the console's settings reader; an undefined value when none came.
    QJsonValue setting(const QString &uuid, const QString &group, const QString &key)
    {
        QMutex mutex;
        QList<QJsonValue> results;
        // Takes the same port as the commands: one server answers both the shell lines and the
        // settings.
        ConfigService::getInstance()->request(uuid, "127.0.0.1", m_port, group, key, [&](QJsonValue value) {
            QMutexLocker lock(&mutex);
            results << value;
        });
        const bool arrived = QTest::qWaitFor([&] {
            QMutexLocker lock(&mutex);
            return !results.isEmpty();
        }, TestWaits::reply);
        // Undefined is not a string, so a caller can tell a timeout from a setting that is
        // answered with an empty text.
        return arrived ? results.first() : QJsonValue(QJsonValue::Undefined);
    }

    // The phones a user opens (the account's storage phone is not one).
    QStringList demoUuids() const
    {
        QStringList uuids;
        for (const SimulatorData::Group &group : m_data.groups()) {
            for (const QJsonObject &phone : group.phones) {
                // Having a "module" entry is what marks a phone that can be opened; entries
                // without one are passed over.
                if (phone.contains("module"))
                    uuids << phone.value("guestuuid").toString();
            }
        }
        return uuids;
    }

private slots:
    void initTestCase()
    {
        // The order matters: the data is loaded before the phones and the server are built from
        // it, and the console side is set up before the first slot sends a command.
        QString error;
        QVERIFY2(m_data.load(SimulatorTestData::demoData(), &error), qPrintable(error));
        m_phones.load(m_data);
        m_agent = std::make_unique<PhoneAgentServer>();
        // The 0 passed here is no usable port, so the real one is taken from the return value and
        // must be above 0.
        m_port = startSimulatorAgents(m_agent.get(), &m_data, 0, nullptr,
                                      [this](const QString &uuid, bool host, const QByteArray &line) {
                                          // Commands can be logged while the test thread reads the
                                          // list, so both sides take this lock.
                                          QMutexLocker lock(&m_logMutex);
                                          m_log << QStringLiteral("%1 %2 %3").arg(uuid, host ? "host" : "guest",
                                                                                  QString::fromUtf8(line));
                                      });
        QVERIFY(m_port > 0);
        const QJsonObject phone = m_data.groups().first().phones.first();
        // After the start the phone entries must name the port that was really opened, because the
        // console model is later fed from this same data.
        QCOMPARE(phone.value("port").toString(), QString::number(m_port));
        QCOMPARE(phone.value("ip").toString(), QStringLiteral("127.0.0.1"));

        // The console side takes the token of the simulated account before any request goes out.
        UserManager::getInstance()->accesstoken = m_data.account().accesstoken;
        TimerManager::getInstance()->setTickInterval(20);
        ChannelRequestRunnable::setInitPollInterval(5);
        // Both pools have to exist before the first run() with pooled set, which may go to either
        // road.
        SocketServiceManager::createPool("hostCommand", -50, 64);
        SocketServiceManager::createPool("guestCommand", -50, 64);
        // Must be in place before consoleLearnsEachPhonesDeviceType lets the model query phones.
        PhoneModelPeers::setInstance(new CommandPeers);
    }

    void cleanupTestCase() { PhoneModelPeers::setInstance(nullptr); }

    // Each row is sent twice by the test, so only commands that give the same reply when repeated
    // belong here.
    void phonesAnswerOnBothRoads_data()
    {
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("host");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("reply");

        // demo0000: package of type 1; demo0001: package of type 0; demo0002: a
        // package that leaves the type to the phone, which answers 0.
        QTest::newRow("reboot") << "demo0000" << true << QByteArray("reboot") << QByteArray("ok\n");
        QTest::newRow("device type 1") << "demo0000" << true << QByteArray("get_device_type") << QByteArray("1\n");
        QTest::newRow("device type 0") << "demo0001" << true << QByteArray("get_device_type") << QByteArray("0\n");
        QTest::newRow("asked device type") << "demo0002" << true << QByteArray("get_device_type")
                                           << QByteArray("0\n");
        // 1150400 is also the lowest fixed threshold in the version test further down, which needs
        // a phone at exactly this number.
        QTest::newRow("version") << "demo0001" << true << QByteArray("get_version_number")
                                 << QByteArray("1150400\n");
        QTest::newRow("model") << "demo0003" << false << QByteArray("getprop ro.product.model")
                               << QByteArray("SIM-0003\n");
        // The type decides the prefix of the phone's own properties: "sys." for type 1, "ro." for
        // type 0. Asking with the other prefix gives just a line end, as getprop does for a
        // property that is not set.
        QTest::newRow("own property of type 1") << "demo0000" << false << QByteArray("getprop sys.application")
                                                << QByteArray("com.android.launcher3\n");
        QTest::newRow("other prefix on type 1") << "demo0000" << false << QByteArray("getprop ro.application")
                                                << QByteArray("\n");
        QTest::newRow("own property of type 0") << "demo0001" << false << QByteArray("getprop ro.orientation")
                                                << QByteArray("0\n");
        QTest::newRow("other prefix on type 0") << "demo0001" << false << QByteArray("getprop sys.orientation")
                                                << QByteArray("\n");
        QTest::newRow("home") << "demo0000" << false << QByteArray("am start -a android.intent.action.MAIN")
                              << QByteArray("Starting: Intent { act=android.intent.action.MAIN }\n");
        QTest::newRow("key events") << "demo0000" << false
                                    << QByteArray("sendevent /dev/input/event1 1 115 1; sendevent /dev/input/event1 0 0 0")
                                    << QByteArray();
        QTest::newRow("unknown") << "demo0000" << false << QByteArray("frobnicate")
                                 << QByteArray("/system/bin/sh: frobnicate: not found\n");
    }

    void phonesAnswerOnBothRoads()
    {
        QFETCH(QString, uuid);
        QFETCH(bool, host);
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, reply);
        // First through the pools, then without them; both ways must give the same bytes.
        QCOMPARE(run(true, host, uuid, command), reply);
        QCOMPARE(run(false, host, uuid, command), reply);
    }

    // Every phone's type as the console learns it, from its package or from
    // the phone, is the one whose property names the phone answers to.
    void consoleLearnsEachPhonesDeviceType()
    {
        PhoneManager *model = PhoneManager::getInstance();
        // The packages go in before the phones, as the phones refer to them by module. Both lists
        // are handed over as JSON text.
        model->onReloadPackage(QString::fromUtf8(QJsonDocument(m_data.moduleList()).toJson()));
        model->onReloadConfig(QString::fromUtf8(QJsonDocument(m_data.guestList()).toJson()), true);
        QSet<int> asked;
        for (const QString &uuid : demoUuids()) {
            ItemInfo *phone = model->findItem(uuid);
            QVERIFY2(phone, qPrintable(uuid));
            // A guest_id of 0 or more is the type itself; a negative one means the package leaves
            // it open and the phone has to be asked.
            const bool fromPackage = model->getPackageInfo(phone->module).guest_id >= 0;
            phone->queryDeviceType();
            // A type asked from the phone comes in later, so this retries until the -1 for "not
            // known yet" is gone.
            QTRY_VERIFY2(phone->deviceType != -1, qPrintable(uuid));
            QCOMPARE(phone->deviceType, m_phones.phone(uuid).deviceType);
            // Only types learned from the phone itself are collected. demo0002 answers 0, so the
            // final check also needs another such phone that answers 1.
            if (!fromPackage)
                asked.insert(phone->deviceType);
            const QByteArray prefix = phone->deviceType == 1 ? "sys." : "ro.";
            const QByteArray other = phone->deviceType == 1 ? "ro." : "sys.";
            QCOMPARE(run(true, false, uuid, "getprop " + prefix + "orientation"), QByteArray("0\n"));
            QCOMPARE(run(true, false, uuid, "getprop " + other + "orientation"), QByteArray("\n"));
        }
        // Phones that answer for themselves answer both ways.
        QCOMPARE(asked, (QSet<int>{0, 1}));
    }

    void demoVersionsLieOnBothSidesOfEveryThreshold_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::newRow("window keep-alive channel") << 1150400;
        QTest::newRow("window operator choice") << 1180400;
        QTest::newRow("window screenshot road") << 1230400;
        // A streamed value must have exactly the type of its column, hence the cast to int.
        QTest::newRow("console speed-test channel") << int(AutoSelectCarrier::SpeedTestChannelVersion);
    }

    void demoVersionsLieOnBothSidesOfEveryThreshold()
    {
        QFETCH(int, threshold);
        // The phones are asked once, by whichever row runs first, so a single row can also be run
        // on its own.
        if (m_versions.isEmpty()) {
            for (const QString &uuid : demoUuids()) {
                bool ok = false;
                m_versions << run(true, true, uuid, "get_version_number").trimmed().toInt(&ok, 10);
                QVERIFY2(ok, qPrintable(uuid));
            }
        }
        // The last version on the lower side, and one above.
        QVERIFY(m_versions.contains(threshold));
        // For 1180400, say, one phone must report exactly 1180400 and another 1180401 or more, so
        // that a comparison with the threshold comes out both ways.
        QVERIFY(std::any_of(m_versions.cbegin(), m_versions.cend(), [threshold](int v) { return v > threshold; }));
    }

    void resolutionListReadsAsTheWindowReadsIt()
    {
        const QByteArray reply = run(true, true, "demo0004", "get_all_resolutions");
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, reply.constData());
        // A missing or differently typed entry gives an empty array here, which the size check
        // then catches.
        const QJsonArray list = document.object().value("resolution_info").toArray();
        QCOMPARE(list.size(), SimulatedPhone::offeredResolutions().size());
        const int mode = setting("demo0004", "status", "resolution_mode").toString().toInt();
        // Starts as an invalid size, so if no entry has the current mode the last comparison
        // fails.
        QSize current;
        for (const QJsonValue &value : list) {
            const QJsonObject entry = value.toObject();
            // Numbers have to be sent as texts too; a missing key fails here as well, since it is
            // not a string.
            for (const char *key : {"mode", "width", "height", "description"})
                QVERIFY2(entry.value(key).isString(), key);
            if (entry.value("mode").toString().toInt() == mode)
                current = QSize(entry.value("width").toString().toInt(), entry.value("height").toString().toInt());
        }
        QCOMPARE(current, kSimulatedPhoneSize);
    }

    void packageListsInTheDialogsForm()
    {
        const QByteArray reply = run(true, false, "demo0000", "pm list packages -m");
        QStringList names;
        for (QString line : QString::fromUtf8(reply).split('\n')) {
            if (line.isEmpty())
                continue;
            // The prefix "package:" is 8 characters long.
            if (line.startsWith("package:"))
                line.remove(0, 8);
            // Empty fields are kept so that they count: "a###b######d" still gives four fields,
            // the third one empty.
            const QStringList fields = line.split("###", Qt::KeepEmptyParts);
            QCOMPARE(fields.size(), 4);
            QVERIFY(!fields.at(1).isEmpty());
            names << fields.first();
        }
        // Holds only while the game is installed; appsFollowInstallsAndUninstalls removes it from
        // this same phone and therefore has to run later.
        QVERIFY(names.contains("com.example.game"));
        // Without -m the list is Android's own: names only.
        const QByteArray all = run(true, false, "demo0000", "pm list packages");
        QVERIFY(all.startsWith("package:com.android.settings\n"));
        QVERIFY(!all.contains("###"));
    }

    void appsFollowInstallsAndUninstalls()
    {
        // Cuts the 8 characters of "package:" and takes what is before the first '#', so
        // "package:com.example.game###..." gives com.example.game.
        const auto names = [this] {
            QStringList found;
            for (const QByteArray &line : run(true, false, "demo0000", "pm list packages -m").split('\n')) {
                if (!line.isEmpty())
                    found << QString::fromUtf8(line.mid(8).split('#').first());
            }
            return found;
        };
        const QStringList before = names();
        QVERIFY(before.contains("com.example.game"));
        // The new app is named after its file without the ending: com.example.chess.apk becomes
        // com.example.chess.
        run(true, false, "demo0000",
            "am startservice -n com.android.download/.DownloadService -a download.intent.action.PELKOR_INSTALL "
            "--es key_path \"/sdcard/Upload/com.example.chess.apk\"");
        // "My Game.xapk" does not look like a package name, so the phone makes one up: com.upload.
        // followed by the file name in lower case without the space.
        run(true, false, "demo0000",
            "am start -n com.cyanogenmod.filemanager/.activities.XapkInstallActivity -d "
            "\"file:////sdcard/Upload/My Game.xapk\" --ez auto true");
        run(true, false, "demo0000", "pm uninstall com.example.game &");
        // The comparison includes the order: the removed app leaves a gap that closes, and new
        // apps are added at the end in the order they were installed.
        QStringList expected = before;
        expected.removeAll("com.example.game");
        expected << "com.example.chess" << "com.upload.mygame";
        QCOMPARE(names(), expected);
    }

    void foregroundAppFollowsAmStart()
    {
        // demo0001 is of type 0, hence the "ro." prefix. The first check needs the launcher in
        // front, so no earlier slot may start an app on this phone.
        const auto front = [this] { return run(true, false, "demo0001", "getprop ro.application"); };
        QCOMPARE(front(), QByteArray("com.android.launcher3\n"));
        // Only the part before the slash is the app; the activity name is dropped.
        run(true, false, "demo0001", "am start -n com.example.shooter/.MainActivity");
        QCOMPARE(front(), QByteArray("com.example.shooter\n"));
        // An intent's action is not an app.
        run(true, false, "demo0001", "am start -a android.intent.action.MAIN");
        QCOMPARE(front(), QByteArray("com.example.shooter\n"));
        // The short form without -n works too, and the trailing & must not end up in the name.
        run(true, false, "demo0001", "am start com.example.game &");
        QCOMPARE(front(), QByteArray("com.example.game\n"));
        run(true, false, "demo0001", "am start -n com.android.launcher3/.Launcher");
        QCOMPARE(front(), QByteArray("com.android.launcher3\n"));
    }

    // The demo games are shown on phones a user can open: running, not expired.
    void demoGamesRunOnPhonesThatOpen()
    {
        QStringList games;
        for (const QString &uuid : demoUuids()) {
            // Reads the demo data and not the running phone, so apps started by other slots do not
            // matter here.
            const QString app = m_data.agentOf(uuid).value("app").toString();
            if (!app.startsWith(QLatin1String("com.example.")) || app == QLatin1String("com.example.notes"))
                continue;
            games << app;
            for (const SimulatorData::Group &group : m_data.groups()) {
                for (const QJsonObject &phone : group.phones) {
                    if (phone.value("guestuuid").toString() != uuid)
                        continue;
                    QCOMPARE(phone.value("status").toString(), QStringLiteral("0"));
                    // The end time is kept as a text of seconds since 1970.
                    QVERIFY2(phone.value("endtime").toString().toLongLong() > QDateTime::currentSecsSinceEpoch(),
                             qPrintable(uuid));
                }
            }
        }
        // Sorted, so the order of the phones does not matter. Duplicates stay in the list, so a
        // game shown on two phones would fail the comparison.
        games.sort();
        QCOMPARE(games, (QStringList{"com.example.arena", "com.example.game", "com.example.shooter"}));
    }

    void settingsAnswerAsTexts_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("result");

        // These are the starting values of demo0006, which no other slot changes.
        QTest::newRow("resolution mode") << "status" << "resolution_mode" << "0";
        QTest::newRow("plug-ins: GMS on") << "status" << "system_type" << "1";
        QTest::newRow("root") << "status" << "enable_su" << "0";
        QTest::newRow("audio") << "status" << "audio_s2m" << "0";
        QTest::newRow("picture quality") << "status" << "picture_quality" << "2";
        QTest::newRow("latitude") << "status" << "gps_latitude" << "31.230416";
        QTest::newRow("longitude") << "status" << "gps_longitude" << "121.473701";
        QTest::newRow("unknown") << "status" << "nothing_like_it" << "";
    }

    void settingsAnswerAsTexts()
    {
        QFETCH(QString, group);
        QFETCH(QString, key);
        QFETCH(QString, result);
        const QJsonValue value = setting("demo0006", group, key);
        // Needed besides the comparison: the text of an undefined value is empty too, so without
        // this check a timeout would pass the "unknown" row.
        QVERIFY(value.isString());
        QCOMPARE(value.toString(), result);
    }

    void identitiesAnswerAsSlots()
    {
        const QJsonObject identities = setting("demo0006", "key", "all_config").toObject();
        // Slot 0 must be there, or the loop below would pass on an empty object without checking
        // anything.
        QVERIFY(identities.contains("config_0"));
        for (auto it = identities.begin(); it != identities.end(); ++it) {
            const QJsonObject slot = it.value().toObject();
            for (const char *field : {"display_name", "imei", "android_id"})
                QVERIFY2(!slot.value(field).toString().isEmpty(), field);
        }
    }

    void profileChangesKeepTheHistory()
    {
        const QString uuid = QStringLiteral("demo0008");
        // Reads the slots from config_0 upwards and stops at the first missing number. Slot 0 is
        // the identity in use, the ones after it are the history, newest first.
        const auto names = [this, uuid] {
            const QJsonObject identities = setting(uuid, "key", "all_config").toObject();
            QStringList shown;
            for (int slot = 0; identities.contains(QStringLiteral("config_%1").arg(slot)); ++slot)
                shown << identities.value(QStringLiteral("config_%1").arg(slot)).toObject().value("display_name").toString();
            return shown;
        };
        const QStringList first = names();
        QCOMPARE(first.size(), 4);
        QCOMPARE(run(true, true, uuid, "change_profile"), QByteArray("ok\n"));
        QStringList now = names();
        QCOMPARE(now.size(), 5);
        QVERIFY(!first.contains(now.at(0)));
        // The new identity takes slot 0 and the earlier ones move up by one, unchanged and in
        // order.
        QCOMPARE(now.mid(1), first);
        // The fields are separated by "::", and the first one becomes the display name.
        QCOMPARE(run(true, true, uuid, "change_profile_ex Lumo-5::Lumo::L5::lumo5::exynos"), QByteArray("ok\n"));
        now = names();
        QCOMPARE(now.at(0), QStringLiteral("Lumo-5"));
        // An earlier identity comes back; the one in use goes into the history.
        const QString third = now.at(3);
        // The list goes from Lumo-5, new, A, B, C, D to B, Lumo-5, new, A, C, D: slot 3 is moved
        // to the front and not copied, so there are still 6.
        run(true, true, uuid, "change_profile 3");
        QCOMPARE(names().at(0), third);
        QCOMPARE(names().at(1), QStringLiteral("Lumo-5"));
        QCOMPARE(names().size(), 6);
        // Slots it does not have change nothing.
        run(true, true, uuid, "change_profile 40");
        QCOMPARE(names().at(0), third);
        for (int i = 0; i < 30; ++i)
            run(true, true, uuid, "change_profile");
        // 6 and 30 more would make 36, but the list stops growing at 21: the identity in use and
        // 20 earlier ones.
        QCOMPARE(names().size(), 21);
    }

    void settingsFollowTheHostCommands()
    {
        const QString uuid = QStringLiteral("demo0007");
        // Each command goes over the host road and its effect is read back through the settings,
        // which shows that both work on the same state. Two different values in a row rule out one
        // that was there already.
        QCOMPARE(run(true, true, uuid, "change_plugins 5"), QByteArray("ok\n"));
        QCOMPARE(setting(uuid, "status", "system_type").toString(), QStringLiteral("5"));
        QCOMPARE(run(true, true, uuid, "change_plugins 3"), QByteArray("ok\n"));
        QCOMPARE(setting(uuid, "status", "system_type").toString(), QStringLiteral("3"));
        {
            // Every command a phone receives is logged.
            QMutexLocker lock(&m_logMutex);
            // The lock is held only for this block. The server takes it to log each command, so
            // holding it during a run() would keep the logging waiting.
            QVERIFY(m_log.contains(QStringLiteral("demo0007 host change_plugins 3")));
        }
        QCOMPARE(run(true, true, uuid, "set_su 1"), QByteArray("ok\n"));
        QCOMPARE(setting(uuid, "status", "enable_su").toString(), QStringLiteral("1"));
        QCOMPARE(run(true, true, uuid, "set_resolution 1"), QByteArray("ok\n"));
        QCOMPARE(setting(uuid, "status", "resolution_mode").toString(), QStringLiteral("1"));
        // A mode the phone does not offer changes nothing.
        run(true, true, uuid, "set_resolution 7");
        QCOMPARE(setting(uuid, "status", "resolution_mode").toString(), QStringLiteral("1"));
        QCOMPARE(run(true, true, uuid, "set_audio_s2m 1"), QByteArray("ok\n"));
        QCOMPARE(setting(uuid, "status", "audio_s2m").toString(), QStringLiteral("1"));
        QCOMPARE(run(true, true, uuid, "set_scale 4"), QByteArray("ok\n"));
        QCOMPARE(setting(uuid, "status", "picture_quality").toString(), QStringLiteral("4"));
        // 9 is not accepted, so the 4 set before stays.
        run(true, true, uuid, "set_scale 9");
        QCOMPARE(setting(uuid, "status", "picture_quality").toString(), QStringLiteral("4"));
        // Other phones keep their own settings.
        QCOMPARE(setting("demo0008", "status", "system_type").toString(), QStringLiteral("1"));
    }

    // These rows test a plain function on the text of a line; no phone takes part.
    void screenNotesOfShellLines_data()
    {
        QTest::addColumn<bool>("host");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("note");
        QTest::newRow("volume up") << false << guestKeyLine(115) << QByteArray("volume up");
        QTest::newRow("volume down") << false << guestKeyLine(114) << QByteArray("volume down");
        QTest::newRow("clean-up") << false << QByteArray("setprop \"sys.killall\" \"1\"") << QByteArray("memory cleaned");
        QTest::newRow("root") << true << QByteArray("set_su 0") << QByteArray("root off");
        QTest::newRow("quality") << true << QByteArray("set_scale 3") << QByteArray("picture quality 3");
        // An empty note means the line has nothing to show on the screen.
        QTest::newRow("other host line") << true << QByteArray("reboot") << QByteArray();
        QTest::newRow("other guest line") << false << QByteArray("ls /sdcard") << QByteArray();
    }

    void screenNotesOfShellLines()
    {
        QFETCH(bool, host);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, note);
        QCOMPARE(AgentReplies::screenNote(host, line), note);
    }

    void unknownPhoneIsRefused()
    {
        QCOMPARE(run(true, true, "nobody", "reboot"), QByteArray("Not receive complete result or not init success"));
    }
};

// Runs without a GUI but with an application object, whose event loop the waits rely on. The class
// is declared in a .cpp file, so its moc output has to be included below.
QTEST_GUILESS_MAIN(SimulatorAgentTest)
#include "tst_simulatoragent.moc"
