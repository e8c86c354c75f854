#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QHostAddress>
#include <QtGlobal>

// Whose process holds the other end of a TCP connection on this machine, as
// the kernel names it. A loopback port is open to every user of the machine:
// a server that serves only its own user asks this of every connection it
// accepts.
//
// The kernel is asked through its socket-diagnostics interface (netlink
// NETLINK_SOCK_DIAG, one INET_DIAG_REQ_V2 request per end) for the one socket
// with an exact pair of ends, never for its whole table: the cost does not
// grow with the machine's connections. Any doubt names nobody.
namespace LoopbackPeerOwner {

// The kernel's TCP states (include/net/tcp_states.h).
constexpr int kEstablished = 1;
constexpr int kSynReceived = 3;
constexpr int kTimeWait = 6;

struct Endpoint
{
    QHostAddress address;
    quint16 port = 0;
};

// What the kernel said of the socket whose local end is one endpoint and
// whose remote end another. A socket in time-wait, a request socket or an
// orphan shows no owner (uid 0, inode 0).
struct SocketAnswer
{
    enum Kind {
        // No answer, or one that could not be read: a doubt.
        NoAnswer,
        // The kernel has no socket with these ends.
        NoSocket,
        Found,
    };
    Kind kind = NoAnswer;
    int state = 0;
    qint64 uid = -1;
    quint64 inode = 0;
};

// The user whose socket is the other end of our connection `ours` ↔ `peer`,
// from the kernel's answers for both ends; -1 on any doubt: either end not
// on loopback (IPv4-mapped counts as IPv4), our own end not named as our
// established socket (inode ourInode), or the peer's end not a live,
// established socket with an owner.
DEVOD_EXPORT qint64 ownerFrom(const Endpoint &ours, const Endpoint &peer, quint64 ourInode,
                              const SocketAnswer &ourSocket, const SocketAnswer &peerSocket);

// The request for the one TCP socket whose local end is `local` and remote
// end `remote` (AF_INET for IPv4 and IPv4-mapped ends, else AF_INET6), with
// the netlink sequence number given. Empty when the ends are of no family.
DEVOD_EXPORT QByteArray lookupRequest(const Endpoint &local, const Endpoint &remote, quint32 sequence);
// Reads the kernel's answer to the request with that sequence number out of
// what one receive gave (bytes of other sequence numbers are passed over);
// NoAnswer when it holds none that can be read, or names other ends.
DEVOD_EXPORT SocketAnswer readAnswer(const QByteArray &received, quint32 sequence, const Endpoint &local,
                                     const Endpoint &remote);

// Asks the kernel about the socket with these ends; waits at most msecs for
// its answer (the kernel answers within the request's own call).
DEVOD_EXPORT SocketAnswer askKernel(const Endpoint &local, const Endpoint &remote, int msecs = 500);

// The same for a connected socket: its own ends and its peer's, asked of the
// kernel in the socket's network namespace; -1 when the socket's ends
// cannot be read or the kernel gives no certain answer.
DEVOD_EXPORT qint64 peerOwner(qintptr socketDescriptor);

} // namespace LoopbackPeerOwner
