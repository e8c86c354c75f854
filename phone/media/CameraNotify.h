#pragma once

#include <QImage>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>

// The camera forwarding controller, one per phone window: asks which camera
// the phone gets, starts the camera monitor for the PC's camera and waits for
// its first picture, opens the viewfinder, and sends the pictures the user
// chooses to the phone's camera channel.
class CameraNotify : public QObject
{
    Q_OBJECT
public:
    static constexpr int MonitorStartMs = 1000;
    static constexpr int MonitorFinishMs = 15000;
    static constexpr int FramePollMs = 10;
    // How long an accepted start waits for the first picture (tests shorten it).
    static std::atomic<int> firstFrameWaitMs;

    // Made on first use, never destroyed.
    static CameraNotify *instance();

    bool isRunning() const { return m_running.load(); }

    // Never on the GUI thread: it asks the user through a blocking signal,
    // runs the monitor and waits for the first picture. A request while
    // another use is still being started is dropped.
    void showCameraCapture();
    // The phone's own request ("camera_open"), never on the GUI thread: a
    // camera use whose viewfinder the window still has is shown again instead
    // of asking anew and opening a second viewfinder over it.
    void requestFromPhone();
    // GUI thread: closes the viewfinder; the stop command runs on a worker.
    void closeCamera();
    // Starts the monitor with the command and does not wait; false when it
    // cannot be started.
    bool stopCameraMonitor(const QString &command);
    // Runs the monitor with the command and waits for its answer (at most
    // MonitorStartMs to start, MonitorFinishMs to end); false when it did not
    // start or end in time.
    bool runCameraMonitor(const QString &command, QString *output);
    // Converts one picture of the phone's camera size and queues it.
    void sendFrame(const QImage &picture);
    // Lets go of the frame segment before the window ends: the process ends
    // without unloading the frame library, and the last to let go removes it.
    void releaseFrames();

    // The phone picture's shape for the start command, asked on context's
    // thread (the GUI thread owns the widget).
    void setLandscapeQuery(QObject *context, std::function<bool()> query);

    // Why the PC's camera could not be had, from the monitor's answer to a
    // start; empty when it was taken.
    static QString startProblem(const QString &output);

signals:
    // -1 no camera, 1 the PC's camera, any other value the virtual camera.
    int sig_selectCameraType();
    void sig_openViewfinder(bool bUseFake);
    void sig_closeViewfinder();
    // True when the window has a viewfinder, which it has brought to the front.
    bool sig_showOpenViewfinder();
    // The PC's camera was chosen but cannot be had: why. The viewfinder
    // offers the desktop instead.
    void sig_cameraUnavailable(const QString &reason);

public slots:
    void onCapturePic(const QPixmap &pixMap);

private:
    CameraNotify();

    // One command after another, in the order given: a stop sent on closing
    // never overtakes the start of the next use.
    QString runInOrder(const QString &command);
    void queueInOrder(const QString &command);
    bool waitForFirstFrame();
    // The whole start of a camera use; the caller holds the starting turn.
    void startUse();
    bool pictureIsLandscape();

    std::atomic<bool> m_running{false};
    std::atomic<bool> m_starting{false};
    // From the viewfinder's opening to the use's end (its close button).
    std::atomic<bool> m_useOpen{false};
    QThreadPool m_monitorQueue;
    QMutex m_queryLock;
    QPointer<QObject> m_queryContext;
    std::function<bool()> m_landscapeQuery;
};
