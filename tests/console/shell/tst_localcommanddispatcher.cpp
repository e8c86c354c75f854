/*
 * Checks how LocalCommandDispatcher::dispatch() turns a request such as "Reboot##a" into a handler
 * call, a reply or a window action. Most cases sit in one table of request and expected reply,
 * which replies() runs against RecordingHandlers; there the reply text itself tells which handler
 * ran and with what arguments. Window words are checked apart, because their outcome lies in the
 * action and coordinates of the result and not in a reply. The last test uses the plain base class
 * to see the answers given without a login.
 */
#include "shell/CommandLineHandlers.h"
#include "shell/LocalCommandDispatcher.h"

#include <QtTest>

namespace {
// Answers each word with its name and arguments, so a test sees which handler
// ran with what.
class RecordingHandlers : public CommandLineHandlers
{
public:
    // Null and empty differ here: null makes handleExecCmd() report its call like the others,
    // while an empty but non-null text is returned as the output of a command that printed
    // nothing.
    QString execResult = QStringLiteral("out");
    // The bar keeps empty arguments visible: a phone with no brand and no model gives
    // "newphone(a||)". A list such as "a;b" shows up uncut, so splitting at the semicolon is not
    // the dispatcher's work.
    QString rec(const QString &name, const QStringList &args = {}) { return name + QLatin1Char('(') + args.join(QLatin1Char('|')) + QLatin1Char(')'); }

    QString handleExecCmd(const QString &u, const QString &c) override { return execResult.isNull() ? rec("exec", {u, c}) : execResult; }
    QString handleGetList() override { return rec("getlist"); }
    QString handleReboot(const QString &p) override { return rec("reboot", {p}); }
    QString handleReset(const QString &p) override { return rec("reset", {p}); }
    QString handleClone(const QString &s, const QString &t) override { return rec("clone", {s, t}); }
    QString handleNewPhone(const QString &p, const QString &b, const QString &m) override { return rec("newphone", {p, b, m}); }
    QString handleDestory(const QString &p) override { return rec("destory", {p}); }
    QString handleInstallApk(const QString &p, const QString &a) override { return rec("install", {p, a}); }
    QString handleUninstallApk(const QString &p, const QString &a) override { return rec("uninstall", {p, a}); }
    QString handleLaunchApp(const QString &p, const QString &a) override { return rec("launch", {p, a}); }
    QString handleStopApp(const QString &p, const QString &a) override { return rec("stop", {p, a}); }
    QString handleHome(const QString &p) override { return rec("home", {p}); }
    QString handleCleanup(const QString &p) override { return rec("cleanup", {p}); }
    QString handleListApps(const QString &p) override { return rec("listapps", {p}); }
    QString handleScreenshot(const QString &p) override { return rec("screenshot", {p}); }
    QString handleSwitchGMS(const QString &p, int on) override { return rec("gms", {p, QString::number(on)}); }
    QString handleConnectADB(const QString &p) override { return rec("adb", {p}); }
    QString handleListChild() override { return rec("listchild"); }
    QString handleListChildDevices(const QString &c) override { return rec("childdevices", {c}); }
    QString handleCreateChild(const QString &c, const QString &pw) override { return rec("createchild", {c, pw}); }
    QString handleDeleteChild(const QString &c) override { return rec("deletechild", {c}); }
    QString handleAssignDevice(const QString &c, const QString &p) override { return rec("assign", {c, p}); }
    QString handlePasswdChild(const QString &c, const QString &pw) override { return rec("passwd", {c, pw}); }
};

// A mark for the table only. replies() turns it into a check that hasReply is false and does not
// compare it with any text.
const QString noReply = QStringLiteral("<none>");
// Also the expected answer when the phone is given but a later argument is missing, as in
// "InstallApk##a".
const QString uuidError = QStringLiteral("ERROR: -i/--uuid is needed.");
} // namespace

class TestLocalCommandDispatcher : public QObject
{
    Q_OBJECT
private slots:
    void replies_data();
    void replies();
    void execCmdEmptyOutputBecomesSpace();
    void windowActions();
    void standInAnswersNotLoggedIn();
};

