#pragma once

#include <QCamera>
#include <QObject>
#include <QString>

#include <memory>

class QAbstractVideoSurface;

// Where the camera monitor's pictures come from: the system's default camera,
// or a synthetic moving picture when SORVICK_SOURCE=test (machines without a
// camera, tests). Lives on the capture's thread.
class CameraSource : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *SelectorVariable = "SORVICK_SOURCE";

    // Null when there is neither a selected test picture nor a default camera.
    static std::unique_ptr<CameraSource> makeDefault();

    // The source drives surface, which must outlive it or the next stop().
    virtual void start(QAbstractVideoSurface *surface) = 0;
    virtual void stop() = 0;
    virtual QCamera::State state() const = 0;

signals:
    void stateChanged(QCamera::State state);
    void errorOccurred(QCamera::Error error, const QString &text);
};
