#pragma once

#include "platform/ProcessBitness.h"

// A 32-bit build on a kernel of a 64-bit architecture.
class LinuxProcessBitness : public ProcessBitness
{
public:
    bool isWow64Process() const override;
};
