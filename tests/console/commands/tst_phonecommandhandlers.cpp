/*
 * Runs the console's phone verbs against a fake set of phones and a fake web service, and checks
 * both the text a verb returns and the exact commands it causes. Most tests are tables: a data
 * slot stores a verb as a function with the expected outcome, and the slot of the same name builds
 * a RecordingCommandPeers, adds the phones, hands it to a PhoneCommandHandlers and runs the verb.
 * The fake logs marks, host, guest and web commands in order, so one list comparison covers
 * content, order and count. Waiting is tested by holding answers back or delivering them from
 * another thread, with limits of the handlers set by the test.
 */
#include "RecordingCommandPeers.h"
#include "TestWaits.h"
#include "commands/CommandHandlerPeers.h"
#include "commands/CommandReplies.h"
#include "commands/PhoneCommandHandlers.h"

#include <QtTest>

#include <thread>

namespace {
using PhoneVerb = std::function<QString(PhoneCommandHandlers &)>;
using Reply = CommandHandlerPeers::Reply;
} // namespace
// QTest::addColumn and QFETCH keep table cells in a QVariant, which takes a std::function only
// once it is a declared metatype. The macro specialises a Qt template, so it has to stand at
// global scope, outside the anonymous namespace above.
Q_DECLARE_METATYPE(PhoneVerb)

class TestPhoneCommandHandlers : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds the table of a slot by the _data suffix, so the two names must change
    // together. A slot without such a partner runs once. No slot leaves anything behind for the
    // next, since peers and handlers are locals wherever they are used.
    void commandsPerVerb_data();
    void commandsPerVerb();
    void refusedBeforeAnythingIsSent_data();
    void refusedBeforeAnythingIsSent();
    void refusalTexts_data();
    void refusalTexts();
    void cleanupAsksTheDeviceTypeFirst_data();
    void cleanupAsksTheDeviceTypeFirst();
    void switchGmsSendsOnlyAChange_data();
    void switchGmsSendsOnlyAChange();
    void cloneAndDestoryWaitForTheService_data();
    void cloneAndDestoryWaitForTheService();
    void aSlowServiceIsWaitedForWithinTheLimit();
    void execCmdWaitsForTheOutput();
    void listAppsJoinsThePhonesLists();
    void everyPhoneGetsItsCommandOrIsNamed_data();
    void everyPhoneGetsItsCommandOrIsNamed();
    void unknownIdsAreNamed_data();
    void unknownIdsAreNamed();
};

