#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

// One connection to the command server. The request is gathered on the thread
// that owns the socket (the GUI thread): it is complete when the peer closes
// its end or sends nothing more for a short while. Only the gathered text is
// handed to the thread, which runs the dispatcher so that slow handlers do not
// block the GUI. A request that grows too big or does not arrive in time is
// dropped and its connection closed.
class LocalClientThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int MaxRequestBytes = 1024 * 1024;
    static constexpr int RequestTimeoutMs = 10000;
    static constexpr int QuietMs = 50;

    LocalClientThread(QLocalSocket *socket, QObject *parent = nullptr);
    ~LocalClientThread() override;

    QLocalSocket *socket() const { return m_socket; }

signals:
    void resultReady(const QString &recevieData, QLocalSocket *socket);
    // The request was dropped; the socket is closed and deleted, and so is this.
    void abandoned();

private slots:
    void onReadyRead();
    void onErrProcess(QLocalSocket::LocalSocketError socketError);
    void onPeerGone();
    void onQuiet();
    void onTimeout();

protected:
    void run() override;

private:
    void dispatchOnce();
    void abandon();

    QLocalSocket *m_socket;
    QByteArray m_buffer;
    QTimer m_quiet;
    QTimer m_deadline;
    bool m_done = false;
};
