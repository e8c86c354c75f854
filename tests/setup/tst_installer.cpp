/*
 * Runs the installer against a throwaway sandbox and inspects what it leaves on disk: payload
 * files, channel and config files, the manifest, menu entries and modes. init() builds a fresh
 * sandbox and source folder before each test, and settings() turns both into baseline options that
 * a test may change before it calls run(). Several tests install twice into the same folder, to
 * see what the second run keeps, replaces or removes.
 */
#include "FileModes.h"
#include "SetupSandbox.h"
#include "config/ConfigKeys.h"
#include "install/InstallLayout.h"
#include "install/InstallManifest.h"
#include "install/Installer.h"
#include "platform/DesktopEntries.h"
#include "util/SharedHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include <sys/stat.h>

namespace {
// A file that cannot be opened and an empty file both give an empty array, so the caller cannot
// tell them apart.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestInstaller : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void installsIntoFolderWithSpacesAndQuotes();
    void reinstallKeepsRecordAndReplacesEntries();
    void withoutLinksNoMenuEntries();
    void refusalsCreateNothing_data();
    void refusalsCreateNothing();
    void administratorInstallationIsWritableByNoUser();
    void linksNeverBringOutsideFilesIn();

private:
    Installer::Settings settings() const;

    // Owned here, made anew by init() and destroyed by cleanup() around each test function and
    // each data row, so no test sees another's installation.
    std::unique_ptr<SetupSandbox> m_sandbox;
    QString m_source;
};

void TestInstaller::init()
{
    m_sandbox = std::make_unique<SetupSandbox>();
    QVERIFY(m_sandbox->isValid());
    m_source = m_sandbox->makeSource(QStringLiteral("sleeper"));
    QVERIFY(!m_source.isEmpty());
}

void TestInstaller::cleanup()
{
    m_sandbox.reset();
}

// Reads m_sandbox and m_source, so it may be called only once init() has run. The result is a
// copy: a test can change its fields without touching the next call's, and fields not set here
// keep the defaults of the struct.
Installer::Settings TestInstaller::settings() const
{
    Installer::Settings s;
    s.sourceFolder = m_source;
    s.folder = m_sandbox->prefix();
    s.channel = QStringLiteral("ab12cd34");
    return s;
}

void TestInstaller::installsIntoFolderWithSpacesAndQuotes()
{
    Installer::Settings s = settings();
    s.androidVer = QStringLiteral("12");
    s.gameId = QStringLiteral("g-1001");
    Installer installer(s);
    // The spy records only what is emitted after it is made, so it has to exist before run().
    QSignalSpy progress(&installer, &Installer::progress);
    const SetupResult result = installer.run();
    QVERIFY2(result.ok(), qPrintable(result.detail));
    // The number of steps is left open; what counts is that there are several reports and that the
    // last one says 100.
    QVERIFY(progress.count() > 3);
    QCOMPARE(progress.last().at(0).toInt(), 100);

    const QDir folder(s.folder);
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload()) {
        const QFileInfo info(folder.filePath(QLatin1String(file.name)));
        // Compares existence with the flag itself, so an optional payload file must be absent
        // here, not merely allowed to be. The executable bit is asked only of required files, as a
        // missing file never has one.
        QCOMPARE(info.exists(), file.required);
        if (file.required)
            QCOMPARE(info.isExecutable(), file.executable);
    }
    // Only the lengths are compared, with the translation compiled into the test's resources.
    QCOMPARE(QFile(folder.filePath("lang/Cloud.qm")).size(), QFile(":/lang/devod_en.qm").size());
    // What the console reads at start.
    QCOMPARE(readChannelFile(folder.filePath("channel.ini")), QString("ab12cd34"));
    QSettings config(folder.filePath("config.ini"), QSettings::IniFormat);
    QCOMPARE(config.value(QStringLiteral("preference/androidVer")).toString(), QString("12"));
    QCOMPARE(config.value(QStringLiteral("preference/gameId")).toString(), QString("g-1001"));
    for (const QString &data : InstallLayout::dataFolders())
        QVERIFY(QFileInfo(folder.filePath(data)).isDir());

    const InstallManifest manifest = InstallManifest::read(s.folder);
    QVERIFY(manifest.isValid());
    QVERIFY(manifest.createdFolder);
    // One entry starts the console, the other is the uninstaller's; both are looked up by file
    // name below.
    QCOMPARE(manifest.desktopEntries.size(), 2);
    QFile console(QDir(m_sandbox->userMenu()).filePath("RaVadur.desktop"));
    QVERIFY(console.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(console.readAll());
    QCOMPARE(DesktopEntries::ownerOf(text), manifest.folder);
    // The expected value comes from execValue(), so the quoting of the folder's name is not spelt
    // out a second time here.
    QVERIFY2(text.contains(QStringLiteral("Exec=") + DesktopEntries::execValue({folder.filePath("Marlot")})),
             qPrintable(text));
    // A desktop entry reads a backslash in a string as an escape, so each one in the path must be
    // written twice: a\b becomes a\\b.
    QVERIFY(text.contains(QStringLiteral("Icon=") + folder.filePath("RaVadur.png").replace('\\', "\\\\")));
    QVERIFY(QFileInfo::exists(QDir(m_sandbox->userMenu()).filePath("RaVadur-uninstall.desktop")));
    // The baseline settings leave the administrator option alone, so nothing may appear in the
    // menu shared by all users.
    QVERIFY(!QFileInfo::exists(m_sandbox->systemMenu()));
}

