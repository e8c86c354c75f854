/*
 * Falls back to speed 1 when needed and registers the record type once.
 */
#include "scripts/RecordData.h"

float RecordData::playSpeed() const
{
    // NaN fails the comparison too.
    return replayAccelRates > 0.0f ? replayAccelRates : 1.0f;
}

void registerRecordDataType()
{
    static const int id = qRegisterMetaType<RecordData>("RecordData");
    Q_UNUSED(id)
}
