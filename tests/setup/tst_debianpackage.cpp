#include "RootsOwnFolders.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "install/InstallLayout.h"
#include "util/FileDigest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace {
// A machine of its own for the package manager: its database and files below
// root, the maintainer scripts run without a chroot, and the user running
// them has a home of its own to show what they write there.
struct PackageMachine
{
    PackageMachine();
    bool isValid() const { return valid; }

    QTemporaryDir root;
    QTemporaryDir home;
    QString homeFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    bool valid = false;
};

// The file's content put through change, written back in place.
bool rewriteFile(const QString &path, const std::function<QByteArray(QByteArray)> &change)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray text = change(file.readAll());
    return file.resize(0) && file.seek(0) && file.write(text) == text.size();
}

PackageMachine::PackageMachine()
{
    if (!root.isValid() || !home.isValid())
        return;
    const QDir admin(root.filePath("var/lib/dpkg"));
    for (const char *folder : {"updates", "info", "triggers"}) {
        if (!admin.mkpath(QLatin1String(folder)))
            return;
    }
    for (const char *file : {"status", "available"}) {
        QFile empty(admin.filePath(QLatin1String(file)));
        if (!empty.open(QIODevice::WriteOnly))
            return;
    }
    homeFolder = home.filePath("home");
    const QString scratch = home.filePath("scratch");
    if (!QDir().mkpath(homeFolder) || !QDir().mkpath(scratch)
        || !QFile::setPermissions(scratch, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return;
    environment.insert("HOME", homeFolder);
    environment.remove("XDG_DATA_HOME");
    environment.remove("XDG_CONFIG_HOME");
    environment.remove("XDG_CACHE_HOME");
    environment.insert("TMPDIR", scratch);
    environment.insert("XDG_RUNTIME_DIR", scratch);
    // The test build's programs report what they leak at exit; here only what they write counts.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    valid = true;
}
} // namespace

// The Debian package as the build makes it: what it depends on, its scripts,
// the files it carries outside its folder, its record of the programs, what
// installing, upgrading, removing and purging it leave on a machine and
// running, what the package checker says, and whether the installation notes
// tell the truth about it.
class TestDebianPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void controlAndContents();
    void copyrightNamesTheThirdPartyCodeItCarries();
    void menuEntryAndIconsAreThePackagesOwn();
    void recordHoldsTheDigestsOfThePackedFiles();
    void installRemovePurgeLeaveNothingButThePackagesFiles();
    void upgradesAndRemovalsEndProgramsOfEveryVersion();
    void setupLeavesThePackagesFolderAlone();
    void versionIsTheBuildsSetting();
    void failedFirstConfigureKeepsThePackagesFolder();
    void checkerFindsNoErrorHardeningOrSpellingFault();
    void notesListEveryFileThePackageInstalls();
    void notesServiceAddressCommandWorksOnAFreshAccount();

private:
    QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr, int msecs = 600000,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // The package manager's action on the machine: empty when it succeeded,
    // else what it printed.
    QString dpkg(const PackageMachine &machine, const QStringList &action);
    // The build's package as another version of it: the control file's
    // version set, then changed as the test needs; the new package's path.
    QString repack(const QString &version, const std::function<bool(const QDir &tree)> &change);
    static QString notes();
    // Every file and link below root, relative, sorted; folders only when empty.
    static QStringList filesBelow(const QString &root, const QStringList &skipped = {});

    QTemporaryDir m_out;
    QString m_deb;
    QTemporaryDir m_unpacked;
    QStringList m_contents;
};

QString TestDebianPackage::run(const QString &program, const QStringList &arguments, int *exitCode, int msecs,
                               const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(msecs);
    if (exitCode)
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
}

QStringList TestDebianPackage::filesBelow(const QString &root, const QStringList &skipped)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        bool skip = false;
        for (const QString &prefix : skipped)
            skip = skip || relative == prefix || relative.startsWith(prefix + '/');
        const QFileInfo info(path);
        if (skip || (info.isDir() && !info.isSymLink() && !QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
            continue;
        found << relative;
    }
    found.sort();
    return found;
}

