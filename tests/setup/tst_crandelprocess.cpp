#include "FakeAdb.h"
#include "FakeHttpServer.h"
#include "FileModes.h"
#include "PackageRecord.h"
#include "RootsOwnFolders.h"
#include "SetupSandbox.h"
#include "SimulatorProcess.h"
#include "TestPrograms.h"
#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/PackageSource.h"
#include "platform/UserLocalServer.h"
#include "TestWaits.h"
#include "XvfbDisplay.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Every entry below folder with what it is: a file's SHA-256, "folder" or
// "link", so that two looks show anything written, changed or removed.
QMap<QString, QString> crandelProcessFiles(const QString &folder)
{
    QMap<QString, QString> found;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString what = entry.isSymLink() ? QStringLiteral("link")
            : entry.isDir()                    ? QStringLiteral("folder")
                                               : PackageSource::fileSha256(entry.filePath());
        found.insert(base.relativeFilePath(entry.filePath()), what);
    }
    return found;
}
} // namespace

// The built setup program as a user and the package scripts run it: into a
// folder with spaces and quotes, the installed console started from there,
// then removed by the installed setup program, its own files included.
class TestCrandelProcess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void installRunRemove();
    void installTreeAndPackageScripts();
    void packagedIsThePackagesScriptsAlone();
    void packagedWithoutSilentIsRefusedWithoutAWindow();
    void installsFromCheckedSetupPackage();
    void helpPrintsUsageWithoutAWindow();
    void hostileFoldersAreRefused_data();
    void hostileFoldersAreRefused();
    void recordPlantedInDocumentsRemovesNothing();
    void recordPlantedInUsersFolderRemovesNothing_data();
    void recordPlantedInUsersFolderRemovesNothing();
    void removalThatKeepsFilesSaysSo();
    void plantedRecordBesideCopiedProgramsKeepsTheData();
    void administratorsRemovalEndsEveryUsersPrograms();
    void ownInstallationIsTheUsersAlone();

private:
    // The setup program as the user the test stands for: root's in root's own
    // folders, which the sandbox's stand in for.
    int crandel(const QString &program, const QStringList &arguments, QByteArray *errors = nullptr,
                const QProcessEnvironment &environment = QProcessEnvironment());
    // Starts program as the user the test stands for (m_asUser).
    void startAsUser(QProcess &process, const QString &program, const QStringList &arguments) const;
    bool waitForConsoleServer(QProcess &console, int timeoutMs = TestWaits::programShown);
    QProcessEnvironment consoleEnvironment() const;
    // The package's folder in the sandbox as the package installs it: what
    // an installation copies, sleepers standing in for the programs, and
    // the package's record. Empty when it could not be made.
    QString makePackageFolder() const;

    std::unique_ptr<SetupSandbox> m_sandbox;
    // Root's folders, when the test runs as root.
    std::unique_ptr<RootsOwnFolders> m_roots;
    QString m_marker;
    // setpriv's arguments that make a program run as another user; empty: as this one.
    QStringList m_asUser;
};

void TestCrandelProcess::init()
{
    m_sandbox = std::make_unique<SetupSandbox>();
    QVERIFY(m_sandbox->isValid());
    if (::geteuid() == 0) {
        m_roots = std::make_unique<RootsOwnFolders>(m_sandbox->home(), QFileInfo(m_sandbox->systemMenu()).path(),
                                                    QFileInfo(m_sandbox->userMenu()).path());
        if (!m_roots->isAvailable())
            QSKIP(qPrintable(m_roots->problem()));
    }
    m_marker = QFileInfo(m_sandbox->prefix()).path() + QStringLiteral("/marker.txt");
    QFile marker(m_marker);
    QVERIFY(marker.open(QIODevice::WriteOnly));
}

void TestCrandelProcess::cleanup()
{
    m_asUser.clear();
    QVERIFY(QFileInfo::exists(m_marker));
    m_roots.reset();
    m_sandbox.reset();
}

int TestCrandelProcess::crandel(const QString &program, const QStringList &arguments, QByteArray *errors,
                                const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment.isEmpty() ? m_sandbox->environment() : environment);
    if (m_roots && m_asUser.isEmpty())
        m_roots->start(process, program, arguments);
    else
        startAsUser(process, program, arguments);
    if (!process.waitForFinished(TestWaits::programShown))
        return -1;
    if (errors)
        *errors = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

