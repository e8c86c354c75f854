#include "SetupSandbox.h"
#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/Installer.h"
#include "install/PackageSource.h"
#include "removal/InstallationProcesses.h"
#include "removal/Uninstaller.h"
#include "TestWaits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QtTest>

// Removals of an installation whose "console" is a child program serving the
// console's command server: one that exits when asked, one that does not.
class TestUninstaller : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selectsOnlyThisInstallationsProcesses();
    void consoleThatObeysExitsAndItsFilesAreRemoved();
    void consoleThatIgnoresIsEndedAndNameTwinSurvives();
    void userDataGoesOnlyWhenAsked();
    void foldersThatAreNoInstallationAreLeftAlone_data();
    void foldersThatAreNoInstallationAreLeftAlone();
    void installedSetupRemovesOnlyItsOwnInstallation();
    void packagedRemovalLeavesThePackagesFiles();
    void folderSetupDidNotMakeIsKept();
    void twoInstallationsAndADeepPath();
    void removalTakesOnlyWhatSetupCouldHavePut();
    void plantedRecordsTakeNothingOfTheUsers_data();
    void plantedRecordsTakeNothingOfTheUsers();
    void changedProgramsAreNoInstallation();

private:
    QString install(const QString &folder, bool packaged = false);
    bool startConsole(QProcess &process, const QString &program, const QString &mode);
    Uninstaller::Settings removal(const QString &folder) const;

    std::unique_ptr<SetupSandbox> m_sandbox;
    QString m_source;
    QString m_marker;
};

void TestUninstaller::init()
{
    m_sandbox = std::make_unique<SetupSandbox>();
    QVERIFY(m_sandbox->isValid());
    m_source = m_sandbox->makeSource(QStringLiteral("console_server"));
    QVERIFY(!m_source.isEmpty());
    // Beside the installation folder, in the same parent: must survive every removal.
    m_marker = QFileInfo(m_sandbox->prefix()).path() + QStringLiteral("/marker.txt");
    QFile marker(m_marker);
    QVERIFY(marker.open(QIODevice::WriteOnly));
}

void TestUninstaller::cleanup()
{
    QVERIFY(QFileInfo::exists(m_marker));
    m_sandbox.reset();
}

QString TestUninstaller::install(const QString &folder, bool packaged)
{
    Installer::Settings settings;
    settings.sourceFolder = packaged ? folder : m_source;
    settings.folder = folder;
    settings.channel = QStringLiteral("ab12cd34");
    settings.packaged = packaged;
    const SetupResult result = Installer(settings).run();
    return result.ok() ? InstallManifest::read(folder).folder : QString();
}

bool TestUninstaller::startConsole(QProcess &process, const QString &program, const QString &mode)
{
    process.setProcessEnvironment(m_sandbox->environment());
    process.start(program, {mode});
    return process.waitForStarted(TestWaits::programShown) && process.waitForReadyRead(TestWaits::reply)
        && process.readAllStandardOutput().startsWith("ready");
}

Uninstaller::Settings TestUninstaller::removal(const QString &folder) const
{
    Uninstaller::Settings settings;
    settings.folder = folder;
    settings.ownFolder = QCoreApplication::applicationDirPath();
    // Waits for a program's end: only a program that ignores the request
    // waits them out.
    settings.consoleExitWaitMs = TestWaits::reply;
    settings.processEndWaitMs = TestWaits::reply;
    settings.pollMs = 20;
    return settings;
}

void TestUninstaller::selectsOnlyThisInstallationsProcesses()
{
    const QString good(64, 'a');
    const QMap<QString, QString> programs = {{"Marlot", good}, {"Ziroza", good}, {"Crandel", good}};
    // What each process runs, by its id: 17 runs a program of another content.
    auto digestOf = [&](const ProcessTable::Entry &entry) { return entry.pid == 17 ? QString(64, 'b') : good; };
    const QList<ProcessTable::Entry> all = {
        {10, 1000, "/opt/RaVadur/Marlot"},     {11, 1000, "/opt/RaVadur/Ziroza"},
        {12, 1001, "/opt/RaVadur/Marlot"},     {13, 1000, "/usr/bin/Marlot"},
        {14, 1000, "/opt/RaVadur2/Marlot"},    {15, 1000, "/opt/RaVadur"},
        {16, 1000, "/opt/RaVadur/Crandel"},    {17, 1000, "/opt/RaVadur/Marlot"},
        {18, 1000, "/opt/RaVadur/bin/Marlot"}, {19, 1000, "/opt/RaVadur/server"},
    };
    QList<qint64> pids;
    for (const ProcessTable::Entry &entry : installationProcesses(all, "/opt/RaVadur/", programs, 1000, 16, digestOf))
        pids << entry.pid;
    QCOMPARE(pids, (QList<qint64>{10, 11}));
    QVERIFY(installationProcesses(all, "/", programs, 1000, 0, digestOf).isEmpty());
}