QString TestDebianPackage::dpkg(const PackageMachine &machine, const QStringList &action)
{
    int code = -1;
    const QString log = run("dpkg",
                            QStringList{"--root=" + machine.root.path(), "--log=/dev/null", "--force-script-chrootless",
                                        "--force-not-root", "--force-depends", "--force-unsafe-io"}
                                + action,
                            &code, 600000, machine.environment);
    return code == 0 ? QString() : log + QStringLiteral("\nexit code %1").arg(code);
}

QString TestDebianPackage::repack(const QString &version, const std::function<bool(const QDir &tree)> &change)
{
    const QDir tree(m_out.filePath("tree-" + version));
    int code = -1;
    run("dpkg-deb", {"-R", m_deb, tree.path()}, &code);
    static const QRegularExpression versionLine(QStringLiteral("^Version: .*$"), QRegularExpression::MultilineOption);
    const auto setVersion = [&version](const QByteArray &text) {
        return QString::fromUtf8(text).replace(versionLine, "Version: " + version).toUtf8();
    };
    // The list of digests no longer fits a changed file, and nothing here reads it.
    if (code != 0 || !rewriteFile(tree.filePath("DEBIAN/control"), setVersion)
        || !QFile::remove(tree.filePath("DEBIAN/md5sums")) || !change(tree))
        return QString();
    const QString deb = m_out.filePath("ravadur-" + version + ".deb");
    const QString log = run("dpkg-deb", {"-Zgzip", "-z1", "--root-owner-group", "-b", tree.path(), deb}, &code);
    if (code != 0)
        qWarning().noquote() << log;
    return code == 0 ? deb : QString();
}