void TestCrandelProcess::startAsUser(QProcess &process, const QString &program, const QStringList &arguments) const
{
    if (m_asUser.isEmpty())
        process.start(program, arguments);
    else
        process.start(QStringLiteral("setpriv"), m_asUser + QStringList{program} + arguments);
}

QProcessEnvironment TestCrandelProcess::consoleEnvironment() const
{
    QProcessEnvironment env = m_sandbox->environment();
    // The console's own exit leaves its command pools to the system; its exit
    // code here is to tell how it ended, not the leak checker's verdict.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
    // A real adb would start its server, which outlives the test and writes
    // its log into the sandbox's temporary folder, unless another one
    // already serves the machine: the fake answers alike every time.
    const QString tools = QDir(m_sandbox->path()).filePath("tools");
    QDir().mkpath(tools);
    const FakeAdb adb(tools);
    if (QFileInfo(QDir(tools).filePath("adb")).isExecutable())
        env.insert("PATH", tools + QLatin1Char(':') + env.value("PATH"));
    return env;
}

QString TestCrandelProcess::makePackageFolder() const
{
    const QString source = m_sandbox->makeSource(QStringLiteral("sleeper"));
    const QString package = QDir(m_sandbox->path()).filePath("opt/RaVadur");
    if (source.isEmpty() || !QDir().mkpath(package))
        return QString();
    for (const QString &name : QDir(source).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(source).filePath(name), QDir(package).filePath(name)))
            return QString();
    }
    return writePackageRecord(package) ? package : QString();
}

bool TestCrandelProcess::waitForConsoleServer(QProcess &console, int timeoutMs)
{
    const QString path = UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && console.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        QTest::qWait(100);
    }
    return false;
}

void TestCrandelProcess::installRunRemove()
{
    const QString prefix = m_sandbox->prefix();
    QByteArray errors;
    QCOMPARE(crandel(TestPrograms::path("Crandel"),
                     {"/S", "--insPath", prefix, "-channel=ab12cd34", "-androidVer=12", "-gameId=g1"}, &errors),
             0);
    QVERIFY2(errors.isEmpty(), errors.constData());

    FakeHttpServer service;
    QSettings config(QDir(prefix).filePath("config.ini"), QSettings::IniFormat);
    config.setValue("debug/hostlist", service.baseUrl().toString());
    config.setValue("preference/host", service.baseUrl().toString());
    config.sync();

    QProcess console;
    console.setProcessEnvironment(consoleEnvironment());
    console.start(QDir(prefix).filePath("Marlot"), QStringList());
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    QVERIFY2(waitForConsoleServer(console), console.readAllStandardError().constData());
    // Its first requests carry the channel code of its own channel.ini.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const FakeHttpRequest &request : service.requests()) {
                if (request.query.value("channel").toString() == QLatin1String("ab12cd34"))
                    return true;
            }
            return false;
        }(),
        TestWaits::programShown);

    const QString installedSetup = QDir(prefix).filePath("Crandel");
    QCOMPARE(crandel(installedSetup, {"/S", "--uninstall"}, &errors), 0);
    // The console was asked and went by itself.
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    // Done when the removal returned: its own files too, nothing left to finish later.
    QVERIFY(!QFileInfo::exists(prefix));
    const QDir temp(m_sandbox->tempFolder());
    QVERIFY2(temp.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot),
             qPrintable(temp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ")));
    QVERIFY(QDir(m_sandbox->userMenu()).isEmpty());
}

