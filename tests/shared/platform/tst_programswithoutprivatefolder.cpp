#include "FakeConsole.h"
#include "ScopedEnvironment.h"
#include "TestPrograms.h"
#include "TestWaits.h"
#include "platform/UserLocalServer.h"
#include "util/StartParams.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {
enum class Squat { Link, OtherUsersOpenFolder, File };

const char *squatName(Squat squat)
{
    switch (squat) {
    case Squat::Link:
        return "a link to a folder elsewhere";
    case Squat::OtherUsersOpenFolder:
        return "another user's folder, mode 0777";
    case Squat::File:
        return "a file";
    }
    return "";
}
// A program that must end by itself because its own server cannot listen:
// it ends with 1, and of what it writes to standard error (its log may come
// first) one line, the last, is its word to the user. *log gets all of it.
void expectOneLineAndEnd(QProcess &process, const QByteArray &program, QByteArray *log)
{
    if (!process.waitForFinished(TestWaits::programShown)) {
        TestPrograms::stop(process);
        QFAIL(QByteArray(program + " ran on without its server").constData());
    }
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    *log = process.readAllStandardError();
    const QList<QByteArray> lines = log->trimmed().split('\n');
    const QByteArray mark = program + ':';
    QCOMPARE(std::count_if(lines.cbegin(), lines.cend(), [&mark](const QByteArray &line) { return line.startsWith(mark); }),
             1);
    QVERIFY2(lines.last().startsWith(mark), lines.last().constData());
}
} // namespace

Q_DECLARE_METATYPE(Squat)

// Every program started without $XDG_RUNTIME_DIR while another user holds the
// stand-in runtime folder in the shared temporary folder: each says so in one
// line and ends non-zero, before it serves, joins or makes anything, so that
// nothing of it runs where another user can reach it. A console, a phone
// window or a camera server whose own server cannot listen says why in one
// line and ends with 1, rather than run where no later start finds it.
class TestProgramsWithoutPrivateFolder : public QObject
{
    Q_OBJECT
private slots:
    void everyProgramSaysSoAndEnds_data();
    void everyProgramSaysSoAndEnds();
    void consoleThatCannotServeEnds();
    void phoneWindowThatCannotServeEnds();
    void cameraServerThatCannotServeEnds();
};

void TestProgramsWithoutPrivateFolder::everyProgramSaysSoAndEnds_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<Squat>("squat");
    struct Program
    {
        const char *name;
        QStringList arguments;
        int exitCode;
    };
    const QList<Program> programs{
        {"Marlot", {}, 1},
        {"Ziroza", {QStringLiteral("-p"), QStringLiteral("-")}, 1},
        {"Sorvick", {QStringLiteral("{\"cmd\":5,\"vmName\":\"a\"}")}, 1},
        // Quobb's "no console is running".
        {"Quobb", {QStringLiteral("GetList")}, 3},
    };
    for (const Program &program : programs) {
        for (const Squat squat : {Squat::Link, Squat::OtherUsersOpenFolder, Squat::File})
            QTest::addRow("%s, %s", program.name, squatName(squat))
                << QString::fromLatin1(program.name) << program.arguments << program.exitCode << squat;
    }
}

void TestProgramsWithoutPrivateFolder::everyProgramSaysSoAndEnds()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(Squat, squat);
    if (squat == Squat::OtherUsersOpenFolder && ::geteuid() != 0)
        QSKIP("another user's folder needs root");
    QVERIFY2(QFile::exists(TestPrograms::path(program)), qPrintable(program + " is not built"));

    // The shared temporary folder, open to all as /tmp is.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(::chmod(QFile::encodeName(temp.path()).constData(), 01777) == 0);
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString standIn = temp.filePath(QStringLiteral("runtime-%1").arg(::geteuid()));
    const QByteArray native = QFile::encodeName(standIn);
    switch (squat) {
    case Squat::Link:
        QVERIFY(QFile::link(elsewhere.path(), standIn));
        break;
    case Squat::OtherUsersOpenFolder:
        QVERIFY(QDir().mkdir(standIn));
        QVERIFY(::chown(native.constData(), 61004, 61004) == 0 && ::chmod(native.constData(), 0777) == 0);
        break;
    case Squat::File: {
        QFile file(standIn);
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    }

    QProcessEnvironment environment = TestPrograms::environment(QString());
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    environment.insert(QStringLiteral("SORVICK_SOURCE"), QStringLiteral("test"));
    QProcess process;
    process.setProcessEnvironment(environment);
    QVERIFY(TestPrograms::start(process, program, arguments));
    process.closeWriteChannel();
    if (!process.waitForFinished(TestWaits::programShown)) {
        TestPrograms::stop(process);
        QFAIL("the program ran on");
    }
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    const QByteArray said = process.readAllStandardError();
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.startsWith(program.toLatin1() + ": no private runtime folder"), said.constData());
    QVERIFY2(said.contains(native), said.constData());
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // Nothing was made where the other user reaches it.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    if (squat == Squat::OtherUsersOpenFolder)
        QVERIFY(QDir(standIn).isEmpty());
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(standIn).fileName()});
}

