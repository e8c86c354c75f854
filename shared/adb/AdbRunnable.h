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

    // arguments: UTF-8 of the phone id, the port in decimal, the name tag and
    // the shell command, in this order.
    AdbRunnable(const QList<QByteArray> &arguments, ResultCallback callback);

    void run() override;

    // Shared with the dialog's connect-all job.
    static void checkConnection(int port);
    // adb's answer to "start-server", as the dialog judges it.
    static QByteArray startServer();
    // Ends the user's own adb server when one answers: the relays that gave
    // it phones end with the console, and nothing else should be left running.
    // Waits for a start under way; later starts do nothing.
    static void stopServer();
    // The command line shown to the user for a shell step.
    static QString shellCommandLine(int port, const QString &command);

private:
    QList<QByteArray> m_arguments;
    ResultCallback m_callback;
};

// The one place that starts adb: at most readLimit bytes of its mixed standard
// output and error. With registerWait the stop button may end the process.
// adb reaches the user's own server (AdbServerSocket), never one on TCP.
DEVOD_EXPORT QByteArray runAdb(const QStringList &arguments, int readLimit, bool registerWait);
