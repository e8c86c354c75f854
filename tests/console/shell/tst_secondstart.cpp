/*
 * Plays the second start of a program whose first start is reduced to a listening Unix socket.
 * main sets the stage in order: a private runtime directory, the listening socket, the recording
 * services, and last the SingleApplication, which must find the name taken. The one test then
 * inspects the outcome: the application is running but not serving, has started no window-link
 * servers, and its command line has arrived at the socket.
 */
#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"
#include "shell/ConsoleServices.h"
#include "shell/SingleApplication.h"

#include "UnixSocketFiles.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <unistd.h>

// This process is a second console start: a running console (a bare socket
// here) already listens under the name.
namespace {
class RecordingServices : public ConsoleServices
{
public:
    int windowLinkStarts = 0;
    bool startWindowLinkServers() override
    {
        ++windowLinkStarts;
        return true;
    }
};

RecordingServices *services = nullptr;
int runningConsole = -1;

int listenAsRunningConsole(const QString &path)
{
    const int fd = bindUnixSocket(path);
    if (fd < 0 || ::listen(fd, 4) != 0)
        return -1;
    return fd;
}
} // namespace

class TestSecondStart : public QObject
{
    Q_OBJECT
private slots:
    void handsOverAndLeavesRunningConsoleAlone();
};

void TestSecondStart::handsOverAndLeavesRunningConsoleAlone()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QVERIFY(app);
    QVERIFY(app->isRunning());
    QVERIFY(!app->isServing());
    QVERIFY(app->startArguments().isEmpty());
    // The running console's window-link sockets are not replaced.
    QCOMPARE(services->windowLinkStarts, 0);
    QCOMPARE(gDefinedScale, QStringLiteral("1.5"));

    // Nothing has served the socket until now; the connection waited in the kernel's backlog.
    const int connection = ::accept(runningConsole, nullptr, nullptr);
    QVERIFY(connection >= 0);
    QByteArray received;
    char buffer[256];
    ssize_t got = 0;
    // The loop ends at end of file, so it needs the sender to have closed its side; the text may
    // come in several pieces.
    while ((got = ::read(connection, buffer, sizeof(buffer))) > 0)
        received.append(buffer, int(got));
    ::close(connection);
    // The pair -s 1.5 went into gDefinedScale; the other two arguments are joined with ## into one
    // message.
    QCOMPARE(received, QByteArray("GetList##b"));
}

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    runningConsole = listenAsRunningConsole(UserLocalServer::socketPath(QStringLiteral("RodeConsole_RaVadur")));
    if (runningConsole < 0)
        return 2;
    services = new RecordingServices;
    ConsoleServices::setInstance(services);

    // Qt keeps using the argument array after construction, so these buffers are declared before
    // the application and outlive it.
    QByteArray a0("tst_secondstart"), a1("-s"), a2("1.5"), a3("GetList"), a4("b");
    char *args[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), nullptr};
    int count = 5;
    SingleApplication app(count, args);
    TestSecondStart test;
    char *testArgs[] = {a0.data(), nullptr};
    const int result = QTest::qExec(&test, 1, testArgs);
    ::close(runningConsole);
    ConsoleServices::setInstance(nullptr);
    return result;
}

#include "tst_secondstart.moc"
