#include "FakeConsole.h"
#include "FakeFirstInstance.h"
#include "RuntimeFolderSpellings.h"
#include "ScopedEnvironment.h"
#include "TestPrograms.h"
#include "TestUserAccount.h"
#include "TestWaits.h"
#include "platform/UserLocalServer.h"
#include "platform/UserRuntimeFolder.h"
#include "util/StartParams.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {
enum class Squat { Link, OtherUsersOpenFolder, File, TooLong };

const char *squatName(Squat squat)
{
    switch (squat) {
    case Squat::Link:
        return "a link to a folder elsewhere";
    case Squat::OtherUsersOpenFolder:
        return "another user's folder, mode 0777";
    case Squat::File:
        return "a file";
    case Squat::TooLong:
        return "folders too long for the sockets";
    }
    return "";
}

// Puts what a squat names at path: false when it could not.
bool squatAt(Squat squat, const QString &path, const QString &elsewhere)
{
    const QByteArray native = QFile::encodeName(path);
    switch (squat) {
    case Squat::Link:
        return QFile::link(elsewhere, path);
    case Squat::OtherUsersOpenFolder:
        return QDir().mkdir(path) && ::chown(native.constData(), 61004, 61004) == 0
            && ::chmod(native.constData(), 0777) == 0;
    case Squat::File: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    case Squat::TooLong:
        return true;
    }
    return false;
}

// A program run to its end, as the account when one is given: its exit
// code, -1 when it did not end in time; *said gets its standard output, then
// its standard error.
int runToItsEnd(const QProcessEnvironment &environment, const QString &program, const QStringList &arguments,
                QByteArray *said, const TestUserAccount *as = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (as) {
        process.start(as->runAs().first(), as->runAs().mid(1) + QStringList{TestPrograms::path(program)} + arguments);
        if (!process.waitForStarted(TestWaits::programShown))
            return -1;
    } else if (!TestPrograms::start(process, program, arguments)) {
        return -1;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(TestWaits::programShown)) {
        TestPrograms::stop(process);
        return -1;
    }
    *said = process.readAllStandardOutput() + process.readAllStandardError();
    return process.exitCode();
}

// The camera monitor, run as `run` runs a program, starts a camera and ends
// it. A failure is the calling test's (see QTest::currentTestFailed()).
template <typename Run>
void expectCameraMonitorStartsAndEndsACamera(const Run &run)
{
    QByteArray said;
    QCOMPARE(run(QStringLiteral("Sorvick"), {QStringLiteral("{\"cmd\":5,\"vmName\":\"a\"}")}, &said), 0);
    QCOMPARE(said, QByteArray("SUCCESS"));
    QCOMPARE(run(QStringLiteral("Sorvick"), {QStringLiteral("{\"cmd\":6,\"vmName\":\"a\"}")}, &said), 0);
    QCOMPARE(said, QByteArray("FINISHED"));
}

struct ProgramRun
{
    const char *name;
    QStringList arguments;
    int exitCode;
};

