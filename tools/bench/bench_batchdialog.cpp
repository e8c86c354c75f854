// The batch install dialog with many phones: every phone takes each checked
// file in turn, its results answered at once from worker threads and handed
// to the GUI thread as real replies are. Prints the GUI time until the batch
// ends and the longest stall of a 1 ms GUI timer, beside the floor of the same
// number of hand-overs to the GUI thread doing nothing.
// Usage: bench_batchdialog [phones (1000)] [files (3)]
#include "BenchFigures.h"

#include "batch_dialogs/BatchAppRoad.h"
#include "batch_dialogs/BatchInstallDialog.h"
#include "phone_model/FileManager.h"
#include "phone_model/ItemInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {
void replyFromWorker(std::function<void()> onGui)
{
    QThreadPool::globalInstance()->start(
        [onGui] { QMetaObject::invokeMethod(qApp, onGui, Qt::QueuedConnection); });
}

// Sends nothing: each command is answered at once by a worker.
class BenchInstallDialog : public BatchInstallDialog
{
public:
    using BatchInstallDialog::BatchInstallDialog;
    void start()
    {
        selectAllBox()->click();
        startBatch();
    }

protected:
    void sendItemCommand(const QString &uuid, const QString &key) override
    {
        replyFromWorker([uuid, key] {
            BatchAppRoad::invokeService("INSTALLAPP_FINISHED",
                                        QVariant(QStringList { key, uuid, "Success" }));
        });
    }
};

// Records the longest gap between ticks of a 1 ms timer on the GUI thread.
struct StallWatch
{
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    double longest = 0;
    StallWatch()
    {
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, (now - last) / 1e6);
            last = now;
        });
        clock.start();
        timer.start();
    }
};
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int phoneCount = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const int fileCount = argc > 2 ? QByteArray(argv[2]).toInt() : 3;

    QList<CloudFileInfo> files;
    for (int i = 0; i < fileCount; ++i) {
        CloudFileInfo file;
        file.name = QStringLiteral("app%1.apk").arg(i);
        files << file;
    }
    FileManager::getInstance()->fileInfoList = files;
    std::vector<std::unique_ptr<ItemInfo>> phones;
    QList<ItemInfo *> chosen;
    for (int i = 0; i < phoneCount; ++i) {
        phones.push_back(std::make_unique<ItemInfo>());
        phones.back()->guestuuid = QStringLiteral("bench%1").arg(i, 5, 10, QLatin1Char('0'));
        chosen << phones.back().get();
    }

    BenchInstallDialog dialog(chosen, nullptr);
    dialog.show();
    QCoreApplication::processEvents();
    StallWatch watch;
    QElapsedTimer clock;
    clock.start();
    dialog.start();
    while (dialog.isRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double batchMs = clock.nsecsElapsed() / 1e6;
    const double stall = watch.longest;

    // Floor: the same hand-overs, chained per phone, each doing nothing else.
    int left = phoneCount * fileCount;
    StallWatch floorWatch;
    clock.restart();
    std::function<void(int)> step = [&left, &step](int remaining) {
        --left;
        if (remaining > 1)
            replyFromWorker([&step, remaining] { step(remaining - 1); });
    };
    for (int i = 0; i < phoneCount; ++i)
        replyFromWorker([&step, fileCount] { step(fileCount); });
    while (left > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double floorMs = clock.nsecsElapsed() / 1e6;

    std::printf("phones %d, files %d, results %d\n", phoneCount, fileCount, phoneCount * fileCount);
    std::printf("batch to its end:  %8.1f ms   (target 1000 ms)   floor %8.1f ms\n", batchMs, floorMs);
    std::printf("longest GUI stall: %8.1f ms   (target 50 ms)     floor %8.1f ms\n", stall,
                floorWatch.longest);
    return 0;
}