void TestCrandelProcess::installTreeAndPackageScripts()
{
    // The package lays the folder out in a place without quotes, as /opt is.
    const QString folder = QDir(m_sandbox->path()).filePath("opt/RaVadur");
    const QString build = QFileInfo(QStringLiteral(TEST_PROGRAMS_DIR)).path();
    QProcess install;
    install.start("cmake", {"--install", build, "--prefix", folder});
    QVERIFY(install.waitForFinished(TestWaits::batchDone));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    for (const char *name : {"Marlot", "Ziroza", "Crandel", "libDevod.so", "libDevodBase.so", "librtc.so", "lang/Cloud.qm",
                             "RaVadur.png"})
        QVERIFY2(QFileInfo(QDir(folder).filePath(name)).isFile(), name);

    // With the record the package carries: the files are the package manager's.
    QVERIFY(writePackageRecord(folder));
    QVERIFY(InstallManifest::read(folder).packaged);
    const QMap<QString, QString> packaged = crandelProcessFiles(folder);

    // The installed console finds its libraries; the removal's script asks it to go.
    QProcess console;
    console.setProcessEnvironment(consoleEnvironment());
    console.start(QDir(folder).filePath("Marlot"), QStringList());
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    QVERIFY2(waitForConsoleServer(console), console.readAllStandardError().constData());

    auto script = [&](const QString &name, const QString &action) {
        QFile file(QDir(build).filePath("package-scripts/" + name));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QString text = QString::fromUtf8(file.readAll()).replace("/opt/RaVadur", folder);
        QProcess sh;
        QProcessEnvironment environment = m_sandbox->environment();
        environment.remove("DPKG_ROOT");
        sh.setProcessEnvironment(environment);
        if (m_roots)
            m_roots->start(sh, "sh", {"-c", text, name, action});
        else
            sh.start("sh", {"-c", text, name, action});
        return sh.waitForFinished(TestWaits::programShown) ? sh.exitCode() : -1;
    };
    // An upgrade's removal step stops the programs before their files are
    // replaced, and so does a removal's.
    QCOMPARE(script("prerm", "upgrade"), 0);
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QCOMPARE(console.exitCode(), 0);
    console.start(QDir(folder).filePath("Marlot"), QStringList());
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    QVERIFY2(waitForConsoleServer(console), console.readAllStandardError().constData());
    QCOMPARE(script("prerm", "remove"), 0);
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QCOMPARE(console.exitCode(), 0);
    // Every file stays for the package manager to remove, the record as it
    // was packed, and the setup program wrote nothing, not even a log.
    QCOMPARE(crandelProcessFiles(folder), packaged);
    QVERIFY(!QFileInfo::exists(m_sandbox->userData() + "/setup"));
    for (const QString &menu : {m_sandbox->userMenu(), m_sandbox->systemMenu()})
        QVERIFY(!QFileInfo::exists(menu) || QDir(menu).isEmpty());
    QCOMPARE(script("postrm", "purge"), 0);
    QVERIFY(!QFileInfo::exists(folder));
}

// "--packaged" is what the package's scripts run: "/S --packaged /U:<the
// package's folder>" by that folder's own setup program, which stops the
// programs there and writes nothing. Any other form, from the package's
// setup program, a user's own or another, is a wrong command line that
// changes nothing: no record, menu entry or log.
void TestCrandelProcess::packagedIsThePackagesScriptsAlone()
{
    const QString package = makePackageFolder();
    QVERIFY(!package.isEmpty());
    const QString prefix = m_sandbox->prefix();
    QByteArray errors;
    QCOMPARE(crandel(TestPrograms::path("Crandel"), {"/S", "--insPath=" + prefix}, &errors), 0);
    const QString packagesSetup = QDir(package).filePath("Crandel");
    const QString usersSetup = QDir(prefix).filePath("Crandel");
    const QMap<QString, QString> before = crandelProcessFiles(m_sandbox->path());

    const QList<QPair<QString, QStringList>> refused = {
        {packagesSetup, {"/S", "--packaged"}},
        {packagesSetup, {"/S", "--packaged", "--insPath=" + package}},
        {packagesSetup, {"/S", "--packaged", "/U:" + package, "--createLnk=1"}},
        {packagesSetup, {"/S", "--packaged", "/U:" + prefix}},
        {usersSetup, {"/S", "--packaged", "/U:" + prefix}},
        {TestPrograms::path("Crandel"), {"/S", "--packaged", "/U:" + package}},
    };
    for (const auto &run : refused) {
        const QString what = run.first + ' ' + run.second.join(' ');
        QCOMPARE(crandel(run.first, run.second, &errors), 2);
        QVERIFY2(errors.contains("--packaged"), qPrintable(what + ": " + errors));
        QVERIFY2(crandelProcessFiles(m_sandbox->path()) == before, qPrintable(what));
    }

    QProcess window;
    window.start(QDir(package).filePath("Ziroza"), QStringList());
    QVERIFY(window.waitForStarted(TestWaits::programShown));
    QCOMPARE(crandel(packagesSetup, {"/S", "--packaged", "/U:" + package}, &errors), 0);
    QVERIFY2(errors.isEmpty(), errors.constData());
    QVERIFY(window.waitForFinished(TestWaits::programShown));
    QCOMPARE(crandelProcessFiles(m_sandbox->path()), before);

    QProcess help;
    help.start(packagesSetup, {"--help"});
    QVERIFY(help.waitForFinished(TestWaits::programShown));
    QVERIFY(help.readAllStandardOutput().contains("/S --packaged /U:<folder>"));
}

