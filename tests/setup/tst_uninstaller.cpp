#include "FakeProcessTable.h"
#include "PackageRecord.h"
#include "SetupSandbox.h"
#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/Installer.h"
#include "install/PackageSource.h"
#include "removal/InstallationLog.h"
#include "removal/InstallationProcesses.h"
#include "removal/Uninstaller.h"
#include "ui/SetupTexts.h"
#include "util/FileDigest.h"
#include "TestWaits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Another user than the one running the tests, for the tests that run as root.
constexpr uid_t kUninstallerOtherUser = 65534;

void writeUninstallerFile(const QString &path, const QByteArray &content = QByteArray())
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QMap<QString, int> keptByName(const SetupResult &result)
{
    QMap<QString, int> kept;
    for (const KeptFile &file : result.kept)
        kept.insert(file.name, int(file.reason));
    return kept;
}

// A program of the installation that has something done the moment the
// removal asks it to end, once: the removal holds the folder by then.
class UninstallerHookedProcessTable : public FakeProcessTable
{
public:
    std::function<void()> onAsked;

    bool askToEnd(const Entry &entry) override
    {
        if (onAsked)
            std::exchange(onAsked, nullptr)();
        return FakeProcessTable::askToEnd(entry);
    }
};

bool renameForUninstaller(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
} // namespace

// Removals of an installation whose "console" is a child program serving the
// console's command server: one that exits when asked, one that does not.
class TestUninstaller : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void selectsOnlyThisInstallationsProcesses();
    void consoleThatObeysExitsAndItsFilesAreRemoved();
    void consoleThatIgnoresIsEndedAndNameTwinSurvives();
    void consoleStillStartingEndsOnTheRequest();
    void programsAnUpgradeReplacedOrRemovedAreEnded();
    void userDataGoesOnlyWhenAsked();
    void foldersThatAreNoInstallationAreLeftAlone_data();
    void foldersThatAreNoInstallationAreLeftAlone();
    void installedSetupRemovesOnlyItsOwnInstallation();
    void packagesAndRootsSetupRemoveAnyInstallation();
    void packagedRemovalLeavesThePackagesFiles();
    void folderSetupDidNotMakeIsKept();
    void twoInstallationsAndADeepPath();
    void removalTakesOnlyWhatSetupCouldHavePut();
    void plantedRecordsTakeNothingOfTheUsers_data();
    void plantedRecordsTakeNothingOfTheUsers();
    void changedProgramsAreNoInstallation();
    void processesThatWillNotEndAreNamed();
    void otherUsersProcessesAreEndedByTheAdministrator();
    void setupLogListsOnlyWhatSetupInstalled_data();
    void setupLogListsOnlyWhatSetupInstalled();
    void plantedRecordBesideCopiedPrograms_data();
    void plantedRecordBesideCopiedPrograms();
    void folderSwappedForALinkMidwayTakesNothingOutside_data();
    void folderSwappedForALinkMidwayTakesNothingOutside();
    void installationFolderMovedDuringTheRemovalIsNamed_data();
    void installationFolderMovedDuringTheRemovalIsNamed();
    void menuEntriesNotTheInstallationsAreKeptAndNamed();
    void foldersOfAnotherUserAreNotEntered();
    void foldersAboveGoOnlyWhenTheOwnersOwn_data();
    void foldersAboveGoOnlyWhenTheOwnersOwn();
    void changedFilesAreKeptNamedAndStopAReinstall();

private:
    QString install(const QString &folder);
    // The source's files laid out in folder with the package's record, as the package manager does.
    bool layOutPackage(const QString &folder) const;
    bool startConsole(QProcess &process, const QString &program, const QString &mode);
    Uninstaller::Settings removal(const QString &folder) const;

    std::unique_ptr<SetupSandbox> m_sandbox;
    QString m_source;
    QString m_marker;
};

void TestUninstaller::initTestCase()
{
    // The texts the removal names processes and kept files with.
    auto *english = new QTranslator(this);
    QVERIFY(english->load(QStringLiteral(":/lang/devod_en.qm")));
    QCoreApplication::installTranslator(english);
}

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

QString TestUninstaller::install(const QString &folder)
{
    Installer::Settings settings;
    settings.sourceFolder = m_source;
    settings.folder = folder;
    settings.channel = QStringLiteral("ab12cd34");
    const SetupResult result = Installer(settings).run();
    const QString made = result.ok() ? InstallManifest::read(folder).folder : QString();
    // As the setup program notes every installation it made.
    if (!made.isEmpty())
        InstallationLog::noteInstalled(made);
    return made;
}

