#include "storage/DatabaseHelpers.h"
#include "util/StartParams.h"

#include "DefaultDbScript.h"

#include "FakeConsole.h"
#include "SimulatorProcess.h"
#include "FakeAdb.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "XvfbDisplay.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Starts the built console and phone window as a user does, on a screen of a
// user's size, and walks them through every window and menu a user can reach
// (the widgettexts plugin of tests/support plays the steps inside the program
// and reads what it shows). Nothing shown may be a bare text key or have lost
// a value; no text may be cut by its widget; no window may reach past its
// screen. One console and one phone window serve every walk.
class TestProgramTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void walk_data();
    void walk();
    void outputIsQuiet();

private:
    struct Program
    {
        QProcess process;
        QString texts;
        QString steps;
        QString log;
        QString output;
    };
    QProcessEnvironment environment(const Program &program) const;
    // Installs the program in a folder of its own with that config.ini and
    // starts it with the plugin.
    bool launch(Program &program, const QString &name, const QByteArray &ini, const QStringList &arguments,
                QString *why);
    bool startConsole(QString *why);
    bool startPhoneWindow(QString *why);
    // Lines of the plugin's file and the program's standard error so far.
    QStringList linesOf(Program &program);
    // Waits until a walk showed a window of that class and, when mustShow is
    // not empty, a text containing it.
    bool waitForWindow(Program &program, const QString &windowClass, const QString &mustShow);
    // Plays one walk and returns its lines from "begin" to "done".
    QStringList play(Program &program, const QString &name, const QString &steps);

    std::unique_ptr<XvfbDisplay> m_display;
    QTemporaryDir m_runtime;
    QTemporaryDir m_folder;
    QByteArray m_previousRuntime;
    SimulatorProcess m_simulator;
    std::unique_ptr<FakeConsole> m_link;
    Program m_console;
    Program m_phone;
};

namespace {
// A key as the code writes it: Btn_OK, Lb_PhoneNumber, ToolTip_Restart.
// A key is a whole word: "Swipe_left.mir" or "Daily_sign-in" is a file's name.
const QRegularExpression rawKey(QStringLiteral("\\b[A-Z][A-Za-z0-9]*_[A-Za-z0-9_]+\\b(?![-.][A-Za-z0-9])"));
// A walk opens and closes many windows, a start builds a whole program's
// windows first: the test sees only the end of either.
const int walkDeadlineMs = TestWaits::batchDone;
const int startDeadlineMs = TestWaits::batchDone;

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void stopProgram(QProcess &program)
{
    if (program.state() == QProcess::NotRunning)
        return;
    program.terminate();
    if (!program.waitForFinished(TestWaits::reply))
        TestPrograms::stop(program);
}
} // namespace

void TestProgramTexts::initTestCase()
{
    if (!XvfbDisplay::serverInstalled())
        QSKIP("Xvfb is not installed");
    QVERIFY(m_runtime.isValid());
    QVERIFY(m_folder.isValid());
    for (const char *program : {"Marlot", "Ziroza", "simulator"})
        QVERIFY2(QFile::exists(TestPrograms::path(QLatin1String(program))), program);
    QVERIFY(QFile::exists(QStringLiteral(TEST_PLUGINS_DIR "/generic/libwidgettexts.so")));
    m_display = std::make_unique<XvfbDisplay>(QSize(1600, 1000));
    QVERIFY2(m_display->isRunning(), qPrintable(m_display->errorString()));
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY2(m_simulator.start(), qPrintable(m_simulator.output()));
    QString why;
    QVERIFY2(startConsole(&why), qPrintable(why));
    QVERIFY2(startPhoneWindow(&why), qPrintable(why));
}

void TestProgramTexts::cleanupTestCase()
{
    stopProgram(m_console.process);
    stopProgram(m_phone.process);
    m_link.reset();
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
}

