#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

// The video surface. Minimal until the video connection is built: a black
// area the window lays out.
class RenderWidget : public QWidget, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit RenderWidget(QWidget *parent = nullptr);
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;
};
