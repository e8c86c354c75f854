#include "platform/LoopbackPeerOwner.h"

#include <QFile>
#include <QList>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LoopbackPeerOwner {

namespace {

// The kernel prints each 32-bit word of an address as the number its
// network-order bytes make in the machine's own order.
bool wordBytes(const QByteArray &hex, uchar *bytes)
{
    bool ok = false;
    const quint32 word = hex.toUInt(&ok, 16);
    if (!ok)
        return false;
    std::memcpy(bytes, &word, sizeof(word));
    return true;
}

bool parseEndpoint(const QByteArray &text, QHostAddress *address, quint16 *port)
{
    const int colon = text.indexOf(':');
    if (colon < 0 || text.size() - colon - 1 != 4)
        return false;
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok, 16);
    if (!ok)
        return false;
    const QByteArray hex = text.left(colon);
    if (hex.size() == 8) {
        uchar bytes[4];
        if (!wordBytes(hex, bytes))
            return false;
        address->setAddress(qFromBigEndian<quint32>(bytes));
    } else if (hex.size() == 32) {
        Q_IPV6ADDR bytes;
        for (int i = 0; i < 4; ++i) {
            if (!wordBytes(hex.mid(i * 8, 8), bytes.c + i * 4))
                return false;
        }
        address->setAddress(bytes);
    } else {
        return false;
    }
    *port = quint16(number);
    return true;
}

bool sameEnd(const QHostAddress &address, quint16 port, const Endpoint &end)
{
    return port == end.port && address.isEqual(end.address, QHostAddress::ConvertV4MappedToIPv4);
}

bool isLoopback(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    return address.isLoopback() || (mapped && QHostAddress(v4).isLoopback());
}

// One read per large piece: the kernel walks its table in one go for each
// read, so a connection that lives throughout is not skipped.
QByteArray readProcFile(const QString &path)
{
    QByteArray all;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return all;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), size_t(piece.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        all.append(piece.constData(), int(got));
    }
    ::close(fd);
    return all;
}

// The rows that may hold either end of a connection on the port: a busy
// console's table holds a row for every phone channel.
QByteArray linesWithPort(const QByteArray &table, quint16 port)
{
    const QByteArray mark = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0') + ' ';
    QByteArray kept;
    for (const QByteArray &line : table.split('\n')) {
        if (line.contains(mark))
            kept += line + '\n';
    }
    return kept;
}

bool endOf(int fd, bool peer, Endpoint *end)
{
    sockaddr_storage storage {};
    socklen_t length = sizeof(storage);
    auto *address = reinterpret_cast<sockaddr *>(&storage);
    if ((peer ? ::getpeername(fd, address, &length) : ::getsockname(fd, address, &length)) != 0)
        return false;
    if (storage.ss_family != AF_INET && storage.ss_family != AF_INET6)
        return false;
    end->address.setAddress(address);
    end->port = storage.ss_family == AF_INET
        ? qFromBigEndian(reinterpret_cast<sockaddr_in *>(address)->sin_port)
        : qFromBigEndian(reinterpret_cast<sockaddr_in6 *>(address)->sin6_port);
    return true;
}

} // namespace

QVector<TcpRow> parseRows(const QByteArray &table)
{
    QVector<TcpRow> rows;
    for (const QByteArray &line : table.split('\n')) {
        // "  12: 0100007F:C350 0100007F:D2F0 01 00000000:00000000 00:00000000 00000000  1000 0 4711 ..."
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10 || !fields.at(0).endsWith(':'))
            continue;
        TcpRow row;
        bool stateOk = false, uidOk = false, inodeOk = false;
        row.state = fields.at(3).toInt(&stateOk, 16);
        row.uid = fields.at(7).toLongLong(&uidOk);
        row.inode = fields.at(9).toULongLong(&inodeOk);
        if (!stateOk || !uidOk || !inodeOk || row.uid < 0
            || !parseEndpoint(fields.at(1), &row.localAddress, &row.localPort)
            || !parseEndpoint(fields.at(2), &row.remoteAddress, &row.remotePort))
            continue;
        rows.append(row);
    }
    return rows;
}

qint64 peerOwner(const QVector<TcpRow> &rows, const Endpoint &ours, const Endpoint &peer, quint64 ourInode)
{
    if (!isLoopback(ours.address) || !isLoopback(peer.address) || ourInode == 0)
        return -1;
    int ownRows = 0;
    int peerRows = 0;
    const TcpRow *other = nullptr;
    for (const TcpRow &row : rows) {
        if (sameEnd(row.localAddress, row.localPort, ours)
            && sameEnd(row.remoteAddress, row.remotePort, peer)) {
            if (row.inode != ourInode || row.state != kEstablished)
                return -1;
            ++ownRows;
        } else if (sameEnd(row.localAddress, row.localPort, peer)
                   && sameEnd(row.remoteAddress, row.remotePort, ours)) {
            ++peerRows;
            other = &row;
        }
    }
    // A closed socket that lingers (time-wait, or orphaned on its way out)
    // shows no owner but root and no inode.
    if (ownRows != 1 || peerRows != 1 || other->state != kEstablished || other->inode == 0)
        return -1;
    return other->uid;
}

qint64 peerOwner(qintptr socketDescriptor, const QString &procRoot)
{
    const int fd = int(socketDescriptor);
    Endpoint ours;
    Endpoint peer;
    struct stat st {};
    if (fd < 0 || !endOf(fd, false, &ours) || !endOf(fd, true, &peer) || ::fstat(fd, &st) != 0
        || !S_ISSOCK(st.st_mode))
        return -1;
    QVector<TcpRow> rows
        = parseRows(linesWithPort(readProcFile(procRoot + QStringLiteral("/net/tcp")), ours.port));
    rows += parseRows(linesWithPort(readProcFile(procRoot + QStringLiteral("/net/tcp6")), ours.port));
    return peerOwner(rows, ours, peer, quint64(st.st_ino));
}

} // namespace LoopbackPeerOwner
