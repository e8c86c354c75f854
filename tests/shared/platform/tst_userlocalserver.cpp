#include "platform/StaleLeftovers.h"
#include "platform/UserLocalServer.h"
#include "platform/UserRuntimeFolder.h"
#include "RuntimeFolderSpellings.h"
#include "ScopedEnvironment.h"
#include "TestPrograms.h"
#include "TestWaits.h"

#include "UnixSocketFiles.h"

#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// A client that stays: one that hangs up at once is no peer to serve.
std::unique_ptr<QLocalSocket> connects(const QString &name)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(UserLocalServer::socketPath(name));
    if (!socket->waitForConnected(TestWaits::channelLinked))
        socket.reset();
    return socket;
}

// What a test runs between a server's bind and its listen, once.
std::function<void(const QString &)> betweenBindAndListen;
void runBetweenBindAndListen(const QString &path)
{
    if (const auto once = std::exchange(betweenBindAndListen, nullptr))
        once(path);
}
} // namespace

class TestUserLocalServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runtimeFolderIsPrivate();
    void runtimeStandInWithoutVariable();
    void runtimeFolderRefusesLinkAndForeignOwner();
    void runtimeVariableNotTheUsersAloneIsPassedOver();
    void runtimeFoldersUpToTheLimitServeEveryName_data();
    void runtimeFoldersUpToTheLimitServeEveryName();
    void runtimeFoldersPastTheLimitAreRefusedAlike();
    void nameIsTakenOnlyOnceListening();
    void clientReachesServerAndSocketIsUserOnly();
    void liveNameIsNeverTakenOver();
    void deadSocketIsReplaced();
    void peerOfAnotherUserIsRefused();
    void connectionsPastTheCapAreClosed();
    void peersThatHungUpInSilenceTakeNoPlace();
    void oneProcessHoldsItsShareOnly();
    void runningOutOfDescriptorsNeverEndsTheListening();

private:
    QTemporaryDir *m_runtime = nullptr;
    std::unique_ptr<ScopedEnvironment> m_environment;
};