void TestUninstaller::consoleThatObeysExitsAndItsFilesAreRemoved()
{
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    // What the programs write in their folder while they run, leftovers of a
    // crashed write included.
    for (const char *name : {"config.ini", "config.ini.lock", "user.bin", "Config.db", "Config.db-journal", "Cloud.db",
                             "RaVadurDef.db", "RaVadurDef.db.md5", "RaVadurDef.tmp", "RaVadurDef.db.Xk3q9Z",
                             "config/3f2a-phone.ini", "config/3f2a-phone.ini.lock", "scripts/info.ini",
                             "gameicons/64/0123456789abcdef0123456789abcdef01234567.png"}) {
        QVERIFY(QDir().mkpath(QFileInfo(QDir(folder).filePath(name)).path()));
        QFile file(QDir(folder).filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), name);
    }
    // A phone's screenshot folder, made before any picture was taken.
    QVERIFY(QDir().mkpath(QDir(folder).filePath("Screenshot/3f2a")));
    QProcess console;
    QVERIFY(startConsole(console, QDir(folder).filePath("Marlot"), "obey"));

    Uninstaller uninstaller(removal(folder));
    const SetupResult result = uninstaller.run();
    QVERIFY2(result.ok(), qPrintable(result.detail));
    QVERIFY(!uninstaller.needsHandOver());
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QDir(m_sandbox->userMenu()).isEmpty());
}

void TestUninstaller::consoleThatIgnoresIsEndedAndNameTwinSurvives()
{
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    QProcess console;
    QVERIFY(startConsole(console, QDir(folder).filePath("Marlot"), "ignore"));
    QProcess window;
    window.start(QDir(folder).filePath("Ziroza"), QStringList());
    QVERIFY(window.waitForStarted(TestWaits::programShown));
    // The same program under the same name outside the installation.
    const QString twinFolder = QDir(m_sandbox->path()).filePath("elsewhere");
    QVERIFY(QDir().mkpath(twinFolder));
    for (const QString &name : {QStringLiteral("Ziroza"), QStringLiteral("libDevod.so")})
        QVERIFY(QFile::copy(QDir(m_source).filePath(name), QDir(twinFolder).filePath(name)));
    QProcess twin;
    twin.start(QDir(twinFolder).filePath("Ziroza"), QStringList());
    QVERIFY(twin.waitForStarted(TestWaits::programShown));

    Uninstaller::Settings settings = removal(folder);
    settings.consoleExitWaitMs = 300;
    const SetupResult result = Uninstaller(settings).run();
    QVERIFY2(result.ok(), qPrintable(result.detail));
    QVERIFY(console.waitForFinished(TestWaits::programShown));
    QCOMPARE(console.exitStatus(), QProcess::CrashExit);
    QVERIFY(window.waitForFinished(TestWaits::programShown));
    QCOMPARE(twin.state(), QProcess::Running);
    QVERIFY(!QFileInfo::exists(folder));
    twin.kill();
    twin.waitForFinished(TestWaits::programShown);
}

void TestUninstaller::userDataGoesOnlyWhenAsked()
{
    for (const bool removeData : {false, true}) {
        const QString folder = install(m_sandbox->prefix());
        QVERIFY(!folder.isEmpty());
        // A phone's folder made before any picture was taken is no picture of the user's.
        QVERIFY(QDir().mkpath(QDir(folder).filePath("Screenshot/b7")));
        QVERIFY(QDir().mkpath(QDir(folder).filePath("Screenshot/3f2a")));
        QFile shot(QDir(folder).filePath("Screenshot/3f2a/Screenshot_20261216120000123.png"));
        QVERIFY(shot.open(QIODevice::WriteOnly));
        shot.close();
        QVERIFY(QDir().mkpath(m_sandbox->userData() + "/dump"));
        Uninstaller::Settings settings = removal(folder);
        settings.removeUserData = removeData;
        QVERIFY(Uninstaller(settings).run().ok());
        QCOMPARE(QFileInfo::exists(shot.fileName()), !removeData);
        QCOMPARE(QFileInfo::exists(m_sandbox->userData()), !removeData);
        // Only the screenshots are left, and no installation to remove again.
        if (!removeData) {
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{"Screenshot"});
            QVERIFY(QDir(QDir(folder).filePath("Screenshot")).removeRecursively());
            QVERIFY(QDir().rmdir(folder));
        }
    }
}

