/*
 * Gives each virtual a base version that does nothing: no phone is listed, adding or removing a
 * channel answers false, and records passed in are discarded.
 */
#include "windowlink/SyncFanOut.h"

SyncFanOut::SyncFanOut(QObject *parent)
    : QObject(parent)
{
}

SyncFanOut *SyncFanOut::standIn()
{
    static SyncFanOut fanOut;
    return &fanOut;
}

QStringList SyncFanOut::syncUuidList() const
{
    return {};
}

bool SyncFanOut::addSyncDevice(const QString &, const QString &, const QString &, int)
{
    return false;
}

bool SyncFanOut::removeSyncDevice(const QString &)
{
    return false;
}

void SyncFanOut::removeAllSyncDevices() {}

void SyncFanOut::slotSyncCommand(const QString &, const QString &) {}
