#pragma once

#include <QAbstractNativeEventFilter>

// The input engine's filter of native events (raw input, device changes).
// Minimal until the input engine is built: it lets every event pass.
class NativeEventFilter : public QAbstractNativeEventFilter
{
public:
    NativeEventFilter() = default;
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
};
