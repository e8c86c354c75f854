/*
 * Chooses between a replacement process table and the system's, and tells which user this process
 * belongs to.
 */
#include "platform/ProcessTable.h"

#include "platform/LinuxProcessTable.h"

#include <unistd.h>

namespace {
ProcessTable *g_processTableReplacement = nullptr;
} // namespace

ProcessTable::~ProcessTable() = default;

ProcessTable *ProcessTable::instance()
{
    static LinuxProcessTable system;
    return g_processTableReplacement ? g_processTableReplacement : &system;
}

void ProcessTable::setInstance(ProcessTable *table)
{
    g_processTableReplacement = table;
}

uint ProcessTable::currentUser()
{
    // The real id, not the effective one, to compare with Entry::uid.
    return uint(::getuid());
}
