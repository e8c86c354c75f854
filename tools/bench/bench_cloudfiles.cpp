// The cloud file page with many files, in the program's look: the merge of a
// new list plus showing and painting it, and one filter keystroke, in the tile
// view and in the table, each the median of a few rounds, beside the floor of a
// plain merge and filter without views.
// Usage: bench_cloudfiles [files (5000)] [rounds (5)]
#include "BenchFigures.h"

#include "cloud_files/CloudFileList.h"
#include "cloud_files/FileBody.h"
#include "cloud_files/FileManagerWidget.h"
#include "phone_model/FileManager.h"
#include "widgets/AppStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTranslator>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadStyle();
    QTranslator english;
    if (english.load(QStringLiteral(":/lang/devod_en.qm")))
        QCoreApplication::installTranslator(&english);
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
    QCoreApplication::processEvents();
    for (int mode : { 0, 1 }) {
        page.body()->setDisplayMode(mode);
        std::vector<double> merge, filter;
        for (int round = 0; round < rounds; ++round) {
            FileManager::getInstance()->fileInfoList = round % 2 ? files.mid(1) : files;
            QElapsedTimer clock;
            clock.start();
            page.onFileListRefreshed();
            QCoreApplication::processEvents();
            page.grab();
            merge.push_back(clock.nsecsElapsed() / 1e6);
            clock.restart();
            page.onleFilterTextChanged(round % 2 ? QStringLiteral("1") : QStringLiteral("12"));
            QCoreApplication::processEvents();
            page.grab();
            filter.push_back(clock.nsecsElapsed() / 1e6);
            page.onleFilterTextChanged(QString());
        }
        std::printf("files %d, %s: merge, show and paint %.1f ms (target 200), filter keystroke %.1f ms (target 100)\n",
                    count, mode ? "table" : "tiles", BenchFigures::median(merge), BenchFigures::median(filter));
    }

    std::vector<double> floor;
    for (int round = 0; round < rounds; ++round) {
        CloudFileList plain;
        QElapsedTimer clock;
        clock.start();
        plain.merge(files);
        plain.shown(CloudFileList::AllFiles, QStringLiteral("12"), CloudFileList::ByTime, Qt::AscendingOrder);
        floor.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("floor (list alone, no views) %.1f ms\n", BenchFigures::median(floor));
    return 0;
}
