/*
 * Polls the console for upload progress on a separate thread and emits what it learns. run() asks,
 * has the answer parsed, then sleeps in pause(), whose result tells it whether to go on. The
 * cancel flag and the poll interval are atomics shared by all threads of this class.
 */
#include "mainwindow/CheckUploadProgressThread.h"

#include "startup/ConsoleRequest.h"

#include <QElapsedTimer>

std::atomic<bool> uploadCancelling{false};

namespace {
std::atomic<int> uploadPollMs{1000};
constexpr int kUploadPauseSliceMs = 20;
} // namespace

UploadProgress readUploadProgress(const QString &answer)
{
    UploadProgress progress;
    QJsonObject reply;
    if (!readConsoleReply(answer, &reply))
        return progress;
    progress.answered = true;
    progress.rc = reply.value(QStringLiteral("rc")).toInt(0);
    progress.value = reply.value(QStringLiteral("value")).toInt(0);
    progress.total = reply.value(QStringLiteral("total")).toInt(0);
    progress.text = reply.value(QStringLiteral("text")).toString();
    return progress;
}

CheckUploadProgressThread::CheckUploadProgressThread(QObject *parent)
    : QThread(parent)
{
    // The object deletes itself once run() has ended, so it must come from new.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

CheckUploadProgressThread::~CheckUploadProgressThread()
{
    // The request must come before wait(), or the wait would last until the console reports the
    // end.
    requestInterruption();
    wait();
}

void CheckUploadProgressThread::setPollInterval(int ms)
{
    uploadPollMs = ms;
}

bool CheckUploadProgressThread::pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (isInterruptionRequested())
            return false;
        // Short slices let an interruption end the pause within about 20 ms instead of a whole
        // interval.
        msleep(kUploadPauseSliceMs);
    }
    return !isInterruptionRequested();
}

void CheckUploadProgressThread::run()
{
    while (!isInterruptionRequested()) {
        if (uploadCancelling) {
            if (!pause(uploadPollMs))
                return;
            continue;
        }
        const UploadProgress progress = readUploadProgress(askConsole(QStringLiteral("uploadprogress")));
        if (progress.answered) {
            if (progress.rc != 0) {
                emit resultReady(100, 100, QString());
                return;
            }
            emit resultReady(progress.value, progress.total, progress.text);
        }
        if (!pause(uploadPollMs))
            return;
    }
}
