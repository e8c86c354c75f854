#include "platform/ProcessTable.h"

#include "platform/LinuxProcessTable.h"

#include <unistd.h>

namespace {
ProcessTable *g_override = nullptr;
} // namespace

ProcessTable::~ProcessTable() = default;

ProcessTable *ProcessTable::instance()
{
    static LinuxProcessTable system;
    return g_override ? g_override : &system;
}

void ProcessTable::setInstance(ProcessTable *table)
{
    g_override = table;
}

uint ProcessTable::currentUser()
{
    return uint(::getuid());
}
