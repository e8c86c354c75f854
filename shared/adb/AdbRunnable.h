#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QList>
#include <QRunnable>
#include <QStringList>

#include <functional>

// One adb task: for one phone and one command, make sure adb holds
// 127.0.0.1:<port> as a connected device, run the command in the phone's
// shell and hand the output to the callback. adb gets an argument vector,
// never a local shell, so the command reaches the phone's shell unchanged.
class DEVOD_EXPORT AdbRunnable : public QRunnable
{
public:
    // (phone id, name tag, command line as shown, output)
    using ResultCallback = std::function<void(const QByteArray &, const QByteArray &, const QByteArray &,
                                              const QByteArray &)>;

    static constexpr int kShellReadLimit = 81919;
    static constexpr int kStepReadLimit = 4095;
    // How long a step other than the phone's shell command (the device
    // state, disconnect, connect, the server's start) may take before it is
    // ended: adb starts its server in any of them, and a start can hang.
    static constexpr int kStepTimeoutMs = 10000;
    // At the end: how long the adb runs still going may take to finish
    // before they are ended, and how long their end may take.
    static constexpr int kEndGraceMs = 1500;
    static constexpr int kEndWaitMs = 2000;
    // How long the server's stop may take.
    static constexpr int kKillServerMs = 5000;

    // arguments: UTF-8 of the phone id, the port in decimal, the name tag and
    // the shell command, in this order.
    AdbRunnable(const QList<QByteArray> &arguments, ResultCallback callback);

    void run() override;

    // Shared with the dialog's connect-all job. False when adb started but
    // did not answer in time (its server's start hangs): the shell command
    // would then wait for ever.
    static bool checkConnection(int port);
    // adb's answer to "start-server", as the dialog judges it.
    static QByteArray startServer();
    // The end of the adb runs, at the program's end: no adb run starts from
    // now on (in the process), the queued tasks are dropped, and the runs
    // still going are given kEndGraceMs to finish and are then ended with
    // what they started. Bounded in time, whatever adb does.
    static void endRuns();
    // The console's end: endRuns(), then the user's own adb server is ended
    // (the kept one, AdbServerKeeper, and any other that answers), since the
    // relays that gave it phones end with the console.
    static void stopServer();
    // Ends the user's own adb server when one answers at the runtime folder
    // in force (kKillServerMs at most); the process's adb runs go on.
    static void killServer();
    // The command line shown to the user for a shell step.
    static QString shellCommandLine(int port, const QString &command);
    // What a task reports when adb did not answer before its shell step.
    static QByteArray noAnswerOutput();
    // What a run of the console gives when its adb server could not start.
    static QByteArray noServerOutput();

private:
    QList<QByteArray> m_arguments;
    ResultCallback m_callback;
};

// What one adb run gave.
struct AdbAnswer
{
    // adb ran and ended by itself, within its time.
    bool answered = false;
    // adb ran, but was ended: its time was up, or the program ends.
    bool cut = false;
    int exitCode = -1;
    // At most the read limit of its mixed standard output and error, up to
    // the first zero byte.
    QByteArray output;
};

// The one place that starts adb. adb reaches the user's own server
// (AdbServerSocket), never one on TCP, and keeps its temporary files in the
// user's private folder (ChildEnvironment), where it cannot start a server of
// its own; in the console, the server it keeps (AdbServerKeeper) is made sure
// of first, bounded as a step is. Past timeoutMsecs (-1:
// never) adb is ended, with whatever it started and still holds (its server
// while that starts). With registerWait the stop button may end the process
// (terminateWaitedThread). Nothing is started once stopServer has begun, nor
// without a private runtime folder. program: the adb to run.
DEVOD_EXPORT AdbAnswer askAdb(const QStringList &arguments, int readLimit, int timeoutMsecs,
                              bool registerWait = false, const QString &program = QStringLiteral("adb"));
// askAdb's output alone.
DEVOD_EXPORT QByteArray runAdb(const QStringList &arguments, int readLimit, bool registerWait,
                               int timeoutMsecs = AdbRunnable::kStepTimeoutMs);
