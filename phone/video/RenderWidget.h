#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

#include <QPointer>

// The widget the video library draws the phone's picture into. Mouse input
// goes through it to the container below, where the window handles it,
// except while a child drawn over the picture is shown: that child takes it.
class RenderWidget : public QWidget, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit RenderWidget(QWidget *parent = nullptr);
    // A child painted over the picture; it gets the mouse while it is shown.
    void setOverlay(QWidget *overlay);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Installed on the application: the display's expose events repaint the
    // picture.
    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    void restartVideo();

private:
    void setInputTransparent(bool on);

    QPointer<QWidget> m_overlay;
};