// The package's own option without /S, for its folder or another, and with
// help asked: refused on standard error with the wrong command line's exit
// code before any window, whether or not there is a display, and nothing is
// written.
void TestCrandelProcess::packagedWithoutSilentIsRefusedWithoutAWindow()
{
    const QString package = makePackageFolder();
    QVERIFY(!package.isEmpty());
    const QString packagesSetup = QDir(package).filePath("Crandel");
    const QMap<QString, QString> before = crandelProcessFiles(m_sandbox->path());

    QProcessEnvironment noDisplay = m_sandbox->environment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        noDisplay.remove(QLatin1String(name));
    QList<QProcessEnvironment> environments{noDisplay};
    XvfbDisplay display;
    if (display.isRunning()) {
        environments << noDisplay;
        environments.last().insert("DISPLAY", display.displayName());
    }
    const QList<QStringList> refused = {{"--packaged", "/U:" + package},
                                        {"--packaged"},
                                        {"--packaged", "/U:" + package, "--help"},
                                        {"--packaged", "--uninstall", "--insPath=" + package}};
    for (const QProcessEnvironment &environment : qAsConst(environments)) {
        for (const QStringList &arguments : refused) {
            const QString what = environment.value("DISPLAY", "no display") + ": " + arguments.join(' ');
            QByteArray errors;
            QCOMPARE(crandel(packagesSetup, arguments, &errors, environment), 2);
            QVERIFY2(errors.contains("--packaged"), qPrintable(what + ": " + errors));
            QVERIFY2(crandelProcessFiles(m_sandbox->path()) == before, qPrintable(what));
        }
    }
}

void TestCrandelProcess::installsFromCheckedSetupPackage()
{
    const QString source = m_sandbox->makeSource(QStringLiteral("sleeper"));
    QVERIFY(!source.isEmpty());
    const QString package = QDir(m_sandbox->path()).filePath("setup.tar.gz");
    QProcess tar;
    tar.start("tar", {"-czf", package, "-C", source, "."});
    QVERIFY(tar.waitForFinished(TestWaits::programShown) && tar.exitCode() == 0);
    const QString digest = PackageSource::fileSha256(package);

    const QString prefix = m_sandbox->prefix();
    QByteArray errors;
    // The digest of another file: nothing is unpacked, nothing installed.
    QCOMPARE(crandel(TestPrograms::path("Crandel"),
                     {"/S", "--insPath=" + prefix, "--package=" + package, "--sha256=" + QString(64, '0')}, &errors),
             1);
    QVERIFY(errors.contains("SHA-256"));
    QVERIFY(!QFileInfo::exists(prefix));
    QVERIFY(QDir(m_sandbox->tempFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));

    QCOMPARE(crandel(TestPrograms::path("Crandel"),
                     {"/S", "--insPath=" + prefix, "--package=" + package, "--sha256=" + digest}, &errors),
             0);
    QCOMPARE(QFileInfo(QDir(prefix).filePath("Ziroza")).size(), QFileInfo(QDir(source).filePath("Ziroza")).size());
    QVERIFY(InstallManifest::read(prefix).isValid());
    QVERIFY(QDir(m_sandbox->tempFolder()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
}

void TestCrandelProcess::helpPrintsUsageWithoutAWindow()
{
    // No display at all: a window would end the program with an error.
    QProcessEnvironment env = m_sandbox->environment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    for (const QString &option : {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("/?")}) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(TestPrograms::path("Crandel"), {option});
        QVERIFY(process.waitForFinished(TestWaits::programShown));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QByteArray out = process.readAllStandardOutput();
        QVERIFY2(out.startsWith("Usage: Crandel"), out.constData());
        QVERIFY(out.contains("--insPath"));
        QVERIFY(process.readAllStandardError().isEmpty());
    }
    QVERIFY(!QFileInfo::exists(m_sandbox->prefix()));
}

void TestCrandelProcess::hostileFoldersAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("install into /") << QStringList{"/S", "--insPath=/"} << 1;
    QTest::newRow("install into the home folder") << QStringList{"/S", "--insPath=%H"} << 1;
    QTest::newRow("install into a system folder") << QStringList{"/S", "-insPath", "/usr/lib"} << 1;
    QTest::newRow("remove a folder that is no installation") << QStringList{"/S", "/U:%1"} << 1;
    QTest::newRow("unknown option") << QStringList{"/S", "--format"} << 2;
}

