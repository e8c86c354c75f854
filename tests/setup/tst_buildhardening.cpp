#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// What the package checker asks of every program a package carries: the
// relocations resolved at start and read-only, C library calls fortified and
// the stack protected.
class TestBuildHardening : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyProgramAndLibraryBindsNowWithReadOnlyRelocations();
    void optimisedBuildIsFortifiedAndStackProtected();
    void setupProgramLoadsNothingFromItsFolder();

private:
    static QString readelf(const QStringList &arguments, const QString &file);
};

namespace {
bool bindsNowWithReadOnlyRelocations(const QString &dynamic, const QString &segments)
{
    const bool now = dynamic.contains(QRegularExpression(QStringLiteral("\\(FLAGS\\).*BIND_NOW")))
        || dynamic.contains(QRegularExpression(QStringLiteral("\\(FLAGS_1\\).*\\bNOW\\b")));
    return now && segments.contains(QStringLiteral("GNU_RELRO"));
}
} // namespace

QString TestBuildHardening::readelf(const QStringList &arguments, const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("readelf"), arguments + QStringList{QStringLiteral("-W"), file});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void TestBuildHardening::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty())
        QSKIP("readelf reads the programs' headers");
}

void TestBuildHardening::everyProgramAndLibraryBindsNowWithReadOnlyRelocations()
{
    const QDir bin(QStringLiteral(TEST_PROGRAMS_DIR));
    for (const char *name : {"Marlot", "Ziroza", "Crandel", "Sorvick", "Quobb", "libCrandel.so", "libDevod.so",
                             "libDevodBase.so", "librtc.so", "libBrennal.so"}) {
        const QString file = bin.filePath(QLatin1String(name));
        QVERIFY2(QFile::exists(file), name);
        QVERIFY2(bindsNowWithReadOnlyRelocations(readelf({"-d"}, file), readelf({"-l"}, file)), name);
    }
}

// The sanitizer tree the tests run in instruments instead of fortifying: an
// optimised build of a small program with the project's own rules shows
// what the release tree and the packages get.
void TestBuildHardening::optimisedBuildIsFortifiedAndStackProtected()
{
    if (QStandardPaths::findExecutable(QStringLiteral("cmake")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("cc")).isEmpty())
        QSKIP("cmake and a C compiler build the probe");
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QDir dir(work.path());
    const QString rules = QStringLiteral(DEVOD_SOURCE_DIR "/cmake");
    auto writeProbeFile = [&dir](const QString &name, const QByteArray &text) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(writeProbeFile(QStringLiteral("CMakeLists.txt"),
                           "cmake_minimum_required(VERSION 3.25)\nproject(probe C)\nlist(APPEND CMAKE_MODULE_PATH \""
                               + rules.toUtf8() + "\")\ninclude(Hardening)\nadd_executable(probe probe.c)\n"));
    // A copy into a buffer of known size and a formatted print: both have
    // checked forms, and the buffer on the stack earns a guard.
    QVERIFY(writeProbeFile(QStringLiteral("probe.c"),
                           "#include <stdio.h>\n#include <string.h>\n"
                           "int main(int argc, char **argv)\n{\n    char copy[32];\n"
                           "    strcpy(copy, argv[argc - 1]);\n    printf(\"%s\\n\", copy);\n    return 0;\n}\n"));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("CFLAGS"));
    environment.remove(QStringLiteral("LDFLAGS"));
    auto cmake = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("cmake"), arguments);
        const bool done = process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
        return done ? QString() : QString::fromLocal8Bit(process.readAll()) + QStringLiteral("\nfailed");
    };
    const QString build = dir.filePath(QStringLiteral("build"));
    QString failed = cmake({QStringLiteral("-S"), dir.path(), QStringLiteral("-B"), build,
                            QStringLiteral("-DCMAKE_BUILD_TYPE=Release")});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    failed = cmake({QStringLiteral("--build"), build});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const QString probe = QDir(build).filePath(QStringLiteral("probe"));
    const QString symbols = readelf({"--dyn-syms"}, probe);
    QVERIFY2(symbols.contains(QStringLiteral("__strcpy_chk")) || symbols.contains(QStringLiteral("__printf_chk")),
             qPrintable(symbols));
    QVERIFY2(symbols.contains(QStringLiteral("__stack_chk_fail")), qPrintable(symbols));
    QVERIFY(bindsNowWithReadOnlyRelocations(readelf({"-d"}, probe), readelf({"-l"}, probe)));
}

// Root's setup program checks its folder before anything of it is loaded:
// the loader must find none of the libraries it needs there first, as it
// would through a run path.
void TestBuildHardening::setupProgramLoadsNothingFromItsFolder()
{
    const QDir bin(QStringLiteral(TEST_PROGRAMS_DIR));
    const QString dynamic = readelf({"-d"}, bin.filePath(QStringLiteral("Crandel")));
    QVERIFY(!dynamic.isEmpty());
    QVERIFY2(!dynamic.contains(QStringLiteral("(RPATH)")) && !dynamic.contains(QStringLiteral("(RUNPATH)")),
             qPrintable(dynamic));
    static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
    for (auto it = needed.globalMatch(dynamic); it.hasNext();) {
        const QString library = it.next().captured(1);
        QVERIFY2(!bin.exists(library), qPrintable(library));
    }
}

QTEST_GUILESS_MAIN(TestBuildHardening)
#include "tst_buildhardening.moc"