void TestInstaller::reinstallKeepsRecordAndReplacesEntries()
{
    QVERIFY(Installer(settings()).run().ok());
    // A user's own file in the menu under another name is none of ours.
    QFile foreign(QDir(m_sandbox->userMenu()).filePath("other.desktop"));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.close();
    Installer::Settings again = settings();
    again.channel = QStringLiteral("ffff0001");
    QVERIFY(Installer(again).run().ok());
    QCOMPARE(readChannelFile(QDir(again.folder).filePath("channel.ini")), QString("ffff0001"));
    // The second run finds the folder already there, yet the record must still say that the
    // installer created it.
    QVERIFY(InstallManifest::read(again.folder).createdFolder);
    // The foreign file plus the two entries of the second run make 3. Had the first run's two
    // stayed under other names there would be 5, and 2 would mean the foreign file was lost.
    QCOMPARE(QDir(m_sandbox->userMenu()).entryList(QDir::Files).size(), 3);
}

void TestInstaller::withoutLinksNoMenuEntries()
{
    // Installs with links first, so that the empty menu at the end shows entries being removed,
    // not just none being added.
    QVERIFY(Installer(settings()).run().ok());
    Installer::Settings noLinks = settings();
    noLinks.createLinks = false;
    QVERIFY(Installer(noLinks).run().ok());
    QVERIFY(QDir(m_sandbox->userMenu()).isEmpty());
    QVERIFY(InstallManifest::read(noLinks.folder).desktopEntries.isEmpty());
}

void TestInstaller::refusalsCreateNothing_data()
{
    // Each value is a keyword that refusalsCreateNothing() compares with its branches, so a new
    // kind of change needs a branch there as well.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("error");
    QTest::newRow("channel with a line break") << "channel" << int(SetupError::BadOption);
    // Has a row of its own because a pattern ending in $ also matches before a final line break
    // and would let this value through.
    QTest::newRow("channel ending in a line break") << "channel end" << int(SetupError::BadOption);
    QTest::newRow("source without the console") << "source" << int(SetupError::SourceIncomplete);
    QTest::newRow("folder of other files") << "folder" << int(SetupError::PathNotEmpty);
}

