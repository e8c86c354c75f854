/*
 * Returning false lets Qt carry on with each event as usual.
 */
#include "input/NativeEventFilter.h"

bool NativeEventFilter::nativeEventFilter(const QByteArray &eventType, void *message, long *result)
{
    Q_UNUSED(eventType)
    Q_UNUSED(message)
    Q_UNUSED(result)
    return false;
}
