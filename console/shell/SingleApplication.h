#pragma once

#include <QApplication>
#include <QByteArray>
#include <QStringList>

class UserLocalServer;
class QLocalSocket;

// The console's application object. It keeps one console per user running: a
// second start hands its arguments to the running one and is told to end; the
// first serves the local command server for later starts and the command-line
// client.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(int &argc, char **argv);
    ~SingleApplication() override;

    // Another console answered and took the arguments: this process ends.
    bool isRunning() const { return m_running; }
    // After a second start that asked the running console to come forward:
    // the line telling the user it did not come forward where they are;
    // empty when it did, or when other words were handed over.
    QString handOverNote() const { return m_handOverNote; }
    // Started with arguments other than "activatewindow": start hidden.
    bool hasStartCommand() const;
    // The arguments without the program path, kept by the first console only.
    QStringList startArguments() const { return m_startArguments; }
    // The arguments as started, "-s" and its value removed.
    QStringList filteredArguments() const { return m_arguments; }
    QString serverName() const { return m_serverName; }
    bool isServing() const;
    // The first console's: why its command server or the window link does
    // not listen; empty when both do.
    QString serverProblem() const { return m_serverProblem; }

    // What a second start sends: "activatewindow", or the first four arguments
    // after the program path joined with "##".
    static QString forwardedText(const QStringList &arguments);

    // Ends the console as its main window's own exit does, without the
    // question: the "exit" command, and SIGTERM from setup or another user's
    // removal, so that the adb server and sockets it made go with it.
    static void endAsAsked();

signals:
    void dealWithSocketCommand(const QString &params, QLocalSocket *socket);
    void sigActivateWindow();
    void sigWriteSocket(QLocalSocket *socketDev, const QByteArray &strContent);
    void sigCloseSocket(QLocalSocket *socketDev);
    // Every request's text as the dispatcher received it.
    void commandReceived(const QString &params);

public slots:
    void onHandleResults(const QString &receiveData, QLocalSocket *socketDev);

private slots:
    void _newLocalConnection();
    void _activateWindow();
    void onWriteSocket(QLocalSocket *socketDev, const QByteArray &strContent);
    void onCloseSocket(QLocalSocket *socketDev);

private:
    void parseArguments();
    bool checkRunningInstance();
    // Shows the main window, or the login while nobody is logged in, and
    // lifts it to the front; false while there is no main window yet.
    bool activateMainWindow();
    void startLocalServer();

    bool m_running = false;
    QString m_handOverNote;
    // Where this console shows its windows.
    QString m_display;
    UserLocalServer *m_server = nullptr;
    QString m_serverName;
    QString m_serverProblem;
    QStringList m_arguments;
    QStringList m_startArguments;
};
