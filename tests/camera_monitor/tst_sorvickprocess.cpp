#include "FakeFirstInstance.h"
#include "IpcPlant.h"
#include "ProcessDescriptors.h"
#include "ScopedEnvironment.h"
#include "TestPrograms.h"
#include "platform/PrivateSharedMemory.h"
#include "server/MonitorNames.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <QScopeGuard>
#include <QStandardPaths>

#include <sys/ipc.h>
#include <sys/stat.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {
constexpr int kProcessMs = TestWaits::programShown;

struct Run
{
    int exitCode = -1;
    QByteArray output;
};
} // namespace

// The built camera monitor as the phone windows run it: each start a client
// that hands its one command to the server (started by the first client) and
// prints the answer; the server owns the synthetic camera, publishes its
// picture in the frame segment and ends once nobody uses it, leaving neither
// its socket file nor the segment behind. Runtime and temporary folders are
// the test's own.
class TestSorvickProcess : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void noArgumentDoesNothing();
    void optionIsRefused();
    void answerIsPrintedWithoutControls();
    void phonesShareOneCamera();
    void refusalsEndAnIdleServer_data();
    void refusalsEndAnIdleServer();
    void noCameraAnswersError();
    void unpublishedCameraAnswersError();
    void twoUsersHaveACameraEach();
    void objectsOthersReachStandNotInTheWay_data();
    void objectsOthersReachStandNotInTheWay();
    void requestsInPiecesAndFloods();
    void killedWindowsLetTheCameraGo();

private:
    QProcessEnvironment environment(bool testSource) const;
    Run run(const QString &request, bool testSource = true) const;
    // The monitor started as `program` with `arguments` before the request.
    Run runAs(const QProcessEnvironment &environment, const QString &request, const QString &program,
              const QStringList &arguments = {}) const;
    QString socketFile() const;
    QString keyFile() const;
    // The server's process id through the socket, 0 when none answers.
    qint64 serverPid() const;
    bool serverEnds() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScopedEnvironment> m_environment;
};

void TestSorvickProcess::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("run")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("tmp")));
    QFile::setPermissions(m_dir->filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The test reads the segment under the same key file as the server.
    m_environment = std::make_unique<ScopedEnvironment>();
    m_environment->set("TMPDIR", QFile::encodeName(m_dir->filePath(QStringLiteral("tmp"))));
    m_environment->set("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->filePath(QStringLiteral("run"))));
}

void TestSorvickProcess::cleanup()
{
    // A server a failed check left behind was started by this test's client.
    if (const qint64 pid = serverPid())
        ::kill(pid_t(pid), SIGKILL);
    m_environment.reset();
    m_dir.reset();
}

QProcessEnvironment TestSorvickProcess::environment(bool testSource) const
{
    QProcessEnvironment env = TestPrograms::environment(m_dir->filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("TMPDIR"), m_dir->filePath(QStringLiteral("tmp")));
    if (testSource)
        env.insert(QStringLiteral("SORVICK_SOURCE"), QStringLiteral("test"));
    else
        env.remove(QStringLiteral("SORVICK_SOURCE"));
    return env;
}

Run TestSorvickProcess::run(const QString &request, bool testSource) const
{
    return runAs(environment(testSource), request, TestPrograms::path(QStringLiteral("Sorvick")));
}

Run TestSorvickProcess::runAs(const QProcessEnvironment &environment, const QString &request, const QString &program,
                              const QStringList &arguments) const
{
    QProcess client;
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::SeparateChannels);
    client.start(program, request.isNull() ? arguments : arguments + QStringList{request});
    Run result;
    if (!client.waitForFinished(kProcessMs)) {
        TestPrograms::stop(client);
        return result;
    }
    result.exitCode = client.exitCode();
    result.output = client.readAllStandardOutput();
    return result;
}

namespace {
// A phone window that ran the monitor with the request as the windows do and
// lives on: the monitor's answer, empty when none came.
QByteArray startSorvickCameraWindow(QProcess &window, const QProcessEnvironment &environment, const QString &request)
{
    window.setProcessEnvironment(environment);
    window.start(TestPrograms::path(QStringLiteral("camera_window")),
                 {TestPrograms::path(QStringLiteral("Sorvick")), request});
    if (!QTest::qWaitFor([&] { return window.canReadLine() || window.state() == QProcess::NotRunning; }, kProcessMs))
        return QByteArray();
    return window.readLine().trimmed();
}
} // namespace

