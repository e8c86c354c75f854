#pragma once

#include "server/CameraUsers.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

class CameraDataCapture;
class QThread;

// The phones that use the camera, and the camera itself on a worker thread:
// started for the first user, stopped after the last. One per server process,
// made on first use and never destroyed.
class CameraManager : public QObject, public CameraUsers
{
    Q_OBJECT
public:
    static CameraManager *instance();

    bool startCamera(const QString &vmName, bool isLandscape) override;
    void stopCamera(const QString &vmName) override;
    QString startProblem() const override;

    QStringList users() const;
    CameraDataCapture *capture() const { return m_capture; }
    // Lets go of the camera and the segment before the process ends.
    void shutdown();

private:
    CameraManager();
    ~CameraManager() override;

    QThread *m_worker = nullptr;
    CameraDataCapture *m_capture = nullptr;
    QStringList m_users;
    QString m_problem;
    mutable QMutex m_lock;
};

// No phone uses the camera and it is not running (also before any start).
bool isCameraIdle();