// Each program as a user starts it; the exit code it ends with when it has
// no private runtime folder.
const QList<ProgramRun> &programRuns()
{
    static const QList<ProgramRun> runs{
        {"Marlot", {}, 1},
        {"Ziroza", {QStringLiteral("-p"), QStringLiteral("-")}, 1},
        {"Sorvick", {QStringLiteral("{\"cmd\":5,\"vmName\":\"a\"}")}, 1},
        // Quobb's "no console is running".
        {"Quobb", {QStringLiteral("GetList")}, 3},
    };
    return runs;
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

namespace {
// What the user's ~/.cache is.
enum class HomeCache {
    LinkToOwnFolder,
    LinkToOtherUsersFolder,
    LinkToFolderOthersMayWrite,
    PrivateGroupMayWrite,
    GroupWithAnotherMemberMayWrite,
    GroupAnotherAccountHasMayWrite,
};
} // namespace

Q_DECLARE_METATYPE(HomeCache)

// Every program started without a usable runtime folder (none given, and
// something else at the stand-in's place in the user's home, or both too
// long for the programs' sockets): each says so in one line, in the same
// words, and ends non-zero, before it serves, joins or makes anything, so
// that nothing of it runs where another user can reach it or where a later
// start cannot find it. What another user put in the shared temporary folder
// keeps none of them from starting, and all take the same runtime folders.
// A console, a phone window or a camera server whose own server cannot
// listen says why in one line and ends with 1, rather than run where no
// later start finds it.
class TestProgramsWithoutPrivateFolder : public QObject
{
    Q_OBJECT
private slots:
    void everyProgramSaysSoAndEnds_data();
    void everyProgramSaysSoAndEnds();
    void squatInTheTemporaryFolderStopsNone_data();
    void squatInTheTemporaryFolderStopsNone();
    void everyProgramTakesTheLongestRuntimeFolder();
    void homeCacheOnlyTheUserWritesServesEveryProgram_data();
    void homeCacheOnlyTheUserWritesServesEveryProgram();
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
    for (const ProgramRun &program : programRuns()) {
        for (const Squat squat : {Squat::Link, Squat::OtherUsersOpenFolder, Squat::File, Squat::TooLong})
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

    QTemporaryDir home(shortTemporaryFolderTemplate());
    QTemporaryDir elsewhere;
    QVERIFY(home.isValid() && elsewhere.isValid());
    QProcessEnvironment environment = TestPrograms::environment(QString());
    QString cache = home.filePath(QStringLiteral(".cache"));
    if (squat == Squat::TooLong) {
        const int limit = UserRuntimeFolder::maxPathLength();
        const QString runtime = makeRuntimeFolderOfLength(home.path(), limit + 1);
        cache = makeRuntimeFolderOfLength(home.path(), limit);
        QVERIFY(!runtime.isEmpty() && !cache.isEmpty());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    } else {
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QVERIFY(QDir().mkpath(cache));
    }
    const QString standIn = cache + QStringLiteral("/RaVadur-runtime-%1").arg(::geteuid());
    QVERIFY(squatAt(squat, standIn, elsewhere.path()));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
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
    QVERIFY2(said.contains(QFile::encodeName(standIn)), said.constData());
    if (squat == Squat::TooLong)
        QVERIFY2(said.count("is too long for the programs' sockets") == 2, said.constData());
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
    // Nothing was made where the other user reaches it, nor where it would not serve.
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    if (squat == Squat::OtherUsersOpenFolder)
        QVERIFY(QDir(standIn).isEmpty());
    const QStringList made = QDir(cache).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(made, squat == Squat::TooLong ? QStringList() : QStringList{QFileInfo(standIn).fileName()});
}

void TestProgramsWithoutPrivateFolder::squatInTheTemporaryFolderStopsNone_data()
{
    QTest::addColumn<Squat>("squat");
    for (const Squat squat : {Squat::Link, Squat::OtherUsersOpenFolder, Squat::File})
        QTest::newRow(squatName(squat)) << squat;
}

// Another user who makes the temporary folder's "runtime-<uid>" first, where
// the stand-in used to be, keeps neither Quobb nor the camera monitor from
// starting (the console's start is tried in its own tests).
void TestProgramsWithoutPrivateFolder::squatInTheTemporaryFolderStopsNone()
{
    QFETCH(Squat, squat);
    if (squat == Squat::OtherUsersOpenFolder && ::geteuid() != 0)
        QSKIP("another user's folder needs root");
    // The shared temporary folder, open to all as /tmp is.
    QTemporaryDir temp;
    // A home short enough for the stand-in's sockets.
    QTemporaryDir home(shortTemporaryFolderTemplate());
    QTemporaryDir elsewhere;
    QVERIFY(temp.isValid() && home.isValid() && elsewhere.isValid());
    const QString standIn = home.filePath(QStringLiteral(".cache/RaVadur-runtime-%1").arg(::geteuid()));
    if (QFile::encodeName(standIn).size() > UserRuntimeFolder::maxPathLength())
        QSKIP("the temporary folder's path is too long for a home of this test");
    QVERIFY(::chmod(QFile::encodeName(temp.path()).constData(), 01777) == 0);
    QVERIFY(squatAt(squat, temp.filePath(QStringLiteral("runtime-%1").arg(::geteuid())), elsewhere.path()));
    QProcessEnvironment environment = TestPrograms::environment(QString());
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("SORVICK_SOURCE"), QStringLiteral("test"));
    const auto run = [&environment](const QString &program, const QStringList &arguments, QByteArray *said) {
        return runToItsEnd(environment, program, arguments, said);
    };
    QByteArray said;
    QCOMPARE(run(QStringLiteral("Quobb"), {QStringLiteral("GetList")}, &said), 3);
    QCOMPARE(said, QByteArray("Quobb: no console is running\n"));
    expectCameraMonitorStartsAndEndsACamera(run);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QDir(elsewhere.path()).isEmpty());
    QVERIFY(QFileInfo(standIn).isDir());
}