void TestCrandelProcess::hostileFoldersAreRefused()
{
    QFETCH(QStringList, arguments);
    // A folder of the user's own files.
    const QString folder = QFileInfo(m_marker).path();
    arguments.replaceInStrings("%1", folder);
    arguments.replaceInStrings("%H", m_roots ? m_roots->rootsHome() : QDir::homePath());
    QByteArray errors;
    QTEST(crandel(TestPrograms::path("Crandel"), arguments, &errors), "exitCode");
    QVERIFY(!errors.trimmed().isEmpty());
    QVERIFY(!errors.contains("Tips_"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"marker.txt"});
}

// Anyone may write a record naming the folder it lies in; a removal of the
// user's documents still removes nothing.
void TestCrandelProcess::recordPlantedInDocumentsRemovesNothing()
{
    const QString documents = QDir(m_sandbox->home()).filePath("Documents");
    QVERIFY(QDir().mkpath(documents));
    QFile letter(QDir(documents).filePath("letter.txt"));
    QVERIFY(letter.open(QIODevice::WriteOnly));
    letter.close();
    InstallManifest planted;
    planted.folder = QFileInfo(documents).canonicalFilePath();
    planted.createdFolder = true;
    QVERIFY(planted.write());

    QByteArray errors;
    QCOMPARE(crandel(TestPrograms::path("Crandel"), {"/S", "--uninstall", "--insPath=" + documents}, &errors), 1);
    QVERIFY(!errors.trimmed().isEmpty());
    QVERIFY(letter.exists());
    QVERIFY(QFileInfo::exists(InstallManifest::path(documents)));
}

void TestCrandelProcess::recordPlantedInUsersFolderRemovesNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("project folder") << "projects/webapp";
    QTest::newRow("below the documents") << "Documents/thesis";
}