void TestUserLocalServer::init()
{
    m_runtime = new QTemporaryDir;
    m_environment = std::make_unique<ScopedEnvironment>();
    m_environment->set("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestUserLocalServer::cleanup()
{
    m_environment.reset();
    delete m_runtime;
    m_runtime = nullptr;
}

void TestUserLocalServer::runtimeFolderIsPrivate()
{
    const QString expected = m_runtime->path() + QStringLiteral("/RaVadur");
    QVERIFY(QDir().mkdir(expected));
    ::chmod(QFile::encodeName(expected).constData(), 0755);
    QCOMPARE(UserLocalServer::runtimeFolder(), expected);
    QCOMPARE(modeOf(expected), mode_t(0700));
}

// Without $XDG_RUNTIME_DIR (root on a bare machine) the programs make a
// private stand-in in the user's home and hand it on as the variable, so Qt
// finds the folder it expects; a program handed the variable and one without
// it meet in the same socket folder. What another user put in the shared
// temporary folder, where the stand-in used to be, is no matter.
void TestUserLocalServer::runtimeStandInWithoutVariable()
{
    QTemporaryDir home(shortTemporaryFolderTemplate());
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    QVERIFY(home.isValid() && temp.isValid() && elsewhere.isValid());
    ScopedEnvironment environment;
    environment.set("HOME", QFile::encodeName(home.path()));
    environment.unset("XDG_CACHE_HOME");
    environment.set("TMPDIR", QFile::encodeName(temp.path()));
    QVERIFY(QFile::link(elsewhere.path(), temp.filePath(QStringLiteral("runtime-%1").arg(::geteuid()))));
    qunsetenv("XDG_RUNTIME_DIR");

    const QString standIn = home.path() + QStringLiteral("/.cache/RaVadur-runtime-%1").arg(::geteuid());
    QCOMPARE(UserRuntimeFolder::standInPath(), standIn);
    const QString sockets = UserLocalServer::runtimeFolder();
    QCOMPARE(sockets, standIn + QStringLiteral("/RaVadur"));
    QCOMPARE(modeOf(standIn), mode_t(0700));
    QCOMPARE(modeOf(home.filePath(QStringLiteral(".cache"))), mode_t(0700));
    ::chmod(QFile::encodeName(standIn).constData(), 0755);
    QVERIFY(UserRuntimeFolder::provide());
    QCOMPARE(qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(standIn));
    QCOMPARE(modeOf(standIn), mode_t(0700));
    QCOMPARE(UserLocalServer::runtimeFolder(), sockets);
    QVERIFY(QDir(elsewhere.path()).isEmpty());

    // A variable already there is kept.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    QVERIFY(UserRuntimeFolder::provide());
    QCOMPARE(qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(m_runtime->path()));

    // The user's cache folder, as the freedesktop rules name it.
    qunsetenv("XDG_RUNTIME_DIR");
    environment.set("XDG_CACHE_HOME", QFile::encodeName(temp.filePath(QStringLiteral("cache"))));
    QCOMPARE(UserRuntimeFolder::path(), temp.filePath(QStringLiteral("cache/RaVadur-runtime-%1").arg(::geteuid())));
    environment.unset("XDG_CACHE_HOME");

    // A link at the stand-in's place is not followed.
    QVERIFY(QDir(standIn).removeRecursively());
    QVERIFY(QFile::link(elsewhere.path(), standIn));
    QVERIFY(UserRuntimeFolder::path().isEmpty());
    QVERIFY(!UserRuntimeFolder::provide());
    QVERIFY(qgetenv("XDG_RUNTIME_DIR").isEmpty());
    QVERIFY(UserLocalServer::runtimeFolder().isEmpty());
    const QString problem = UserRuntimeFolder::problem();
    QVERIFY2(problem.contains(standIn + QStringLiteral(" is a link")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("XDG_RUNTIME_DIR is not set")), qPrintable(problem));
    QVERIFY(QDir(elsewhere.path()).isEmpty());
}

// A variable handed down from another user (su keeps it), or naming a folder
// others may enter, is no place for this user's sockets and shared memory:
// the stand-in is used, and handed on in its place.
void TestUserLocalServer::runtimeVariableNotTheUsersAloneIsPassedOver()
{
    QTemporaryDir cache(shortTemporaryFolderTemplate());
    ScopedEnvironment environment;
    environment.set("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString standIn = cache.path() + QStringLiteral("/RaVadur-runtime-%1").arg(::geteuid());
    const QString given = m_runtime->path() + QStringLiteral("/given");
    QVERIFY(QDir().mkdir(given));
    const QByteArray native = QFile::encodeName(given);
    QList<QPair<const char *, std::function<bool()>>> cases{
        {"open to others", [&native] { return ::chmod(native.constData(), 0755) == 0; }}};
    if (::geteuid() == 0)
        cases.append({"another user's", [&native] {
                          return ::chmod(native.constData(), 0700) == 0 && ::chown(native.constData(), 65534, 65534) == 0;
                      }});
    for (const auto &variant : cases) {
        QVERIFY2(variant.second(), variant.first);
        qputenv("XDG_RUNTIME_DIR", native);
        QCOMPARE(UserRuntimeFolder::path(), standIn);
        QCOMPARE(UserLocalServer::runtimeFolder(), standIn + QStringLiteral("/RaVadur"));
        QVERIFY(UserRuntimeFolder::provide());
        QCOMPARE(qgetenv("XDG_RUNTIME_DIR"), QFile::encodeName(standIn));
        QVERIFY(UserRuntimeFolder::problem().isEmpty());
    }
    // The user's own folder of mode 0700 is kept.
    QVERIFY(::chown(native.constData(), ::geteuid(), ::getegid()) == 0 && ::chmod(native.constData(), 0700) == 0);
    qputenv("XDG_RUNTIME_DIR", native);
    QVERIFY(UserRuntimeFolder::provide());
    QCOMPARE(qgetenv("XDG_RUNTIME_DIR"), native);
    QCOMPARE(UserRuntimeFolder::path(), given);
}

void TestUserLocalServer::runtimeFolderRefusesLinkAndForeignOwner()
{
    QTemporaryDir elsewhere;
    const QString link = m_runtime->path() + QStringLiteral("/RaVadur");
    QVERIFY(QFile::link(elsewhere.path(), link));
    QVERIFY(UserLocalServer::runtimeFolder().isEmpty());
    UserLocalServer server;
    QVERIFY(!server.listenForUser(QStringLiteral("RodeConsole_RaVadur")));
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::System | QDir::NoDotAndDotDot).isEmpty());

    if (::geteuid() != 0)
        return;
    QFile::remove(link);
    QVERIFY(QDir().mkdir(link));
    QVERIFY(::chown(QFile::encodeName(link).constData(), 65534, 65534) == 0);
    QVERIFY(UserLocalServer::runtimeFolder().isEmpty());
}

void TestUserLocalServer::runtimeFoldersUpToTheLimitServeEveryName_data()
{
    QTest::addColumn<int>("length");
    const int limit = UserRuntimeFolder::maxPathLength();
    // The console's longest name used to fit up to 77, the camera monitor's to 74.
    QCOMPARE(limit, 74);
    QTest::newRow("one below the limit") << limit - 1;
    QTest::newRow("at the limit") << limit;
}

// Every name the programs serve under, however long, fits below a runtime
// folder the programs take: a name longer than the room for it is shortened,
// the same for the server and its clients.
void TestUserLocalServer::runtimeFoldersUpToTheLimitServeEveryName()
{
    QFETCH(int, length);
    const QString runtime = makeRuntimeFolderOfLength(m_runtime->path(), length);
    if (runtime.isEmpty())
        QSKIP("the temporary folder's path is too long for the runtime folders of this test");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QCOMPARE(UserRuntimeFolder::path(), runtime);
    const QString uuid(64, QLatin1Char('u'));
    const QStringList names{QStringLiteral("RodeConsole_RaVadur"), QStringLiteral("__SorvickServerRaVadur__"),
                            QStringLiteral("DuvurAvorive2abcdefgh_RaVadur"), QStringLiteral("RaVadur.exe") + uuid,
                            QStringLiteral("RaVadur.exe") + uuid.left(63) + QLatin1Char('v'),
                            QStringLiteral("adb-server")};
    std::vector<std::unique_ptr<UserLocalServer>> servers;
    QSet<QString> files;
    for (const QString &name : names) {
        const QString file = UserLocalServer::socketFileName(name);
        QVERIFY2(QFile::encodeName(file).size() <= 24, qPrintable(file));
        if (QFile::encodeName(name).size() <= 24)
            QCOMPARE(file, name);
        else
            QVERIFY2(file.startsWith(name.left(7) + QLatin1Char('~')), qPrintable(file));
        files.insert(file);
        servers.push_back(std::make_unique<UserLocalServer>());
        QVERIFY2(servers.back()->listenForUser(name), qPrintable(servers.back()->errorString()));
        QCOMPARE(servers.back()->fullServerName(), runtime + QStringLiteral("/RaVadur/") + file);
        const auto client = connects(name);
        QVERIFY2(client, qPrintable(name));
        QVERIFY(servers.back()->waitForNewConnection(TestWaits::channelLinked));
    }
    QCOMPARE(files.size(), names.size());
}

// Past the limit a runtime folder is passed over as one that is not the
// user's alone would be; with no other, every program is told why in the
// same words (provideOrSay), rather than the one whose socket does not fit
// failing alone.
void TestUserLocalServer::runtimeFoldersPastTheLimitAreRefusedAlike()
{
    const int limit = UserRuntimeFolder::maxPathLength();
    const QString runtime = makeRuntimeFolderOfLength(m_runtime->path(), limit + 1);
    QTemporaryDir home(shortTemporaryFolderTemplate());
    QVERIFY(home.isValid());
    if (runtime.isEmpty())
        QSKIP("the temporary folder's path is too long for the runtime folders of this test");
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    environment.set("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    QCOMPARE(UserRuntimeFolder::path(), home.path() + QStringLiteral("/RaVadur-runtime-%1").arg(::geteuid()));

    const QString longCache = makeRuntimeFolderOfLength(home.path(), limit);
    QVERIFY(!longCache.isEmpty());
    environment.set("XDG_CACHE_HOME", QFile::encodeName(longCache));
    QVERIFY(UserRuntimeFolder::path().isEmpty());
    QVERIFY(UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur")).isEmpty());
    UserLocalServer server;
    QVERIFY(!server.listenForUser(QStringLiteral("__SorvickServerRaVadur__")));
    const QString problem = UserRuntimeFolder::problem();
    QVERIFY2(problem.startsWith(QStringLiteral("no private runtime folder: XDG_RUNTIME_DIR (%1) is too long for the "
                                               "programs' sockets (%2 bytes, at most %3)")
                                    .arg(runtime)
                                    .arg(limit + 1)
                                    .arg(limit)),
             qPrintable(problem));
    QVERIFY2(problem.contains(UserRuntimeFolder::standInPath() + QStringLiteral(" is too long")), qPrintable(problem));
    // Nothing was made where it would not serve.
    QVERIFY(!QFileInfo::exists(UserRuntimeFolder::standInPath()));
    QVERIFY(QDir(runtime).isEmpty());
}

// A socket takes its name only once it listens: until then a connect to the
// name would be refused, and another start's sweep, or a server starting
// beside this one, would take it for a dead one and remove it.
void TestUserLocalServer::nameIsTakenOnlyOnceListening()
{
    UserLocalServer::setBoundHook(runBetweenBindAndListen);
    auto unhook = qScopeGuard([] { UserLocalServer::setBoundHook(nullptr); });
    const QString name = QStringLiteral("RodeConsole_RaVadur");
    const QString folder = UserLocalServer::runtimeFolder();

    // A second start's sweep of what killed programs left.
    QStringList swept;
    betweenBindAndListen = [&](const QString &bound) {
        QVERIFY(!QFileInfo::exists(UserLocalServer::socketPath(name)));
        swept = StaleLeftovers::removeSockets(folder);
        QCOMPARE(swept, QStringList{bound});
    };
    UserLocalServer server;
    QVERIFY2(server.listenForUser(name), qPrintable(server.errorString()));
    QCOMPARE(swept.size(), 1);
    QVERIFY(StaleLeftovers::removeSockets(folder).isEmpty());
    QCOMPARE(QDir(folder).entryList(QDir::System | QDir::Hidden | QDir::Files), QStringList{name});
    auto client = connects(name);
    QVERIFY(client);
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    client.reset();
    server.close();

    // Two servers of one name starting at once: one serves, the other is told.
    UserLocalServer beside;
    betweenBindAndListen = [&](const QString &) { QVERIFY(beside.listenForUser(name)); };
    QVERIFY(!server.listenForUser(name));
    QVERIFY2(server.errorString().endsWith(QStringLiteral(" is in use")), qPrintable(server.errorString()));
    QVERIFY(beside.isListening());
    client = connects(name);
    QVERIFY(client);
    QVERIFY(beside.waitForNewConnection(TestWaits::channelLinked));
    QCOMPARE(QDir(folder).entryList(QDir::System | QDir::Hidden | QDir::Files), QStringList{name});
}

void TestUserLocalServer::clientReachesServerAndSocketIsUserOnly()
{
    UserLocalServer server;
    QVERIFY(server.listenForUser(QStringLiteral("RodeConsole_RaVadur")));
    QCOMPARE(server.fullServerName(), UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur")));
    QCOMPARE(modeOf(server.fullServerName()), mode_t(0600));

    QLocalSocket client;
    client.connectToServer(UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur")));
    QVERIFY(client.waitForConnected(TestWaits::channelLinked));
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    QVERIFY(server.nextPendingConnection());

    QVERIFY(!server.listenForUser(QStringLiteral("a/b")));
}

void TestUserLocalServer::liveNameIsNeverTakenOver()
{
    UserLocalServer first;
    QVERIFY(first.listenForUser(QStringLiteral("DuvurAvorive_RaVadur")));
    UserLocalServer second;
    QVERIFY(!second.listenForUser(QStringLiteral("DuvurAvorive_RaVadur")));
    second.close();
    QVERIFY(QFile::exists(first.fullServerName()));
    const auto client = connects(QStringLiteral("DuvurAvorive_RaVadur"));
    QVERIFY(client);
    QVERIFY(first.waitForNewConnection(TestWaits::channelLinked));

    // A server too busy to take one more connection still listens.
    const QString flooded = UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur"));
    FullUnixListener busy(flooded);
    QVERIFY(busy.isFull());
    QVERIFY(!UserLocalServer::isDeadSocket(flooded));
    QVERIFY(!second.listenForUser(QStringLiteral("RodeConsole_RaVadur")));
    QVERIFY(QFileInfo(flooded).exists());
}

void TestUserLocalServer::deadSocketIsReplaced()
{
    QVERIFY(plantDeadSocket(UserLocalServer::socketPath(QStringLiteral("DuvurAvorive2_RaVadur"))));
    UserLocalServer server;
    QVERIFY(server.listenForUser(QStringLiteral("DuvurAvorive2_RaVadur")));
    const auto client = connects(QStringLiteral("DuvurAvorive2_RaVadur"));
    QVERIFY(client);
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
}

void TestUserLocalServer::peerOfAnotherUserIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("needs root to connect as another user");
    UserLocalServer server;
    QVERIFY(server.listenForUser(QStringLiteral("RodeConsole_RaVadur")));
    // Open the folder and socket so that only the peer check stands in the way.
    ::chmod(QFile::encodeName(UserLocalServer::runtimeFolder()).constData(), 0711);
    ::chmod(QFile::encodeName(m_runtime->path()).constData(), 0711);
    ::chmod(QFile::encodeName(server.fullServerName()).constData(), 0666);
    const QByteArray path = QFile::encodeName(server.fullServerName());

    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        ::memcpy(addr.sun_path, path.constData(), size_t(path.size()) + 1);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0)
            ::_exit(2);
        char byte = 0;
        // The server closes the connection: EOF (or a reset) instead of data.
        const ssize_t got = ::read(fd, &byte, 1);
        ::_exit(got <= 0 ? 0 : 1);
    }
    QVERIFY(child > 0);
    int status = 0;
    QElapsedTimer timer;
    timer.start();
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && timer.elapsed() < TestWaits::reply)
        QTest::qWait(10);
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        QFAIL("peer of another user was kept open");
    }
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(!server.hasPendingConnections());
}

