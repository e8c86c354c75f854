#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

// One connection to a local command server. The request is gathered on the
// thread that owns the socket: it is complete when the peer closes its end,
// sends nothing more for a short while, or isComplete() says so. Only the
// gathered text is handed to the thread, which emits resultReady there so
// that slow handlers do not block the socket's thread. A request that grows
// too big or does not arrive in time is refused (refuse()).
class DEVOD_EXPORT LocalRequestThread : public QThread
{
    Q_OBJECT
public:
    struct Limits
    {
        int maxBytes = 1024 * 1024;
        int timeoutMs = 10000;
        int quietMs = 50;
    };
    enum class Refusal { TooLarge, TooLate, Empty };

    LocalRequestThread(QLocalSocket *socket, QObject *parent = nullptr);
    LocalRequestThread(QLocalSocket *socket, QObject *parent, const Limits &limits);
    ~LocalRequestThread() override;

    QLocalSocket *socket() const { return m_socket; }
    const Limits &limits() const { return m_limits; }

signals:
    void resultReady(const QString &recevieData, QLocalSocket *socket);
    // The request was refused; the socket is closed and deleted, and so is this.
    void abandoned();

protected:
    void run() override;
    // Whether the bytes gathered so far are a whole request; they are handed
    // on at once then. By default only the end of the peer or a pause ends one.
    virtual bool isComplete(const QByteArray &gathered) const;
    // On the socket's thread, before the connection is closed: a server that
    // answers refusals writes its answer here.
    virtual void refuse(Refusal why);

private slots:
    void onReadyRead();
    void onErrProcess(QLocalSocket::LocalSocketError socketError);
    void onPeerGone();
    void onQuiet();
    void onTimeout();

private:
    void dispatchOnce();
    void abandon(Refusal why);

    QLocalSocket *m_socket;
    Limits m_limits;
    QByteArray m_buffer;
    QTimer m_quiet;
    QTimer m_deadline;
    bool m_done = false;
};