// A runtime folder of the longest path the programs take serves them all:
// the camera monitor's server answers (it used to answer only ERROR from
// 75 characters on, while the console took up to 77), and Quobb reaches a
// console there.
void TestProgramsWithoutPrivateFolder::everyProgramTakesTheLongestRuntimeFolder()
{
    QTemporaryDir top(shortTemporaryFolderTemplate());
    QVERIFY(top.isValid());
    const QString runtime = makeRuntimeFolderOfLength(top.path(), UserRuntimeFolder::maxPathLength());
    if (runtime.isEmpty())
        QSKIP("the temporary folder's path is too long for the runtime folders of this test");
    ScopedEnvironment scoped;
    scoped.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QProcessEnvironment environment = TestPrograms::environment(runtime);
    environment.insert(QStringLiteral("SORVICK_SOURCE"), QStringLiteral("test"));
    const auto run = [&environment](const QString &program, const QStringList &arguments, QByteArray *said) {
        return runToItsEnd(environment, program, arguments, said);
    };
    QByteArray said;
    expectCameraMonitorStartsAndEndsACamera(run);
    if (QTest::currentTestFailed())
        return;

    FakeFirstInstance console(UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur")), "[]");
    QVERIFY(console.isListening());
    QCOMPARE(run(QStringLiteral("Quobb"), {QStringLiteral("GetList")}, &said), 0);
    QCOMPARE(said, QByteArray("[]\n"));
}

void TestProgramsWithoutPrivateFolder::homeCacheOnlyTheUserWritesServesEveryProgram_data()
{
    QTest::addColumn<HomeCache>("cache");
    // What the programs say of ~/.cache when they pass it over; empty when they take it.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a link to a folder of the user's own") << HomeCache::LinkToOwnFolder << QString();
    QTest::newRow("a link to another user's folder") << HomeCache::LinkToOtherUsersFolder
                                                     << QStringLiteral("belongs to user");
    QTest::newRow("a link to a folder others may write") << HomeCache::LinkToFolderOthersMayWrite
                                                         << QStringLiteral("others may write");
    QTest::newRow("0775, the user's private group") << HomeCache::PrivateGroupMayWrite << QString();
    QTest::newRow("0775, a group another account is a member of") << HomeCache::GroupWithAnotherMemberMayWrite
                                                                   << QStringLiteral("others may write");
    QTest::newRow("0775, a group that is another account's primary one")
        << HomeCache::GroupAnotherAccountHasMayWrite << QStringLiteral("others may write");
}

// With no $XDG_RUNTIME_DIR, a ~/.cache only the user can write is the user's,
// whatever path leads there from the home: the console, Quobb and the camera
// monitor all take the stand-in in it, and Quobb reaches the console there.
// One another user owns or may write is passed over, and with no other place
// every program says why and ends.
void TestProgramsWithoutPrivateFolder::homeCacheOnlyTheUserWritesServesEveryProgram()
{
    QFETCH(HomeCache, cache);
    QFETCH(QString, refusal);
    if (::geteuid() != 0)
        QSKIP("plays accounts of the machine: runs as root only");
    QTemporaryDir top(shortTemporaryFolderTemplate());
    QVERIFY(top.isValid());
    for (QString path = QFileInfo(top.path()).path(); path != QLatin1String("/"); path = QFileInfo(path).path()) {
        if (!(QFileInfo(path).permissions() & QFileDevice::ExeOther))
            QSKIP("a folder above the temporary folder is closed to other users");
    }
    QVERIFY(::chmod(QFile::encodeName(top.path()).constData(), 0755) == 0);
    TestUserAccount user('a', top.filePath(QStringLiteral("a")));
    QVERIFY2(user.isValid(), qPrintable(user.problem()));
    TestUserAccount other('b', top.filePath(QStringLiteral("b")),
                          cache == HomeCache::GroupAnotherAccountHasMayWrite ? &user : nullptr);
    QVERIFY2(other.isValid(), qPrintable(other.problem()));

    // A home as a user's usually is, and elsewhere a folder of the machine.
    QVERIFY(::chmod(QFile::encodeName(user.home()).constData(), 0755) == 0);
    const QString homeCache = QDir(user.home()).filePath(QStringLiteral(".cache"));
    const QString data = top.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(data));
    const QString usersData = QDir(data).filePath(QStringLiteral("a"));
    const QString othersData = QDir(data).filePath(QStringLiteral("b"));
    switch (cache) {
    case HomeCache::LinkToOwnFolder:
    case HomeCache::LinkToFolderOthersMayWrite:
        QVERIFY(QDir().mkdir(usersData) && user.giveAway(usersData));
        QVERIFY(::chmod(QFile::encodeName(usersData).constData(),
                        cache == HomeCache::LinkToOwnFolder ? 0700 : 0777)
                == 0);
        QVERIFY(QFile::link(usersData, homeCache) && user.giveAway(homeCache));
        break;
    case HomeCache::LinkToOtherUsersFolder:
        QVERIFY(QDir().mkdir(othersData) && other.giveAway(othersData));
        QVERIFY(::chmod(QFile::encodeName(othersData).constData(), 0755) == 0);
        QVERIFY(QFile::link(othersData, homeCache) && user.giveAway(homeCache));
        break;
    case HomeCache::PrivateGroupMayWrite:
    case HomeCache::GroupWithAnotherMemberMayWrite:
    case HomeCache::GroupAnotherAccountHasMayWrite:
        QVERIFY(QDir().mkdir(homeCache) && user.giveAway(homeCache));
        QVERIFY(::chmod(QFile::encodeName(homeCache).constData(), 0775) == 0);
        if (cache == HomeCache::GroupWithAnotherMemberMayWrite) {
            const QString joined = other.joinGroupOf(user);
            QVERIFY2(joined.isEmpty(), qPrintable(joined));
        }
        break;
    }
    QProcessEnvironment environment = user.environment(TestPrograms::environment(QString()));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    environment.insert(QStringLiteral("SORVICK_SOURCE"), QStringLiteral("test"));
    const QString standIn = homeCache + QStringLiteral("/RaVadur-runtime-%1").arg(user.uid());
    QVERIFY(QFile::encodeName(standIn).size() <= UserRuntimeFolder::maxPathLength());
    const auto run = [&environment, &user](const QString &program, const QStringList &arguments, QByteArray *said) {
        return runToItsEnd(environment, program, arguments, said, &user);
    };
    QByteArray said;

    if (!refusal.isEmpty()) {
        for (const ProgramRun &program : programRuns()) {
            const QString name = QString::fromLatin1(program.name);
            QCOMPARE(run(name, program.arguments, &said), program.exitCode);
            QCOMPARE(said.count('\n'), 1);
            QVERIFY2(said.startsWith(program.name + QByteArray(": no private runtime folder")), said.constData());
            QVERIFY2(said.contains(QFile::encodeName(standIn + QStringLiteral(" is passed over"))), said.constData());
            QVERIFY2(said.contains(refusal.toUtf8()), said.constData());
        }
        QVERIFY(!QFileInfo::exists(standIn));
        return;
    }

    QCOMPARE(run(QStringLiteral("Quobb"), {QStringLiteral("GetList")}, &said), 3);
    QCOMPARE(said, QByteArray("Quobb: no console is running\n"));
    expectCameraMonitorStartsAndEndsACamera(run);
    if (QTest::currentTestFailed())
        return;

    QProcess console;
    console.setProcessEnvironment(environment);
    console.start(user.runAs().first(), user.runAs().mid(1) + QStringList{TestPrograms::path(QStringLiteral("Marlot"))});
    auto stop = qScopeGuard([&console] {
        // It ends as root's setup ends it, taking the adb server it started.
        console.terminate();
        if (!console.waitForFinished(TestWaits::programShown))
            TestPrograms::stop(console);
    });
    QVERIFY(console.waitForStarted(TestWaits::programShown));
    const QByteArray notSignedIn("ERROR: user not login!\n");
    const QDeadlineTimer serving(TestWaits::programShown);
    do {
        console.waitForReadyRead(100);
        run(QStringLiteral("Quobb"), {QStringLiteral("GetList")}, &said);
    } while (said != notSignedIn && console.state() == QProcess::Running && !serving.hasExpired());
    QCOMPARE(said, notSignedIn);
    QVERIFY(QFileInfo::exists(standIn + QStringLiteral("/RaVadur/RodeConsole_RaVadur")));
    stop.dismiss();
    console.terminate();
    QVERIFY(console.waitForFinished(TestWaits::programShown));

    struct stat st {};
    QVERIFY(::lstat(QFile::encodeName(standIn).constData(), &st) == 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_uid, user.uid());
    QCOMPARE(st.st_mode & 07777, mode_t(0700));
    if (cache == HomeCache::LinkToOwnFolder)
        QVERIFY(QFileInfo(QDir(usersData).filePath(QFileInfo(standIn).fileName())).isDir());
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
