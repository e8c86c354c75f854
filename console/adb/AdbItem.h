#pragma once

#include <QList>
#include <QObject>
#include <QString>

class AdbConnection;
class UserTcpServer;

// One phone's local ADB port: its listener and the relayed connections on it.
// Lives on the relay thread and is touched only there.
class AdbItem : public QObject
{
    Q_OBJECT
public:
    explicit AdbItem(const QString &uuid, QObject *parent = nullptr);
    // Ends every connection and closes the listener.
    ~AdbItem() override;

    QString uuid;
    // At most one is served at a time; the rest wait in the listener's queue.
    QList<AdbConnection *> connections;
    // Null until the first enable; its parent is the manager. It serves only
    // the user's own processes: the port is a shell into the phone.
    UserTcpServer *server = nullptr;
};
