#include "platform/UserLocalServer.h"
#include "TestWaits.h"

#include "UnixSocketFiles.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

bool connects(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(UserLocalServer::socketPath(name));
    return socket.waitForConnected(TestWaits::channelLinked);
}
} // namespace

class TestUserLocalServer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runtimeFolderIsPrivate();
    void runtimeFolderRefusesLinkAndForeignOwner();
    void clientReachesServerAndSocketIsUserOnly();
    void liveNameIsNeverTakenOver();
    void deadSocketIsReplaced();
    void peerOfAnotherUserIsRefused();

private:
    QTemporaryDir *m_runtime = nullptr;
    QByteArray m_previous;
};

void TestUserLocalServer::init()
{
    m_previous = qgetenv("XDG_RUNTIME_DIR");
    m_runtime = new QTemporaryDir;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
}

void TestUserLocalServer::cleanup()
{
    qputenv("XDG_RUNTIME_DIR", m_previous);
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

    qunsetenv("XDG_RUNTIME_DIR");
    const QString fallback = UserLocalServer::runtimeFolder();
    QVERIFY(fallback.startsWith(QDir::tempPath() + QStringLiteral("/RaVadur-")));
    QCOMPARE(modeOf(fallback), mode_t(0700));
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
    QVERIFY(connects(QStringLiteral("DuvurAvorive_RaVadur")));
    QVERIFY(first.waitForNewConnection(TestWaits::channelLinked));
}

void TestUserLocalServer::deadSocketIsReplaced()
{
    QVERIFY(plantDeadSocket(UserLocalServer::socketPath(QStringLiteral("DuvurAvorive2_RaVadur"))));
    UserLocalServer server;
    QVERIFY(server.listenForUser(QStringLiteral("DuvurAvorive2_RaVadur")));
    QVERIFY(connects(QStringLiteral("DuvurAvorive2_RaVadur")));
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

QTEST_GUILESS_MAIN(TestUserLocalServer)
#include "tst_userlocalserver.moc"
