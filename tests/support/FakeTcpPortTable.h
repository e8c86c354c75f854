#pragma once

#include "platform/TcpPortTable.h"

#include <QMutex>

// Stands in for the system's TCP table while it lives: the ports a test says
// are in use, whatever really is. Any thread may read it.
class FakeTcpPortTable : public TcpPortTable
{
public:
    FakeTcpPortTable();
    ~FakeTcpPortTable() override;

    QVector<quint16> localPorts() const override;
    void setPorts(const QVector<quint16> &ports);
    int reads() const;

private:
    mutable QMutex m_mutex;
    QVector<quint16> m_ports;
    mutable int m_reads = 0;
};
