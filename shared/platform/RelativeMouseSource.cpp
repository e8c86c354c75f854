/*
 * Builds a new X11 mouse source on each call and gives the caller ownership.
 */
#include "platform/RelativeMouseSource.h"

#include "platform/X11RelativeMouseSource.h"

RelativeMouseSource::~RelativeMouseSource() = default;

std::unique_ptr<RelativeMouseSource> RelativeMouseSource::createSystemSource()
{
    return std::make_unique<X11RelativeMouseSource>();
}