// The ids in these rows refer to the phones that commandsPerVerb adds, and x is left out there on
// purpose to be unknown. A new id needs an entry in that function, or its row will meet an unknown
// phone.
void TestPhoneCommandHandlers::commandsPerVerb_data()
{
    QTest::addColumn<PhoneVerb>("verb");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("events");

    // The two lines differ only in the package that owns the service. Both end in a space after
    // key_path, because the install row appends the quoted path directly.
    const QString first = "am startservice -n com.pelkor.download/.DownloadService -a "
                          "download.intent.action.PELKOR_INSTALL --es key_path ";
    const QString second = "am startservice -n com.android.download/.DownloadService -a "
                           "download.intent.action.PELKOR_INSTALL --es key_path ";

    QTest::newRow("reboot: empty parts dropped, an unknown one named, marks around the reply")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleReboot("a;;x;b"); })
        << "ERROR: unknown device(s) x (1 of 3 ids).\nSUCCESS: reboot command has sent."
        << QStringList { "mark a 4", "host a reboot", "quit a", "mark a 0",
                         "mark b 4", "host b reboot", "quit b", "mark b 0" };
    // A list that names one phone thousands of times sent it a command for each.
    QTest::newRow("reboot: a phone named many times gets it once")
        << PhoneVerb([](PhoneCommandHandlers &h) {
               // This makes 20,002 ids, of which only two are distinct. The expected events are
               // those of "a;b", so repeats must be dropped before sending, with the first
               // appearance setting the order.
               QString many = QStringLiteral("a;").repeated(20000);
               many += QStringLiteral("b;a");
               return h.handleReboot(many);
           })
        << "SUCCESS: reboot command has sent."
        << QStringList { "mark a 4", "host a reboot", "quit a", "mark a 0",
                         "mark b 4", "host b reboot", "quit b", "mark b 0" };
    // Reset ends with mark 3 where reboot ends with mark 0; the events before it have the same
    // shape.
    QTest::newRow("reset") << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleReset("b"); })
                           << "SUCCESS: factory reset command has sent."
                           << QStringList { "mark b 4", "host b factory_reset", "quit b", "mark b 3" };
    // With an empty model the brand is not used either: Acme is given, but the plain
    // change_profile goes out.
    QTest::newRow("new phone at random without a model")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleNewPhone("a", "Acme", ""); })
        << "SUCCESS: replace with new model command has sent."
        << QStringList { "mark a 4", "host a change_profile", "mark a 0" };
    // The argument is brand-model, brand and model, parted by double colons. A brand holding a
    // colon would blur those parts, and refusedBeforeAnythingIsSent has a row that refuses one.
    QTest::newRow("new phone with brand and model")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleNewPhone("a", "Acme", "X1"); })
        << "SUCCESS: replace with new model command has sent."
        << QStringList { "mark a 4", "host a change_profile_ex Acme-X1::Acme::X1", "mark a 0" };
    // A reply that begins with ERROR does not mean that nothing was sent. sick is dropped for its
    // state and plain for its features, while a still gets its profile change.
    QTest::newRow("new phone: abnormal and featureless refused, the rest sent")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleNewPhone("sick;plain;a", "", ""); })
        << "ERROR: device(s) plain don't support thsi feature and device(s) sick are not in normal operation."
        << QStringList { "mark a 4", "host a change_profile", "mark a 0" };
    // The expired phones share one web request, their ids joined by a dash, whereas the refused
    // ones are joined by semicolons in the reply. The list is refreshed once for the request, not
    // once for each phone.
    QTest::newRow("destory: expired sent, the others named")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleDestory("old;a;old2;b"); })
        << "ERROR: a;b are not expired, can not destory."
        << QStringList { "web deleteexpireguest old-old2 =", "refresh list" };
    QTest::newRow("destory: nothing expired sends nothing")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleDestory("a;b"); })
        << "ERROR: a;b are not expired, can not destory." << QStringList {};
    QTest::newRow("destory: all expired")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleDestory("old"); })
        << "SUCCESS: destory command has sent."
        << QStringList { "web deleteexpireguest old =", "refresh list" };
    // The source a may not be its own target, and the unknown x is listed with the refused targets
    // instead of in the "unknown device(s)" line other verbs use. plain passes, so the feature
    // that a new profile needs is not asked for here.
    QTest::newRow("clone: the source and misfits refused, a target named twice cloned once")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleClone("a", "b;a;other;x;plain;b"); })
        << "ERROR: a;other;x can not clone with this cloud phone."
        << QStringList { "web clone b-plain guestfrom=a", "refresh list" };
    QTest::newRow("clone: every target refused sends nothing")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleClone("a", "a;other"); })
        << "ERROR: a;other can not clone with this cloud phone." << QStringList {};
    // The source is taken as one id. "a;b" is therefore not split into two known phones but
    // matches none.
    QTest::newRow("clone: unknown source")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleClone("a;b", "b"); }) << "ERROR: invalid uuid."
        << QStringList {};
    // Inside double quotes a shell would still end the string at a quote and expand $y, so
    // x"$y.apk must travel as x\"\$y.apk. One phone gets two guest commands, one for each service,
    // and still yields a single reply.
    QTest::newRow("install: both services, the path escaped inside its quotes")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleInstallApk("a", "/sdcard/Upload/x\"$y.apk"); })
        << "SUCCESS: install app command has sent."
        << QStringList { "guest a " + first + "\"/sdcard/Upload/x\\\"\\$y.apk\"",
                         "guest a " + second + "\"/sdcard/Upload/x\\\"\\$y.apk\"" };
    // The closing & puts pm in the background of the phone's shell, so the line returns without
    // waiting for the uninstall to end.
    QTest::newRow("uninstall") << PhoneVerb([](PhoneCommandHandlers &h) {
        return h.handleUninstallApk("a;b", "com.example.game");
    }) << "SUCCESS: uninstall app command has sent."
                               << QStringList { "guest a pm uninstall com.example.game &",
                                                "guest b pm uninstall com.example.game &" };
    QTest::newRow("launch")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleLaunchApp("a", "com.example.game"); })
        << "SUCCESS: start app command has sent."
        << QStringList { "guest a am startservice -n com.android.tools/com.android.tools.ExtraService -a "
                         "com.android.tools_launch --es packageName com.example.game" };
    QTest::newRow("stop") << PhoneVerb([](PhoneCommandHandlers &h) {
        return h.handleStopApp("b", "com.example.game");
    }) << "SUCCESS: stop app command has sent."
                          << QStringList { "guest b am force-stop com.example.game &" };
    QTest::newRow("home refreshes the tile at the reply")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleHome("a"); })
        << "SUCCESS: home command has sent."
        << QStringList { "guest a am start -a android.intent.action.MAIN -c android.intent.category.HOME",
                         "refresh a" };
    // One line for each listed phone, id first and then name, each closed by a line end. Only a
    // and b are expected, although commandsPerVerb adds seven phones.
    QTest::newRow("get list") << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleGetList(); })
                              << "a A\nb B\n"
                              << QStringList {};
}

