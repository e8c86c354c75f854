#pragma once

#include "devod_global.h"

#include <QMetaType>
#include <QString>

// One script of the library: its file name on the phone (the key everywhere)
// and the replay settings kept for it in scripts/info.ini.
struct DEVOD_EXPORT RecordData
{
    QString name;
    qint64 createTime = 0; // ms since the epoch
    int replayTime = 0; // seconds to loop for; 0: not by time
    int replayCycles = 1;
    float replayAccelRates = 1.0f;
    int replayInterval = 0; // passed on as the loop delay
    bool cycleInfinite = false;
    QString shortcutKey;

    // The speed a play or a combination uses: a stored one of 0 or less (or
    // not a number) plays as 1.
    float playSpeed() const;
};

Q_DECLARE_METATYPE(RecordData)

// Makes RecordData travel in queued signals; safe to call more than once.
DEVOD_EXPORT void registerRecordDataType();