bool TestUninstaller::layOutPackage(const QString &folder) const
{
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &name : QDir(m_source).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(m_source).filePath(name), QDir(folder).filePath(name)))
            return false;
    }
    return writePackageRecord(folder);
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
    settings.consoleTakeWaitMs = TestWaits::reply;
    settings.consoleExitWaitMs = TestWaits::reply;
    settings.processAskWaitMs = TestWaits::reply;
    settings.processEndWaitMs = TestWaits::reply;
    settings.pollMs = 20;
    return settings;
}

void TestUninstaller::selectsOnlyThisInstallationsProcesses()
{
    const QStringList programs = {"Marlot", "Ziroza", "Crandel"};
    // 17 runs a program an upgrade replaced since (the table reads the path
    // of a removed file without its " (deleted)"): still the installation's.
    const QList<ProcessTable::Entry> all = {
        {10, 1000, "/opt/RaVadur/Marlot"},     {11, 1000, "/opt/RaVadur/Ziroza"},
        {12, 1001, "/opt/RaVadur/Marlot"},     {13, 1000, "/usr/bin/Marlot"},
        {14, 1000, "/opt/RaVadur2/Marlot"},    {15, 1000, "/opt/RaVadur"},
        {16, 1000, "/opt/RaVadur/Crandel"},    {17, 1000, "/opt/RaVadur/Marlot"},
        {18, 1000, "/opt/RaVadur/bin/Marlot"}, {19, 1000, "/opt/RaVadur/server"},
    };
    QList<qint64> pids;
    for (const ProcessTable::Entry &entry : installationProcesses(all, "/opt/RaVadur/", programs, 1000, 16))
        pids << entry.pid;
    QCOMPARE(pids, (QList<qint64>{10, 11, 17}));
    QVERIFY(installationProcesses(all, "/", programs, 1000, 0).isEmpty());
    // The administrator's removal: every user's, still by path.
    pids.clear();
    for (const ProcessTable::Entry &entry : installationProcesses(all, "/opt/RaVadur", programs, kEveryUser, 16))
        pids << entry.pid;
    QCOMPARE(pids, (QList<qint64>{10, 11, 12, 17}));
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

    const SetupResult result = Uninstaller(removal(folder)).run();
    QVERIFY2(result.ok(), qPrintable(result.detail));
    QVERIFY(result.kept.isEmpty());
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
    settings.consoleTakeWaitMs = 300;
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

// A console started just before the removal takes requests only once it has
// started, which on a busy machine comes later than a console's time to end
// would allow from the request: that time counts from when it took the
// request, and it ends on it, not killed.
void TestUninstaller::consoleStillStartingEndsOnTheRequest()
{
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    QProcess console;
    QVERIFY(startConsole(console, QDir(folder).filePath("Marlot"), "late"));

    Uninstaller::Settings settings = removal(folder);
    settings.consoleExitWaitMs = 8000;
    SetupResult result;
    std::thread remover([&] { result = Uninstaller(settings).run(); });
    const bool waiting = console.waitForReadyRead(TestWaits::reply) && console.readAllStandardOutput().contains("waiting");
    // Started later than the time to end from the request would have let it.
    if (waiting)
        QTest::qWait(settings.consoleExitWaitMs + 1000);
    console.write("start\n");
    console.waitForBytesWritten(TestWaits::reply);
    remover.join();
    QVERIFY(waiting);
    QVERIFY2(result.ok(), qPrintable(result.detail + result.items.join(", ")));
    QVERIFY(console.state() == QProcess::NotRunning || console.waitForFinished(TestWaits::programShown));
    QCOMPARE(console.exitStatus(), QProcess::NormalExit);
    QCOMPARE(console.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(folder));
}

// An upgrade replaces the programs under the running processes, or an
// earlier removal took them: the processes run what is no longer on disk,
// and are the installation's all the same.
void TestUninstaller::programsAnUpgradeReplacedOrRemovedAreEnded()
{
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    // Both sleep until ended.
    QProcess replaced;
    QVERIFY(startConsole(replaced, QDir(folder).filePath("Ziroza"), "-1"));
    QProcess removed;
    QVERIFY(startConsole(removed, QDir(folder).filePath("Sorvick"), "-1"));

    // The newer Ziroza lands beside the old one and takes its name, as the
    // package manager lays it; the record then holds the newer digests.
    const QString newer = QDir(folder).filePath("Ziroza.new");
    QVERIFY(QFile::copy(QDir(folder).filePath("Ziroza"), newer));
    QFile file(newer);
    QVERIFY(file.open(QIODevice::Append));
    file.write("newer");
    file.close();
    const QString program = QDir(folder).filePath("Ziroza");
    QVERIFY(::rename(QFile::encodeName(newer).constData(), QFile::encodeName(program).constData()) == 0);
    QVERIFY(QFile::remove(QDir(folder).filePath("Sorvick")));
    InstallManifest record = InstallManifest::read(folder);
    record.digests.insert("Ziroza", fileSha256(program));
    QVERIFY(record.write());

    const SetupResult result = Uninstaller(removal(folder)).run();
    QVERIFY2(result.ok(), qPrintable(result.detail + result.items.join(", ")));
    QVERIFY(replaced.waitForFinished(TestWaits::programShown));
    QVERIFY(removed.waitForFinished(TestWaits::programShown));
    QVERIFY(!QFileInfo::exists(folder));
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
        const SetupResult result = Uninstaller(settings).run();
        // Kept as asked: named, and the removal is complete all the same.
        QVERIFY(result.ok());
        QCOMPARE(result.kept.size(), removeData ? 0 : 1);
        if (!removeData) {
            QCOMPARE(result.kept.first().name, QString("Screenshot/"));
            QCOMPARE(int(result.kept.first().reason), int(KeptReason::UserData));
        }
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

    // From inside its own folder the program takes its own files too, before it returns.
    Uninstaller::Settings inside = removal(own);
    inside.ownFolder = own;
    QVERIFY(Uninstaller(inside).run().ok());
    QVERIFY(!QFileInfo::exists(own));
    QVERIFY(QFileInfo::exists(QDir(other).filePath("Marlot")));
}

// The package's setup program, and root's, remove any installation of the
// program that its record and programs prove one; run by the package's
// scripts, the package's setup program stops nothing but the package's.
void TestUninstaller::packagesAndRootsSetupRemoveAnyInstallation()
{
    const QString package = m_sandbox->prefix("Package");
    QVERIFY(layOutPackage(package));
    const QString roots = install(m_sandbox->prefix("Roots"));
    const QString first = install(m_sandbox->prefix("First"));
    const QString second = install(m_sandbox->prefix("Second"));
    QVERIFY(!roots.isEmpty() && !first.isEmpty() && !second.isEmpty());

    Uninstaller::Settings scripts = removal(first);
    scripts.ownFolder = package;
    scripts.packaged = true;
    QCOMPARE(int(Uninstaller(scripts).run().error), int(SetupError::OtherInstallation));
    QVERIFY(QFileInfo::exists(QDir(first).filePath("Marlot")));

    Uninstaller::Settings byPackage = removal(first);
    byPackage.ownFolder = package;
    const SetupResult removed = Uninstaller(byPackage).run();
    QVERIFY2(removed.ok(), qPrintable(setupErrorText(removed)));
    QVERIFY(!QFileInfo::exists(first));

    Uninstaller::Settings byRoot = removal(second);
    byRoot.ownFolder = roots;
    byRoot.everyUser = true;
    QVERIFY(Uninstaller(byRoot).run().ok());
    QVERIFY(!QFileInfo::exists(second));
    for (const QString &folder : {package, roots})
        QVERIFY(QFileInfo::exists(QDir(folder).filePath("Crandel")));
}

void TestUninstaller::packagedRemovalLeavesThePackagesFiles()
{
    const QString folder = m_sandbox->prefix();
    QVERIFY(layOutPackage(folder));
    for (const char *name : {"config.ini", "channel.ini"}) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QVERIFY(Uninstaller(removal(folder)).run().ok());
    // The package manager's files, the record among them, and the
    // administrator's settings, which only a purge removes.
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{"Crandel", "Marlot", "Sorvick", "Ziroza", "channel.ini", "config.ini", "libBrennal.so",
                                "libCrandel.so", "libDevod.so", "libDevodBase.so", "librtc.so", "uninstall.ini"}));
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

    const SetupResult result = Uninstaller(removal(folder)).run();
    QCOMPARE(int(result.error), int(SetupError::RemovalIncomplete));
    QMap<QString, int> kept;
    for (const KeptFile &file : result.kept)
        kept.insert(file.name, int(file.reason));
    QCOMPARE(kept, (QMap<QString, int>{{"Documents/", int(KeptReason::NotSetups)},
                                       {"RaVadur.png", int(KeptReason::Changed)},
                                       {"lang", int(KeptReason::Link)},
                                       {"letter.txt", int(KeptReason::NotSetups)}}));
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
    QTest::newRow("real installation") << "" << true << int(SetupError::RemovalIncomplete);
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

