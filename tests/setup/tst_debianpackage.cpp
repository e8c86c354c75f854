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

#include <unistd.h>

// The Debian package as the build makes it: what it depends on, its scripts,
// the files it carries outside its folder, its record of the programs, what
// installing, removing and purging it leave on a machine, and what the
// package checker says.
class TestDebianPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void controlAndContents();
    void menuEntryAndIconsAreThePackagesOwn();
    void recordHoldsTheDigestsOfThePackedFiles();
    void installRemovePurgeLeaveNothingButThePackagesFiles();
    void checkerFindsNoErrorHardeningOrSpellingFault();

private:
    QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr, int msecs = 600000,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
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
    for (const char *program : {"adb", "aapt", "p7zip-full", "libqt5multimedia5-plugins", "gstreamer1.0-plugins-good",
                                "gstreamer1.0-plugins-bad", "libasound2-plugins"})
        QVERIFY2(QRegularExpression(QStringLiteral("(^|, )%1($|[ ,])").arg(program)).match(depends.trimmed()).hasMatch(),
                 qPrintable(depends));
    const QString maintainer = run("dpkg-deb", {"-f", m_deb, "Maintainer"});
    QVERIFY2(!maintainer.contains("localhost"), qPrintable(maintainer));
    const QString description = run("dpkg-deb", {"-f", m_deb, "Description"});
    QVERIFY2(description.count('\n') >= 2, qPrintable(description));

    // Nothing is left to do after the files are in place; before removal the
    // programs are stopped, after a purge the folder goes.
    QTemporaryDir control;
    int code = 0;
    run("dpkg-deb", {"-e", m_deb, control.path()}, &code);
    QCOMPARE(code, 0);
    QVERIFY(!QFileInfo::exists(QDir(control.path()).filePath("postinst")));
    QFile prerm(QDir(control.path()).filePath("prerm"));
    QVERIFY(prerm.open(QIODevice::ReadOnly));
    QVERIFY(prerm.readAll().contains("\"$DPKG_ROOT/opt/RaVadur/Crandel\" /S --packaged \"/U:$DPKG_ROOT/opt/RaVadur\""));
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
    static const QRegularExpression outside(QStringLiteral(
        "^(usr/share/doc/ravadur/[^/]+|usr/share/lintian/overrides/ravadur|usr/share/applications/ravadur\\.desktop"
        "|usr/share/icons/hicolor/(scalable|\\d+x\\d+)/apps/ravadur\\.(svg|png))$"));
    for (const QString &path : qAsConst(m_contents))
        QVERIFY2(path.startsWith("opt/RaVadur/") || outside.match(path).hasMatch(), qPrintable(path));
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
    // A machine of its own: the package manager's database and files below
    // root, the maintainer scripts run without a chroot, and the user running
    // them has a home of its own to show what they write there.
    QTemporaryDir root;
    QTemporaryDir home;
    QVERIFY(root.isValid() && home.isValid());
    const QDir admin(root.filePath("var/lib/dpkg"));
    for (const char *folder : {"updates", "info", "triggers"})
        QVERIFY(admin.mkpath(QLatin1String(folder)));
    for (const char *file : {"status", "available"}) {
        QFile empty(admin.filePath(QLatin1String(file)));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    const QString homeFolder = home.filePath("home");
    const QString scratch = home.filePath("scratch");
    QVERIFY(QDir().mkpath(homeFolder) && QDir().mkpath(scratch));
    QVERIFY(QFile::setPermissions(scratch, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", homeFolder);
    environment.remove("XDG_DATA_HOME");
    environment.remove("XDG_CONFIG_HOME");
    environment.remove("XDG_CACHE_HOME");
    environment.insert("TMPDIR", scratch);
    environment.insert("XDG_RUNTIME_DIR", scratch);
    // The test build's programs report what they leak at exit; here only what they write counts.
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");
    auto dpkg = [&](const QStringList &action) {
        int code = -1;
        const QString log = run("dpkg",
                                QStringList{"--root=" + root.path(), "--log=/dev/null", "--force-script-chrootless",
                                            "--force-not-root", "--force-depends", "--force-unsafe-io"}
                                    + action,
                                &code, 600000, environment);
        return code == 0 ? QString() : log + QStringLiteral("\nexit code %1").arg(code);
    };
    const QStringList database{"var"};

    QString failed = dpkg({"--install", m_deb});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // Exactly what the package carries.
    QCOMPARE(filesBelow(root.path(), database), m_contents);
    const QString listed = run("dpkg", {"--root=" + root.path(), "--listfiles", "ravadur"});
    for (const QString &file : qAsConst(m_contents))
        QVERIFY2(listed.contains(QLatin1Char('/') + file + QLatin1Char('\n')), qPrintable(file));

    // What an administrator sets for every user.
    QFile config(root.filePath("opt/RaVadur/config.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[preference]\nhost=http://127.0.0.1:18080\n");
    config.close();

    failed = dpkg({"--remove", "ravadur"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(filesBelow(root.path(), database), QStringList{"opt/RaVadur/config.ini"});
    failed = dpkg({"--purge", "ravadur"});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(filesBelow(root.path(), database), QStringList());
    // Nor did the scripts write anything of the user running them.
    QCOMPARE(filesBelow(homeFolder), QStringList());
}

void TestDebianPackage::checkerFindsNoErrorHardeningOrSpellingFault()
{
    if (QStandardPaths::findExecutable("lintian").isEmpty())
        QSKIP("no package checker here");
    const QString report = run("lintian", {"--tag-display-limit", "0", "--display-info", m_deb});
    // Errors, and what hardening and spelling leave to find in any build.
    static const QRegularExpression finding(QStringLiteral(
        "^(E: |[WI]: \\S+: (hardening-no-relro|hardening-no-bind-now|spelling-error-in-binary|desktop-entry-|"
        "icon-size-and-directory-name-mismatch|maintainer-script-|binary-has-unneeded-section))"));
    QStringList findings;
    for (const QString &line : report.split('\n', Qt::SkipEmptyParts)) {
        if (finding.match(line).hasMatch())
            findings << line;
    }
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join('\n')));
}

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "tst_debianpackage.moc"
