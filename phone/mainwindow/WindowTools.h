#pragma once

#include <QObject>
#include <QPointer>

class AdbBatchDialog;
class CameraNotify;
class CaptureViewWidget;
class GpsDialog;
class MainWindow;
class WindowArrangementDialog;

// The toolbar's tools, each in a window of its own: the phone's position, the
// ADB command window, the camera with its choice and viewfinder, and the
// arrangement of the phone windows; and the loading of the phone's position at
// start. Each tool's window is kept between clicks, the viewfinder is made
// anew on every opening. The window owns it; GUI thread only.
class WindowTools : public QObject
{
    Q_OBJECT
public:
    explicit WindowTools(MainWindow *window);

    void startToolJobs();
    // The camera controller's signals, its picture-shape query and the
    // phone's own camera requests.
    void connectCameraForwarding();

    void clickGpsDialog();
    void clickADB();
    void clickCamera();
    void clickWindowArrangement();
    // The ADB window's port request: the console's port for the phone, 0 for none.
    int onGetAdbPort(QString strUuid);
    int onSelectCamera();
    void onOpenFakeCameraViewfinder(bool bUseFake);
    void onCloseFakeCameraViewfinder();
    // Shows the viewfinder of the camera use again; false when there is none.
    bool showOpenViewfinder();

    // The console link's own 5000 ms and a margin: the ADB window's thread
    // waits for this answer, the GUI thread for no longer than this.
    static constexpr int kAdbPortWaitMs = 5500;
    void setAdbPortWait(int waitMs) { m_adbPortWaitMs = waitMs; }
    GpsDialog *gpsDialog() const { return m_gpsDialog; }
    AdbBatchDialog *adbDialog() const { return m_adbDialog; }
    CaptureViewWidget *viewfinder() const;
    WindowArrangementDialog *windowArrangementDialog() const { return m_winArrangeDialog; }
    CameraNotify *cameraNotify() const;

private:
    MainWindow *m_window;
    GpsDialog *m_gpsDialog = nullptr;
    AdbBatchDialog *m_adbDialog = nullptr;
    int m_adbPortWaitMs = kAdbPortWaitMs;
    QPointer<CaptureViewWidget> m_viewfinder;
    WindowArrangementDialog *m_winArrangeDialog = nullptr;
};
