/*
 * Hands out one process-wide bitness check: the replacement while one is set, otherwise a system
 * object built on the first call that needs it.
 */
#include "platform/ProcessBitness.h"

#include "platform/LinuxProcessBitness.h"

#include <atomic>

namespace {
std::atomic<ProcessBitness *> replacementInstance{nullptr};
}

ProcessBitness::~ProcessBitness() = default;

ProcessBitness *ProcessBitness::instance()
{
    if (ProcessBitness *replacement = replacementInstance.load())
        return replacement;
    static LinuxProcessBitness system;
    return &system;
}

void ProcessBitness::setInstance(ProcessBitness *replacement)
{
    replacementInstance.store(replacement);
}