void TestUserLocalServer::connectionsPastTheCapAreClosed()
{
    UserLocalServer server;
    server.setMaxConnections(2);
    server.setRefusal("busy");
    QVERIFY(server.listenForUser(QStringLiteral("DuvurAvorive_RaVadur")));
    const QString path = server.fullServerName();
    QLocalSocket first;
    QLocalSocket second;
    QLocalSocket third;
    for (QLocalSocket *client : {&first, &second, &third}) {
        client->connectToServer(path);
        QVERIFY(client->waitForConnected(TestWaits::channelLinked));
    }
    // Closed with a word, never in silence.
    QTRY_COMPARE(third.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(third.readAll(), QByteArray("busy"));
    QLocalSocket *a = server.nextPendingConnection();
    QLocalSocket *b = server.nextPendingConnection();
    QVERIFY(a && b && !server.hasPendingConnections());
    QCOMPARE(server.connectionCount(), 2);
    QCOMPARE(first.state(), QLocalSocket::ConnectedState);

    // A connection counts until its socket goes, wherever it went.
    delete a;
    QCOMPARE(server.connectionCount(), 1);
    QLocalSocket fourth;
    fourth.connectToServer(path);
    QVERIFY(fourth.waitForConnected(TestWaits::channelLinked));
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    QLocalSocket *d = server.nextPendingConnection();
    QVERIFY(d);
    d->write("served");
    QVERIFY(d->waitForBytesWritten(TestWaits::reply));
    QVERIFY(fourth.waitForReadyRead(TestWaits::reply));
    QCOMPARE(fourth.readAll(), QByteArray("served"));
}

// Peers that connected and left without a byte (a script's loop) are gone
// before the server looks at them: they hold no place a client needs.
void TestUserLocalServer::peersThatHungUpInSilenceTakeNoPlace()
{
    UserLocalServer server;
    server.setMaxConnections(1);
    QVERIFY(server.listenForUser(QStringLiteral("RodeConsole_RaVadur")));
    const QString path = server.fullServerName();
    for (int i = 0; i < 5; ++i) {
        const int gone = connectUnixSocket(path);
        QVERIFY(gone >= 0);
        ::close(gone);
    }
    const int asking = connectUnixSocket(path);
    QVERIFY(asking >= 0);
    auto closeAsking = qScopeGuard([asking] { ::close(asking); });
    QCOMPARE(::send(asking, "x", 1, MSG_NOSIGNAL), ssize_t(1));
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    std::unique_ptr<QLocalSocket> served(server.nextPendingConnection());
    QVERIFY(served && !server.hasPendingConnections());
    QVERIFY(served->bytesAvailable() > 0 || served->waitForReadyRead(TestWaits::reply));
    QCOMPARE(served->readAll(), QByteArray("x"));
}

// One program cannot take what the server keeps for all: past its share its
// connections are closed, while another program's are still served, and a
// connection of its that goes makes room for its next.
void TestUserLocalServer::oneProcessHoldsItsShareOnly()
{
    UserLocalServer server;
    server.shareConnections(8);
    QVERIFY(server.listenForUser(QStringLiteral("DuvurAvorive_RaVadur")));
    const QString path = server.fullServerName();
    const qint64 self = QCoreApplication::applicationPid();
    QLocalSocket first;
    QLocalSocket second;
    QLocalSocket third;
    for (QLocalSocket *client : {&first, &second, &third}) {
        client->connectToServer(path);
        QVERIFY(client->waitForConnected(TestWaits::channelLinked));
    }
    QTRY_COMPARE(third.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(server.connectionCount(self), 2);

    QProcess other;
    auto stop = qScopeGuard([&other] { TestPrograms::stop(other); });
    QVERIFY(TestPrograms::start(other, QStringLiteral("idle_clients"), {path, QStringLiteral("2")}));
    QVERIFY(other.waitForReadyRead(TestWaits::reply));
    QCOMPARE(other.readLine().trimmed(), QByteArray("opened 2"));
    QTRY_COMPARE(server.connectionCount(other.processId()), 2);
    QCOMPARE(server.connectionCount(), 4);

    delete server.nextPendingConnection();
    QCOMPARE(server.connectionCount(self), 1);
    QLocalSocket fourth;
    fourth.connectToServer(path);
    QVERIFY(fourth.waitForConnected(TestWaits::channelLinked));
    QTRY_COMPARE(server.connectionCount(self), 2);
    QCOMPARE(fourth.state(), QLocalSocket::ConnectedState);
}

// A process out of descriptors: a peer is refused, never the listening, and
// once descriptors are free again the next peer is served.
void TestUserLocalServer::runningOutOfDescriptorsNeverEndsTheListening()
{
    UserLocalServer server;
    QVERIFY(server.listenForUser(QStringLiteral("RodeConsole_RaVadur")));
    const QString path = server.fullServerName();

    // This test's own process gets a low limit, filled up to the last descriptor.
    struct rlimit previous {};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &previous), 0);
    struct rlimit low = previous;
    low.rlim_cur = rlim_t(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size() + 64);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    auto restore = qScopeGuard([&] {
        for (const int fd : filler)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &previous);
    });
    int fd;
    while ((fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0)
        filler.push_back(fd);
    QCOMPARE(errno, EMFILE);
    auto release = [&filler](size_t count) {
        for (size_t i = 0; i < count && !filler.empty(); ++i) {
            ::close(filler.back());
            filler.pop_back();
        }
    };

    // Room for the client's own socket only: the server has none to accept with.
    release(1);
    QLocalSocket starved;
    starved.connectToServer(path);
    QVERIFY(starved.waitForConnected(TestWaits::channelLinked));
    QTRY_COMPARE(starved.state(), QLocalSocket::UnconnectedState);
    QVERIFY(server.isListening());
    QVERIFY(!server.hasPendingConnections());

    // A few free, fewer than the rest of the program must keep: still refused.
    release(UserLocalServer::kDescriptorHeadroom / 2);
    QLocalSocket short_;
    short_.connectToServer(path);
    QVERIFY(short_.waitForConnected(TestWaits::channelLinked));
    QTRY_COMPARE(short_.state(), QLocalSocket::UnconnectedState);
    QVERIFY(!server.hasPendingConnections());

    release(filler.size());
    QLocalSocket later;
    later.connectToServer(path);
    QVERIFY(later.waitForConnected(TestWaits::channelLinked));
    QVERIFY(server.waitForNewConnection(TestWaits::channelLinked));
    QVERIFY(server.nextPendingConnection());
    QCOMPARE(later.state(), QLocalSocket::ConnectedState);
}

QTEST_GUILESS_MAIN(TestUserLocalServer)
#include "tst_userlocalserver.moc"
