#include "media/CameraNotify.h"

void CameraNotify::showCameraCapture()
{
    const int choice = emit sig_selectCameraType();
    if (choice < 0)
        return;
    // The PC camera's frames come with the camera monitor; until then its
    // viewfinder shows nothing.
    emit sig_openViewfinder(choice == 0);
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
