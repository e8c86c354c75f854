#pragma once

#include "startup/ConsoleRefusal.h"
#include "util/StartParams.h"

#include <QApplication>
#include <QLocalSocket>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>

class UserLocalServer;
class ZadezElientThread;
class ZadezElientThread2;

// The phone window's application object: reads the start parameters, opens
// both console channels, registers with the console and decides whether the
// start may go on.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int &argc, char **argv);
    ~SingleApplication() override;

    void parseArguments();
    // A running window of this phone takes the request (or "activatewindow")
    // and this start prints its answer; else the single-instance server starts.
    void connectToRunningInstance();
    void startLocalServer();
    // At the end of a normal run: the server closes and its socket goes.
    void stopLocalServer();
    bool shouldExit() const;
    // Why the single-instance server of this start cannot listen; empty when
    // it listens or was never started.
    QString serverProblem() const { return m_serverProblem; }
    // A start that ends because the console refused it says so first; a
    // second start that handed over to the running window says nothing.
    void tellRefusal();

    // Blocks the caller until the console answers or the time-out runs out;
    // empty without a console link or on failure. Never from the console
    // channel's own thread.
    QString sendCommandToConsole(const QString &command);
    void setConsoleTimeout(int timeoutMs) { m_consoleTimeoutMs = timeoutMs; }

    static SingleApplication *instance();

    // Moves the window to another phone: the console is asked off the GUI
    // thread; its answer refills the records and the window on the GUI thread.
    // An empty uuid moves by offset.
    void switchDevice(const QString &uuid, int offset);
    // The answer's part of a switch, on the GUI thread.
    void applySwitchAnswer(const QString &answer);

    int paramsLoaded = 0;
    QString username;
    QString uuid;
    QString token;
    QString nametag;
    QString ip;
    int port = 0;
    QString dummyUuid;
    QString dummyIp;
    int dummyPort = 0;
    QString rtcUrl;
    int rtcPort = 0;
    QString stun;
    int featureSupport = 0;
    QString module;
    QString moduleName;
    QString moduleTag;
    bool background = false;
    int orientation = 0;
    bool canUpgrade = true;
    bool selectOperator = false;
    bool syncOpen = false;

    // Read by the registration job too.
    std::atomic<bool> otherInstanceFound{false};
    bool instanceReady = true;
    QString m_serverProblem;
    std::atomic<bool> consoleLinkMissing{true};
    ConsoleRefusal refusal;
    std::atomic<bool> paramError{false};
    UserLocalServer *localServer = nullptr;
    QString serverName;
    QStringList positionalArgs;
    bool serverCreated = false;
    QLocalSocket *consoleSocket = nullptr;
    QLocalSocket *consoleSocket2 = nullptr;
    ZadezElientThread *clientThread = nullptr;
    // Cleared when the push thread ends.
    QPointer<ZadezElientThread2> clientThread2;

public slots:
    void _activateWindow();

private slots:
    void onConsoleLinkLost();
    void _newLocalConnection();

private:
    void applyParams(const PhoneStartParams &params);
    void openConsoleLink(const QString &suffix);
    void runRegistration();
    void renameLocalServer();

    int m_consoleTimeoutMs = 5000;
    // The single-instance check is over: a refusal from the console may end
    // the process at once from then on, unless another window was found (the
    // start then ends once it has said what came of handing over).
    std::atomic<bool> m_instanceSettled{false};
};

// The start text given as "-" is read here: up to the first line end or the
// end of input, waiting at most timeoutMs for it.
QByteArray readStartTextFromStdin(int timeoutMs);