void TestInstaller::refusalsCreateNothing()
{
    QFETCH(QString, change);
    Installer::Settings s = settings();
    if (change == "channel")
        s.channel = QStringLiteral("ab\ncd");
    if (change == "channel end")
        s.channel = QStringLiteral("abc\n");
    if (change == "source")
        QVERIFY(QFile::remove(QDir(m_source).filePath("Marlot")));
    QString marker;
    if (change == "folder") {
        QVERIFY(QDir().mkpath(s.folder));
        marker = QDir(s.folder).filePath("letter.txt");
        QFile file(marker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // QTEST compares with the "error" column of the current row.
    QTEST(int(Installer(s).run().error), "error");
    // The whole listing is compared, hidden names included, so both a lost letter.txt and any file
    // the installer left behind would show.
    if (change == "folder")
        QCOMPARE(QDir(s.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"letter.txt"});
    else
        QVERIFY(!QFileInfo::exists(s.folder));
    QVERIFY(!QFileInfo::exists(m_sandbox->userMenu()) || QDir(m_sandbox->userMenu()).isEmpty());
}

// Each user's files go to their own folders: the installation has no folder
// for them, and one an earlier installation opened to all is closed.
void TestInstaller::administratorInstallationIsWritableByNoUser()
{
    Installer::Settings s = settings();
    const QDir folder(s.folder);
    // Lists everything below the folder that group or others may write: 01777 & 0022 is 0022 and
    // is listed, 0755 & 0022 is 0 and is not. The installation folder itself is not among the
    // entries the iterator gives.
    auto writableByOthers = [&] {
        QStringList found;
        QDirIterator it(s.folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (fileModeOf(path) & 0022)
                found << path;
        }
        return found;
    };

    s.administrator = true;
    QVERIFY(Installer(s).run().ok());
    for (const QString &name : InstallLayout::dataFolders())
        QVERIFY2(!QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    QVERIFY(InstallManifest::read(s.folder).dataFolders.isEmpty());
    QCOMPARE(writableByOthers(), QStringList());
    QVERIFY(QFileInfo::exists(QDir(m_sandbox->systemMenu()).filePath("RaVadur.desktop")));

    // As an earlier administrator's installation left them.
    for (const QString &name : InstallLayout::dataFolders()) {
        QVERIFY(folder.mkpath(name));
        // Set with chmod because the mode given at creation is narrowed by the umask.
        QCOMPARE(::chmod(QFile::encodeName(folder.filePath(name)).constData(), 01777), 0);
    }
    QVERIFY(Installer(s).run().ok());
    for (const QString &name : InstallLayout::dataFolders())
        QCOMPARE(fileModeOf(folder.filePath(name)), 0755);
    QCOMPARE(writableByOthers(), QStringList());
}

// A folder link in the source, or one left in the installation folder,
// leads outside: nothing is read or written through it.
void TestInstaller::linksNeverBringOutsideFilesIn()
{
    const QString outside = QDir(m_sandbox->path()).filePath("outside");
    QVERIFY(QDir().mkpath(outside));
    // Bears the name of a payload file, so an installer that followed the link would copy this
    // content or write over it.
    const QString secret = QDir(outside).filePath("Cloud.qm");
    {
        QFile file(secret);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    QVERIFY(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(QDir(QDir(m_source).filePath("lang")).removeRecursively());
    QVERIFY(QFile::link(outside, QDir(m_source).filePath("lang")));

    // The order matters: the second pass takes apart the lang folder that the first pass
    // installed. The source's link stays in place for both, so the second pass has a link on
    // either side.
    for (const bool linkInTarget : {false, true}) {
        const Installer::Settings s = settings();
        if (linkInTarget) {
            // rmdir succeeds only on an empty folder, so this also shows that Cloud.qm was all the
            // first pass put there.
            QVERIFY(QFile::remove(QDir(s.folder).filePath("lang/Cloud.qm")) && QDir(s.folder).rmdir("lang"));
            QVERIFY(QFile::link(outside, QDir(s.folder).filePath("lang")));
        }
        const SetupResult result = Installer(s).run();
        QVERIFY2(result.ok(), qPrintable(result.detail));
        const QFileInfo installed(QDir(s.folder).filePath("lang/Cloud.qm"));
        // isFile() follows links and would be true for a link to a file, so isSymLink() is asked
        // separately.
        QVERIFY(installed.isFile() && !installed.isSymLink());
        QVERIFY(!QFileInfo(QDir(s.folder).filePath("lang")).isSymLink());
        QVERIFY(readAll(installed.filePath()) != "the user's own file");
        QCOMPARE(QDir(outside).entryList(QDir::Files | QDir::Hidden), QStringList{"Cloud.qm"});
        QCOMPARE(readAll(secret), QByteArray("the user's own file"));
    }
}

QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
