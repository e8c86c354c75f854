#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

// The widget the video library draws the phone's picture into. Mouse input
// goes through it to the container below, where the window handles it.
class RenderWidget : public QWidget, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit RenderWidget(QWidget *parent = nullptr);
    // Installed on the application: the display's expose events repaint the
    // picture.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    void restartVideo();
};
