#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

class QLocalSocket;

// Speaks the request channel to the console on its own thread: one request,
// then its answer up to the console's end marker. The wait blocks this thread
// instead of running a nested event loop, so no second request can slip in
// while one waits; a lock around the whole exchange keeps it that way for any
// caller.
class ConsoleWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 5000;

    explicit ConsoleWorker(QObject *parent = nullptr);
    ~ConsoleWorker() override;

signals:
    void disconnected();

public slots:
    void setExternalSocket(QLocalSocket *socket);
    // The answer without its end marker; what came before the time-out when no
    // whole answer did; empty without a connected socket or on a failed write.
    QString sendCommand(const QString &command, int timeoutMs);
    QString sendCommand(const QString &command);
    void cleanup();

private:
    QLocalSocket *m_socket = nullptr;
    QMutex m_exchange;
};
