/*
 * Builds the server and segment names from one project word, so that both sides arrive at the same
 * ones.
 */
#include "server/MonitorNames.h"

#include "BrennalProject.h"
#include "platform/SharedMemoryKeys.h"

namespace MonitorNames {

QString serverName()
{
    return QStringLiteral("__SorvickServer%1__").arg(QString::fromLatin1(projectName));
}

QString segmentKey(uint user)
{
    return SharedMemoryKeys::cameraFrames(projectName, user);
}

} // namespace MonitorNames
