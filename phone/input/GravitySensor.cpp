/*
 * Keeps one mutex-guarded gravity vector for the process, and turns a picture rotation into one of
 * four fixed resting vectors stored there.
 */
#include "input/GravitySensor.h"

#include <QtMath>

GravitySensor *GravitySensor::instance()
{
    static GravitySensor *sensor = new GravitySensor;
    return sensor;
}

QVector3D GravitySensor::gravity() const
{
    QMutexLocker lock(&m_mutex);
    return m_gravity;
}

void GravitySensor::setGravity(const QVector3D &gravity)
{
    QMutexLocker lock(&m_mutex);
    m_gravity = gravity;
}

void updateGravityForRotation(float degrees)
{
    // The remainder keeps its sign: -90 gives -1 and becomes 3, while 450 gives 5 and becomes 1.
    int quarter = qRound(degrees / 90.0f) % 4;
    if (quarter < 0)
        quarter += 4;
    static const QVector3D rest[4] = {
        {0.0f, 8.9f, 4.5f}, {8.9f, 0.0f, 4.5f}, {0.0f, -8.9f, 4.5f}, {-8.9f, 0.0f, 4.5f}};
    GravitySensor::instance()->setGravity(rest[quarter]);
}
