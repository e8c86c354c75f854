#include "platform/TcpPortTable.h"

#include "platform/LinuxTcpPortTable.h"

namespace {
TcpPortTable *g_override = nullptr;
} // namespace

TcpPortTable::~TcpPortTable() = default;

TcpPortTable *TcpPortTable::instance()
{
    static LinuxTcpPortTable system;
    return g_override ? g_override : &system;
}

void TcpPortTable::setInstance(TcpPortTable *table)
{
    g_override = table;
}
