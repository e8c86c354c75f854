#include "platform/UserTcpServer.h"

#include "platform/LoopbackPeerOwner.h"

#include <unistd.h>

UserTcpServer::UserTcpServer(QObject *parent)
    : QTcpServer(parent)
{
}

void UserTcpServer::incomingConnection(qintptr socketDescriptor)
{
    const qint64 owner = LoopbackPeerOwner::peerOwner(socketDescriptor);
    if (owner != qint64(::geteuid())) {
        ::close(int(socketDescriptor));
        emit connectionRefused(owner, serverPort());
        return;
    }
    QTcpServer::incomingConnection(socketDescriptor);
}