// The administrator's removal stops what another user runs of the
// installation, not only its own processes: each is asked to end first, as
// its own exit would take what it made, and only one that did not is ended
// at once.
void TestUninstaller::processesThatWillNotEndAreNamed()
{
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    FakeProcessTable table;
    const ProcessTable::Entry stubborn{4242, kUninstallerOtherUser, QDir(folder).filePath("Ziroza")};
    const ProcessTable::Entry obedient{4243, kUninstallerOtherUser, QDir(folder).filePath("Sorvick")};
    const ProcessTable::Entry deaf{4244, kUninstallerOtherUser, QDir(folder).filePath("Marlot")};
    table.add(stubborn, FakeProcessTable::NeverEnds);
    table.add(obedient);
    table.add(deaf, FakeProcessTable::EndsWhenEnded);
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    Uninstaller::Settings settings = removal(folder);
    settings.everyUser = true;
    // The fake's processes never end by themselves: the waits are only the removal's patience.
    settings.processAskWaitMs = 200;
    settings.processEndWaitMs = 200;
    const SetupResult result = Uninstaller(settings).run();
    QCOMPARE(int(result.error), int(SetupError::ProcessesRemain));
    QCOMPARE(result.items, QStringList{describeProcess(stubborn)});
    QVERIFY(result.items.first().contains("Ziroza") && result.items.first().contains("4242"));
    for (const qint64 pid : {4242, 4243, 4244})
        QVERIFY(table.asked().contains(pid));
    QVERIFY(!table.terminated().contains(4243));
    QVERIFY(table.terminated().contains(4244));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestUninstaller::otherUsersProcessesAreEndedByTheAdministrator()
{
    if (::geteuid() != 0)
        QSKIP("starts a program as another user: runs as root only");
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    // The other user must reach the program: the sandbox is private to this one.
    for (QString path = QFileInfo(folder).path(); path != "/"; path = QFileInfo(path).path()) {
        if (path.startsWith(m_sandbox->path()))
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0755) == 0);
        else if (!(QFileInfo(path).permissions() & QFileDevice::ExeOther))
            QSKIP("a folder above the sandbox is closed to other users");
    }
    const QString program = QDir(folder).filePath("Ziroza");
    QProcess window;
    window.start("setpriv", {"--reuid=" + QString::number(kUninstallerOtherUser),
                             "--regid=" + QString::number(kUninstallerOtherUser), "--clear-groups", program});
    QVERIFY(window.waitForStarted(TestWaits::programShown));
    // Running the program itself, past setpriv's own start.
    ProcessTable::Entry entry;
    QTRY_VERIFY_WITH_TIMEOUT(ProcessTable::instance()->find(window.processId(), &entry) && entry.executable == program
                                 && entry.uid == kUninstallerOtherUser,
                             TestWaits::programShown);

    Uninstaller::Settings settings = removal(folder);
    settings.everyUser = true;
    const SetupResult result = Uninstaller(settings).run();
    QVERIFY2(result.ok(), qPrintable(result.detail + result.items.join(", ")));
    QVERIFY(!ProcessTable::instance()->isRunning(entry));
    QVERIFY(window.waitForFinished(TestWaits::programShown));
    QVERIFY(!QFileInfo::exists(folder));
}