void TestPhoneCommandHandlers::commandsPerVerb()
{
    QFETCH(PhoneVerb, verb);
    QFETCH(QString, reply);
    QFETCH(QStringList, events);
    // The handlers keep a pointer to the peers, so the peers are declared first and, as locals go
    // in reverse order, are destroyed last.
    RecordingCommandPeers peers;
    peers.add("a");
    peers.add("b");
    // The second argument is the phone's state: with 1 the phone is refused as not in normal
    // operation, and with 3 it counts as expired. The third holds feature bits, so plain, with 0,
    // has none. The rows of the table depend on these values.
    peers.add("sick", 1);
    peers.add("plain", 0, 0);
    peers.add("old", 3);
    peers.add("old2", 3);
    peers.add("other", 0, 1 | 4, 1, "p2");
    PhoneCommandHandlers handlers(&peers);
    // The verb has to run before events() is read. No web answer is set here, so the clone and
    // destory rows rely on the fake's default being taken as success.
    QCOMPARE(verb(handlers), reply);
    QCOMPARE(peers.events(), events);
}

// Three groups of rows: the verbs that take phone ids, each logged out and then with ids it must
// refuse; a few calls that do not fit that pattern; and words that must not reach a command line.
// refusedBeforeAnythingIsSent knows only a and b, so x and y are unknown.
void TestPhoneCommandHandlers::refusedBeforeAnythingIsSent_data()
{
    QTest::addColumn<PhoneVerb>("verb");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("reply");

    const QString notLoggedIn = "ERROR: user not login!";
    const QString uuidNeeded = "ERROR: -i/--uuid is needed.";
    const QString wrong = "ERROR: wrong parameter(s).";
    const QString unknownX = "ERROR: unknown device(s) x (1 of 1 ids).";
    const QList<QPair<const char *, PhoneVerb>> phoneVerbs {
        { "reboot", [](PhoneCommandHandlers &h) { return h.handleReboot("x;;y;x"); } },
        { "reset", [](PhoneCommandHandlers &h) { return h.handleReset("x"); } },
        { "new phone", [](PhoneCommandHandlers &h) { return h.handleNewPhone("x", "", ""); } },
        { "destory", [](PhoneCommandHandlers &h) { return h.handleDestory("x"); } },
        { "install", [](PhoneCommandHandlers &h) { return h.handleInstallApk("x", "/p.apk"); } },
        { "uninstall", [](PhoneCommandHandlers &h) { return h.handleUninstallApk("x", "com.a.b"); } },
        { "launch", [](PhoneCommandHandlers &h) { return h.handleLaunchApp("x", "com.a.b"); } },
        { "stop", [](PhoneCommandHandlers &h) { return h.handleStopApp("x", "com.a.b"); } },
        { "home", [](PhoneCommandHandlers &h) { return h.handleHome("x"); } },
        { "cleanup", [](PhoneCommandHandlers &h) { return h.handleCleanup("x"); } },
        { "list apps", [](PhoneCommandHandlers &h) { return h.handleListApps("x"); } },
        { "switch gms", [](PhoneCommandHandlers &h) { return h.handleSwitchGMS("x", 1); } },
        { "exec cmd takes one phone", [](PhoneCommandHandlers &h) { return h.handleExecCmd("a;b", "id"); } },
    };
    // Two rows come from each verb. Two verbs have their own text in the second: reboot is given
    // "x;;y;x", which leaves three ids once the empty part is gone, names x and y once each and so
    // reads "3 of 3 ids"; exec cmd is refused for getting a list, although both a and b are known.
    for (const auto &verb : phoneVerbs) {
        QTest::addRow("logged out: %s", verb.first) << verb.second << false << notLoggedIn;
        // Named, not dropped: the caller gave ids, the console knows none of them.
        const QString unknown = verb.first == QByteArray("reboot")
            ? "ERROR: unknown device(s) x;y (3 of 3 ids)."
            : verb.first == QByteArray("exec cmd takes one phone")
            ? "ERROR: ExecCmd takes one phone, not the list a;b."
            : unknownX;
        QTest::addRow("no phone known: %s", verb.first) << verb.second << true << unknown;
    }
    // Separators alone count as no id given, which is a different refusal from ids that are given
    // but unknown.
    QTest::newRow("no id at all")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleHome(";;"); }) << true << uuidNeeded;
    QTest::newRow("logged out: get list")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleGetList(); }) << false << notLoggedIn;
    QTest::newRow("logged out: clone")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleClone("a", "b"); }) << false << notLoggedIn;

    // The lambdas that use this text run long after this function has returned, so they capture it
    // by value.
    const QString longText(5000, QLatin1Char('a'));
    // These rows run logged in and name the known phone a, so only the word itself can cause the
    // refusal. The line ends and the semicolon matter because what follows them, here reboot,
    // could be read as a command of its own.
    const QList<QPair<const char *, PhoneVerb>> wrongWords {
        { "brand outside the profile characters",
          [](PhoneCommandHandlers &h) { return h.handleNewPhone("a", "Ac me", "X1"); } },
        { "brand with a colon", [](PhoneCommandHandlers &h) { return h.handleNewPhone("a", "A:", "X1"); } },
        { "model with a line end",
          [](PhoneCommandHandlers &h) { return h.handleNewPhone("a", "A", "X\nreboot"); } },
        { "path with a line end",
          [](PhoneCommandHandlers &h) { return h.handleInstallApk("a", "/sdcard/a.apk\nreboot"); } },
        { "path too long for the line",
          [longText](PhoneCommandHandlers &h) { return h.handleInstallApk("a", "/" + longText); } },
        { "package with a command",
          [](PhoneCommandHandlers &h) { return h.handleUninstallApk("a", "com.a;reboot"); } },
        { "package without a dot", [](PhoneCommandHandlers &h) { return h.handleLaunchApp("a", "game"); } },
        { "package too long for the line",
          [longText](PhoneCommandHandlers &h) { return h.handleStopApp("a", "com." + longText); } },
        { "command too long for the line",
          [longText](PhoneCommandHandlers &h) { return h.handleExecCmd("a", longText); } },
    };
    for (const auto &verb : wrongWords)
        QTest::addRow("%s", verb.first) << verb.second << true << wrong;
}

