#include "platform/LinuxTcpPortTable.h"

#include <QFile>
#include <QList>

#include <algorithm>

LinuxTcpPortTable::LinuxTcpPortTable(const QString &procRoot)
    : m_procRoot(procRoot)
{
}

QVector<quint16> LinuxTcpPortTable::parseTable(const QByteArray &table)
{
    QVector<quint16> ports;
    const QList<QByteArray> lines = table.split('\n');
    for (const QByteArray &line : lines) {
        // "  12: 0100007F:C350 00000000:0000 0A ..." - the second field is
        // the local address, its port in hexadecimal after the colon.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 4 || !fields.at(0).endsWith(':'))
            continue;
        const QByteArray &local = fields.at(1);
        const int colon = local.lastIndexOf(':');
        if (colon < 0)
            continue;
        bool ok = false;
        const uint port = local.mid(colon + 1).toUInt(&ok, 16);
        if (ok && port <= 0xffff)
            ports.append(quint16(port));
    }
    return ports;
}

QVector<quint16> LinuxTcpPortTable::localPorts() const
{
    QVector<quint16> ports;
    for (const char *name : {"/net/tcp", "/net/tcp6"}) {
        QFile file(m_procRoot + QLatin1String(name));
        // A system without IPv6 has no tcp6: the other table still counts.
        if (file.open(QIODevice::ReadOnly))
            ports += parseTable(file.readAll());
    }
    std::sort(ports.begin(), ports.end());
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}
