#pragma once

#include "devod_global.h"

#include <QTcpServer>

// A TCP server for this user's own processes: a loopback port is open to
// every user of the machine, so a connection is closed as soon as it is
// accepted, before a byte of it is read, unless the kernel names this user
// as the owner of its other end (LoopbackPeerOwner). Listen on loopback.
class DEVOD_EXPORT UserTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit UserTcpServer(QObject *parent = nullptr);

signals:
    // A connection was closed unserved; owner is the user the kernel named
    // for its other end, -1 when it named none for certain.
    void connectionRefused(qint64 owner, quint16 port);

protected:
    void incomingConnection(qintptr socketDescriptor) override;
};