void TestPhoneCommandHandlers::refusedBeforeAnythingIsSent()
{
    QFETCH(PhoneVerb, verb);
    QFETCH(bool, loggedIn);
    QFETCH(QString, reply);
    RecordingCommandPeers peers;
    peers.add("a");
    peers.add("b");
    peers.loggedIn = loggedIn;
    PhoneCommandHandlers handlers(&peers);
    QCOMPARE(verb(handlers), reply);
    // An empty log means more than no command: no mark was set, no phone was asked anything and no
    // list was refreshed before the refusal.
    QCOMPARE(peers.events(), QStringList());
}

// The caller supplies only the clause about the missing feature, with %1 for the ids joined by
// semicolons. The lead "ERROR: ", the clause about normal operation and the full stop come from
// the helper.
void TestPhoneCommandHandlers::refusalTexts_data()
{
    QTest::addColumn<QStringList>("withoutFeature");
    QTest::addColumn<QStringList>("notNormal");
    QTest::addColumn<QString>("text");

    // Two empty lists give an empty text, which lets a caller tell that there is nothing to
    // refuse.
    QTest::newRow("none") << QStringList {} << QStringList {} << QString();
    QTest::newRow("feature only") << QStringList { "a", "b" } << QStringList {}
                                  << "ERROR: device(s) a;b lack it.";
    QTest::newRow("not normal only") << QStringList {} << QStringList { "c" }
                                     << "ERROR: device(s) c are not in normal operation.";
    // Both clauses share one sentence: a single "ERROR: " in front, " and " between them and one
    // full stop at the end.
    QTest::newRow("both") << QStringList { "a" } << QStringList { "c", "d" }
                          << "ERROR: device(s) a lack it and device(s) c;d are not in normal operation.";
}

void TestPhoneCommandHandlers::refusalTexts()
{
    QFETCH(QStringList, withoutFeature);
    QFETCH(QStringList, notNormal);
    QFETCH(QString, text);
    QCOMPARE(CommandReplies::refusal("device(s) %1 lack it", withoutFeature, notNormal), text);
}

// The device type picks the prefix of the property: 1 gives sys.killall, 0 gives ro.killall, and
// -1 stands for a type not yet known, which costs a question to the phone first.
void TestPhoneCommandHandlers::cleanupAsksTheDeviceTypeFirst_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::addColumn<QByteArray>("typeReply");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("type 1 known: sys. at once")
        << 1 << QByteArray() << QStringList { "guest a setprop \"sys.killall\" \"1\"" };
    QTest::newRow("type 0 known: ro. at once")
        << 0 << QByteArray() << QStringList { "guest a setprop \"ro.killall\" \"1\"" };
    // The line end after the 1 must not spoil the reading of the number. The type is stored before
    // the command goes out, so the order of the last two events is part of the check.
    QTest::newRow("unknown: asked, stored, then sent")
        << -1 << QByteArray("1\n")
        << QStringList { "host a get_device_type", "type a 1", "guest a setprop \"sys.killall\" \"1\"" };
    // The text of a failed channel holds no number. It must not be read as type 0, which would
    // send ro.killall and store a wrong type.
    QTest::newRow("unknown, answer no number: nothing more")
        << -1 << QByteArray("Not receive complete result or not init success")
        << QStringList { "host a get_device_type" };
}