void TestUninstaller::setupLogListsOnlyWhatSetupInstalled_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<bool>("listed");
    const QByteArray installed = "[lib][12/16/2026 10:00:00] setup   /opt/A: done\r\n";
    const QByteArray removed = "[lib][12/16/2026 11:00:00] setup   /opt/A: removed\r\n";
    QTest::newRow("installed") << installed << true;
    QTest::newRow("removed since") << installed + removed << false;
    QTest::newRow("installed again") << installed + removed + installed << true;
    QTest::newRow("a failure says nothing")
        << installed + "[lib][12/16/2026 11:00:00] setup   /opt/A: Programs of the installation are running\r\n" << true;
    QTest::newRow("a longer name") << QByteArray("[lib][12/16/2026 10:00:00] setup   /opt/AB: done\r\n") << false;
    QTest::newRow("a folder inside") << QByteArray("[lib][12/16/2026 10:00:00] setup   /opt/A/b: done\r\n") << false;
    QTest::newRow("written with a slash") << QByteArray("[lib][12/16/2026 10:00:00] setup   /opt/A/: done\n") << true;
    QTest::newRow("another tag") << QByteArray("[lib][12/16/2026 10:00:00] crash   /opt/A: done\r\n") << false;
    QTest::newRow("line cut at the reading's start") << QByteArray("16/2026 10:00:00] setup   /opt/A: done\r\n") << false;
    QTest::newRow("empty log") << QByteArray() << false;
}

