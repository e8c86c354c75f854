#pragma once

#include <QString>

// Names the camera monitor and its readers meet under, filled with the
// project word of the camera frame library.
namespace MonitorNames {

// "__SorvickServer<project>__"
QString serverName();
// "__CameraSharedMemory<project>__"
QString segmentKey();

} // namespace MonitorNames
