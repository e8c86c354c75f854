#pragma once

#include <QMutex>
#include <QVector3D>

// Resting gravity of the phone's simulated accelerometer, in m/s² along the
// picture's axes. Read by the sensor code on other threads.
class GravitySensor
{
public:
    static GravitySensor *instance();
    QVector3D gravity() const;
    void setGravity(const QVector3D &gravity);

private:
    mutable QMutex m_mutex;
    QVector3D m_gravity{0.0f, 8.9f, 4.5f};
};

// Sets the resting gravity for a picture rotation of 0, 90, 180 or 270
// degrees; other angles take the nearest quarter turn.
void updateGravityForRotation(float degrees);