void TestUninstaller::setupLogListsOnlyWhatSetupInstalled()
{
    QFETCH(QByteArray, log);
    QTEST(InstallationLog::lists(log, "/opt/A"), "listed");
}

// Byte-identical copies of an installation's files and a record naming
// their folder with their digests, in a folder of the user's: the digests
// prove the programs, not that setup made the folder. Only setup's own log
// does that.
void TestUninstaller::plantedRecordBesideCopiedPrograms_data()
{
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("proven");
    QTest::newRow("never installed there") << "" << false;
    QTest::newRow("installed there, then removed") << "installed,removed" << false;
    QTest::newRow("another folder installed") << "other" << false;
    QTest::newRow("installed there") << "installed" << true;
}

void TestUninstaller::plantedRecordBesideCopiedPrograms()
{
    QFETCH(QString, logged);
    QFETCH(bool, proven);
    const QString folder = QDir(m_sandbox->home()).filePath("projects/webapp");
    QVERIFY(QDir().mkpath(folder));
    const QDir dir(folder);
    InstallManifest planted;
    planted.folder = QFileInfo(folder).canonicalFilePath();
    planted.createdFolder = true;
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload()) {
        const QString name = QLatin1String(file.name);
        if (!QFileInfo::exists(QDir(m_source).filePath(name)))
            continue;
        QVERIFY(QFile::copy(QDir(m_source).filePath(name), dir.filePath(name)));
        planted.digests.insert(name, PackageSource::fileSha256(dir.filePath(name)));
    }
    QVERIFY(planted.write());
    const QStringList data = {"config.ini", "user.bin", "channel.ini", "Config.db", "config/database.ini",
                              "scripts/info.ini"};
    for (const QString &name : data)
        writeUninstallerFile(dir.filePath(name), "the user's " + name.toUtf8());
    for (const QString &line : logged.split(',', Qt::SkipEmptyParts)) {
        if (line == "installed")
            InstallationLog::noteInstalled(planted.folder);
        else if (line == "removed")
            InstallationLog::noteRemoved(planted.folder);
        else
            InstallationLog::noteInstalled(planted.folder + "2");
    }

    const SetupResult result = Uninstaller(removal(folder)).run();
    for (const QString &name : InstallLayout::programs())
        QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    if (proven) {
        QVERIFY2(result.ok(), qPrintable(keptFilesText(result.kept)));
        QVERIFY(!QFileInfo::exists(folder));
        return;
    }
    QCOMPARE(int(result.error), int(SetupError::RemovalIncomplete));
    const int unproven = int(KeptReason::Unproven);
    QCOMPARE(keptByName(result), (QMap<QString, int>{{"config.ini", unproven},
                                                    {"user.bin", unproven},
                                                    {"channel.ini", unproven},
                                                    {"Config.db", unproven},
                                                    {"config/", unproven},
                                                    {"scripts/", unproven}}));
    for (const QString &name : data) {
        QFile file(dir.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
        QCOMPARE(file.readAll(), "the user's " + name.toUtf8());
    }
}

void TestUninstaller::folderSwappedForALinkMidwayTakesNothingOutside_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("swapped for a link") << true;
    QTest::newRow("moved out of the installation") << false;
}

