#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QVector>

// The machine's TCP table as the kernel prints it in /proc/net/tcp and tcp6,
// for tests that look at sockets from outside (the product asks the kernel
// for one socket at a time, platform/LoopbackPeerOwner). Every field that a
// row holds beyond these is passed over.
namespace ProcTcpTable {

constexpr int kListen = 0x0A;

struct Row
{
    quint16 localPort = 0;
    quint16 remotePort = 0;
    int state = 0;
    qint64 uid = -1;
    quint64 inode = 0;
};

// "  12: 0100007F:C350 0100007F:D2F0 01 00000000:00000000 00:00000000 00000000  1000 0 4711 ..."
inline QVector<Row> parse(const QByteArray &table)
{
    QVector<Row> rows;
    for (const QByteArray &line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10 || !fields.at(0).endsWith(':'))
            continue;
        Row row;
        bool ok[5] = {};
        row.localPort = quint16(fields.at(1).mid(fields.at(1).indexOf(':') + 1).toUInt(&ok[0], 16));
        row.remotePort = quint16(fields.at(2).mid(fields.at(2).indexOf(':') + 1).toUInt(&ok[1], 16));
        row.state = fields.at(3).toInt(&ok[2], 16);
        row.uid = fields.at(7).toLongLong(&ok[3]);
        row.inode = fields.at(9).toULongLong(&ok[4]);
        if (ok[0] && ok[1] && ok[2] && ok[3] && ok[4])
            rows.append(row);
    }
    return rows;
}

// Both tables, IPv4 and IPv6.
inline QVector<Row> rows()
{
    QVector<Row> all;
    for (const char *path : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly))
            all += parse(file.readAll());
    }
    return all;
}

} // namespace ProcTcpTable