QString TestSorvickProcess::socketFile() const
{
    return m_dir->filePath(QStringLiteral("run/RaVadur/") + MonitorNames::serverName());
}

QString TestSorvickProcess::keyFile() const
{
    return PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix, MonitorNames::segmentKey());
}

qint64 TestSorvickProcess::serverPid() const
{
    if (!m_dir || !QFileInfo::exists(socketFile()))
        return 0;
    QLocalSocket probe;
    probe.connectToServer(socketFile());
    if (!probe.waitForConnected(TestWaits::channelLinked))
        return 0;
    struct ucred peer {};
    socklen_t length = sizeof peer;
    const bool known = ::getsockopt(int(probe.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0;
    probe.abort();
    return known ? qint64(peer.pid) : 0;
}

bool TestSorvickProcess::serverEnds() const
{
    return QTest::qWaitFor([this] { return !QFileInfo::exists(socketFile()); }, kProcessMs);
}

void TestSorvickProcess::noArgumentDoesNothing()
{
    const Run result = run(QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, QByteArray());
    QVERIFY(!QFileInfo::exists(socketFile()));
}

// The monitor has no options: one is neither sent as a request nor answered
// with a server's refusal and exit code 0.
void TestSorvickProcess::optionIsRefused()
{
    QProcess client;
    client.setProcessEnvironment(environment(true));
    client.start(TestPrograms::path(QStringLiteral("Sorvick")), {QStringLiteral("--version")});
    QVERIFY(client.waitForFinished(kProcessMs));
    QCOMPARE(client.exitCode(), 2);
    QCOMPARE(client.readAllStandardOutput(), QByteArray());
    const QByteArray said = client.readAllStandardError();
    QVERIFY2(said.startsWith("Sorvick: unknown option --version") && said.count('\n') == 1, said.constData());
    QVERIFY(!QFileInfo::exists(socketFile()));
}

// Whatever answers on the server's socket, the client prints no control
// sequence to the terminal it was started from.
void TestSorvickProcess::answerIsPrintedWithoutControls()
{
    QVERIFY(QDir().mkpath(QFileInfo(socketFile()).path()));
    QVERIFY(QFile::setPermissions(QFileInfo(socketFile()).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    FakeFirstInstance server(socketFile(), "SUCCESS\x1b]0;root\x07\x1b[2J", false);
    QVERIFY(server.isListening());
    const Run result = run(QStringLiteral("{\"cmd\":5,\"vmName\":\"a\"}"));
    QCOMPARE(result.output, QByteArray("SUCCESS]0;root[2J"));
    QCOMPARE(result.exitCode, 0);
}

void TestSorvickProcess::phonesShareOneCamera()
{
    QCOMPARE(run("{\"cmd\":5,\"vmName\":\"phone-a\"}").output, QByteArray("SUCCESS"));
    const qint64 server = serverPid();
    QVERIFY(server > 0);
    // The server keeps none of the client's standard streams.
    for (int fd = 0; fd <= 2; ++fd)
        QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(server).arg(fd)), QString("/dev/null"));

    // The synthetic camera's 1280 x 720 picture: a 720 square, moving.
    auto reader = std::make_unique<PrivateSharedMemory>(MonitorNames::segmentKey());
    PrivateSharedMemory &segment = *reader;
    QVERIFY(segment.attach(QSharedMemory::ReadOnly));
    const int id = IpcPlant::segmentOfKey(MonitorNames::segmentKey());
    const auto *base = static_cast<const uchar *>(segment.constData());
    QCOMPARE(segment.size(), 12 + 720 * 720 * 4);
    QCOMPARE(qFromLittleEndian<qint32>(base), 720);
    QCOMPARE(qFromLittleEndian<qint32>(base + 4), 720);
    QCOMPARE(qFromLittleEndian<qint32>(base + 8), 720 * 720 * 4);
    const QByteArray first(reinterpret_cast<const char *>(base + 12), 720 * 720 * 4);
    QTRY_VERIFY_WITH_TIMEOUT(
        QByteArray(reinterpret_cast<const char *>(base + 12), 720 * 720 * 4) != first, TestWaits::reply);
    // Mirrored: the red mark of the picture's top-left corner is at the top right.
    const QColor corner = QColor::fromRgba(qFromLittleEndian<quint32>(base + 12 + (720 - 10) * 4));
    QVERIFY2(corner.red() > 200 && corner.green() < 60, qPrintable(corner.name()));

    QCOMPARE(run("{\"cmd\":\"5\",\"vmName\":\"phone-b\"}").output, QByteArray("SUCCESS"));
    QCOMPARE(run("{\"cmd\":5,\"vmName\":\"phone-a\"}").output, QByteArray("SUCCESS"));
    QCOMPARE(serverPid(), server);
    QCOMPARE(run("{\"cmd\":6,\"vmName\":\"phone-a\"}").output, QByteArray("FINISHED"));
    // Phone B still uses the camera.
    QCOMPARE(serverPid(), server);
    QCOMPARE(run("{\"cmd\":6,\"vmName\":\"phone-b\"}").output, QByteArray("FINISHED"));
    QVERIFY(serverEnds());
    // The server let go of the segment; this reader is the last and removes it.
    QVERIFY(IpcPlant::segmentExists(id));
    segment.detach();
    QVERIFY(!IpcPlant::segmentExists(id));
    QVERIFY(!QFileInfo::exists(keyFile()));
    // Nothing of the camera stays.
    reader.reset();
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("tmp"))).isEmpty());
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("run"))).entryList({QStringLiteral("qipc_*")}, QDir::Files).isEmpty());
}

