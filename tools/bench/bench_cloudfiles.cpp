// The cloud file page with many files: the merge of a new list plus showing
// it (both views rebuilt), and one filter keystroke, each the median of a few
// rounds, beside the floor of a plain merge and filter without views.
// Usage: bench_cloudfiles [files (5000)] [rounds (5)]
#include "BenchFigures.h"

#include "cloud_files/CloudFileList.h"
#include "cloud_files/FileManagerWidget.h"
#include "phone_model/FileManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 5000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    const char *suffixes[] = { "apk", "png", "txt", "bin", "yc!" };
    QList<CloudFileInfo> files;
    for (int i = 0; i < count; ++i) {
        CloudFileInfo f;
        f.name = QStringLiteral("file %1.%2").arg(i).arg(QLatin1String(suffixes[i % 5]));
        f.size = 1000 + i;
        f.time = QDateTime::fromSecsSinceEpoch(1700000000 + i);
        files << f;
    }
    FileManagerWidget page(nullptr);
    page.resize(1400, 900);
    page.show();
    std::vector<double> merge, filter, floor;
    for (int round = 0; round < rounds; ++round) {
        FileManager::getInstance()->fileInfoList = round % 2 ? files.mid(1) : files;
        QElapsedTimer clock;
        clock.start();
        page.onFileListRefreshed();
        merge.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        page.onleFilterTextChanged(round % 2 ? QStringLiteral("1") : QStringLiteral("12"));
        filter.push_back(clock.nsecsElapsed() / 1e6);
        page.onleFilterTextChanged(QString());

        CloudFileList plain;
        clock.restart();
        plain.merge(files);
        plain.shown(CloudFileList::AllFiles, QStringLiteral("12"), CloudFileList::ByTime, Qt::AscendingOrder);
        floor.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("files %d: merge and show %.1f ms (target 200), filter keystroke %.1f ms (target 100); "
                "floor (list alone, no views) %.1f ms\n",
                count, BenchFigures::median(merge), BenchFigures::median(filter), BenchFigures::median(floor));
    return 0;
}
