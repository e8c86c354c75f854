#pragma once

#include <QCamera>
#include <QObject>

#include <atomic>
#include <memory>

class CameraSource;
class CameraVideoDataSurface;

// Opens the default camera and hands its frames to the video surface that
// publishes them. Lives on the camera manager's worker thread; onStart, onStop
// and shutdown run there, cameraState() may be read from any thread.
class CameraDataCapture : public QObject
{
    Q_OBJECT
public:
    // How long a start waits for the camera to hand the surface its format.
    static std::atomic<int> publishWaitMs;

    CameraDataCapture();
    ~CameraDataCapture() override;

    QCamera::State cameraState() const { return m_state.load(); }
    // The picture's side in the segment (0 while none is published); worker thread.
    int publishedSide() const;
    // Why the last start failed; empty after one that did not. Worker thread.
    QString startProblem() const { return m_problem; }

signals:
    void sig_cameraError(QCamera::Error errCode, const QString &strErr);
    void sig_cameraStateChanged(QCamera::State stat);

public slots:
    // False when there is no camera to start, or its pictures cannot be
    // published in the frame segment.
    bool onStart(bool isLandscape);
    void onStop();
    // Lets go of the camera and the segment, for the end of the process.
    void shutdown();

private:
    void onSourceState(QCamera::State state);

    std::unique_ptr<CameraSource> m_camera;
    std::unique_ptr<CameraVideoDataSurface> m_surface;
    std::atomic<QCamera::State> m_state{QCamera::UnloadedState};
    QString m_problem;
};