// A console whose command server cannot listen would run unreachable, and
// the next start would run a second one beside it.
void TestProgramsWithoutPrivateFolder::consoleThatCannotServeEnds()
{
    QTemporaryDir runtime;
    QTemporaryDir elsewhere;
    QTemporaryDir folder;
    QVERIFY(runtime.isValid() && elsewhere.isValid() && folder.isValid());
    const QString console = TestPrograms::install(QStringLiteral("Marlot"), folder.path());
    QVERIFY(!console.isEmpty());
    // Quiet: the one line is all it says.
    QFile config(folder.filePath(QStringLiteral("config.ini")));
    QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    config.close();
    // The sockets' folder in the runtime folder is not a folder of its own.
    QVERIFY(QFile::link(elsewhere.path(), runtime.filePath(QStringLiteral("RaVadur"))));

    QProcess process;
    process.setProcessEnvironment(TestPrograms::environment(runtime.path()));
    process.start(console, QStringList());
    QVERIFY(process.waitForStarted(TestWaits::programShown));
    QByteArray log;
    expectOneLineAndEnd(process, "Marlot", &log);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(log.trimmed().split('\n').last().startsWith("Marlot: no console can be reached here"), log.constData());
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

void TestProgramsWithoutPrivateFolder::phoneWindowThatCannotServeEnds()
{
    QTemporaryDir runtime;
    QTemporaryDir folder;
    QVERIFY(runtime.isValid() && folder.isValid());
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString window = TestPrograms::install(QStringLiteral("Ziroza"), folder.path());
    QVERIFY(!window.isEmpty());
    const QString suffix = QStringLiteral("unserved");
    FakeConsole console(suffix);
    QVERIFY(console.isListening());
    console.setRegistrationAnswer(0);
    // The phone's single-instance name is held by something that is no socket.
    const QString uuid = QStringLiteral("u1n2s3e4");
    QFile taken(UserLocalServer::socketPath(QStringLiteral("RaVadur.exe") + uuid));
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();

    QProcess process;
    process.setProcessEnvironment(TestPrograms::environment(runtime.path()));
    process.setWorkingDirectory(folder.path());
    const QJsonObject params{{QStringLiteral("uuid"), uuid},
                             {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                             {QStringLiteral("port"), 9000},
                             {QStringLiteral("token"), QStringLiteral("secret")},
                             {QStringLiteral("suffix"), suffix}};
    process.start(window, {QStringLiteral("-p"), QString::fromLatin1(encodeStartText(params))});
    QVERIFY(process.waitForStarted(TestWaits::programShown));
    QByteArray log;
    expectOneLineAndEnd(process, "Ziroza", &log);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(log.trimmed().split('\n').last().startsWith("Ziroza: the phone window cannot listen: "), log.constData());
    QVERIFY2(!log.contains("Service: started"), log.constData());
    QVERIFY(taken.exists());
}

// A camera server that cannot listen would leave its clients waiting for
// nothing; run by hand, it says why.
void TestProgramsWithoutPrivateFolder::cameraServerThatCannotServeEnds()
{
    QTemporaryDir runtime;
    QTemporaryDir elsewhere;
    QVERIFY(runtime.isValid() && elsewhere.isValid());
    // The sockets' folder in the runtime folder is not a folder of its own.
    QVERIFY(QFile::link(elsewhere.path(), runtime.filePath(QStringLiteral("RaVadur"))));
    QProcessEnvironment environment = TestPrograms::environment(runtime.path());
    environment.insert(QStringLiteral("SORVICK_SOURCE"), QStringLiteral("test"));

    QProcess process;
    process.setProcessEnvironment(environment);
    QVERIFY(TestPrograms::start(process, QStringLiteral("Sorvick"), {QStringLiteral("##START_SERVER##")}));
    process.closeWriteChannel();
    QByteArray log;
    expectOneLineAndEnd(process, "Sorvick", &log);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(log.startsWith("Sorvick: the camera server cannot listen: "), log.constData());
    QCOMPARE(log.count('\n'), 1);
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

QTEST_GUILESS_MAIN(TestProgramsWithoutPrivateFolder)
#include "tst_programswithoutprivatefolder.moc"
