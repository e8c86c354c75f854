#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The Debian package as the build makes it: what it depends on, its scripts,
// the files Debian asks of every package, and what the package checker says.
class TestDebianPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void controlAndContents();
    void checkerFindsNoErrorsBeyondTheFolder();

private:
    QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr, int msecs = 600000);

    QTemporaryDir m_out;
    QString m_deb;
};

QString TestDebianPackage::run(const QString &program, const QStringList &arguments, int *exitCode, int msecs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(msecs);
    if (exitCode)
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromLocal8Bit(process.readAll());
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

    const QString info = run("dpkg-deb", {"-I", m_deb});
    for (const char *script : {"postinst", "prerm", "postrm"})
        QVERIFY2(info.contains(QLatin1String(script)), qPrintable(info));
    QTemporaryDir control;
    int code = 0;
    run("dpkg-deb", {"-e", m_deb, control.path()}, &code);
    QCOMPARE(code, 0);
    QFile postrm(QDir(control.path()).filePath("postrm"));
    QVERIFY(postrm.open(QIODevice::ReadOnly));
    const QByteArray purge = postrm.readAll();
    QVERIFY(purge.contains("purge)"));
    QVERIFY(purge.contains("rm -rf \"/opt/RaVadur\""));

    const QString contents = run("dpkg-deb", {"-c", m_deb});
    for (const char *file : {"./usr/share/doc/ravadur/copyright", "./usr/share/doc/ravadur/changelog.gz",
                             "./opt/RaVadur/Marlot", "./opt/RaVadur/Crandel"})
        QVERIFY2(contents.contains(QLatin1String(file)), file);
    // Nothing outside the folder but the documents.
    for (const QString &line : contents.split('\n', Qt::SkipEmptyParts)) {
        const QString path = line.section(' ', -1);
        QVERIFY2(path.startsWith("./opt/") || path.startsWith("./usr/share/doc/") || path == "./"
                     || path == "./usr/" || path == "./usr/share/",
                 qPrintable(path));
    }
}

void TestDebianPackage::checkerFindsNoErrorsBeyondTheFolder()
{
    if (QStandardPaths::findExecutable("lintian").isEmpty())
        QSKIP("no package checker here");
    // A package of our own lives in /opt, which Debian's own packages may not.
    const QString report = run("lintian", {"--no-tag-display-limit", "--suppress-tags", "dir-or-file-in-opt", m_deb});
    QStringList errors;
    for (const QString &line : report.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith("E: "))
            errors << line;
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
}

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "tst_debianpackage.moc"
