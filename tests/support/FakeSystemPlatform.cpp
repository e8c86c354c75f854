/*
 * Installs itself as the system platform and answers from the public fields. Outputs are written
 * only when the answer is true.
 */
#include "FakeSystemPlatform.h"

FakeSystemPlatform::FakeSystemPlatform()
{
    SystemPlatform::setInstance(this);
}

FakeSystemPlatform::~FakeSystemPlatform()
{
    SystemPlatform::setInstance(nullptr);
}

bool FakeSystemPlatform::setProcessDpiAwareness(int level)
{
    // Logged before the answer, so a refused request shows too.
    awarenessRequests.append(level);
    return acceptAwareness;
}

bool FakeSystemPlatform::primaryAvailableHeight(int *height) const
{
    if (!hasPrimaryScreen)
        return false;
    *height = availableHeight;
    return true;
}

bool FakeSystemPlatform::osVersionNumbers(int *major, int *minor, int *build) const
{
    // Counted even when no version is available.
    ++versionCalls;
    if (!versionAvailable)
        return false;
    *major = versionMajor;
    *minor = versionMinor;
    *build = versionBuild;
    return true;
}

QString FakeSystemPlatform::osCaption() const
{
    ++captionCalls;
    return caption;
}