QProcessEnvironment TestProgramTexts::environment(const Program &program) const
{
    QProcessEnvironment env = TestPrograms::environment(m_runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), m_display->displayName());
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(TEST_PLUGINS_DIR));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("widgettexts"));
    env.insert(QStringLiteral("WIDGET_TEXTS_FILE"), program.texts);
    env.insert(QStringLiteral("WIDGET_TEXTS_STEPS"), program.steps);
    env.insert(QStringLiteral("XDG_DATA_HOME"), QFileInfo(program.texts).absolutePath());
    return env;
}

bool TestProgramTexts::launch(Program &program, const QString &name, const QByteArray &ini,
                              const QStringList &arguments, QString *why)
{
    const QString folder = m_folder.filePath(name);
    QDir().mkpath(folder);
    const QString installed = TestPrograms::install(name, folder);
    QFile config(QDir(folder).filePath(QStringLiteral("config.ini")));
    // The batch ADB windows start adb's server: the fake beside the program
    // stands in for the machine's adb.
    if (installed.isEmpty() || !FakeAdb(folder).isInstalled() || !config.open(QIODevice::WriteOnly)
        || config.write(ini) != ini.size()) {
        *why = name + QStringLiteral(" could not be installed");
        return false;
    }
    config.close();
    program.texts = QDir(folder).filePath(QStringLiteral("texts.txt"));
    program.steps = QDir(folder).filePath(QStringLiteral("steps.txt"));
    QFile(program.steps).open(QIODevice::WriteOnly);
    program.process.setProcessEnvironment(environment(program));
    program.process.setWorkingDirectory(folder);
    program.process.start(installed, arguments);
    if (!program.process.waitForStarted(TestWaits::programShown)) {
        *why = program.process.errorString();
        return false;
    }
    return true;
}

bool TestProgramTexts::startConsole(QString *why)
{
    const QByteArray host = m_simulator.webAddress().toUtf8();
    const QByteArray ini = "[preference]\ndebug=1\nhost=" + host + "\n[debug]\nhostlist=" + host + "\n";
    if (!launch(m_console, QStringLiteral("Marlot"), ini, {}, why))
        return false;
    if (!waitForWindow(m_console, QStringLiteral("LoginDialog"), QString())) {
        *why = QStringLiteral("the login window did not show:\n") + m_console.log;
        return false;
    }
    return true;
}

