/*
 * Hands out the replacement port table when one is set, else the system's.
 */
#include "platform/TcpPortTable.h"

#include "platform/LinuxTcpPortTable.h"

namespace {
TcpPortTable *g_tcpPortTableReplacement = nullptr;
} // namespace

TcpPortTable::~TcpPortTable() = default;

TcpPortTable *TcpPortTable::instance()
{
    static LinuxTcpPortTable system;
    return g_tcpPortTableReplacement ? g_tcpPortTableReplacement : &system;
}

void TcpPortTable::setInstance(TcpPortTable *table)
{
    // Null makes instance() return the system's table again.
    g_tcpPortTableReplacement = table;
}