QString TestDebianPackage::notes()
{
    QFile file(QStringLiteral(DEVOD_SOURCE_DIR "/docs/INSTALLING.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestDebianPackage::initTestCase()
{
    if (QStandardPaths::findExecutable("cpack").isEmpty() || QStandardPaths::findExecutable("dpkg-deb").isEmpty())
        QSKIP("cpack and dpkg-deb make and read the package");
    QVERIFY(m_out.isValid());
    const QString build = QFileInfo(QStringLiteral(TEST_PROGRAMS_DIR)).path();
    int code = 0;
    // Fast compression: the test reads the package, nobody downloads it.
    const QString log = run("cpack", {"--config", QDir(build).filePath("CPackConfig.cmake"), "-G", "DEB", "-B",
                                      m_out.path(), "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=gzip"},
                            &code);
    QVERIFY2(code == 0, qPrintable(log));
    const QStringList debs = QDir(m_out.path()).entryList({"*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = QDir(m_out.path()).filePath(debs.first());
    run("dpkg-deb", {"-x", m_deb, m_unpacked.path()}, &code);
    QCOMPARE(code, 0);
    m_contents = filesBelow(m_unpacked.path());
}

void TestDebianPackage::controlAndContents()
{
    const QString depends = run("dpkg-deb", {"-f", m_deb, "Depends"});
    // What the programs start, and what the camera monitor's camera road loads:
    // Qt Multimedia's camera plug-in with GStreamer's camerabin and v4l2src.
    // Qt's SVG image plug-in, which Qt asks about every picture read by its content.
    for (const char *program : {"adb", "aapt", "p7zip-full", "libqt5multimedia5-plugins", "libqt5svg5",
                                "gstreamer1.0-plugins-good", "gstreamer1.0-plugins-bad", "libasound2-plugins"})
        QVERIFY2(QRegularExpression(QStringLiteral("(^|, )%1($|[ ,])").arg(program)).match(depends.trimmed()).hasMatch(),
                 qPrintable(depends));
    const QString maintainer = run("dpkg-deb", {"-f", m_deb, "Maintainer"});
    QVERIFY2(!maintainer.contains("localhost"), qPrintable(maintainer));
    const QString description = run("dpkg-deb", {"-f", m_deb, "Description"});
    QVERIFY2(description.count('\n') >= 2, qPrintable(description));

    // Before a removal or an upgrade, and once the files are in place, the
    // programs are stopped; after a purge the folder goes.
    QTemporaryDir control;
    int code = 0;
    run("dpkg-deb", {"-e", m_deb, control.path()}, &code);
    QCOMPARE(code, 0);
    for (const char *script : {"prerm", "postinst"}) {
        QFile file(QDir(control.path()).filePath(QLatin1String(script)));
        QVERIFY2(file.open(QIODevice::ReadOnly), script);
        const QByteArray stop = "\"$DPKG_ROOT/opt/RaVadur/Crandel\" /S --packaged \"/U:$DPKG_ROOT/opt/RaVadur\"";
        QVERIFY2(file.readAll().contains(stop), script);
    }
    QFile postrm(QDir(control.path()).filePath("postrm"));
    QVERIFY(postrm.open(QIODevice::ReadOnly));
    const QByteArray purge = postrm.readAll();
    QVERIFY(purge.contains("purge)"));
    QVERIFY(purge.contains("rm -rf \"$DPKG_ROOT/opt/RaVadur\""));

    for (const char *file : {"usr/share/doc/ravadur/copyright", "usr/share/doc/ravadur/changelog.gz",
                             "usr/share/applications/ravadur.desktop", "opt/RaVadur/Marlot", "opt/RaVadur/Crandel",
                             "opt/RaVadur/uninstall.ini"})
        QVERIFY2(m_contents.contains(QLatin1String(file)), file);
    // Outside the folder: the documents, what the package checker is told,
    // the menu entry and its icons, nothing else.
    static const QRegularExpression outside(QRegularExpression::anchoredPattern(QStringLiteral(
        "usr/share/doc/ravadur/[^/]+|usr/share/lintian/overrides/ravadur|usr/share/applications/ravadur\\.desktop"
        "|usr/share/icons/hicolor/(scalable|\\d+x\\d+)/apps/ravadur\\.(svg|png)")));
    for (const QString &path : qAsConst(m_contents))
        QVERIFY2(path.startsWith("opt/RaVadur/") || outside.match(path).hasMatch(), qPrintable(path));
}

// libDevod.so carries SQLite3 Multiple Ciphers whole, SQLite and the cipher
// code of others inside it, and Marlot simdjson's inline header code: each is
// named with its licence, in the versions built, and every licence a file
// paragraph names has its text. The console opens links with xdg-open, which
// no dependency brings.
void TestDebianPackage::copyrightNamesTheThirdPartyCodeItCarries()
{
    const QString recommends = run("dpkg-deb", {"-f", m_deb, "Recommends"});
    QVERIFY2(QRegularExpression(QStringLiteral("(^|, )xdg-utils($|[ ,])")).match(recommends.trimmed()).hasMatch(),
             qPrintable(recommends));

    QFile file(QDir(m_unpacked.path()).filePath("usr/share/doc/ravadur/copyright"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString copyright = QString::fromUtf8(file.readAll());
    QFile header(QStringLiteral(DEVOD_SOURCE_DIR "/third_party/sqlite3mc/sqlite3.h"));
    QVERIFY(header.open(QIODevice::ReadOnly));
    const QString versions = QString::fromUtf8(header.readAll());
    for (const char *pattern : {"#define SQLITE3MC_VERSION_STRING\\s+\"([^\"]+)\"", "#define SQLITE_VERSION\\s+\"([^\"]+)\""}) {
        const QString version = QRegularExpression(QLatin1String(pattern)).match(versions).captured(1);
        QVERIFY2(!version.isEmpty() && copyright.contains(version), pattern);
    }
    for (const char *name : {"Ulrich Telle", "Frank Denis", "Olivier Gay", "Daniel Dinu", "Thomas Pornin",
                             "Joseph Birr-Pixton", "Alexander Peslyak", "Steve Reid", "Szymon Stefanek", "sqleet",
                             "Ascon", "simdjson"})
        QVERIFY2(copyright.contains(QLatin1String(name)), name);

    // Paragraphs: the file ones name their licences, which stand-alone ones give in full.
    QMap<QString, QString> fileLicences;
    QStringList licenceTexts;
    for (const QString &paragraph : copyright.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")))) {
        const QStringList lines = paragraph.split('\n');
        const QRegularExpressionMatch licence
            = QRegularExpression(QStringLiteral("^License: (.+)$"), QRegularExpression::MultilineOption).match(paragraph);
        if (lines.first().startsWith("Files: "))
            fileLicences.insert(lines.first().mid(7), licence.captured(1));
        else if (lines.first().startsWith("License: ") && lines.size() > 1)
            licenceTexts << lines.first().mid(9);
    }
    QVERIFY2(fileLicences.value("third_party/sqlite3mc/*").contains("Expat"), qPrintable(copyright));
    QVERIFY(fileLicences.value("third_party/sqlite3mc/*").contains("public-domain"));
    for (auto it = fileLicences.cbegin(); it != fileLicences.cend(); ++it) {
        if (it.key() == "*")
            continue;
        for (const QString &name : it.value().split(QRegularExpression(QStringLiteral(" (and|or) "))))
            QVERIFY2(licenceTexts.contains(name), qPrintable(it.key() + ": " + name));
    }
}

void TestDebianPackage::menuEntryAndIconsAreThePackagesOwn()
{
    QFile entry(QDir(m_unpacked.path()).filePath("usr/share/applications/ravadur.desktop"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    for (const char *line : {"Type=Application", "Name=RaVadur", "Exec=/opt/RaVadur/Marlot", "Icon=ravadur", "Categories=Network;"})
        QVERIFY2(text.split('\n').contains(QLatin1String(line)), qPrintable(text));
    // No entry removes the package: the package manager does.
    QVERIFY(!text.contains("Crandel"));

    QStringList icons;
    for (const QString &path : qAsConst(m_contents)) {
        if (path.startsWith("usr/share/icons/"))
            icons << path;
    }
    QCOMPARE(icons.size(), 2);
    for (const QString &icon : qAsConst(icons)) {
        QImageReader reader(QDir(m_unpacked.path()).filePath(icon));
        const QSize size = reader.size();
        QVERIFY2(size.isValid() || icon.endsWith(".svg"), qPrintable(icon));
        // The theme finds a picture by the size its folder names.
        if (!icon.contains("/scalable/"))
            QVERIFY2(icon.contains(QStringLiteral("/%1x%2/").arg(size.width()).arg(size.height())), qPrintable(icon));
    }
}

void TestDebianPackage::recordHoldsTheDigestsOfThePackedFiles()
{
    const QDir folder(QDir(m_unpacked.path()).filePath("opt/RaVadur"));
    QSettings record(folder.filePath("uninstall.ini"), QSettings::IniFormat);
    QCOMPARE(record.status(), QSettings::NoError);
    QCOMPARE(record.value("install/folder").toString(), QStringLiteral("/opt/RaVadur"));
    QCOMPARE(record.value("install/packaged").toBool(), true);
    QCOMPARE(record.value("install/createdFolder", true).toBool(), false);
    QVERIFY(record.value("install/desktopEntries").toStringList().isEmpty());
    // The digests are those of the files as packed, after stripping: a
    // removal knows the installed programs by them.
    for (const InstallLayout::PayloadFile &file : InstallLayout::payload()) {
        const QString name = QLatin1String(file.name);
        const QString path = folder.filePath(name);
        if (!QFileInfo::exists(path)) {
            QVERIFY2(!file.required, file.name);
            continue;
        }
        const QString digest = record.value(QStringLiteral("digests/") + name).toString();
        QVERIFY2(isSha256Hex(digest), file.name);
        QCOMPARE(digest, fileSha256(path));
    }
}

void TestDebianPackage::installRemovePurgeLeaveNothingButThePackagesFiles()
{
    if (QStandardPaths::findExecutable("dpkg").isEmpty())
        QSKIP("dpkg installs the package");
    PackageMachine machine;
    QVERIFY(machine.isValid());
    const QStringList database{"var"};

    QString failed = dpkg(machine, {"--install", m_deb});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Exactly what the package carries.
    QCOMPARE(filesBelow(machine.root.path(), database), m_contents);
    const QString listed = run("dpkg", {"--root=" + machine.root.path(), "--listfiles", "ravadur"});
    for (const QString &file : qAsConst(m_contents))
        QVERIFY2(listed.contains(QLatin1Char('/') + file + QLatin1Char('\n')), qPrintable(file));

    // What an administrator sets for every user.
    QFile config(machine.root.filePath("opt/RaVadur/config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[preference]\nhost=http://127.0.0.1:18080\n");
    config.close();

    failed = dpkg(machine, {"--remove", "ravadur"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(filesBelow(machine.root.path(), database), QStringList{"opt/RaVadur/config.ini"});
    failed = dpkg(machine, {"--purge", "ravadur"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(filesBelow(machine.root.path(), database), QStringList());
    // Nor did the scripts write anything of the user running them.
    QCOMPARE(filesBelow(machine.homeFolder), QStringList());
}

// Programs of every version are ended. Two older releases, whose scripts
// stop nothing on an upgrade, leave the first one's programs running on
// replaced files: a removal ends them, and so does this release's upgrade
// once its files are in place; this release's own programs end before an
// upgrade replaces them. The phone window of each version here is a program
// that sleeps until ended, its content different in each.
void TestDebianPackage::upgradesAndRemovalsEndProgramsOfEveryVersion()
{
    if (QStandardPaths::findExecutable("dpkg").isEmpty())
        QSKIP("dpkg installs the package");
    const auto phoneWindowSleeps = [](const QDir &tree, const QByteArray &mark) {
        const QString program = tree.filePath("opt/RaVadur/Ziroza");
        const QByteArray before = "Ziroza=" + fileSha256(program).toLatin1();
        QFile file(program);
        if (!QFile::remove(program) || !QFile::copy(TestPrograms::path("sleeper"), program)
            || !file.open(QIODevice::Append) || file.write(mark) != mark.size())
            return false;
        file.close();
        const QByteArray after = "Ziroza=" + fileSha256(program).toLatin1();
        return rewriteFile(tree.filePath("opt/RaVadur/uninstall.ini"),
                           [&](QByteArray text) { return text.replace(before, after); });
    };
    const auto olderRelease = [&](const QString &version) {
        const auto stopOnlyOnRemoval = [](QByteArray text) {
            return text.replace("remove|upgrade|deconfigure)", "remove|deconfigure)");
        };
        return repack(version, [&](const QDir &tree) {
            return rewriteFile(tree.filePath("DEBIAN/prerm"), stopOnlyOnRemoval)
                && QFile::remove(tree.filePath("DEBIAN/postinst")) && phoneWindowSleeps(tree, version.toLatin1());
        });
    };
    const QString oldest = olderRelease("0.9.0");
    const QString older = olderRelease("0.9.5");
    const QString version = run("dpkg-deb", {"-f", m_deb, "Version"}).trimmed();
    const QString current = repack(version, [&](const QDir &tree) { return phoneWindowSleeps(tree, "this"); });
    QVERIFY(!oldest.isEmpty() && !older.isEmpty() && !current.isEmpty());

    PackageMachine machine;
    QVERIFY(machine.isValid());
    const auto startPhoneWindow = [&](QProcess &process) {
        process.setProcessEnvironment(machine.environment);
        process.start(machine.root.filePath("opt/RaVadur/Ziroza"), QStringList());
        return process.waitForStarted(TestWaits::programShown) && process.waitForReadyRead(TestWaits::reply);
    };
    const auto install = [&](const QString &package) { return dpkg(machine, {"--install", package}); };

    QString failed = install(oldest);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QProcess left;
    QVERIFY(startPhoneWindow(left));
    failed = install(older);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(left.state(), QProcess::Running);
    QProcess installed;
    QVERIFY(startPhoneWindow(installed));
    failed = dpkg(machine, {"--remove", "ravadur"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(left.waitForFinished(TestWaits::reply));
    QVERIFY(installed.waitForFinished(TestWaits::reply));

    failed = install(oldest);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QProcess upgraded;
    QVERIFY(startPhoneWindow(upgraded));
    failed = install(current);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(upgraded.waitForFinished(TestWaits::reply));

    // Replaced by the oldest release, whose scripts would leave it running.
    QProcess replaced;
    QVERIFY(startPhoneWindow(replaced));
    failed = install(oldest);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(replaced.waitForFinished(TestWaits::reply));
    QCOMPARE(filesBelow(machine.homeFolder), QStringList());
}

// Root's setup asked to install into the package's folder, or to remove it
// by hand, from the package's own setup program or from another one: refused
// naming the package, and the package manager finds its files, record and
// menu as it laid them.
void TestDebianPackage::setupLeavesThePackagesFolderAlone()
{
    if (QStandardPaths::findExecutable("dpkg").isEmpty() || QStandardPaths::findExecutable("dpkg-query").isEmpty())
        QSKIP("dpkg installs the package and says whose a folder is");
    PackageMachine machine;
    QVERIFY(machine.isValid());
    QString failed = dpkg(machine, {"--install", m_deb});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QString folder = machine.root.filePath("opt/RaVadur");
    // The record names its folder as it reads on a machine of its own, where
    // setup takes it for an earlier installation of its own.
    QVERIFY(rewriteFile(QDir(folder).filePath("uninstall.ini"), [&folder](QByteArray text) {
        return text.replace("folder=/opt/RaVadur\n", "folder=" + folder.toUtf8() + '\n');
    }));
    // Setup asks the package manager of that machine; root's home and menu
    // folder are the test's.
    QProcessEnvironment environment = machine.environment;
    environment.insert("DPKG_ROOT", machine.root.path());
    const RootsOwnFolders roots(machine.homeFolder, machine.home.filePath("share"));
    if (::geteuid() == 0 && !roots.isAvailable())
        QSKIP(qPrintable(roots.problem()));
    const QStringList before = filesBelow(machine.root.path(), {"var"});
    int code = -1;
    const QStringList verify{"--root=" + machine.root.path(), "--verify", "ravadur"};
    const QString changedBefore = run("dpkg", verify, &code, 600000, machine.environment);

    const QList<QStringList> requests{{"/S", "--insPath=" + folder}, {"/S", "/U:" + folder}};
    for (const QString &setup : {QDir(folder).filePath("Crandel"), TestPrograms::path("Crandel")}) {
        for (const QStringList &request : requests) {
            QString said;
            if (::geteuid() == 0) {
                QByteArray errors;
                code = roots.run(setup, request, environment, &errors);
                said = QString::fromLocal8Bit(errors);
            } else {
                said = run(setup, request, &code, TestWaits::programShown, environment);
            }
            QCOMPARE(code, 1);
            QVERIFY2(said.contains("belongs to the package ravadur"),
                     qPrintable(request.join(' ') + ": " + said));
            QCOMPARE(run("dpkg", verify, &code, 600000, machine.environment), changedBefore);
            QCOMPARE(filesBelow(machine.root.path(), {"var"}), before);
            QSettings record(QDir(folder).filePath("uninstall.ini"), QSettings::IniFormat);
            QCOMPARE(record.value("install/packaged").toBool(), true);
        }
    }
    // The package's removal is still the package manager's alone.
    failed = dpkg(machine, {"--remove", "ravadur"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(filesBelow(machine.root.path(), {"var"}), QStringList());
}

// The version the package carries is the build's cache setting, which the
// installation notes tell an integrator to set for an upgrade; the record
// and the setup package carry the same.
void TestDebianPackage::versionIsTheBuildsSetting()
{
    const QString build = QFileInfo(QStringLiteral(TEST_PROGRAMS_DIR)).path();
    QFile cache(QDir(build).filePath("CMakeCache.txt"));
    QVERIFY(cache.open(QIODevice::ReadOnly));
    QString setting;
    for (const QByteArray &line : cache.readAll().split('\n')) {
        if (line.startsWith("DEVOD_PACKAGE_VERSION:STRING="))
            setting = QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed();
    }
    QVERIFY2(!setting.isEmpty(), "the build has no DEVOD_PACKAGE_VERSION setting");
    QCOMPARE(run("dpkg-deb", {"-f", m_deb, "Version"}).trimmed(), setting);
    QSettings record(QDir(m_unpacked.path()).filePath("opt/RaVadur/uninstall.ini"), QSettings::IniFormat);
    QCOMPARE(record.value("install/version").toString(), setting);
    QVERIFY(notes().contains("-DDEVOD_PACKAGE_VERSION="));
}

// A first configure that stops early, as one without the build's
// dependencies does, still leaves the tree installing into the package's
// folder, as the notes' `cmake --install` without a prefix promises.
void TestDebianPackage::failedFirstConfigureKeepsThePackagesFolder()
{
    QTemporaryDir tree;
    QVERIFY(tree.isValid());
    int code = 0;
    const QString log = run("cmake", {"-S", DEVOD_SOURCE_DIR, "-B", tree.path(), "-DDEVOD_BUILD_TESTS=OFF",
                                      "-DDEVOD_PACKAGE_VERSION=not a version"},
                            &code);
    QVERIFY2(code != 0, qPrintable(log));
    QFile cache(tree.filePath("CMakeCache.txt"));
    QVERIFY(cache.open(QIODevice::ReadOnly));
    QVERIFY(cache.readAll().split('\n').contains("CMAKE_INSTALL_PREFIX:PATH=/opt/RaVadur"));
    QVERIFY(notes().contains("(default `/opt/RaVadur`)"));
}

void TestDebianPackage::checkerFindsNoErrorHardeningOrSpellingFault()
{
    if (QStandardPaths::findExecutable("lintian").isEmpty())
        QSKIP("no package checker here");
    const QString report = run("lintian", {"--tag-display-limit", "0", "--display-info", m_deb});
    // Errors, what hardening and spelling leave to find in any build, and
    // overrides of findings the checker no longer makes.
    static const QRegularExpression finding(QStringLiteral(
        "^(E: |[WI]: \\S+: (hardening-no-relro|hardening-no-bind-now|spelling-error-in-binary|desktop-entry-|"
        "icon-size-and-directory-name-mismatch|maintainer-script-|binary-has-unneeded-section|unused-override|"
        "mismatched-override))"));
    QStringList findings;
    for (const QString &line : report.split('\n', Qt::SkipEmptyParts)) {
        if (finding.match(line).hasMatch())
            findings << line;
    }
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join('\n')));
}

// The installation notes name every file the package installs, and no other.
void TestDebianPackage::notesListEveryFileThePackageInstalls()
{
    const QString text = notes();
    const int list = text.indexOf("dpkg -L ravadur");
    const int start = text.indexOf("```\n", list);
    const int end = text.indexOf("```", start + 4);
    QVERIFY(list >= 0 && start > list && end > start);
    // Each path the notes name, relative to the root; an icon's size stands for any.
    QMap<QString, QRegularExpression> named;
    for (const QString &line : text.mid(start + 4, end - start - 4).split('\n')) {
        if (!line.trimmed().startsWith('/'))
            continue;
        QStringList parts = line.trimmed().mid(1).split("<W>x<H>");
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        named.insert(line.trimmed(), QRegularExpression(QRegularExpression::anchoredPattern(parts.join("\\d+x\\d+"))));
    }
    for (const QString &file : qAsConst(m_contents)) {
        const auto matches = [&file](const QRegularExpression &path) { return path.match(file).hasMatch(); };
        QVERIFY2(std::any_of(named.cbegin(), named.cend(), matches), qPrintable(file));
    }
    // Built without a channel, the package has no channel file; every other
    // file the notes name is there.
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        QVERIFY2(it.key().endsWith("/channel.ini") || m_contents.indexOf(it.value()) >= 0, qPrintable(it.key()));
}

// The command the notes give to point the console at a service works as
// written on an account that never ran the programs, and leaves the file
// private to the user.
void TestDebianPackage::notesServiceAddressCommandWorksOnAFreshAccount()
{
    QString command;
    for (const QString &line : notes().split('\n')) {
        if (line.contains("printf '[preference]"))
            command = line.trimmed();
    }
    QVERIFY2(command.startsWith('`') && command.endsWith('`'), qPrintable(command));
    command = command.mid(1, command.size() - 2);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.remove("XDG_CONFIG_HOME");
    int code = -1;
    const QString log = run("sh", {"-c", command}, &code, TestWaits::reply, environment);
    QVERIFY2(code == 0, qPrintable(log));
    const QString file = home.filePath(".config/RaVadur/config.ini");
    QSettings config(file, QSettings::IniFormat);
    QCOMPARE(config.value("preference/host").toString(), QStringLiteral("http://127.0.0.1:18080"));
    QCOMPARE(config.value("debug/hostlist").toString(), QStringLiteral("http://127.0.0.1:18080"));
    QCOMPARE(QFileInfo(file).permissions() & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFileInfo(QFileInfo(file).path()).permissions() & 0x0077, QFileDevice::Permissions());
}

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "tst_debianpackage.moc"
