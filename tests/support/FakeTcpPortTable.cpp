/*
 * Serves the ports a test has set and counts the reads, all under one mutex.
 */
#include "FakeTcpPortTable.h"

#include <algorithm>

FakeTcpPortTable::FakeTcpPortTable()
{
    TcpPortTable::setInstance(this);
}

FakeTcpPortTable::~FakeTcpPortTable()
{
    TcpPortTable::setInstance(nullptr);
}

QVector<quint16> FakeTcpPortTable::localPorts() const
{
    QMutexLocker lock(&m_mutex);
    ++m_reads;
    return m_ports;
}

void FakeTcpPortTable::setPorts(const QVector<quint16> &ports)
{
    QMutexLocker lock(&m_mutex);
    m_ports = ports;
    // Readers get ascending order: 443, 80 comes back as 80, 443. Duplicates stay.
    std::sort(m_ports.begin(), m_ports.end());
}

int FakeTcpPortTable::reads() const
{
    QMutexLocker lock(&m_mutex);
    return m_reads;
}
