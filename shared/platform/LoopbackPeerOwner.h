#pragma once

#include "devod_global.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QVector>

// Whose process holds the other end of a TCP connection on this machine, as
// the kernel's TCP tables (net/tcp and net/tcp6) name it. A loopback port is
// open to every user of the machine: a server that serves only its own user
// asks this of every connection it accepts.
namespace LoopbackPeerOwner {

constexpr int kEstablished = 0x01;

struct TcpRow
{
    QHostAddress localAddress;
    quint16 localPort = 0;
    QHostAddress remoteAddress;
    quint16 remotePort = 0;
    int state = 0;
    qint64 uid = -1;
    quint64 inode = 0;
};

struct Endpoint
{
    QHostAddress address;
    quint16 port = 0;
};

// The rows of one table as the kernel writes it; the heading and rows that
// do not parse are skipped.
DEVOD_EXPORT QVector<TcpRow> parseRows(const QByteArray &table);

// The user whose socket is the other end of our connection `ours` ↔ `peer`;
// -1 on any doubt: either end not on loopback, our own end (socket inode
// ourInode) not in the table as established, or not exactly one live,
// established socket at the other end.
DEVOD_EXPORT qint64 peerOwner(const QVector<TcpRow> &rows, const Endpoint &ours, const Endpoint &peer,
                              quint64 ourInode);

// The same for a connected socket, read from the tables under procRoot; -1
// when the socket's ends or the tables cannot be read.
DEVOD_EXPORT qint64 peerOwner(qintptr socketDescriptor, const QString &procRoot = QStringLiteral("/proc"));

} // namespace LoopbackPeerOwner
