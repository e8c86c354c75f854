#pragma once

#include "startup/ConsolePushStream.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

class ConsolePushTarget;

// The push channel from the console. The socket moves to this thread, which
// reads, cuts the pushes, serves them in order and answers each at once;
// what touches the window runs on the GUI thread.
class ZadezElientThread2 : public QThread
{
    Q_OBJECT
public:
    // How long a push waits for the window's answer before it answers -1.
    static constexpr int windowCallTimeoutMs = 3000;

    // Starts the thread. Target null: the phone window's own.
    ZadezElientThread2(const QString &uuid, QLocalSocket *socket, QObject *parent,
                       ConsolePushTarget *target = nullptr);
    ~ZadezElientThread2() override;

    QString uuid() const;
    // A phone switch serves the new phone on the same channel.
    void setUuid(const QString &uuid);
    QLocalSocket *socket() const { return m_socket; }
    void setWindowCallTimeout(int timeoutMs) { m_windowCallTimeoutMs = timeoutMs; }

    void handleConsoleCommand(const QStringList &tokens);

public slots:
    void onReadyRead();
    void onErrProcess(QLocalSocket::LocalSocketError socketError);

protected:
    void run() override;

private:
    void stop();
    bool running() const;
    void answer(const QString &text);
    bool callWindow(const std::function<void()> &work);

    QLocalSocket *m_socket;
    ConsolePushTarget *m_target;
    ConsolePushStream m_stream;
    int m_windowCallTimeoutMs = windowCallTimeoutMs;

    mutable QMutex m_mutex;
    bool m_running = true;
    QString m_uuid;
};
