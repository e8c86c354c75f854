#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class AdbConnection;
class QTcpSocket;
class UserTcpServer;

// One phone's local ADB port: its listener and the relayed connections on it.
// Lives on the relay thread and is touched only there.
class AdbItem : public QObject
{
    Q_OBJECT
public:
    // A client of the user's that waits for a place among the served ones.
    struct Waiting
    {
        QPointer<QTcpSocket> socket; // a child of the item
        // Its channel must be up by then, or it is closed.
        QDeadlineTimer startBy;
    };

    explicit AdbItem(const QString &uuid, QObject *parent = nullptr);
    // Ends every connection, closes the waiting clients and the listener.
    ~AdbItem() override;

    QString uuid;
    // Served side by side, each over its own ADB channel to the phone (at
    // most AdbManager::kMostServedPerPhone).
    QList<AdbConnection *> connections;
    // Oldest first (at most AdbManager::kMostWaitingPerPhone); one that
    // leaves is taken out at once.
    QList<Waiting> waiting;
    // Null until the first enable; its parent is the manager. It serves only
    // the user's own processes: the port is a shell into the phone.
    UserTcpServer *server = nullptr;
};
