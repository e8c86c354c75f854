#pragma once

#include "devod_global.h"

#include <QTcpServer>

#include <memory>

// A TCP server for this user's own processes: a loopback port is open to
// every user of the machine, so a connection is closed as soon as it is
// accepted, before a byte of it is read, unless the kernel names this user
// as the owner of its other end (LoopbackPeerOwner). Listen on loopback.
//
// The owner is asked off the server's thread, on one checking thread that
// every server shares, in the order the connections came: another user's
// connection is closed there at once, and costs the server's thread no more
// than its accept. Only the user's own connections come back to the
// server's thread as pending connections (newConnection is emitted for
// them; Qt also emits it after every accept, when nothing may be pending
// yet). While kMostChecking connections wait for their check the server
// stops accepting, which bounds the descriptors a flood can make it hold;
// the kernel's listen queue, kListenBacklog long, holds the next ones
// meanwhile. The queue has room while the checks turn another user's
// connections away faster than they come: at a few thousand connects a
// second from another user (2,650 measured) none of the user's connects
// waited. A faster flood fills it: at 12,000 to 15,000 a second from one
// process it was full about a third of the time, and about one in a hundred
// of the user's new connects found it full, waited 1 to 3 s for the kernel
// to send its SYN again, and was then served. Nothing here prevents that;
// the long queue makes it rare.
class DEVOD_EXPORT UserTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int kMostChecking = 128;
    // The kernel caps it at net.core.somaxconn (4096 by default).
    static constexpr int kListenBacklog = 4096;

    explicit UserTcpServer(QObject *parent = nullptr);
    // Connections still being checked are closed unserved.
    ~UserTcpServer() override;

    // Listens on 127.0.0.1 at the lowest port from first up to end - 1 that
    // can be bound, with the long listen queue. One socket tries the ports
    // in turn: a port in use costs one failed bind, and nothing reads the
    // machine's table of sockets, which another user can make long. False
    // when no port of the range binds, or when already listening.
    bool listenOnLoopback(quint16 first, quint16 end);

    QTcpSocket *nextPendingConnection() override;
    // Accepted connections whose owner is being asked.
    int checking() const;

signals:
    // A connection was closed unserved; owner is the user the kernel named
    // for its other end, -1 when it named none for certain. Emitted on the
    // checking thread: connect directly to a thread-safe slot, or through
    // the receiver's event loop.
    void connectionRefused(qint64 owner, quint16 port);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    struct Gate;
    class Descriptor;

    // On the server's thread: a connection of the user's own to hand on,
    // and/or accepting to resume.
    void checked(const std::shared_ptr<Descriptor> &descriptor, bool own, bool resume);
    void stopAccepting();

    std::shared_ptr<Gate> m_gate;
    // What pending connections may reach while accepting goes on.
    int m_mostPending = 0;
};