void TestSorvickProcess::refusalsEndAnIdleServer_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("empty name") << "{\"cmd\":5,\"vmName\":\"\"}" << QByteArray("ERROR: invalid vmName !");
    QTest::newRow("cmd 7") << "{\"cmd\":7,\"vmName\":\"a\"}" << QByteArray("ERROR: invalid cmdId !");
    QTest::newRow("no cmd") << "{\"vmName\":\"a\"}" << QByteArray("ERROR: invalid cmdId !");
    QTest::newRow("not JSON") << "abc" << QByteArray("ERROR: paramter invalid !");
    QTest::newRow("stop of a stranger") << "{\"cmd\":6,\"vmName\":\"nobody\"}" << QByteArray("FINISHED");
}

void TestSorvickProcess::refusalsEndAnIdleServer()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, reply);
    const Run result = run(request);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.output, reply);
    QVERIFY(serverEnds());
    QVERIFY(!QFileInfo::exists(keyFile()));
}

void TestSorvickProcess::noCameraAnswersError()
{
    if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
        QSKIP("this machine has a camera");
    QCOMPARE(run("{\"cmd\":5,\"vmName\":\"a\"}", false).output, QByteArray("ERROR: no camera was found"));
    QVERIFY(serverEnds());
    QVERIFY(!QFileInfo::exists(keyFile()));
}

// The camera would run, but no phone window would see a picture of it: the
// answer says why, for the window to tell the user.
void TestSorvickProcess::unpublishedCameraAnswersError()
{
    {
        // A segment of the key that holds no picture at all.
        PrivateSharedMemory unusable(MonitorNames::segmentKey());
        QVERIFY(unusable.create(12));
        const QByteArray output = run("{\"cmd\":5,\"vmName\":\"a\"}").output;
        QVERIFY2(output.startsWith("ERROR: its pictures cannot be shared: ") && output.contains("holds no pixel"),
                 output.constData());
        QVERIFY(serverEnds());
    }
    // The key file's place taken by a folder.
    QVERIFY(QDir().mkdir(keyFile()));
    const QByteArray output = run("{\"cmd\":5,\"vmName\":\"a\"}").output;
    QVERIFY2(output.startsWith("ERROR: its pictures cannot be shared: ") && output.contains("not a plain file"),
             output.constData());
    QVERIFY(serverEnds());
    QVERIFY(QDir().rmdir(keyFile()));
}

