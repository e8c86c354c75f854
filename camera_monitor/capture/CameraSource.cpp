/*
 * Reads the selector variable afresh on each call and takes the test pattern before asking for a
 * camera, so a machine without one still gets pictures.
 */
#include "capture/CameraSource.h"

#include "capture/QtCameraSource.h"
#include "capture/TestPatternSource.h"

#include <QCameraInfo>

std::unique_ptr<CameraSource> CameraSource::makeDefault()
{
    if (qgetenv(SelectorVariable) == "test")
        return std::make_unique<TestPatternSource>();
    const QCameraInfo camera = QCameraInfo::defaultCamera();
    if (camera.isNull())
        return nullptr;
    return std::make_unique<QtCameraSource>(camera);
}
