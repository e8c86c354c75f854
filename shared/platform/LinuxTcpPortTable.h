#pragma once

#include "devod_global.h"
#include "platform/TcpPortTable.h"

#include <QByteArray>
#include <QString>

// Reads net/tcp and net/tcp6 under the proc folder. IPv6 sockets count too:
// a dual-stack listener appears only there and still holds the IPv4 port.
class DEVOD_EXPORT LinuxTcpPortTable : public TcpPortTable
{
public:
    explicit LinuxTcpPortTable(const QString &procRoot = QStringLiteral("/proc"));

    QVector<quint16> localPorts() const override;

    // The local ports of one table's rows, in row order; the heading and rows
    // that do not parse are skipped.
    static QVector<quint16> parseTable(const QByteArray &table);

private:
    QString m_procRoot;
};
