#pragma once

#include <QString>
#include <QThread>

class QLocalSocket;

// The push channel from the console. It owns the connected socket for the
// life of the process; reading and answering the console's pushes is added
// with the push handling (words with codes 4 to 12).
class ZadezElientThread2 : public QThread
{
    Q_OBJECT
public:
    ZadezElientThread2(const QString &uuid, QLocalSocket *socket, QObject *parent);
    ~ZadezElientThread2() override;

    QString uuid() const { return m_uuid; }
    QLocalSocket *socket() const { return m_socket; }

private:
    QString m_uuid;
    QLocalSocket *m_socket;
};