void TestUninstaller::foldersThatAreNoInstallationAreLeftAlone_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("error");
    QTest::newRow("folder of other files") << "plain" << int(SetupError::NotInstalled);
    QTest::newRow("record naming another folder") << "copied" << int(SetupError::NotInstalled);
    QTest::newRow("parent of the temporary folder") << "sandbox" << int(SetupError::PathSystem);
    // A record anyone may write, naming the very folder it lies in.
    QTest::newRow("documents with a record of their own") << "Documents" << int(SetupError::PathSystem);
    QTest::newRow("home with a record of its own") << "home" << int(SetupError::PathHome);
    QTest::newRow("desktop with a record of its own") << "Desktop" << int(SetupError::PathSystem);
}

void TestUninstaller::foldersThatAreNoInstallationAreLeftAlone()
{
    QFETCH(QString, which);
    QFETCH(int, error);
    QString folder = QDir(m_sandbox->path()).filePath("other");
    if (which == "sandbox")
        folder = m_sandbox->path();
    else if (which == "home")
        folder = QDir::homePath();
    else if (which != "plain" && which != "copied")
        folder = QDir(QDir::homePath()).filePath(which);
    QVERIFY(QDir().mkpath(folder));
    QFile letter(QDir(folder).filePath("letter.txt"));
    QVERIFY(letter.open(QIODevice::WriteOnly));
    letter.close();
    if (which == "copied") {
        const QString real = install(m_sandbox->prefix());
        QVERIFY(QFile::copy(InstallManifest::path(real), InstallManifest::path(folder)));
    } else if (which != "plain") {
        InstallManifest planted;
        planted.folder = QFileInfo(folder).canonicalFilePath();
        planted.createdFolder = true;
        planted.files = QStringList{"letter.txt", "Marlot"};
        planted.dataFolders = InstallLayout::dataFolders();
        QVERIFY(planted.write());
    }
    QCOMPARE(int(Uninstaller(removal(folder)).run().error), error);
    QVERIFY(letter.exists());
    QVERIFY(QFileInfo::exists(folder));
}

void TestUninstaller::installedSetupRemovesOnlyItsOwnInstallation()
{
    const QString own = install(m_sandbox->prefix("First"));
    const QString other = install(m_sandbox->prefix("Second"));
    QVERIFY(!own.isEmpty() && !other.isEmpty());
    Uninstaller::Settings settings = removal(other);
    settings.ownFolder = own;
    QCOMPARE(int(Uninstaller(settings).run().error), int(SetupError::OtherInstallation));
    QVERIFY(QFileInfo::exists(QDir(other).filePath("Marlot")));

    // From inside its own folder the program leaves its own files to the remnant cleaner.
    Uninstaller::Settings inside = removal(own);
    inside.ownFolder = own;
    Uninstaller fromInside(inside);
    QVERIFY(fromInside.run().ok());
    QVERIFY(fromInside.needsHandOver());
    QStringList left = QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{"Crandel", "libDevod.so", "libDevodBase.so", "uninstall.ini"}));
    QVERIFY(Uninstaller::finishRemoval(own));
    QVERIFY(!QFileInfo::exists(own));
    QVERIFY(QFileInfo::exists(QDir(other).filePath("Marlot")));
}

void TestUninstaller::packagedRemovalLeavesThePackagesFiles()
{
    // As the package manager lays it out: the programs are in place already.
    const QString folder = m_sandbox->prefix();
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : QDir(m_source).entryList(QDir::Files))
        QVERIFY(QFile::copy(QDir(m_source).filePath(name), QDir(folder).filePath(name)));
    QVERIFY(!install(folder, true).isEmpty());
    QVERIFY(QFileInfo::exists(QDir(folder).filePath("channel.ini")));
    QVERIFY(QFileInfo::exists(QDir(folder).filePath("lang/Cloud.qm")));
    QFile config(QDir(folder).filePath("config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.close();

    QVERIFY(Uninstaller(removal(folder)).run().ok());
    // The package manager's files, the record among them, and the
    // administrator's settings, which only a purge removes.
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{"Crandel", "Marlot", "RaVadur.png", "Sorvick", "Ziroza", "channel.ini", "config.ini",
                                "lang", "libBrennal.so", "libDevod.so", "libDevodBase.so", "librtc.so",
                                "uninstall.ini"}));
    QVERIFY(QDir(m_sandbox->userMenu()).isEmpty());
}

