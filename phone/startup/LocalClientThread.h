#pragma once

#include <QLocalSocket>
#include <QString>
#include <QThread>

// One connection to the single-instance server: a second start of the window
// for the same phone. The request is looked up on this thread; the raise and
// the answer reach the socket's thread queued, raise first. Deletes itself
// once it has served the request, which closes the connection.
class LocalClientThread : public QThread
{
    Q_OBJECT
public:
    // A second start sends one command; more than this is not one.
    static constexpr int maxRequest = 64 * 1024;

    LocalClientThread(QLocalSocket *socket, QObject *parent);
    ~LocalClientThread() override;

    QString request() const { return m_request; }

signals:
    void resultReady();
    void sendErrcode(const QString &errCode);
    void writeCallback(const QString &strText);

public slots:
    void onReadyRead();
    void onErrProcess(QLocalSocket::LocalSocketError socketError);
    void onNotifyCommandSender(const QString &errCode);

protected:
    void run() override;

private:
    QLocalSocket *m_socket;
    QString m_request;
    QByteArray m_received;
};
