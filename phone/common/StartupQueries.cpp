#include "common/StartupQueries.h"

#include "startup/PhoneGlobals.h"

#include <QDebug>

void runStartupQueries()
{
    qDebug() << "g_deviceType" << g_deviceType.load();
}