void TestPhoneCommandHandlers::cleanupAsksTheDeviceTypeFirst()
{
    QFETCH(int, deviceType);
    QFETCH(QByteArray, typeReply);
    QFETCH(QStringList, events);
    RecordingCommandPeers peers;
    peers.add("a", 0, 0, deviceType);
    peers.answer = [typeReply](const QString &, const QByteArray &, bool *) { return typeReply; };
    PhoneCommandHandlers handlers(&peers);
    // The reply is the same in all four rows, so what really went out can be told only from the
    // events.
    QCOMPARE(handlers.handleCleanup("a"), QStringLiteral("SUCCESS: clean up command has sent."));
    QCOMPARE(peers.events(), events);
}

// Switching changes only the lowest bit of the type the phone reports. On turns 2 into 3, off
// turns 3 into 2, and an unreadable "x" counts as 0 and becomes 1. On with 3 gives 3 again, so
// after the question nothing is sent.
void TestPhoneCommandHandlers::switchGmsSendsOnlyAChange_data()
{
    QTest::addColumn<int>("on");
    QTest::addColumn<QString>("systemType");
    QTest::addColumn<QStringList>("events");

    const QString asked = "config a status/system_type";
    QTest::newRow("on, already on") << 1 << "3" << QStringList { asked };
    QTest::newRow("on, off before") << 1 << "2" << QStringList { asked, "host a change_plugins 3" };
    QTest::newRow("off, on before") << 0 << "3" << QStringList { asked, "host a change_plugins 2" };
    QTest::newRow("on, no number read as 0") << 1 << "x" << QStringList { asked, "host a change_plugins 1" };
}

void TestPhoneCommandHandlers::switchGmsSendsOnlyAChange()
{
    QFETCH(int, on);
    QFETCH(QString, systemType);
    QFETCH(QStringList, events);
    RecordingCommandPeers peers;
    peers.add("a");
    // With feature value 4 alone the phone lacks the switch. It is not even asked for its system
    // type: the expected events name only a.
    peers.add("nogms", 0, 4);
    peers.systemType = systemType;
    PhoneCommandHandlers handlers(&peers);
    // A phone without the switch is passed over without a word.
    QCOMPARE(handlers.handleSwitchGMS("nogms;a", on), QStringLiteral("SUCCESS: switchgms command has sent."));
    QCOMPARE(peers.events(), events);
}

void TestPhoneCommandHandlers::cloneAndDestoryWaitForTheService_data()
{
    QTest::addColumn<PhoneVerb>("verb");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("events");

    const PhoneVerb clone([](PhoneCommandHandlers &h) { return h.handleClone("a", "b"); });
    const PhoneVerb destory([](PhoneCommandHandlers &h) { return h.handleDestory("old"); });
    // The same events are expected whatever the service answers, because the list is fetched again
    // after a refusal or an unreadable answer too. Only the reply tells the outcomes apart.
    const QStringList cloned { "web clone b guestfrom=a", "refresh list" };
    const QStringList destroyed { "web deleteexpireguest old =", "refresh list" };
    // No translation is loaded: the cause shows as its key.
    QTest::newRow("clone done") << clone << QByteArray("{\"rc\":0}")
                                << "SUCCESS: clone phone command has sent." << cloned;
    QTest::newRow("clone refused: a phone is cloning")
        << clone << QByteArray("{\"rc\":-26}") << "ERROR: Tips_Device_Is_Cloning" << cloned;
    // other is sorted out before the request, so the web line still holds b alone. The console's
    // own refusal comes first and the service's cause follows on a second line.
    QTest::newRow("clone: a refused target and the service's refusal, a line each")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleClone("a", "b;other"); })
        << QByteArray("{\"rc\":-26}")
        << "ERROR: other can not clone with this cloud phone.\nERROR: Tips_Device_Is_Cloning" << cloned;
    QTest::newRow("clone: no answer at all")
        << clone << QByteArray() << "ERROR: network request failed." << cloned;
    QTest::newRow("destory done") << destory << QByteArray("{\"rc\":0}")
                                  << "SUCCESS: destory command has sent." << destroyed;
    QTest::newRow("destory refused") << destory << QByteArray("{\"rc\":-22}")
                                     << "ERROR: Tips_Device_Is_Not_In_NormalRunning" << destroyed;
    QTest::newRow("destory: a kept phone and the service's refusal")
        << PhoneVerb([](PhoneCommandHandlers &h) { return h.handleDestory("old;a"); })
        << QByteArray("{\"rc\":-1}")
        << "ERROR: a are not expired, can not destory.\nERROR: Tips_Error_Argument_Invalid" << destroyed;
    // What no service says: never taken for a success.
    for (const auto &hostile :
         QList<QPair<const char *, QByteArray>> { { "not JSON", "<html>rc 0</html>" },
                                                  { "rc a text", "{\"rc\":\"0\"}" },
                                                  { "rc a fraction", "{\"rc\":0.5}" },
                                                  { "no rc", "{\"data\":{}}" },
                                                  { "an array", "[{\"rc\":0}]" },
                                                  { "megabytes of nothing", QByteArray(4 << 20, ' ') } }) {
        // QJsonValue::toInt() returns its default, 0, for a text, a fraction or a missing value,
        // and 0 is the code for success. The handlers must therefore check that rc is a whole
        // number before they trust it, and these rows fail if they do not.
        QTest::addRow("clone, %s", hostile.first)
            << clone << hostile.second << "ERROR: network request failed." << cloned;
        QTest::addRow("destory, %s", hostile.first)
            << destory << hostile.second << "ERROR: network request failed." << destroyed;
    }
}