void TestUninstaller::folderSetupDidNotMakeIsKept()
{
    const QString folder = m_sandbox->prefix();
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!install(folder).isEmpty());
    QVERIFY(Uninstaller(removal(folder)).run().ok());
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// A second installation of the same user keeps the first one's menu entries
// and gets its own; the folders made for its deep path go with it.
void TestUninstaller::twoInstallationsAndADeepPath()
{
    const QString first = install(m_sandbox->prefix());
    QVERIFY(!first.isEmpty());
    const QString top = QDir(m_sandbox->path()).filePath("deep");
    QVERIFY(!QFileInfo::exists(top));
    const QString second = install(top + "/er/still/RaVadur");
    QVERIFY(!second.isEmpty());

    const QDir menu(m_sandbox->userMenu());
    const QStringList entries = menu.entryList(QDir::Files);
    QCOMPARE(entries.size(), 4);
    QStringList names;
    for (const QString &entry : entries) {
        QSettings file(menu.filePath(entry), QSettings::IniFormat);
        names << file.value("Desktop Entry/Name").toString();
    }
    names.removeDuplicates();
    QCOMPARE(names.size(), 4);
    QCOMPARE(InstallManifest::read(first).desktopEntries.size(), 2);
    QCOMPARE(InstallManifest::read(second).desktopEntries.size(), 2);

    QVERIFY(Uninstaller(removal(second)).run().ok());
    QVERIFY(!QFileInfo::exists(top));
    QVERIFY(QFileInfo::exists(m_sandbox->path()));
    QCOMPARE(menu.entryList(QDir::Files), (QStringList{"RaVadur-uninstall.desktop", "RaVadur.desktop"}));
    QVERIFY(Uninstaller(removal(first)).run().ok());
    QVERIFY(menu.isEmpty());
}