// A record naming the folder it lies in, setup's own files and data folders,
// planted in a folder of the user's with the user's server running from it.
void TestCrandelProcess::recordPlantedInUsersFolderRemovesNothing()
{
    QFETCH(QString, where);
    const QDir folder(QDir(m_sandbox->home()).filePath(where));
    for (const char *name : {"config/app.ini", "scripts/deploy.sh", "Screenshot/plan.png", "config.ini", "Marlot"}) {
        QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(name)).path()));
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    QVERIFY(QDir().mkpath(folder.filePath("bin")));
    QVERIFY(QFile::copy(TestPrograms::path("sleeper"), folder.filePath("bin/server")));
    QVERIFY(QFile::setPermissions(folder.filePath("bin/server"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    QProcess server;
    server.start(folder.filePath("bin/server"), QStringList());
    QVERIFY(server.waitForStarted(TestWaits::programShown));
    QSettings planted(InstallManifest::path(folder.path()), QSettings::IniFormat);
    planted.setValue("install/folder", QFileInfo(folder.path()).canonicalFilePath());
    planted.setValue("install/createdFolder", true);
    planted.setValue("install/files", QStringList{"config.ini", "Marlot"});
    planted.setValue("install/dataFolders", QStringList{"config", "scripts", "Screenshot"});
    planted.sync();
    QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QByteArray errors;
    QCOMPARE(crandel(TestPrograms::path("Crandel"), {"/S", "--uninstall", "--insPath=" + folder.path()}, &errors), 1);
    QVERIFY2(errors.contains("Nothing was removed"), errors.constData());
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    for (const char *name : {"config/app.ini", "scripts/deploy.sh", "Screenshot/plan.png", "bin/server"})
        QVERIFY2(QFileInfo::exists(folder.filePath(name)), name);
    QCOMPARE(server.state(), QProcess::Running);
    server.kill();
    server.waitForFinished(TestWaits::programShown);
}

// Files of the installation the user changed, and one of the user's own:
// the removal names each with why and ends with its own exit code; a new
// installation into that folder is refused with what to do.
void TestCrandelProcess::removalThatKeepsFilesSaysSo()
{
    const QString prefix = m_sandbox->prefix();
    QCOMPARE(crandel(TestPrograms::path("Crandel"), {"/S", "--insPath=" + prefix}), 0);
    for (const char *name : {"RaVadur.png", "lang/Cloud.qm"}) {
        QFile file(QDir(prefix).filePath(name));
        QVERIFY(file.open(QIODevice::Append));
        file.write("changed");
    }
    QFile notes(QDir(prefix).filePath("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.close();

    QByteArray errors;
    QCOMPARE(crandel(QDir(prefix).filePath("Crandel"), {"/S", "--uninstall"}, &errors), 4);
    for (const char *line : {"RaVadur.png: changed since setup installed it", "lang/Cloud.qm: changed since setup installed it",
                             "notes.txt: put there neither by setup nor by the programs"})
        QVERIFY2(errors.contains(line), errors.constData());
    QVERIFY(!QFileInfo::exists(QDir(prefix).filePath("Marlot")));

    QCOMPARE(crandel(TestPrograms::path("Crandel"), {"/S", "--insPath=" + prefix}, &errors), 1);
    QVERIFY2(errors.contains("already holds other files: RaVadur.png, notes.txt, lang/"), errors.constData());
    QVERIFY2(errors.contains("Move them out of it"), errors.constData());
    QVERIFY(notes.exists());
}

// A record with the digests of byte-identical copies of the programs, in a
// project folder that setup never installed into: the programs go, the
// user's data stays, each named, and the exit code says so.
void TestCrandelProcess::plantedRecordBesideCopiedProgramsKeepsTheData()
{
    const QString source = m_sandbox->makeSource(QStringLiteral("sleeper"));
    QVERIFY(!source.isEmpty());
    const QDir folder(QDir(m_sandbox->home()).filePath("projects/webapp"));
    QVERIFY(QDir().mkpath(folder.path()));
    InstallManifest planted;
    planted.folder = QFileInfo(folder.path()).canonicalFilePath();
    planted.createdFolder = true;
    for (const QString &name : QDir(source).entryList(QDir::Files)) {
        QVERIFY(QFile::copy(QDir(source).filePath(name), folder.filePath(name)));
        planted.digests.insert(name, PackageSource::fileSha256(folder.filePath(name)));
    }
    QVERIFY(planted.write());
    const QStringList data = {"config.ini", "user.bin", "channel.ini", "Config.db", "config/database.ini",
                              "scripts/info.ini"};
    for (const QString &name : data) {
        QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(name)).path()));
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }

    QByteArray errors;
    QCOMPARE(crandel(TestPrograms::path("Crandel"), {"/S", "--uninstall", "--insPath=" + folder.path()}, &errors), 4);
    for (const char *name : {"config.ini", "user.bin", "channel.ini", "Config.db", "config/", "scripts/"})
        QVERIFY2(errors.contains(QByteArray(name) + ": the programs' data, but setup's log lists no installation"),
                 errors.constData());
    for (const QString &name : data)
        QVERIFY2(QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    QVERIFY(!QFileInfo::exists(folder.filePath("Marlot")));
}

// Another user's phone window from an installation the administrator
// removes: it is ended, not left running from deleted files.
void TestCrandelProcess::administratorsRemovalEndsEveryUsersPrograms()
{
    if (::geteuid() != 0)
        QSKIP("starts a program as another user: runs as root only");
    const QString prefix = m_sandbox->prefix();
    QCOMPARE(crandel(TestPrograms::path("Crandel"), {"/S", "--insPath=" + prefix}), 0);
    for (QString path = QFileInfo(prefix).path(); path != "/"; path = QFileInfo(path).path()) {
        if (path.startsWith(m_sandbox->path()))
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
        else if (!(QFileInfo(path).permissions() & QFileDevice::ExeOther))
            QSKIP("a folder above the sandbox is closed to other users");
    }
    const QString program = QDir(prefix).filePath("Ziroza");
    QProcess window;
    window.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", program});
    QVERIFY(window.waitForStarted(TestWaits::programShown));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(QStringLiteral("/proc/%1/exe").arg(window.processId())).symLinkTarget() == program,
                             TestWaits::programShown);

    QByteArray errors;
    QCOMPARE(crandel(QDir(prefix).filePath("Crandel"), {"/S", "--uninstall"}, &errors), 0);
    QVERIFY(window.waitForFinished(TestWaits::programShown));
    QVERIFY(!QFileInfo::exists(prefix));
}

// A user's own installation, made and used under the desktop's mask 022:
// the user's settings, logins, screenshots, dumps and setup's log are theirs
// alone, those an earlier version left open too; the programs may stay readable.
void TestCrandelProcess::ownInstallationIsTheUsersAlone()
{
    const ScopedFileMask desktopMask(022);
    constexpr uid_t kUser = 65534;
    // Root's setup installs for every user: a user's own installation is one a user makes.
    if (::geteuid() == 0) {
        for (QString path = m_sandbox->path(); path != "/"; path = QFileInfo(path).path()) {
            if (path != m_sandbox->path() && !(QFileInfo(path).permissions() & QFileDevice::ExeOther))
                QSKIP("a folder above the sandbox is closed to other users");
        }
        m_asUser = QStringList{"--reuid=" + QString::number(kUser), "--regid=" + QString::number(kUser), "--clear-groups"};
    }
    // Everything the test made from here on becomes the user's, as if the user had made it.
    auto handToUser = [this] {
        if (m_asUser.isEmpty())
            return;
        QDirIterator it(m_sandbox->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        QStringList paths{m_sandbox->path()};
        while (it.hasNext())
            paths << it.next();
        for (const QString &path : paths)
            QVERIFY(::lchown(QFile::encodeName(path).constData(), kUser, kUser) == 0);
    };
    handToUser();

    const QString prefix = m_sandbox->prefix();
    QByteArray errors;
    QCOMPARE(crandel(TestPrograms::path("Crandel"), {"/S", "--insPath=" + prefix, "-androidVer=12"}, &errors), 0);
    QVERIFY2(errors.isEmpty(), errors.constData());

    // As an earlier version left them: open to everybody.
    const QDir installation(prefix);
    const QStringList earlier{installation.filePath("Screenshot/demo0001/shot.png"),
                              QDir(m_sandbox->userData()).filePath("dump/old.dmp")};
    for (const QString &path : earlier) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QString folder = QFileInfo(path).path();
        for (const QString &opened : {folder, QFileInfo(folder).path()})
            QVERIFY(::chmod(QFile::encodeName(opened).constData(), 0755) == 0);
    }
    SimulatorProcess simulator;
    QVERIFY2(simulator.start(), qPrintable(simulator.output()));
    {
        QSettings config(installation.filePath("config.ini"), QSettings::IniFormat);
        config.setValue("debug/hostlist", simulator.webAddress());
        config.setValue("preference/host", simulator.webAddress());
        config.sync();
    }
    QVERIFY(QFile::setPermissions(installation.filePath("config.ini"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QProcessEnvironment environment = consoleEnvironment();
    handToUser();

    QProcess console;
    console.setProcessEnvironment(environment);
    startAsUser(console, installation.filePath("Marlot"), {});
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    // The login page reads the saved logins: the database is made before it shows.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(installation.filePath("Config.db")) || console.state() != QProcess::Running,
                             TestWaits::programShown);
    QVERIFY2(console.state() == QProcess::Running, console.readAllStandardError().constData());
    console.terminate();
    if (!console.waitForFinished(TestWaits::programShown)) {
        console.kill();
        QVERIFY(console.waitForFinished(TestWaits::programShown));
    }

    QStringList notPrivate;
    QStringList checked;
    for (const QString &top : {prefix, m_sandbox->userData()}) {
        QStringList paths{top};
        QDirIterator it(top, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString &path : paths) {
            const QFileInfo info(path);
            if (top == prefix && info.isFile() && InstallLayout::isPayloadName(installation.relativeFilePath(path)))
                continue;
            checked << path;
            if (fileModeOf(path) != (info.isDir() ? 0700 : 0600))
                notPrivate << QStringLiteral("%1: %2").arg(path).arg(fileModeOf(path), 0, 8);
        }
    }
    QVERIFY2(notPrivate.isEmpty(), qPrintable(notPrivate.join('\n')));
    for (const QString &path : earlier + QStringList{installation.filePath("config.ini"), installation.filePath("Config.db"),
                                                     installation.filePath("Screenshot"),
                                                     QDir(m_sandbox->userData()).filePath("setup/RaVadurSetup.log")})
        QVERIFY2(checked.contains(path), qPrintable(path));
    QCOMPARE(fileModeOf(installation.filePath("Marlot")), 0755);
}

QTEST_GUILESS_MAIN(TestCrandelProcess)
#include "tst_crandelprocess.moc"