void TestPhoneCommandHandlers::cloneAndDestoryWaitForTheService()
{
    QFETCH(PhoneVerb, verb);
    QFETCH(QByteArray, answer);
    QFETCH(QString, reply);
    QFETCH(QStringList, events);
    RecordingCommandPeers peers;
    peers.add("a");
    peers.add("b");
    peers.add("old", 3);
    peers.add("other", 0, 1 | 4, 1, "p2");
    peers.webReply = answer;
    PhoneCommandHandlers handlers(&peers);
    QCOMPARE(verb(handlers), reply);
    QCOMPARE(peers.events(), events);
}

void TestPhoneCommandHandlers::aSlowServiceIsWaitedForWithinTheLimit()
{
    RecordingCommandPeers peers;
    peers.add("a");
    peers.add("b");
    peers.add("old", 3);
    PhoneCommandHandlers handlers(&peers);

    // The service's answer comes on its own thread a little later.
    std::thread service;
    // The reply is copied into the thread because the call that hands it over returns at once,
    // while the thread answers 50 ms later.
    peers.deliverWeb = [&service](Reply reply) {
        service = std::thread([reply] {
            QThread::msleep(50);
            reply(QByteArray("{\"rc\":-26}"));
        });
    };
    handlers.setServiceWaitMs(TestWaits::reply);
    QCOMPARE(handlers.handleClone("a", "b"), QStringLiteral("ERROR: Tips_Device_Is_Cloning"));
    // A std::thread that is still joinable when destroyed ends the program, so it is joined here,
    // before the local goes out of scope.
    service.join();
    peers.deliverWeb = nullptr;

    // None within the limit: the verb ends there, and does not claim that
    // nothing happened; the late answer still has the list fetched again.
    peers.keepWebReplies = true;
    // The limit is 200 ms but the expected text says 1 s: the message gives whole seconds, rounded
    // up, so that a short limit does not read as 0 s.
    handlers.setServiceWaitMs(200);
    QCOMPARE(
        handlers.handleDestory("old"),
        QStringLiteral("ERROR: the service did not answer within 1 s; it may still carry out the request."));
    QCOMPARE(peers.keptWebReplies.size(), 1);
    // handleDestory has already returned when this answer arrives. The log is compared only
    // afterwards, since the second "refresh list" is due to this late call.
    peers.keptWebReplies.takeFirst()(QByteArray("{\"rc\":0}"));
    QCOMPARE(peers.events(),
             QStringList({ "web clone b guestfrom=a", "refresh list",
                           "web deleteexpireguest old =", "refresh list" }));
}