void TestLocalCommandDispatcher::replies_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");

    // Command words match in any letter case.
    QTest::newRow("getlist any case") << "getlist" << "getlist()";
    QTest::newRow("reboot without phones") << "Reboot" << uuidError;
    QTest::newRow("reboot") << "Reboot##a;b" << "reboot(a;b)";
    QTest::newRow("reset ignores extra tokens") << "Reset##a##x##y" << "reset(a)";
    QTest::newRow("clone needs targets") << "Clone##a" << uuidError;
    QTest::newRow("clone") << "Clone##a##b;c" << "clone(a|b;c)";
    QTest::newRow("newphone phones only") << "NewPhone##a" << "newphone(a||)";
    // A brand counts only together with a model. Alone it is dropped, and the call looks the same
    // as with phones only.
    QTest::newRow("newphone brand without model") << "NewPhone##a##Brand" << "newphone(a||)";
    QTest::newRow("newphone brand and model trimmed") << "NewPhone##a## Brand ## M1 " << "newphone(a|Brand|M1)";
    QTest::newRow("destory") << "destory##a" << "destory(a)";
    QTest::newRow("install needs path") << "InstallApk##a" << uuidError;
    QTest::newRow("install") << "InstallApk##a##/sdcard/x.apk" << "install(a|/sdcard/x.apk)";
    QTest::newRow("uninstall") << "UninstallApk##a##pkg" << "uninstall(a|pkg)";
    QTest::newRow("launch") << "LaunchApp##a##pkg" << "launch(a|pkg)";
    QTest::newRow("stop") << "StopApp##a##pkg" << "stop(a|pkg)";
    QTest::newRow("home") << "Home##a" << "home(a)";
    QTest::newRow("cleanup") << "Cleanup##a" << "cleanup(a)";
    QTest::newRow("listapps") << "ListApps##a" << "listapps(a)";
    QTest::newRow("screenshot") << "Screenshot##a" << "screenshot(a)";
    QTest::newRow("screenshot no phones") << "Screenshot" << uuidError;
    // The bare word gets no reply at all, while a word with a phone but no switch value gets an
    // error. A client has to be ready for both.
    QTest::newRow("gms alone: no reply") << "SwitchGMS" << noReply;
    QTest::newRow("gms without parameter") << "SwitchGMS##a" << "ERROR: no parameter specified.";
    QTest::newRow("gms on") << "SwitchGMS##a##on" << "gms(a|1)";
    QTest::newRow("gms off") << "SwitchGMS##a##off" << "gms(a|0)";
    // The command word ignores case but its value does not: only the exact "on" and "off" become 1
    // and 0.
    QTest::newRow("gms On is wrong") << "SwitchGMS##a##On" << "ERROR: wrong parameter(s).";
    QTest::newRow("connectadb") << "ConnectADB##a" << "adb(a)";
    QTest::newRow("listchild") << "ListChild" << "listchild()";
    QTest::newRow("childdevices") << "ListChildDevices##kid" << "childdevices(kid)";
    // As with SwitchGMS, the bare word stays silent, and the error appears only once there is one
    // argument.
    QTest::newRow("createchild alone: no reply") << "CreateChild" << noReply;
    QTest::newRow("createchild one argument") << "CreateChild##kid" << uuidError;
    QTest::newRow("createchild") << "CreateChild##kid##pw" << "createchild(kid|pw)";
    QTest::newRow("deletechild") << "DeleteChild##kid" << "deletechild(kid)";
    QTest::newRow("assign one argument") << "AssignDevice##kid" << uuidError;
    QTest::newRow("assign") << "AssignDevice##kid##a;b" << "assign(kid|a;b)";
    QTest::newRow("passwd one argument") << "PasswdChild##kid" << uuidError;
    QTest::newRow("passwd") << "PasswdChild##kid##pw" << "passwd(kid|pw)";
    QTest::newRow("phone window word") << "getinitparam##abc" << noReply;
    QTest::newRow("unknown word") << "format##c" << noReply;
    QTest::newRow("empty request") << "" << noReply;
    // The word is known, but its outcome is an action, which windowActions() checks.
    QTest::newRow("activatewindow has no reply") << "activatewindow" << noReply;
    QTest::newRow("unicode argument") << QString::fromUtf8("Reboot##手机1") << QString::fromUtf8("reboot(手机1)");
    // Words cut at "##" that were not joined there.
    const QString wrong = QStringLiteral("ERROR: wrong parameter(s).");
    // Joining "src#" and "dst" gives this text, but cutting it at the first "##" gives "src" and
    // "#dst". The command would run on the wrong names, so a run of three # is refused.
    QTest::newRow("clone source ending in #") << "Clone##src###dst" << wrong;
    QTest::newRow("child name ending in #") << "CreateChild##bob###cGFzcw==" << wrong;
    // Could come from "Reboot" and "#a" or from "Reboot#" and "a". The text does not tell which,
    // so it is refused even though one reading makes sense.
    QTest::newRow("list starting with #") << "Reboot###a" << wrong;
    // A single # at the very end is refused too, although no run of three stands in the text.
    QTest::newRow("exec ending in #") << "ExecCmd##a##echo #" << wrong;
    // The refusal does not reach words that the dispatcher leaves unanswered: they stay without a
    // reply instead of getting an error.
    QTest::newRow("window word keeps no reply") << "getinitparam##abc###1" << noReply;
}