bool TestProgramTexts::startPhoneWindow(QString *why)
{
    const QString suffix = QStringLiteral("texts");
    m_link = std::make_unique<FakeConsole>(suffix);
    if (!m_link->isListening()) {
        *why = QStringLiteral("the fake console does not listen");
        return false;
    }
    m_link->setRegistrationAnswer(0);
    // The simulator's "Default 14", whose game in front has the shooter's
    // default key scheme: the key overlay shows its labels.
    static const QRegularExpression agents(QStringLiteral("phone agents on 127\\.0\\.0\\.1:(\\d+)"));
    const int agentPort = agents.match(m_simulator.output()).captured(1).toInt();
    const QString folder = m_folder.filePath(QStringLiteral("Ziroza"));
    QString error;
    if (agentPort <= 0 || !QDir().mkpath(folder)
        || !DefaultDbScript::build(QDir(folder).filePath(QStringLiteral("RaVadurDef.db")), DefaultDbScript::sql(),
                                   getDatabasePassword(), &error)) {
        *why = QStringLiteral("no phone agent or default key schemes: ") + error;
        return false;
    }
    // The phone's tools stand on the toolbar, the phone has every feature.
    const QByteArray ini = "[preference]\ndebug=1\n[toolbarsetting]\nbase=\"6,1,15,18,19,9,14,11,10\"\n"
                           "hidden=\"0,2,3,4,5,7,8,12,13,16,17,20,21\"\n";
    if (!launch(m_phone, QStringLiteral("Ziroza"), ini, {QStringLiteral("-p"), QStringLiteral("-")}, why))
        return false;
    const QJsonObject params{{QStringLiteral("uuid"), QStringLiteral("demo0013")},
                             {QStringLiteral("nametag"), QStringLiteral("Texts phone")},
                             {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                             {QStringLiteral("port"), agentPort},
                             {QStringLiteral("token"), QStringLiteral("demo-channel-token")},
                             {QStringLiteral("featuresupport"), 0x3ff},
                             {QStringLiteral("suffix"), suffix}};
    m_phone.process.write(encodeStartText(params) + '\n');
    m_phone.process.closeWriteChannel();
    if (!waitForWindow(m_phone, QStringLiteral("MainWindow"), QString())) {
        *why = QStringLiteral("the phone window did not show:\n") + m_phone.log;
        return false;
    }
    return true;
}

QStringList TestProgramTexts::linesOf(Program &program)
{
    program.log += QString::fromLocal8Bit(program.process.readAllStandardError());
    program.output += QString::fromLocal8Bit(program.process.readAllStandardOutput());
    return readAll(program.texts).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool TestProgramTexts::waitForWindow(Program &program, const QString &windowClass, const QString &mustShow)
{
    QDeadlineTimer deadline(startDeadlineMs);
    while (!deadline.hasExpired() && program.process.state() == QProcess::Running) {
        program.process.waitForReadyRead(100);
        const QStringList lines = linesOf(program);
        const bool shown = mustShow.isEmpty() || !lines.filter(mustShow).isEmpty();
        for (const QString &line : lines) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (shown && fields.value(0) == QLatin1String("walk")
                && fields.value(2).split(QLatin1Char(' ')).contains(windowClass))
                return true;
        }
    }
    linesOf(program);
    return false;
}

QStringList TestProgramTexts::play(Program &program, const QString &name, const QString &steps)
{
    QFile file(program.steps);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return {};
    file.write((name + QLatin1Char('\t') + steps + QLatin1Char('\n')).toUtf8());
    file.close();
    const QString begin = QStringLiteral("begin\t") + name;
    const QString done = QStringLiteral("done\t") + name;
    QDeadlineTimer deadline(walkDeadlineMs);
    while (!deadline.hasExpired() && program.process.state() == QProcess::Running) {
        program.process.waitForReadyRead(100);
        const QStringList lines = linesOf(program);
        const int from = lines.lastIndexOf(begin);
        const int to = lines.lastIndexOf(done);
        if (from >= 0 && to > from)
            return lines.mid(from, to - from + 1);
    }
    return {};
}

void TestProgramTexts::walk_data()
{
    QTest::addColumn<QString>("program");
    // Steps of the widgettexts plugin, joined by tabs (see the plugin's head).
    QTest::addColumn<QStringList>("steps");
    // The class of a window the steps must open; empty when they open none.
    QTest::addColumn<QString>("opens");
    // A text the walk must read ("<kind>\t<class>\t<text>"); empty for none.
    QTest::addColumn<QString>("shows");

    // The page's own Phones button: the navigation's button to the page bears
    // the same text, and is the only one shown while a notice plays in the
    // toolbar's place, where a click on it would open nothing.
    const QString phonesMenu = QStringLiteral("click:DuvurAvoriveWidget/text=Phones");
    auto console = [](const char *name, const QStringList &steps, const char *opens, const char *shows = "") {
        QTest::newRow(name) << "console" << steps << opens << shows;
    };
    auto phone = [](const char *name, const QStringList &steps, const char *opens, const char *shows = "") {
        QTest::newRow(name) << "phone" << steps << opens << shows;
    };
    // The login window, its pages, and the login itself.
    console("login window", {}, "", "text\tQLabel\tCloud Phone Manager");
    // The service's tip scrolls in its row; a click on it says where it comes from.
    console("login advert", {"press:adinfo_login_ad"}, "", "text\tQLabel\tTips from the service");
    console("login help", {"press:help-button"}, "");
    console("password login page", {"press:text=Password login"}, "");
    console("child account page", {"press:loginwindow_button_childlogin", "look:", "press:loginwindow_button_back"},
            "");
    console("forgotten password page",
            {"press:text=Password login", "press:text=Forgot password?", "look:", "press:loginwindow_button_back"}, "");
    console("log in",
            {"press:text=Password login", "type:QLineEdit@0=13800000000", "type:QLineEdit@1=demo-pass-1",
             "press:text=I agree to the", "press:text=Log in", "wait:MainWindow"},
            "");
    // The main window with the phones, and its title bar.
    // The icon-only buttons name themselves on hover.
    console("main window", {}, "", "tooltip\tQPushButton\tMessages");
    console("settings", {"click:menu-button", "press:text=Operation", "press:text=Other", "press:text=About"},
            "SettingsDialog");
    console("messages", {"click:news-button"}, "MsgBoxDialog");
    console("phone-app code", {"hover:link-button"}, "");
    console("account menu", {"click:user-button", "menu:Account"}, "QMenu");
    console("child accounts", {"click:user-button", "menu:Child accounts"}, "ChildAccountDialog");
    console("purchase history", {"click:user-button", "menu:Purchase history"}, "PurchaseHistoryDialog");
    console("redeem centre", {"click:user-button", "menu:Redeem code", "press:text=Renewals", "look:",
                              "press:text=History"},
            "RedeemCodeDialog");
    console("change password", {"click:user-button", "menu:Account", "menu:Change password"}, "");
    console("change phone number", {"click:user-button", "menu:Account", "menu:Change phone number"},
            "RebindPhoneDialog");
    console("delete account", {"click:user-button", "menu:Account", "menu:Delete account"},
            "DestoryAccountDialog");
    // The phone page's list and tool bar.
    console("selection menu", {"click:second_level_button_more@0"}, "QMenu");
    console("page selection menu", {"click:second_level_button_more@1"}, "QMenu");
    console("group manager", {"click:text=Manage"}, "QMenu");
    console("new group", {"click:text=Manage", "menu:New group"}, "GetNameDialog");
    console("tile size of your own", {"press:previewitem_customsize", "click:previewitem_customsize_dropdown"},
            "NotAutoHideMenu");
    console("medium tiles again", {"press:previewitem_middle"}, "");
    // One phone chosen: the question speaks of one.
    console("phones restart", {"press:previewitem_check@0", phonesMenu, "menu:Restart"}, "RodeMsgBox",
            "text\tQLabel\tRestart the selected phone?");
    console("phones restore", {phonesMenu, "menu:Restore factory settings"}, "RodeMsgBox");
    console("phones profile", {phonesMenu, "menu:Change profile"}, "BatchChangeProfileDialog",
            "title\tBatchChangeProfileDialog\tChange profile");
    console("phones to child account", {phonesMenu, "menu:Assign to child account"}, "QMenu");
    console("phones rename", {phonesMenu, "menu:Rename in bulk"}, "ModifyPhonesNameDialog");
    console("phones lend", {phonesMenu, "menu:Lend phones"}, "AuthorizationDialog");
    console("lendings", {phonesMenu, "menu:Manage lendings", "press:text=Borrowed"},
            "AuthorizationManagerDialog");
    console("install app", {"click:text=Apps", "menu:Install app"}, "BatchInstallDialog");
    console("start app", {"click:text=Apps", "menu:Start app"}, "BatchRunDialog");
    console("stop app", {"click:text=Apps", "menu:Stop app"}, "BatchUninstallDialog");
    console("uninstall app", {"click:text=Apps", "menu:Uninstall app"}, "BatchUninstallDialog");
    console("batch adb", {"click:text=Batch", "menu:Connect ADB"}, "AdbBatchDialog");
    // The script manager with the simulator's demo scripts, and a script's replay settings.
    console("script manager", {"click:text=Batch", "menu:Run script"}, "InputRecordDialog");
    console("replay settings", {"click:text=Batch", "menu:Run script", "click:recordItemSettingBtn@0"},
            "InputRecordItemSetting", "text\tQLabel\tPause between runs");
    console("delete expired", {"click:text=Delete expired"}, "BatchDestoryDialog");
    console("clone", {"click:text=Clone"}, "BatchCloneDialog");
    // A tile's menu and what it opens.
    console("tile menu", {"click:previewitem_more@0"}, "QMenu");
    console("tile restart", {"click:previewitem_more@0", "menu:Restart"}, "RodeMsgBox");
    // The tile, the Phones menu and the phone window name an action alike.
    console("tile reset", {"click:previewitem_more@0", "menu:Restore factory settings"}, "RodeMsgBox");
    console("tile new hardware", {"click:previewitem_more@0", "menu:Move to new hardware"}, "RodeMsgBox",
            "title\tRodeMsgBox\tMove to new hardware");
    console("tile group", {"click:previewitem_more@0", "menu:Move to group"}, "QMenu");
    console("tile child account", {"click:previewitem_more@0", "menu:Assign to child account"}, "");
    console("tile rename", {"click:previewitem_more@0", "click:previewitem_modifynametag"}, "GetNameDialog");
    console("last tile menu", {"press:navigator_next", "click:previewitem_more@3"}, "QMenu");
    // The other pages.
    console("cloud files", {"press:text=Cloud files"}, "");
    console("shop", {"press:text=Shop", "hover:PaymentItemWidget@1"}, "", "text\tQLabel\t365 days of use");
    console("help", {"press:text=Help"}, "");
    console("phones again", {"press:text=Phones"}, "");
    // The redeem centre's history with its records, and an exchange with its
    // result unfolded (it adds a phone: after every walk that counts tiles).
    console("redeem history", {"click:user-button", "menu:Redeem code", "press:text=History",
                               "hover:RedeemHistoryCodeItem"},
            "RedeemCodeDialog", "text\tQLabel\tRenewal");
    console("redeem result", {"click:user-button", "menu:Redeem code", "click:text=Enter codes",
                              "type:QTextEdit=NEWSTD0001", "press:text=OK", "hover:RedeemCodeItem",
                              "press:text=Redeem", "wait:RedeemResultDialog", "press:redeem_result_expand"},
            "RedeemResultDialog", "title\tRedeemResultDialog\tCodes redeemed");
    // Lending, the lent phone in the manager, and a code activation's results.
    // (The first tile is still checked since "phones restart".)
    console("lend a phone", {phonesMenu, "menu:Lend phones", "press:text=I agree to the lending rules",
                             "press:text=OK", "wait:RodeMsgBox"},
            "AuthorizationDialog", "text\tQLabel\t1 phone lent through a code, 0 failed.");
    console("lent phone", {phonesMenu, "menu:Manage lendings", "hover:previewitem_copyuuid"},
            "AuthorizationManagerDialog");
    console("lending codes", {phonesMenu, "menu:Manage lendings", "press:text=Borrowed",
                              "click:text=Enter code", "type:QTextEdit=NOSUCHCODE", "press:text=OK",
                              "hover:auth_resultlabel"},
            "AuthorizationManagerDialog", "text\tQLabel\tInvalid code");
    // Last of the console's: the simulated provider approves at once, and the
    // binding dialog that follows may open after the walk has closed this one.
    console("outside provider", {"click:user-button", "menu:Account", "menu:Bind QQ"}, "ThirdPartyLoginDialog");

    // The phone window, its title bar, window menu and tools.
    phone("phone window", {}, "", "text\tRodeLabel\tTexts phone");
    phone("window menu", {"click:menu-button"}, "QMenu", "text\tQAction\tMove to new hardware");
    phone("window settings", {"click:menu-button", "menu:Window settings"}, "QMenu");
    phone("window arrangement", {"click:menu-button", "menu:Window settings", "menu:Arrange windows"},
          "WindowArrangementDialog");
    phone("line and picture quality", {"click:delaytime-button"}, "NotAutoHideMenu", "text\tQRadioButton\tFluent");
    phone("phone list", {"click:titleLabel"}, "NotAutoHideMenu");
    phone("key mapping panel", {"press:actionKeymap", "look:", "press:actionKeymap"}, "",
          "title\tSideDialog\tKey mapping");
    // The labels the key overlay draws over the picture while it is edited
    // (a slider's value is drawn in edit mode only).
    phone("key overlay", {"press:actionKeymap", "look:", "press:actionKeymap"}, "", "text\tKeyMappingWidget\tX: 60%");
    phone("camera choice", {"click:actionCamera"}, "", "text\tQRadioButton\tPC camera");
    phone("resolution", {"click:actionChangeRes"}, "");
    phone("clipboard", {"click:actionClipboard"}, "ClipboardDialog");
    phone("position", {"click:actionGps"}, "GpsDialog");
    phone("profile", {"click:actionProfile"}, "");
    phone("adb", {"click:actionADB"}, "AdbBatchDialog");
    // Qt's own file dialog, with its columns.
    phone("file dialog", {"click:actionUpload"}, "QFileDialog");
    // The operation recorder (this phone is not reached: its script list stays empty).
    phone("recorder", {"click:actionInputrecord"}, "InputRecordDialog", "text\tQPushButton\tRecord");
    phone("recorder columns", {"click:actionInputrecord"}, "InputRecordDialog", "text\tHeaderView\tActions");
    phone("recorder hot keys", {"click:actionInputrecord", "click:setting-button"}, "InputRecordDialog");
    phone("script export", {"click:actionInputrecord", "click:text=Export"}, "ScriptExportDialog");
    phone("script combine", {"click:actionInputrecord", "click:text=Combine"}, "ScriptCombineDialog");
    // The tools the toolbar has no room for, and its editor.
    phone("more panel", {"click:actionExpandRode"}, "RodeExpandWidget", "text\tTipToolButtonEx\tShake");
    phone("toolbar editor", {"click:actionExpandRode", "click:actionMoreMenu"}, "ToolBarEdit",
          "text\tQLabel\tDrag the icons within and between the two lists.");
    // Narrow, the title bar's items give way instead of piling up.
    phone("narrow window", {"width:400"}, "");
}

void TestProgramTexts::walk()
{
    QFETCH(QString, program);
    QFETCH(QStringList, steps);
    QFETCH(QString, opens);
    QFETCH(QString, shows);
    Program &target = program == QLatin1String("console") ? m_console : m_phone;
    const QStringList lines = play(target, QString::fromLatin1(QTest::currentDataTag()),
                                   steps.join(QLatin1Char('\t')));
    QVERIFY2(!lines.isEmpty(), qPrintable(QStringLiteral("the walk did not end:\n") + target.log));

    QStringList faults;
    QStringList opened;
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString kind = fields.value(0);
        if (kind == QLatin1String("opened"))
            opened << fields.value(1);
        else if (kind == QLatin1String("cut") && fields.value(1) == QLatin1String("TipToolButton"))
            continue; // the toolbar's buttons fit their texts with the toolbar's own work
        else if (kind == QLatin1String("failed") || kind == QLatin1String("cut")
                 || kind == QLatin1String("overlap") || kind == QLatin1String("offscreen")
                 || kind == QLatin1String("escape"))
            faults << line;
        else if (kind != QLatin1String("walk") && kind != QLatin1String("begin") && kind != QLatin1String("done")
                 && rawKey.match(fields.value(2)).hasMatch())
            faults << QStringLiteral("bare key\t") + line;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    if (!opens.isEmpty())
        QVERIFY2(opened.contains(opens), qPrintable(lines.join(QLatin1Char('\n'))));
    if (!shows.isEmpty())
        QVERIFY2(lines.contains(shows), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestProgramTexts::outputIsQuiet()
{
    // Standard output is a user's terminal: the programs print nothing there.
    // Their log on standard error holds no value gone missing from a text and
    // no warning of the toolkit about their own doing.
    const QStringList noise{QStringLiteral("QString::arg"), QStringLiteral("is deprecated"),
                            QStringLiteral("called with active painter"), QStringLiteral("GetLastError")};
    QStringList heard;
    for (Program *program : {&m_console, &m_phone}) {
        linesOf(*program);
        if (!program->output.trimmed().isEmpty())
            heard << QStringLiteral("on standard output: ") + program->output;
        for (const QString &line : program->log.split(QLatin1Char('\n'))) {
            for (const QString &word : noise) {
                if (line.contains(word))
                    heard << program->process.program() + QStringLiteral(": ") + line;
            }
        }
    }
    QVERIFY2(heard.isEmpty(), qPrintable(heard.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestProgramTexts)
#include "tst_programtexts.moc"