void TestPhoneCommandHandlers::execCmdWaitsForTheOutput()
{
    RecordingCommandPeers peers;
    peers.add("a");
    PhoneCommandHandlers handlers(&peers);
    handlers.setReplyWaitMs(200);

    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // All 8 bytes reach the handler, which keeps what stands before the zero: "out".
    peers.answer = [](const QString &, const QByteArray &, bool *) { return QByteArray("out\0rest", 8); };
    // The command goes to the phone as typed, in UTF-8 and with its quotes unescaped, unlike the
    // path of an install.
    QCOMPARE(handlers.handleExecCmd("a", QString::fromUtf8("echo \"ü\"")), QStringLiteral("out"));
    QCOMPARE(peers.events(), QStringList { QString::fromUtf8("guest a echo \"ü\"") });

    // A reply from a worker thread before the time-out ends the wait.
    std::thread worker;
    peers.deliver = [&worker](Reply reply) {
        worker = std::thread([reply] {
            QThread::msleep(20);
            reply(QByteArray("from a worker\n"));
        });
    };
    // The limit is far above the worker's 20 ms, so the reply ends the wait and not the clock.
    // With a limit close to 20 ms the test would depend on the machine's load.
    handlers.setReplyWaitMs(5000);
    QCOMPARE(handlers.handleExecCmd("a", "id"), QStringLiteral("from a worker\n"));
    worker.join();
    peers.deliver = nullptr;

    // Nothing comes: the time-out, and a reply after it writes into nothing.
    peers.answer = [](const QString &, const QByteArray &, bool *answered) {
        *answered = false;
        return QByteArray();
    };
    handlers.setReplyWaitMs(50);
    QCOMPARE(handlers.handleExecCmd("a", "sleep 9"), QStringLiteral("ERROR: operation timed out."));
    // Setting *answered to false makes the fake keep the callback instead of calling it, so the
    // test can play the late phone itself.
    QCOMPARE(peers.kept.size(), 1);
    // Nothing is compared after this call. It must simply do no harm, which means the callback may
    // not touch locals of the handleExecCmd call that has ended.
    peers.kept.takeFirst()(QByteArray("too late"));
}

void TestPhoneCommandHandlers::listAppsJoinsThePhonesLists()
{
    RecordingCommandPeers peers;
    peers.add("a");
    peers.add("b");
    peers.add("silent");
    peers.answer = [](const QString &uuid, const QByteArray &, bool *answered) {
        if (uuid == "silent") {
            *answered = false;
            return QByteArray();
        }
        // package:two is on both phones and must appear once. The joined list follows the order of
        // first appearance, one, two, three, where sorting would put three before two.
        return uuid == "a" ? QByteArray("package:one###1\npackage:two###2\n")
                           : QByteArray("package:two###2\npackage:three###3\n");
    };
    PhoneCommandHandlers handlers(&peers);
    handlers.setReplyWaitMs(50);
    // The silent phone's packages are missing from the list: it is named.
    QCOMPARE(handlers.handleListApps("a;silent;b"),
             QStringLiteral("ERROR: device(s) silent did not answer in time (1 of 3 commands).\n"
                            "package:one###1\npackage:two###2\npackage:three###3"));
    // All three phones are asked, b included, so a silent phone does not keep the ones after it
    // from getting their command.
    QCOMPARE(peers.events(),
             QStringList({ "guest a pm list packages -m", "guest silent pm list packages -m",
                           "guest b pm list packages -m" }));
}

void TestPhoneCommandHandlers::everyPhoneGetsItsCommandOrIsNamed_data()
{
    QTest::addColumn<PhoneVerb>("verb");
    QTest::addColumn<QString>("reply");

    // Named twice, a phone still gets its command once.
    static const QString named = QStringLiteral("a;b;lost;mute;b;lost");
    // The lambdas can use the list of ids without capturing it because it is static, and it still
    // exists when they run, after this function has returned.
    const QList<QPair<const char *, PhoneVerb>> verbs {
        { "reboot", [](PhoneCommandHandlers &h) { return h.handleReboot(named); } },
        { "reset", [](PhoneCommandHandlers &h) { return h.handleReset(named); } },
        { "install", [](PhoneCommandHandlers &h) { return h.handleInstallApk(named, "/x.apk"); } },
        { "uninstall", [](PhoneCommandHandlers &h) { return h.handleUninstallApk(named, "c.d"); } },
        { "launch", [](PhoneCommandHandlers &h) { return h.handleLaunchApp(named, "c.d"); } },
        { "stop", [](PhoneCommandHandlers &h) { return h.handleStopApp(named, "c.d"); } },
        { "home", [](PhoneCommandHandlers &h) { return h.handleHome(named); } },
    };
    // Six parts name four distinct phones, hence "1 of 4". Install expects the same count although
    // it sends two lines to each phone, so a phone counts once however many lines it gets.
    for (const auto &verb : verbs)
        QTest::addRow("%s", verb.first)
            << verb.second
            << "ERROR: the command did not reach device(s) lost (1 of 4 commands) and device(s) mute did not "
               "answer in time (1 of 4 commands).";
}

