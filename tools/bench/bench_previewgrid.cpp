// Times paging through a large phone list in the preview grid, drawn
// offscreen; prints the time per page.
// Usage: bench_previewgrid [phones] [groups] [rounds]
#include "SimulatorData.h"

#include "phone_model/GroupInfo.h"
#include "phone_model/ItemInfo.h"
#include "phone_model/PhoneManager.h"
#include "preview/PageNavigator.h"
#include "preview/PreviewWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
void report(const char *what, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    std::printf("%-34s median %8.3f ms   min %8.3f ms   max %8.3f ms\n", what, samples[samples.size() / 2],
                samples.front(), samples.back());
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTranslator english;
    if (english.load(QStringLiteral(":/lang/devod_en.qm")))
        QCoreApplication::installTranslator(&english);
    const int phones = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int groups = argc > 2 ? std::max(1, atoi(argv[2])) : 50;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 3;

    SimulatorData data;
    data.generate(phones, groups);
    PhoneManager *model = PhoneManager::getInstance();
    model->onReloadConfig(QString::fromUtf8(QJsonDocument(data.guestList()).toJson()), true);
    QList<ItemInfo *> all;
    for (GroupInfo *group : model->groupList())
        all += group->phones;

    PreviewWidget grid(nullptr);
    grid.resize(1600, 1000);
    grid.show();
    QElapsedTimer bind;
    bind.start();
    grid.setDeviceList(all, true, false);
    QCoreApplication::processEvents();
    const double bindMs = bind.nsecsElapsed() / 1e6;
    const int pages = grid.navigator()->pageCount();
    std::printf("preview grid: %d phones, %d tiles per page, %d pages; binding the list %.2f ms\n", all.size(),
                grid.perPage(), pages, bindMs);

    std::vector<double> turn, turnAndPaint;
    for (int round = 0; round < rounds; ++round) {
        for (int page = 0; page < pages; ++page) {
            QElapsedTimer timer;
            timer.start();
            grid.showPage(page, false);
            turn.push_back(timer.nsecsElapsed() / 1e6);
            grid.grab();
            turnAndPaint.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    report("page turn", turn);
    report("page turn and paint", turnAndPaint);
    return 0;
}
