#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>

#include <atomic>

// The camera forwarding controller. Minimal until media forwarding is built:
// it asks for the camera kind and opens the viewfinder, but never forwards.
class CameraNotify : public QObject
{
    Q_OBJECT
public:
    CameraNotify() = default;

    bool isRunning() const { return m_running.load(); }
    // On a pool thread: asks for the kind (-1 cancel, 1 PC camera, 0 picture)
    // through a blocking connection, then opens the viewfinder.
    void showCameraCapture();
    bool stopCameraMonitor(const QString &json);

signals:
    int sig_selectCameraType();
    void sig_openViewfinder(bool bUseFake);
    void sig_closeViewfinder();

public slots:
    void onCapturePic(const QPixmap &pixmap);

private:
    std::atomic<bool> m_running{false};
};
