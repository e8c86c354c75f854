#pragma once

#include <QAbstractNativeEventFilter>

// The phone window's filter of native events. Nothing is left for it to do
// here and it lets every event pass: controller arrivals and removals come as
// the gamepad backend's hot-plug notices, and the console places a window
// with the "placewindow" push of the window link.
class NativeEventFilter : public QAbstractNativeEventFilter
{
public:
    NativeEventFilter() = default;
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
};
