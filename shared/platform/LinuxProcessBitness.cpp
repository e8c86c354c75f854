/*
 * A 64-bit build answers false at once; a 32-bit one looks for "64" in the architecture's name, as
 * in "x86_64".
 */
#include "platform/LinuxProcessBitness.h"

#include <QString>
#include <QSysInfo>

bool LinuxProcessBitness::isWow64Process() const
{
    if (QSysInfo::WordSize != 32)
        return false;
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}