void TestSorvickProcess::twoUsersHaveACameraEach()
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || setpriv.isEmpty())
        QSKIP("two users need root and setpriv");
    // Two users beside each other, with a cache folder they share as /tmp is
    // shared: no place for a runtime folder, which another user could make
    // first; each has one of their own in their home.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                             | QFile::ExeOther);
    const QString shared = m_dir->filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared) && ::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    QProcessEnvironment env = environment(true);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), shared);
    const uint users[] = {61001, 61002};
    // Beside the test's folder (the temporary folder is inside it by now),
    // short enough for the stand-in's sockets whatever the test is called.
    QTemporaryDir homes(QFileInfo(m_dir->path()).path() + QStringLiteral("/rt-XXXXXX"));
    QVERIFY(homes.isValid() && ::chmod(QFile::encodeName(homes.path()).constData(), 0711) == 0);
    const auto homeOf = [&homes](uint user) { return homes.filePath(QStringLiteral("h%1").arg(user)); };
    for (const uint user : users) {
        const QByteArray home = QFile::encodeName(homeOf(user));
        QVERIFY(QDir().mkpath(homeOf(user)) && ::chown(home.constData(), user, user) == 0
                && ::chmod(home.constData(), 0700) == 0);
    }
    auto as = [&](uint user, const QString &request) {
        const QStringList identity{QStringLiteral("--reuid=%1").arg(user), QStringLiteral("--regid=%1").arg(user),
                                   QStringLiteral("--clear-groups"), TestPrograms::path(QStringLiteral("Sorvick"))};
        QProcessEnvironment own = env;
        own.insert(QStringLiteral("HOME"), homeOf(user));
        return runAs(own, request, setpriv, identity).output;
    };
    // Each user's key file is in their own stand-in runtime folder, where
    // only they (and root) may look.
    auto segmentSide = [&homeOf](uint user) {
        const QString file = PrivateSharedMemory::keyFile(PrivateSharedMemory::SegmentPrefix,
                                                          MonitorNames::segmentKey(user),
                                                          homeOf(user) + QStringLiteral("/.cache/RaVadur-runtime-%1").arg(user));
        int id = -1;
        IpcPlant::objectsOfKeyFile(file, &id);
        struct shmid_ds state {};
        if (id == -1 || shmctl(id, IPC_STAT, &state) != 0 || state.shm_perm.uid != user
            || state.shm_perm.cuid != user || (state.shm_perm.mode & 0777) != 0600)
            return -1;
        const void *segment = shmat(id, nullptr, SHM_RDONLY);
        if (segment == reinterpret_cast<void *>(-1))
            return -1;
        const int side = qFromLittleEndian<qint32>(segment);
        shmdt(segment);
        return side;
    };
    // A failed check leaves no camera running.
    auto stopAll = qScopeGuard([&] {
        for (const uint user : users)
            as(user, QStringLiteral("{\"cmd\":6,\"vmName\":\"phone-%1\"}").arg(user));
    });
    for (const uint user : users)
        QCOMPARE(as(user, QStringLiteral("{\"cmd\":5,\"vmName\":\"phone-%1\"}").arg(user)), QByteArray("SUCCESS"));
    for (const uint user : users)
        QCOMPARE(segmentSide(user), 720);
    for (const uint user : users) {
        QCOMPARE(as(user, QStringLiteral("{\"cmd\":6,\"vmName\":\"phone-%1\"}").arg(user)), QByteArray("FINISHED"));
        QTRY_COMPARE_WITH_TIMEOUT(segmentSide(user), -1, kProcessMs);
    }
    QVERIFY(QDir(shared).isEmpty());
    stopAll.dismiss();
}

void TestSorvickProcess::objectsOthersReachStandNotInTheWay_data()
{
    IpcPlant::addRows("segment", IpcPlant::everyMaker(), "held semaphore", IpcPlant::everyMaker());
}

// Objects another user planted where they could guess the camera's segment
// or lock would be (under the System V keys of its key file), and a key file
// that names a segment others reach, as if its id had come round to one:
// the camera starts all the same, into a segment of the user's alone, and
// the plants are never written nor removed.
void TestSorvickProcess::objectsOthersReachStandNotInTheWay()
{
    QFETCH(IpcPlant::Kind, kind);
    QFETCH(IpcPlant::Maker, maker);
    if (IpcPlant::needsRoot(maker) && ::geteuid() != 0)
        QSKIP("another user's objects need root");
    IpcPlant squatter;
    QVERIFY(squatter.plantUnderKey(kind, MonitorNames::segmentKey(), maker, 12 + 720 * 720 * 4));
    IpcPlant named;
    if (kind == IpcPlant::Kind::Segment)
        QVERIFY(named.plantInKeyFile(MonitorNames::segmentKey(), maker, 12 + 720 * 720 * 4));
    QCOMPARE(run("{\"cmd\":5,\"vmName\":\"a\"}").output, QByteArray("SUCCESS"));
    PrivateSharedMemory reader(MonitorNames::segmentKey());
    QVERIFY2(reader.attach(QSharedMemory::ReadOnly), qPrintable(reader.errorString()));
    QCOMPARE(qFromLittleEndian<qint32>(reader.constData()), 720);
    reader.detach();
    QCOMPARE(run("{\"cmd\":6,\"vmName\":\"a\"}").output, QByteArray("FINISHED"));
    QVERIFY(serverEnds());
    QVERIFY(squatter.exists());
    if (kind == IpcPlant::Kind::Segment) {
        QCOMPARE(squatter.contents(), squatter.planted());
        QCOMPARE(named.contents(), named.planted());
    }
}

