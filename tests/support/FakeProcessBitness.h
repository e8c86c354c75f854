#pragma once

#include "platform/ProcessBitness.h"

#include <atomic>

// Stands in for the bitness question while it lives; counts the questions.
class FakeProcessBitness : public ProcessBitness
{
public:
    explicit FakeProcessBitness(bool wow64);
    ~FakeProcessBitness() override;

    bool isWow64Process() const override;

    bool wow64;
    mutable std::atomic<int> questions{0};
};
