#include "adb/AdbItem.h"

#include "phone_channels/AdbConnection.h"
#include "phone_channels/AdbThread.h"
#include "platform/UserTcpServer.h"

#include <QTcpSocket>

#include <utility>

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
    // An abort reports the close at once, and its handler looks in the line.
    const QList<Waiting> line = std::exchange(waiting, QList<Waiting>());
    for (const Waiting &client : line) {
        if (client.socket)
            client.socket->abort();
    }
    if (server) {
        server->close();
        server->disconnect();
        server->deleteLater();
        server = nullptr;
    }
}
