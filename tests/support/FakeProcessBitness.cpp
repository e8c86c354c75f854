/*
 * Answers the WOW64 question with a fixed value, counts the calls, and registers itself as the
 * ProcessBitness instance while it lives.
 */
#include "FakeProcessBitness.h"

FakeProcessBitness::FakeProcessBitness(bool wow64)
    : wow64(wow64)
{
    ProcessBitness::setInstance(this);
}

FakeProcessBitness::~FakeProcessBitness()
{
    ProcessBitness::setInstance(nullptr);
}

bool FakeProcessBitness::isWow64Process() const
{
    ++questions;
    return wow64;
}
