#include "adb/AdbItem.h"

#include "phone_channels/AdbConnection.h"
#include "phone_channels/AdbThread.h"
#include "platform/UserTcpServer.h"

#include <QTcpSocket>

AdbItem::AdbItem(const QString &uuid, QObject *parent)
    : QObject(parent)
    , uuid(uuid)
{
}

AdbItem::~AdbItem()
{
    // Each ends its socket and stops its relay thread.
    qDeleteAll(connections);
    connections.clear();
    for (const Waiting &client : qAsConst(waiting)) {
        if (client.socket)
            client.socket->abort();
    }
    waiting.clear();
    if (server) {
        server->close();
        server->disconnect();
        server->deleteLater();
        server = nullptr;
    }
}
