#pragma once

#include "devod_global.h"

#include <QVector>

// The local ports of this machine's TCP sockets, in every state (listening,
// connected, time-wait ...). The system's table is used unless a test puts
// its own in place (it stays owned by the test).
class DEVOD_EXPORT TcpPortTable
{
public:
    virtual ~TcpPortTable();

    static TcpPortTable *instance();
    static void setInstance(TcpPortTable *table);

    // Ascending, each port once; empty when the table cannot be read.
    virtual QVector<quint16> localPorts() const = 0;
};
