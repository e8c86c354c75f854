/*
 * Builds a window's server name and its activation request; project word "abc" with id "42" gives
 * "abc.exe42".
 */
#include "util/PhoneWindowInstance.h"

#include "config/DevodGlobals.h"

namespace PhoneWindowInstance {

QString serverName(const QString &uuid)
{
    return QStringLiteral("%1.exe").arg(QString::fromLocal8Bit(projectName)) + uuid;
}

QByteArray activateRequest()
{
    return QByteArrayLiteral("activatewindow");
}

} // namespace PhoneWindowInstance
