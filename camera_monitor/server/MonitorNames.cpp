#include "server/MonitorNames.h"

#include "BrennalProject.h"

namespace MonitorNames {

QString serverName()
{
    return QStringLiteral("__SorvickServer%1__").arg(QString::fromLatin1(projectName));
}

QString segmentKey()
{
    return QStringLiteral("__CameraSharedMemory%1__").arg(QString::fromLatin1(projectName));
}

} // namespace MonitorNames