void TestLocalCommandDispatcher::replies()
{
    QFETCH(QString, request);
    QFETCH(QString, reply);
    RecordingHandlers handlers;
    const auto result = LocalCommandDispatcher::dispatch(request, &handlers);
    if (reply == noReply) {
        QVERIFY(!result.hasReply);
    } else {
        QVERIFY(result.hasReply);
        // Replies are bytes in UTF-8, which the row with the Chinese phone name depends on.
        QCOMPARE(QString::fromUtf8(result.reply), reply);
    }
}

void TestLocalCommandDispatcher::execCmdEmptyOutputBecomesSpace()
{
    RecordingHandlers handlers;
    handlers.execResult = QStringLiteral("");
    // A command that printed nothing is answered with one space, so the reply is never zero bytes
    // long for a command that did run.
    QCOMPARE(LocalCommandDispatcher::dispatch("ExecCmd##a##ls", &handlers).reply, QByteArray(" "));
    QCOMPARE(LocalCommandDispatcher::dispatch("ExecCmd##a", &handlers).reply, uuidError.toUtf8());
    handlers.execResult = QString();
    // With execResult null the handler reports its call. The blank in "ls -l" does not split the
    // command, since only "##" separates arguments.
    QCOMPARE(LocalCommandDispatcher::dispatch("execcmd##a##ls -l", &handlers).reply, QByteArray("exec(a|ls -l)"));
}

void TestLocalCommandDispatcher::windowActions()
{
    RecordingHandlers handlers;
    auto r = LocalCommandDispatcher::dispatch("ActivateWindow", &handlers);
    QCOMPARE(r.action, LocalCommandDispatcher::ActivateWindow);
    r = LocalCommandDispatcher::dispatch("movewindow##120##abc", &handlers);
    QCOMPARE(r.action, LocalCommandDispatcher::MoveWindow);
    QCOMPARE(r.x, 120);
    // "abc" is no number and becomes 0; the move is still carried out with the valid x of 120.
    QCOMPARE(r.y, 0);
    QVERIFY(!r.hasReply);
    r = LocalCommandDispatcher::dispatch("movewindow##120", &handlers);
    // With one coordinate missing there is no move at all, unlike a coordinate that cannot be
    // read.
    QCOMPARE(r.action, LocalCommandDispatcher::NoAction);
}

void TestLocalCommandDispatcher::standInAnswersNotLoggedIn()
{
    // The base class itself, with nothing overridden, answers each of these requests with the
    // login error.
    CommandLineHandlers standIn;
    // Each request carries enough arguments to get past the dispatcher's own checks. A bare
    // "Reboot" would be answered with the uuid error and not reach the handler.
    for (const char *request : {"GetList", "Reboot##a", "SwitchGMS##a##on", "PasswdChild##k##p", "ExecCmd##a##b"})
        QCOMPARE(LocalCommandDispatcher::dispatch(QString::fromLatin1(request), &standIn).reply,
                 QByteArray("ERROR: user not login!"));
}

// No window or font is used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestLocalCommandDispatcher)
#include "tst_localcommanddispatcher.moc"
