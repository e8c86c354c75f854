#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTimer>

class CameraWindows;
class UserLocalServer;
class QLocalSocket;

// The console and the phone window have classes of these names; a program
// that links their cores beside this one (a benchmark, the fuzz targets)
// keeps them apart by the namespace.
namespace sorvick {

// The camera monitor's two roles. As a client (one argument, the request) it
// hands the request to the server, starting one when none answers, prints the
// reply and ends. As the server ("##START_SERVER##") it serves requests one
// after another and ends as soon as the camera is idle and nobody uses it, a
// phone's use ending with its stop or with its windows (CameraWindows).
// Every process ends with exit code 0, but a server that cannot listen: 1,
// and one started with an option (it has none) instead of a request: 2.
class SingleApplication : public QCoreApplication
{
    Q_OBJECT
public:
    static const char ServerArgument[];
    // A client that got no reply by then prints "ERROR" (a detached stop
    // command has nobody else to end it).
    static constexpr int ClientReplyMs = 30000;
    // A server nobody talks to ends after this.
    static constexpr int ServerIdleMs = 10000;

    SingleApplication(int &argc, char **argv);

    // The process ends without (further) event loop.
    bool quitBeforeLoop() const { return m_quitBeforeLoop; }
    int exitCodeBeforeLoop() const { return m_exitCode; }

public slots:
    void _newLocalConnection();
    void onHandleResults(const QString &parameters, QLocalSocket *socket);

private:
    void runServer();
    void runClient(const QString &request);
    void refuseOption(const QString &option);
    qint64 startServerProcess();
    void onClientReply();
    void finishClient(const QByteArray &output);
    void onRequestDone();
    void endIfIdle();

    bool m_quitBeforeLoop = false;
    int m_exitCode = 0;
    UserLocalServer *m_server = nullptr;
    CameraWindows *m_windows = nullptr;
    QString m_serverName;
    QLocalSocket *m_client = nullptr;
    QTimer m_idle;
    int m_inFlight = 0;
};

} // namespace sorvick
