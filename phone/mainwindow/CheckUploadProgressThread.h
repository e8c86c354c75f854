#pragma once

#include <QString>
#include <QThread>

#include <atomic>

// Set while a cancel request is on its way to the console; the progress
// threads ask nothing meanwhile.
extern std::atomic<bool> uploadCancelling;

struct UploadProgress
{
    bool answered = false;
    int rc = 0;
    int value = 0;
    int total = 0;
    QString text;
};
// The console's "uploadprogress" answer; answered is false for an empty or
// unreadable one. Values of another JSON type read 0.
UploadProgress readUploadProgress(const QString &answer);

// Asks the console for the upload's progress once a second until it reports
// the end (any rc but 0), which it passes on as 100 of 100 without text.
class CheckUploadProgressThread : public QThread
{
    Q_OBJECT
public:
    explicit CheckUploadProgressThread(QObject *parent = nullptr);
    // Stops asking and waits for the thread.
    ~CheckUploadProgressThread() override;

    static void setPollInterval(int ms);

signals:
    void resultReady(int nValue, int nTotal, const QString &strText);

protected:
    void run() override;

private:
    // False when the thread is to end.
    bool pause(int ms);
};
