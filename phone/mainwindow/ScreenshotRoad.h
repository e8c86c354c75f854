#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class DownloadScreenshotProcessWidget;
class MainWindow;
class QByteArray;
class QToolButton;
enum class TransferStatus;

// The Screenshot button's road: the phone makes the picture, the download
// channel brings it into the phone's screenshot folder, the ring over the
// button shows how far it came. The window owns it and keeps the signals and
// slots the road goes through; download callbacks run on the channel's threads.
class ScreenshotRoad : public QObject
{
    Q_OBJECT
public:
    ScreenshotRoad(MainWindow *window, DownloadScreenshotProcessWidget *progress);

    void clickScreenshot();
    // Fetches the picture the phone made; force asks for the phone's forced mode.
    void downloadScreenshot(const QString &nameOnPhone, const QString &localName, const QString &extension,
                            bool force);
    bool isScreenshotInProgress() const { return m_screenshotInProgress; }
    // The file being written, empty when none; any thread.
    QString currentScreenshotFile() const;
    DownloadScreenshotProcessWidget *screenshotProgress() const { return m_screenshotProgress; }
    QToolButton *screenshotButton() const;
    // One step of the window's 100 ms counter, and the end of a screenshot.
    void onRefreshCounterTimeout();
    void onDownloadScreenShootFinished();
    bool onQueryForceTransport();

private:
    struct ScreenshotDownload;
    void queueScreenshotDownload(const std::shared_ptr<ScreenshotDownload> &download, bool force);
    void onScreenshotDownload(const std::shared_ptr<ScreenshotDownload> &download, TransferStatus status,
                              const QByteArray &piece);
    bool askForceTransport();
    void endScreenshot(bool saved);
    void setCurrentScreenshotFile(const QString &path);
    void showScreenshotButtonState();

    MainWindow *m_window;
    DownloadScreenshotProcessWidget *m_screenshotProgress;
    std::atomic<bool> m_screenshotInProgress{false};
    mutable QMutex m_screenshotFileMutex;
    QString m_screenshotFile;
};
