#pragma once

#include "platform/SharedMemoryKeys.h"

#include <QString>

// Names the camera monitor and its readers meet under, filled with the
// project word of the camera frame library.
namespace MonitorNames {

// "__SorvickServer<project>__"
QString serverName();
// "__CameraSharedMemory<project>___<user id>", this user's unless another is named
QString segmentKey(uint user = SharedMemoryKeys::currentUser());

} // namespace MonitorNames