// An installation whose record was changed after setup wrote it: only files
// setup installed and still as installed go, never through a link, and
// nothing else the folder holds.
void TestUninstaller::removalTakesOnlyWhatSetupCouldHavePut()
{
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    const QString outside = QDir(m_sandbox->path()).filePath("outside");
    const QDir dir(folder);
    // The texts' folder moved away and linked back: the file behind the link is the installed one.
    QVERIFY(QFile::rename(dir.filePath("lang"), outside));
    QVERIFY(QFile::link(outside, dir.filePath("lang")));
    QVERIFY(QDir().mkpath(dir.filePath("Documents")));
    for (const char *name : {"letter.txt", "Documents/thesis.tex"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QFile icon(dir.filePath("RaVadur.png"));
    QVERIFY(icon.open(QIODevice::Append));
    icon.write("edited");
    icon.close();
    InstallManifest record = InstallManifest::read(folder);
    record.files << "letter.txt" << "../marker.txt" << "Documents/thesis.tex";
    record.dataFolders << "Documents" << "..";
    record.digests.insert("letter.txt", PackageSource::fileSha256(dir.filePath("letter.txt")));
    record.digests.insert("../marker.txt", PackageSource::fileSha256(m_marker));
    QVERIFY(record.write());

    QVERIFY(Uninstaller(removal(folder)).run().ok());
    QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    left.sort();
    QCOMPARE(left, (QStringList{"Documents", "RaVadur.png", "lang", "letter.txt"}));
    QVERIFY(QFileInfo::exists(dir.filePath("Documents/thesis.tex")));
    QVERIFY(QFileInfo::exists(QDir(outside).filePath("Cloud.qm")));
}

// A record listing the user's files and folders, planted in a folder of the
// user's: in a project folder and a folder below the documents (both may be
// installation folders by their names), and in a real installation the user
// keeps own things in. The user's files, folders and processes survive.
void TestUninstaller::plantedRecordsTakeNothingOfTheUsers_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("withDigests");
    QTest::addColumn<int>("error");
    QTest::newRow("project folder") << "projects/webapp" << false << int(SetupError::ProgramsChanged);
    QTest::newRow("project folder, record with digests") << "projects/webapp" << true << int(SetupError::ProgramsChanged);
    QTest::newRow("below the documents") << "Documents/thesis" << false << int(SetupError::ProgramsChanged);
    QTest::newRow("real installation") << "" << true << int(SetupError::None);
}

void TestUninstaller::plantedRecordsTakeNothingOfTheUsers()
{
    QFETCH(QString, where);
    QFETCH(bool, withDigests);
    QFETCH(int, error);
    const bool real = where.isEmpty();
    const QString folder = real ? install(m_sandbox->prefix()) : QDir(m_sandbox->home()).filePath(where);
    QVERIFY(!folder.isEmpty());
    const QDir dir(folder);
    // The user's own: settings and scripts in folders of the programs' names,
    // a file of a program's name, and a server started from bin/.
    const QStringList own = {"config/settings.yaml", "config/3f2a-phone.ini", "scripts/deploy.sh", "scripts/info.ini",
                             "Screenshot/holiday.jpg", "notes.txt"};
    for (const QString &name : own) {
        QVERIFY(QDir().mkpath(QFileInfo(dir.filePath(name)).path()));
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    if (!real) {
        QFile config(dir.filePath("config.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        QVERIFY(QFile::copy(QDir(m_source).filePath("Ziroza"), dir.filePath("Marlot")));
    }
    QVERIFY(QDir().mkpath(dir.filePath("bin")));
    QVERIFY(QFile::copy(QDir(m_source).filePath("Ziroza"), dir.filePath("bin/server")));
    QProcess server;
    server.start(dir.filePath("bin/server"), QStringList());
    QVERIFY(server.waitForStarted(TestWaits::programShown));

    InstallManifest planted = real ? InstallManifest::read(folder) : InstallManifest();
    planted.folder = QFileInfo(folder).canonicalFilePath();
    planted.createdFolder = true;
    planted.files << "config.ini" << "Marlot" << "notes.txt" << "bin/server";
    planted.dataFolders << "config" << "scripts" << "Screenshot" << "bin";
    if (withDigests) {
        // Digests of what lies there, for names setup installs and names it never does.
        for (const QString &name : {QStringLiteral("Marlot"), QStringLiteral("notes.txt"), QStringLiteral("bin/server")}) {
            if (QFileInfo::exists(dir.filePath(name)))
                planted.digests.insert(name, PackageSource::fileSha256(dir.filePath(name)));
        }
    }
    QVERIFY(planted.write());

    QCOMPARE(int(Uninstaller(removal(folder)).run().error), error);
    QCOMPARE(server.state(), QProcess::Running);
    for (const QString &name : own + QStringList{"bin/server"})
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    QVERIFY(QFileInfo::exists(dir.filePath("config.ini")) != real);
    QVERIFY(QFileInfo::exists(dir.filePath("Marlot")) != real);
    QCOMPARE(QFileInfo::exists(InstallManifest::path(folder)), !real);
    server.kill();
    server.waitForFinished(TestWaits::programShown);
}

// Programs changed since setup installed them, or replaced by a link: the
// folder is not taken for the installation, and nothing there is touched.
void TestUninstaller::changedProgramsAreNoInstallation()
{
    for (const QString &how : {QStringLiteral("changed"), QStringLiteral("link"), QStringLiteral("no digests")}) {
        const QString folder = install(m_sandbox->prefix());
        QVERIFY(!folder.isEmpty());
        const QString console = QDir(folder).filePath("Ziroza");
        if (how == "changed") {
            QFile file(console);
            QVERIFY(file.open(QIODevice::Append));
            file.write("more");
        } else if (how == "link") {
            QVERIFY(QFile::rename(console, QDir(m_sandbox->path()).filePath("moved")));
            QVERIFY(QFile::link(QDir(m_sandbox->path()).filePath("moved"), console));
        } else {
            InstallManifest record = InstallManifest::read(folder);
            record.digests.clear();
            QVERIFY(record.write());
        }
        QByteArray before;
        for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            before += name.toUtf8() + ' ';
        const SetupResult result = Uninstaller(removal(folder)).run();
        QCOMPARE(int(result.error), int(SetupError::ProgramsChanged));
        QCOMPARE(result.detail, folder);
        QByteArray after;
        for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            after += name.toUtf8() + ' ';
        QCOMPARE(after, before);
        QVERIFY(QDir(folder).removeRecursively());
        QFile::remove(QDir(m_sandbox->path()).filePath("moved"));
    }
}

QTEST_GUILESS_MAIN(TestUninstaller)
#include "tst_uninstaller.moc"
