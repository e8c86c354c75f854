#pragma once

#include "devod_global.h"

// Whether this process is a 32-bit program running on a 64-bit system.
class DEVOD_EXPORT ProcessBitness
{
public:
    virtual ~ProcessBitness();
    virtual bool isWow64Process() const = 0;

    static ProcessBitness *instance();
    // Tests put a fake here; nullptr restores the system's own.
    static void setInstance(ProcessBitness *replacement);
};