// Root removes a folder its user may write; while the removal empties
// config/, the user swaps it for a link to a folder of root's holding files
// of the same names, or moves it out of the installation. The removal holds
// the folders it opened: nothing behind the link goes, and the folder it
// emptied is named where it went.
void TestUninstaller::folderSwappedForALinkMidwayTakesNothingOutside()
{
    QFETCH(bool, linked);
    const QString outside = QDir(m_sandbox->path()).filePath("roots");
    QVERIFY(QDir().mkpath(outside));
    QStringList names;
    // As many settings files as a large account leaves: the removal is at
    // work in the folder for a good while after its first file went.
    for (int i = 0; i < 20000; ++i)
        names << QStringLiteral("phone-%1.ini").arg(i, 5, 10, QLatin1Char('0'));
    names << "zzz.ini";
    for (const QString &name : qAsConst(names)) {
        QFile file(QDir(outside).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("root's own");
    }

    // The swap lands once the removal has begun in config/; should a busy
    // machine hold the swapping thread back past the folder's end, the
    // removal is tried on a new installation.
    bool landed = false;
    for (int attempt = 0; attempt < 3 && !landed; ++attempt) {
        const QString folder = install(m_sandbox->prefix(QStringLiteral("Race%1").arg(attempt)));
        QVERIFY(!folder.isEmpty());
        const QString config = QDir(folder).filePath("config");
        const QString away = QDir(m_sandbox->path()).filePath(QStringLiteral("away%1").arg(attempt));
        QVERIFY(QDir().mkpath(config));
        for (const QString &name : qAsConst(names)) {
            QFile file(QDir(config).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const int watch = ::inotify_init1(IN_CLOEXEC);
        QVERIFY(watch >= 0);
        QVERIFY(::inotify_add_watch(watch, QFile::encodeName(config).constData(), IN_DELETE) >= 0);
        std::atomic<bool> swapped{false};
        std::thread swapper([&] {
            pollfd ready{watch, POLLIN, 0};
            // The first file the removal takes out of config/.
            if (::poll(&ready, 1, TestWaits::batchDone) != 1)
                return;
            swapped = linked ? renameForUninstaller(config, config + ".moved") && QFile::link(outside, config)
                             : renameForUninstaller(config, away);
        });
        const SetupResult result = Uninstaller(removal(folder)).run();
        swapper.join();
        ::close(watch);

        QCOMPARE(QDir(outside).entryList(QDir::Files).size(), names.size());
        landed = swapped;
        if (landed) {
            QCOMPARE(int(result.error), int(SetupError::RemovalIncomplete));
            const QString moved = linked ? config + ".moved" : away;
            QCOMPARE(keptByName(result).value(linked ? "config" : "config/", -1),
                     int(linked ? KeptReason::Link : KeptReason::Moved));
            QVERIFY(QFileInfo(moved).isDir());
            if (linked)
                QCOMPARE(QFileInfo(config).symLinkTarget(), outside);
            for (const KeptFile &kept : result.kept) {
                if (kept.name.startsWith("config") && !kept.name.startsWith("config."))
                    QCOMPARE(kept.now, QFileInfo(moved).canonicalFilePath());
            }
        }
    }
    QVERIFY(landed);
}

void TestUninstaller::installationFolderMovedDuringTheRemovalIsNamed_data()
{
    QTest::addColumn<QString>("swapped");
    QTest::addColumn<bool>("linked");
    QTest::newRow("folder swapped for a link") << "RaVadur" << true;
    QTest::newRow("folder moved away") << "RaVadur" << false;
    QTest::newRow("folder made for its path swapped for a link") << "er" << true;
    QTest::newRow("folder made for its path moved away") << "er" << false;
}

// While the removal stops the installation's programs, the user swaps the
// installation folder, or a folder setup made on its deep path, for a link
// to a folder of the same names, or moves it away. The removal empties the
// folder it holds, wherever it went, takes nothing behind the link, and
// names the folder left where it went.
void TestUninstaller::installationFolderMovedDuringTheRemovalIsNamed()
{
    QFETCH(QString, swapped);
    QFETCH(bool, linked);
    const QString top = QDir(m_sandbox->path()).filePath("deep");
    const QString folder = install(top + "/er/RaVadur");
    QVERIFY(!folder.isEmpty());
    const QString outside = QDir(m_sandbox->path()).filePath("roots");
    writeUninstallerFile(QDir(outside).filePath("RaVadur/Marlot"), "root's own");
    writeUninstallerFile(QDir(outside).filePath("Marlot"), "root's own");
    const QString at = swapped == "er" ? QFileInfo(folder).path() : folder;
    const QString away = linked ? at + ".moved" : QDir(m_sandbox->path()).filePath("away");

    UninstallerHookedProcessTable table;
    table.add({4250, ProcessTable::currentUser(), QDir(folder).filePath("Ziroza")});
    bool landed = false;
    table.onAsked = [&] { landed = renameForUninstaller(at, away) && (!linked || QFile::link(outside, at)); };
    const SetupResult result = Uninstaller(removal(folder)).run();
    QVERIFY(landed);

    QCOMPARE(int(result.error), int(SetupError::RemovalIncomplete));
    const QString moved = swapped == "er" ? away + "/RaVadur" : away;
    QVERIFY(QFileInfo(moved).isDir());
    QVERIFY(QDir(moved).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    const bool linkInItsPlace = linked && swapped == "RaVadur";
    QCOMPARE(keptByName(result), (QMap<QString, int>{{linkInItsPlace ? folder : folder + "/",
                                                     int(linkInItsPlace ? KeptReason::Link : KeptReason::Moved)}}));
    QCOMPARE(result.kept.first().now, QFileInfo(moved).canonicalFilePath());
    QVERIFY2(setupErrorText(result).contains(result.kept.first().now), qPrintable(setupErrorText(result)));
    for (const char *name : {"Marlot", "RaVadur/Marlot"}) {
        QFile file(QDir(outside).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "root's own");
    }
}

// Menu entries the record names that are links now, or entries another
// program put under their names, stay, and the removal says so.
void TestUninstaller::menuEntriesNotTheInstallationsAreKeptAndNamed()
{
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    const QDir menu(m_sandbox->userMenu());
    const QString linked = menu.filePath("RaVadur.desktop");
    const QString others = menu.filePath("RaVadur-uninstall.desktop");
    // The link leads to the installation's own entry, moved: never followed all the same.
    const QString target = QDir(m_sandbox->path()).filePath("elsewhere.desktop");
    QVERIFY(renameForUninstaller(linked, target));
    QVERIFY(QFile::link(target, linked));
    QVERIFY(QFile::remove(others));
    writeUninstallerFile(others, "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");

    const SetupResult result = Uninstaller(removal(folder)).run();
    QCOMPARE(int(result.error), int(SetupError::RemovalIncomplete));
    QCOMPARE(keptByName(result),
             (QMap<QString, int>{{linked, int(KeptReason::Link)}, {others, int(KeptReason::OthersEntry)}}));
    QVERIFY(QFileInfo(linked).isSymLink());
    QVERIFY(QFileInfo::exists(target));
    QVERIFY(QFileInfo::exists(others));
    QVERIFY(!QFileInfo::exists(folder));
    const QString text = setupErrorText(result);
    QVERIFY2(text.contains(linked + ": a link") && text.contains(others + ": not this installation's menu entry"),
             qPrintable(text));
}

void TestUninstaller::foldersOfAnotherUserAreNotEntered()
{
    if (::geteuid() != 0)
        QSKIP("gives folders to another user: runs as root only");
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    const QDir dir(folder);
    writeUninstallerFile(dir.filePath("config/3f2a-phone.ini"));
    writeUninstallerFile(dir.filePath("gameicons/64/0123456789abcdef0123456789abcdef01234567.png"));
    for (const char *name : {"config", "gameicons/64"})
        QVERIFY(::lchown(QFile::encodeName(dir.filePath(name)).constData(), kUninstallerOtherUser, kUninstallerOtherUser) == 0);

    const SetupResult result = Uninstaller(removal(folder)).run();
    QCOMPARE(int(result.error), int(SetupError::RemovalIncomplete));
    const int other = int(KeptReason::OtherOwner);
    QCOMPARE(keptByName(result), (QMap<QString, int>{{"config/", other}, {"gameicons/64/", other}}));
    QVERIFY(QFileInfo::exists(dir.filePath("config/3f2a-phone.ini")));
    QVERIFY(QFileInfo::exists(dir.filePath("gameicons/64/0123456789abcdef0123456789abcdef01234567.png")));
    QVERIFY(!QFileInfo::exists(dir.filePath("Marlot")));
}

void TestUninstaller::foldersAboveGoOnlyWhenTheOwnersOwn_data()
{
    // Below the sandbox: the folders setup made, and how many folders above
    // the installation its record claims setup made.
    QTest::addColumn<QString>("made");
    QTest::addColumn<int>("claimed");
    // The folder above the last one setup made, whose it is, or none.
    QTest::addColumn<QString>("aboveOwner");
    QTest::newRow("as recorded") << "shared/a/b/RaVadur" << 2 << "";
    QTest::newRow("root's sticky folder above, count raised") << "shared/RaVadur" << 1 << "root";
    QTest::newRow("root's sticky folder above the user's, count raised") << "shared/a/RaVadur" << 3 << "root";
    QTest::newRow("another user's folder above, count raised") << "shared/others/RaVadur" << 1 << "other";
}

// Root removes a user's installation in a folder every user may write: the
// folders setup made for the user's deep path go with it, and how many is
// the user's record's word. A folder above that is not the user's stays,
// empty or not, and is named.
void TestUninstaller::foldersAboveGoOnlyWhenTheOwnersOwn()
{
    if (::geteuid() != 0)
        QSKIP("gives folders to other users: runs as root only");
    QFETCH(QString, made);
    QFETCH(int, claimed);
    QFETCH(QString, aboveOwner);
    constexpr uid_t kThirdUser = kUninstallerOtherUser - 1;
    const QDir sandbox(m_sandbox->path());
    const QString shared = sandbox.filePath("shared");
    QVERIFY(sandbox.mkpath("shared/others"));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    QVERIFY(::lchown(QFile::encodeName(shared + "/others").constData(), kThirdUser, kThirdUser) == 0);
    QVERIFY(::chmod(QFile::encodeName(shared + "/others").constData(), 01777) == 0);

    Installer::Settings settings;
    settings.sourceFolder = m_source;
    settings.folder = sandbox.filePath(made);
    settings.createLinks = false;
    QVERIFY(Installer(settings).run().ok());
    InstallManifest record = InstallManifest::read(settings.folder);
    QVERIFY(record.isValid());
    InstallationLog::noteInstalled(record.folder);
    // What setup made is the user's, as if the user had installed it.
    QStringList ownersFolders;
    for (QString path = record.folder; path != shared + "/others" && path != shared; path = QFileInfo(path).path())
        ownersFolders << path;
    for (const QString &folder : ownersFolders) {
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        QStringList paths{folder};
        while (it.hasNext())
            paths << it.next();
        for (const QString &path : paths)
            QVERIFY(::lchown(QFile::encodeName(path).constData(), kUninstallerOtherUser, kUninstallerOtherUser) == 0);
    }
    record.createdParents = claimed;
    QVERIFY(record.write());

    Uninstaller::Settings byRoot = removal(record.folder);
    byRoot.everyUser = true;
    const SetupResult result = Uninstaller(byRoot).run();
    QVERIFY(!QFileInfo::exists(record.folder));
    QVERIFY(QFileInfo(shared + "/others").isDir());
    if (aboveOwner.isEmpty()) {
        QVERIFY2(result.ok(), qPrintable(setupErrorText(result)));
        QVERIFY(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == QStringList{"others"});
        return;
    }
    QCOMPARE(int(result.error), int(SetupError::RemovalIncomplete));
    // The first folder above what is the user's, and nothing above it, is named.
    const QString kept = aboveOwner == "root" ? shared : shared + "/others";
    QCOMPARE(keptByName(result), (QMap<QString, int>{{kept + "/", int(KeptReason::OtherOwner)}}));
    QVERIFY(setupErrorText(result).contains(kept + "/: belongs to another user"));
    for (const QString &folder : ownersFolders)
        QVERIFY2(!QFileInfo::exists(folder), qPrintable(folder));
}

// Files setup installed and the user changed since, and a file of the
// user's: the removal says which it kept and why, and the folder they keep
// is no place for a new installation until the user moves them.
void TestUninstaller::changedFilesAreKeptNamedAndStopAReinstall()
{
    const QString folder = install(m_sandbox->prefix());
    QVERIFY(!folder.isEmpty());
    const QDir dir(folder);
    for (const char *name : {"RaVadur.png", "lang/Cloud.qm"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::Append));
        file.write("changed");
    }
    writeUninstallerFile(dir.filePath("notes.txt"), "mine");

    const SetupResult result = Uninstaller(removal(folder)).run();
    QCOMPARE(int(result.error), int(SetupError::RemovalIncomplete));
    QCOMPARE(result.detail, folder);
    QCOMPARE(keptByName(result), (QMap<QString, int>{{"RaVadur.png", int(KeptReason::Changed)},
                                                    {"lang/Cloud.qm", int(KeptReason::Changed)},
                                                    {"notes.txt", int(KeptReason::NotSetups)}}));
    QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{"RaVadur.png", "lang", "notes.txt"}));

    Installer::Settings again;
    again.sourceFolder = m_source;
    again.folder = folder;
    const SetupResult refused = Installer(again).run();
    QCOMPARE(int(refused.error), int(SetupError::PathNotEmpty));
    QCOMPARE(refused.items, (QStringList{"RaVadur.png", "notes.txt", "lang/"}));
    QVERIFY(QFileInfo::exists(dir.filePath("notes.txt")));
}

QTEST_GUILESS_MAIN(TestUninstaller)
#include "tst_uninstaller.moc"
