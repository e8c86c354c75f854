/*
 * Runs SingleApplication as the first console and checks how it handles commands from its own
 * command line and from a local socket. main() prepares the environment and the services, then
 * builds the application with the arguments GetList and x; the tests reach it through qApp.
 * Commands go in through dealWithSocketCommand with a null socket or through a QLocalSocket
 * client, and their effects are read from signal spies or from RecordingWindow. The window pointer
 * and the user token are global state, which the tests clear again when they finish.
 */
#include "config/DevodGlobals.h"
#include "platform/UserLocalServer.h"
#include "shell/ConsoleHandOver.h"
#include "shell/ConsoleMainWindow.h"
#include "shell/ConsoleServices.h"
#include "shell/SingleApplication.h"
#include "TestWaits.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

// This process is the first console, started with a start command.
namespace {
class RecordingServices : public ConsoleServices
{
public:
    int windowLinkStarts = 0;
    // Empty stands for logged out. Setting it makes the activate command show the main window in
    // place of the login dialog.
    QString token;
    bool startWindowLinkServers() override
    {
        ++windowLinkStarts;
        return true;
    }
    QString userToken() const override { return token; }
};

// Visibility of the two plain widgets shows which one the application chose. A move is only noted,
// so the test reads the exact coordinates passed.
class RecordingWindow : public ConsoleMainWindow
{
public:
    QWidget window;
    QWidget login;
    QList<QPoint> moves;
    QWidget *widget() override { return &window; }
    QWidget *loginDialog() override { return &login; }
    void moveAndShow(int x, int y) override { moves << QPoint(x, y); }
    void startLogin() override {}
    void setStayHidden(bool) override {}
};

// Kept here so that a test can change the token after the application has been built with these
// services.
RecordingServices *services = nullptr;
} // namespace

class TestFirstStart : public QObject
{
    Q_OBJECT
private slots:
    void servesAndKeepsStartArguments();
    void startArgumentsDispatchedWithoutConnection();
    void activateShowsLoginUntilLoggedIn();
    void moveWindowRunsOnGuiThread();
};

void TestFirstStart::servesAndKeepsStartArguments()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QVERIFY(!app->isRunning());
    QVERIFY(app->isServing());
    QCOMPARE(services->windowLinkStarts, 1);
    QCOMPARE(app->startArguments(), QStringList({"GetList", "x"}));
    QVERIFY(app->hasStartCommand());
    QCOMPARE(app->serverName(), QStringLiteral("RodeConsole_RaVadur"));
}

void TestFirstStart::startArgumentsDispatchedWithoutConnection()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    QSignalSpy received(app, &SingleApplication::commandReceived);
    QSignalSpy written(app, &SingleApplication::sigWriteSocket);
    QSignalSpy closed(app, &SingleApplication::sigCloseSocket);
    // The null socket means that nobody waits for an answer, so neither the write nor the close
    // signal may follow.
    emit app->dealWithSocketCommand(app->startArguments().join("##"), nullptr);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("GetList##x"));
    QCOMPARE(written.size(), 0);
    QCOMPARE(closed.size(), 0);
}

void TestFirstStart::activateShowsLoginUntilLoggedIn()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    RecordingWindow window;
    gMainWindow = &window;
    g_isBackground = true;
    emit app->dealWithSocketCommand(QStringLiteral("ActivateWindow"), nullptr);
    QVERIFY(window.login.isVisible());
    QVERIFY(!window.window.isVisible());
    QVERIFY(!g_isBackground);

    // Hidden by hand, so that the last check proves the second command did not bring it back.
    window.login.hide();
    services->token = QStringLiteral("token");
    QLocalSocket client;
    client.connectToServer(UserLocalServer::socketPath(app->serverName()));
    QVERIFY(client.waitForConnected(TestWaits::channelLinked));
    client.write("activatewindow");
    QTRY_VERIFY(window.window.isVisible());
    QByteArray answer;
    // Each poll first collects what has arrived and then tests for the closed connection, so the
    // comma expression keeps the answer while waiting.
    QTRY_VERIFY((answer += client.readAll(), client.state() == QLocalSocket::UnconnectedState));
    // Picks up bytes that came in between the last read and the disconnect.
    answer += client.readAll();
    // A second start learns where the window came up.
    QCOMPARE(answer, ConsoleHandOver::shownAnswer(ConsoleHandOver::currentDisplayName()));
    QVERIFY(!window.login.isVisible());
    services->token.clear();
    gMainWindow = nullptr;
}

void TestFirstStart::moveWindowRunsOnGuiThread()
{
    auto *app = qobject_cast<SingleApplication *>(qApp);
    RecordingWindow window;
    gMainWindow = &window;
    QLocalSocket client;
    client.connectToServer(UserLocalServer::socketPath(app->serverName()));
    QVERIFY(client.waitForConnected(TestWaits::channelLinked));
    // The negative y checks that the sign survives parsing: the call has to arrive as (40, -7).
    client.write("movewindow##40##-7");
    QTRY_COMPARE(window.moves, QList<QPoint>({QPoint(40, -7)}));
    QTRY_VERIFY(client.state() == QLocalSocket::UnconnectedState);
    gMainWindow = nullptr;
}

int main(int argc, char **argv)
{
    QTemporaryDir runtime;
    // Set before the application exists, because the platform is chosen on construction. The
    // private runtime directory keeps the socket apart from a console running on the same machine.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    services = new RecordingServices;
    ConsoleServices::setInstance(services);

    // Qt requires count and the argument array to stay valid as long as the application lives, so
    // they are declared outside its block.
    QByteArray a0("tst_firststart"), a1("GetList"), a2("x");
    char *args[] = {a0.data(), a1.data(), a2.data(), nullptr};
    int count = 3;
    int result = 0;
    {
        // The inner block destroys the application before the services are taken away.
        SingleApplication app(count, args);
        TestFirstStart test;
        // Only the program name is passed on, since qExec() would take GetList and x for names of
        // test functions.
        char *testArgs[] = {a0.data(), nullptr};
        result = QTest::qExec(&test, 1, testArgs);
    }
    ConsoleServices::setInstance(nullptr);
    return result;
}

#include "tst_firststart.moc"
