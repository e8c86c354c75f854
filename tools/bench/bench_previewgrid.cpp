// Times paging through a large phone list in the preview grid, drawn
// offscreen; prints the time per page (median and p99 beside their targets)
// and the peak resident memory.
// Usage: bench_previewgrid [phones] [groups] [rounds]
#include "BenchFigures.h"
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
// Works on its own copy of the samples, so sorting leaves the caller's vector in measuring order.
// At least one sample is needed, because the first and last entries are read as minimum and
// maximum.
void report(const char *what, std::vector<double> samples, bool targeted)
{
    std::sort(samples.begin(), samples.end());
    const double median = BenchFigures::median(samples);
    const double p99 = BenchFigures::percentile(samples, 0.99);
    std::printf("%-22s median %7.3f ms  p99 %7.3f ms  min %7.3f ms  max %7.3f ms", what, median, p99,
                samples.front(), samples.back());
    if (targeted)
        std::printf("; target median under 8 ms, p99 under 16 ms: %s", median < 8 && p99 < 16 ? "met" : "missed");
    std::printf("\n");
}
} // namespace

int main(int argc, char *argv[])
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed. A value already set in the environment wins, so the grid can also be timed on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTranslator english;
    if (english.load(QStringLiteral(":/lang/devod_en.qm")))
        QCoreApplication::installTranslator(&english);
    // atoi gives 0 for text that is no number, so such an argument ends up as 1, not as the
    // default; the default counts only when the argument is absent.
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
    // One pass of the event loop belongs to the binding time, so work that the grid posts for
    // later is counted too.
    QCoreApplication::processEvents();
    const double bindMs = bind.nsecsElapsed() / 1e6;
    const int pages = grid.navigator()->pageCount();
    std::printf("preview grid: %d phones, %d tiles per page, %d pages; binding the list %.2f ms\n", all.size(),
                grid.perPage(), pages, bindMs);

    std::vector<double> turn, turnAndPaint;
    // Each round starts again at page 0, so from the second round on the first sample is a jump
    // back from the last page. 3 rounds over 10 pages give 30 samples in each vector.
    for (int round = 0; round < rounds; ++round) {
        for (int page = 0; page < pages; ++page) {
            QElapsedTimer timer;
            timer.start();
            grid.showPage(page, false);
            turn.push_back(timer.nsecsElapsed() / 1e6);
            // Renders the grid into a pixmap at once, without waiting for a paint event. The timer
            // keeps running from before the turn: a 2 ms turn and a 3 ms paint are stored as 2 and
            // 5.
            grid.grab();
            turnAndPaint.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    report("page turn", turn, false);
    report("page turn and paint", turnAndPaint, true);
    std::printf("peak resident memory %.0f MiB; target under 400 MiB\n", BenchFigures::peakResidentMiB());
    return 0;
}