void TestSorvickProcess::requestsInPiecesAndFloods()
{
    QProcess server;
    server.setProcessEnvironment(environment(true));
    server.start(TestPrograms::path(QStringLiteral("Sorvick")), {QStringLiteral("##START_SERVER##")});
    QVERIFY(server.waitForStarted(kProcessMs));
    // Not probed: a connection that ends without a request ends an idle server.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socketFile()), kProcessMs);

    // A request in pieces is gathered whole.
    // The socket's file is there a moment before the server listens on it:
    // a refused connection is tried again, a pending one waited for.
    QLocalSocket split;
    QVERIFY(QTest::qWaitFor([&] {
        if (split.state() == QLocalSocket::UnconnectedState)
            split.connectToServer(socketFile());
        return split.waitForConnected(100);
    }, kProcessMs));
    for (const QByteArray &piece : {QByteArray("{\"cmd\":5,"), QByteArray("\"vmName\":\"pie"), QByteArray("ce\"}")}) {
        split.write(piece);
        QVERIFY(split.flush() || split.bytesToWrite() == 0);
        QTest::qWait(5);
    }
    QVERIFY(split.waitForReadyRead(kProcessMs));
    QCOMPARE(split.readAll(), QByteArray("SUCCESS"));

    // A flood is refused without being parsed.
    QLocalSocket flood;
    flood.connectToServer(socketFile());
    QVERIFY(flood.waitForConnected(kProcessMs));
    flood.write(QByteArray(64 * 1024 + 1, '['));
    QVERIFY(flood.waitForReadyRead(kProcessMs));
    QCOMPARE(flood.readAll(), QByteArray("ERROR: paramter invalid !"));

    QLocalSocket stop;
    stop.connectToServer(socketFile());
    QVERIFY(stop.waitForConnected(kProcessMs));
    stop.write("{\"cmd\":6,\"vmName\":\"piece\"}");
    QVERIFY(stop.waitForReadyRead(kProcessMs));
    QCOMPARE(stop.readAll(), QByteArray("FINISHED"));
    QVERIFY(server.waitForFinished(kProcessMs));
    QCOMPARE(server.exitCode(), 0);
    QVERIFY(!QFileInfo::exists(socketFile()));
    QVERIFY(!QFileInfo::exists(keyFile()));
}

void TestSorvickProcess::killedWindowsLetTheCameraGo()
{
    QProcess windowA;
    QProcess windowB;
    auto stopWindows = qScopeGuard([&] {
        TestPrograms::stop(windowA);
        TestPrograms::stop(windowB);
    });
    QCOMPARE(startSorvickCameraWindow(windowA, environment(true), "{\"cmd\":5,\"vmName\":\"phone-a\"}"),
             QByteArray("SUCCESS"));
    const qint64 server = serverPid();
    QVERIFY(server > 0);
    // The window itself is watched, not the client it ran for the command.
    QCOMPARE(processesWatchedBy(server), QSet<qint64>{windowA.processId()});
    QCOMPARE(startSorvickCameraWindow(windowB, environment(true), "{\"cmd\":5,\"vmName\":\"phone-b\"}"),
             QByteArray("SUCCESS"));
    QCOMPARE(processesWatchedBy(server), (QSet<qint64>{windowA.processId(), windowB.processId()}));
    const int id = IpcPlant::segmentOfKey(MonitorNames::segmentKey());
    QVERIFY(id != -1);

    // Killed, a window sends no stop: its end is the stop.
    const qint64 endedA = windowA.processId();
    ::kill(pid_t(endedA), SIGKILL);
    QVERIFY(windowA.waitForFinished(kProcessMs));
    QTRY_COMPARE_WITH_TIMEOUT(processesWatchedBy(server), QSet<qint64>{windowB.processId()}, kProcessMs);
    // Phone B still has its camera.
    QCOMPARE(serverPid(), server);
    QVERIFY(IpcPlant::segmentExists(id));

    QElapsedTimer stopping;
    stopping.start();
    ::kill(pid_t(windowB.processId()), SIGKILL);
    QVERIFY(serverEnds());
    qInfo() << "the camera stopped" << stopping.elapsed() << "ms after its last window was killed";
    QVERIFY(!IpcPlant::segmentExists(id));
    QVERIFY(!QFileInfo::exists(keyFile()));
}

QTEST_GUILESS_MAIN(TestSorvickProcess)
#include "tst_sorvickprocess.moc"
