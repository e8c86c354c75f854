#pragma once

#include <QObject>
#include <QStringList>

class MainWindow;
class UploadProgressWidget;
class QWidget;

// Files from the desktop to the phone: chosen with the toolbar's upload
// button or dropped on the window, handed to the console, which uploads them;
// the bar at the window's bottom shows the console's progress. The window
// owns it; GUI thread only.
class WindowUpload : public QObject
{
    Q_OBJECT
public:
    explicit WindowUpload(MainWindow *window);

    // Makes the progress bar once; cancelling asks the window.
    void createProgressWidget();
    void uploadFiles(const QStringList &paths);
    void onUploadProgress(int value, int total, const QString &text);
    void onCancelUpload();
    // Lays the bar over the bottom of the picture's area.
    void placeUploadProgress(QWidget *renderContainer);
    UploadProgressWidget *uploadProgressWidget() const { return m_uploadProgress; }

private:
    MainWindow *m_window;
    UploadProgressWidget *m_uploadProgress = nullptr;
};