void TestPhoneCommandHandlers::everyPhoneGetsItsCommandOrIsNamed()
{
    QFETCH(PhoneVerb, verb);
    QFETCH(QString, reply);
    RecordingCommandPeers peers;
    for (const char *uuid : { "a", "b", "lost", "mute" })
        peers.add(uuid);
    // lost: no channel (the failure text of either road); mute: never answers.
    bool lostOnce = false;
    // The return type is spelled out because the branches return different types, a QByteArray and
    // a string literal, from which a lambda cannot deduce one.
    peers.answer = [&lostOnce](const QString &uuid, const QByteArray &, bool *answered) -> QByteArray {
        if (uuid == "lost") {
            // The flag flips with each question, so lost fails with one text and then the other.
            // Both must be read as "did not reach", also when one verb, such as install, meets
            // both.
            lostOnce = !lostOnce;
            return lostOnce ? QByteArray("Not receive complete result or not init success") : QByteArray("Timeout");
        }
        *answered = uuid != "mute";
        return "ok\n";
    };
    PhoneCommandHandlers handlers(&peers);
    handlers.setReplyWaitMs(200);
    QCOMPARE(verb(handlers), reply);
    // A late answer changes nothing.
    for (const Reply &late : qAsConst(peers.kept))
        late("ok\n");

    // Without an answer function the fake falls back to its own replies. The same four phones then
    // give a success, which shows that the refusal above came from the answers and not from the
    // ids.
    peers.answer = nullptr;
    PhoneCommandHandlers allAnswer(&peers);
    QVERIFY(verb(allAnswer).startsWith("SUCCESS: "));
}

void TestPhoneCommandHandlers::unknownIdsAreNamed_data()
{
    QTest::addColumn<PhoneVerb>("verb");
    // Each verb once with unknown ids among the known ones, once without.
    using ListVerb = std::function<QString(PhoneCommandHandlers &, const QString &)>;
    const QList<QPair<const char *, ListVerb>> verbs {
        { "reboot", [](PhoneCommandHandlers &h, const QString &l) { return h.handleReboot(l); } },
        { "reset", [](PhoneCommandHandlers &h, const QString &l) { return h.handleReset(l); } },
        { "new phone", [](PhoneCommandHandlers &h, const QString &l) { return h.handleNewPhone(l, "", ""); } },
        { "destory", [](PhoneCommandHandlers &h, const QString &l) { return h.handleDestory(l); } },
        { "install", [](PhoneCommandHandlers &h, const QString &l) { return h.handleInstallApk(l, "/p.apk"); } },
        { "uninstall", [](PhoneCommandHandlers &h, const QString &l) { return h.handleUninstallApk(l, "c.d"); } },
        { "launch", [](PhoneCommandHandlers &h, const QString &l) { return h.handleLaunchApp(l, "c.d"); } },
        { "stop", [](PhoneCommandHandlers &h, const QString &l) { return h.handleStopApp(l, "c.d"); } },
        { "home", [](PhoneCommandHandlers &h, const QString &l) { return h.handleHome(l); } },
        { "cleanup", [](PhoneCommandHandlers &h, const QString &l) { return h.handleCleanup(l); } },
        { "list apps", [](PhoneCommandHandlers &h, const QString &l) { return h.handleListApps(l); } },
        { "switch gms", [](PhoneCommandHandlers &h, const QString &l) { return h.handleSwitchGMS(l, 1); } },
    };
    for (const auto &verb : verbs) {
        // The copy is captured by value, since the list of verbs is gone by the time the row runs.
        const ListVerb run = verb.second;
        // One row runs its verb twice on the same handlers, first with unknown ids mixed in and
        // then without. The bar joins the two replies into the single string a PhoneVerb returns,
        // and unknownIdsAreNamed splits them there again.
        QTest::addRow("%s", verb.first) << PhoneVerb([run](PhoneCommandHandlers &h) {
            return run(h, "ghost;a;demo00;b;ghost") + QLatin1Char('|') + run(h, "a;b");
        });
    }
}

void TestPhoneCommandHandlers::unknownIdsAreNamed()
{
    QFETCH(PhoneVerb, verb);
    RecordingCommandPeers peers;
    peers.add("a");
    peers.add("b");
    PhoneCommandHandlers handlers(&peers);
    // Of the five ids in the first list three are unknown, as ghost counts twice, yet it is named
    // once: "ghost;demo00 (3 of 5 ids)". The size check below also catches a reply that holds a
    // bar itself.
    const QStringList replies = verb(handlers).split(QLatin1Char('|'));
    QCOMPARE(replies.size(), 2);
    // The known phones are served as they would be alone, and the reply
    // begins with the unknown ids, each once, so that it is a refusal.
    QCOMPARE(replies.at(0),
             "ERROR: unknown device(s) ghost;demo00 (3 of 5 ids).\n" + replies.at(1));
    const QStringList events = peers.events();
    // The log holds both runs one after the other, so its halves must match; two reboots of a and
    // b give 16 events, compared 8 against 8. An odd total fails because the halves differ in
    // length. A verb that sends nothing, such as destory with no expired phone, compares two empty
    // lists.
    QCOMPARE(events.mid(0, events.size() / 2), events.mid(events.size() / 2));
}

// Creates a QCoreApplication, so the tests run without a display. The moc file is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPhoneCommandHandlers)
#include "tst_phonecommandhandlers.moc"
