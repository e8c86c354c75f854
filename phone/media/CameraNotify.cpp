#include "media/CameraNotify.h"

void CameraNotify::showCameraCapture()
{
}

bool CameraNotify::stopCameraMonitor(const QString &json)
{
    Q_UNUSED(json)
    return false;
}

void CameraNotify::onCapturePic(const QPixmap &pixmap)
{
    Q_UNUSED(pixmap)
}
